/*
 * Checks the regular expression wrapper: the offsets it reports for a field and its terminator, a
 * failed search that stays silent, and a pattern that does not compile, which shows one message
 * and then refuses each search.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/recording_messages.h"
#include "puzzlefile/regexp.h"

namespace mirabon {
namespace {

// The d is a plain letter, so digits are not captured. In "x5\t" the group matches empty at offset
// 2, and its end still marks where the field stops.
constexpr char kFieldPattern[] = "(d*)[\t\n]";

TEST(RegExp, FieldPatternEndsGroupAtTerminatorAndMatchAfterIt)
{
    platform::RecordingMessageHandler messages;
    RegExp fields(kFieldPattern, 0);
    ASSERT_EQ(fields.rc(), 0);
    EXPECT_EQ(fields.nsub(), 1);
    EXPECT_EQ(fields.nmatch(), 11);

    EXPECT_EQ(fields.regexec("x5\t3\n"), 0);
    EXPECT_EQ(fields.pmatch(1).rm_eo, 2);
    EXPECT_EQ(fields.pmatch(0).rm_eo, 3);
    // Slot 0 is the whole match and slot 1 the group; slots without a group hold -1.
    for (int slot = 2; slot < fields.nmatch(); ++slot) {
        EXPECT_EQ(fields.pmatch(slot).rm_so, -1);
        EXPECT_EQ(fields.pmatch(slot).rm_eo, -1);
    }
    EXPECT_TRUE(messages.Messages.empty());
}

TEST(RegExp, OffsetsCountFromTheTextPassedIn)
{
    RegExp fields(kFieldPattern, 0);
    const std::string line = "12\t345\t6\n";
    ASSERT_EQ(fields.regexec(line.c_str()), 0);
    ASSERT_EQ(fields.pmatch(0).rm_eo, 3);
    // The search restarts at "345\t6\n", so the offsets are 3 and 4 rather than 6 and 7.
    ASSERT_EQ(fields.regexec(line.c_str() + 3), 0);
    EXPECT_EQ(fields.pmatch(1).rm_eo, 3);
    EXPECT_EQ(fields.pmatch(0).rm_eo, 4);
}

TEST(RegExp, NoMatchIsSilent)
{
    platform::RecordingMessageHandler messages;
    RegExp fields(kFieldPattern, 0);
    EXPECT_EQ(fields.regexec("no terminator here"), RegExp::kNoMatch);
    EXPECT_STREQ(fields.errorText(RegExp::kNoMatch), "match failed");
    EXPECT_TRUE(messages.Messages.empty());
}

TEST(RegExp, BadPatternShowsOneMessageAndNeverMatches)
{
    platform::RecordingMessageHandler messages;
    RegExp broken("(d*[\t\n]", 0);
    EXPECT_NE(broken.rc(), 0);
    ASSERT_EQ(messages.Messages.size(), 1u);
    // The error number depends on the library, so the expected text is built from rc().
    const std::string expectedStart = "RegExp::regcomp()エラー\nrc=" + std::to_string(broken.rc()) + "\n";
    EXPECT_EQ(messages.Messages[0].Text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_GT(messages.Messages[0].Text.size(), expectedStart.size()) << "the library's text follows";
    EXPECT_TRUE(messages.Messages[0].IsShowMessage);

    EXPECT_EQ(broken.regexec("5\t"), -1);
    EXPECT_EQ(broken.regexec("5\t"), -1);
    EXPECT_EQ(messages.Messages.size(), 1u);
}

}  // namespace
}  // namespace mirabon
