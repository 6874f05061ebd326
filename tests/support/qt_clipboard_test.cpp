// TextfileToClipboard on Qt's real clipboard (the offscreen platform, set by
// CTest): a written board arrives as the same 171 bytes, CR LF kept.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>
#include <string>

#include "common/board_text.h"
#include "common/temp_dir.h"
#include "common/worked_puzzle.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/recording_messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "support/textfile_to_clipboard.h"

namespace mirabon {
namespace {

using testing::TempDir;

class QtClipboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "qt_clipboard_test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }

    void SetUp() override { previous_ = platform::SetClipboard(&clipboard); }
    void TearDown() override { platform::SetClipboard(previous_); }

    static std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }

    TempDir dir;
    platform::RecordingMessageHandler messages;
    platform::QtClipboard clipboard;

private:
    platform::Clipboard* previous_ = nullptr;
};

TEST_F(QtClipboardTest, boardFileArrivesByteForByte)
{
    const Board board = testing::BoardFromReadingOrder(testing::kWorkedPuzzle);
    const std::string path = dir.File("board.txt");
    ASSERT_TRUE(BoardToTextfile(path, board));

    EXPECT_EQ(TextfileToClipboard(path), clipboard_result::kDone);

    const std::string text = ClipboardText();
    EXPECT_EQ(text.size(), kPuzzleTextSize);
    EXPECT_EQ(text, CellsToText(board.Cells));
    EXPECT_EQ(text.substr(17, 2), "\r\n");
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasText());
    EXPECT_TRUE(messages.Messages.empty());
}

// Readers of plain text see the file up to its first NUL; an empty file
// leaves an empty text.
TEST_F(QtClipboardTest, textEndsAtTheFirstNul)
{
    const struct {
        std::string content;
        std::string text;
    } cases[] = {
        {std::string("1\t2\r\n\0rest", 10), "1\t2\r\n"},
        {"", ""},
        {"日本語\r\n", "日本語\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QGuiApplication::clipboard()->setText("earlier");
        const std::string path = dir.File("file.txt");
        testing::WriteBytes(path, c.content);
        EXPECT_EQ(TextfileToClipboard(path), clipboard_result::kDone);
        EXPECT_EQ(ClipboardText(), c.text);
    }
}

// The clipboard is opened by one caller at a time, and a step on a
// clipboard that is not open fails and leaves it as it was.
TEST_F(QtClipboardTest, openIsExclusiveAndNeedsAnOpenClipboard)
{
    QGuiApplication::clipboard()->setText("earlier");
    EXPECT_FALSE(clipboard.Empty());
    EXPECT_FALSE(clipboard.SetText("new"));
    EXPECT_FALSE(clipboard.Close());
    EXPECT_TRUE(clipboard.Open());
    EXPECT_FALSE(clipboard.Open());
    EXPECT_TRUE(clipboard.Close());
    EXPECT_EQ(ClipboardText(), "earlier");
}

}  // namespace
}  // namespace mirabon
