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
#include "platform/recording_messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "support/qt_clipboard.h"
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

    void SetUp() override { previous_ = platform::SetClipboardSystem(&clipboard); }
    void TearDown() override { platform::SetClipboardSystem(previous_); }

    static std::string ClipboardText()
    {
        return QGuiApplication::clipboard()->text().toStdString();
    }

    TempDir dir;
    platform::RecordingMessageHandler messages;
    QtClipboardSystem clipboard;

private:
    platform::ClipboardSystem* previous_ = nullptr;
};

TEST_F(QtClipboardTest, boardFileArrivesByteForByte)
{
    const TBoard board = testing::BoardFromReadingOrder(
        "530070000600195000098000060800060003400803001700020006060000280000419005000080079");
    const std::string path = dir.File("board.txt");
    ASSERT_TRUE(BoardToTextfile(path, board));

    EXPECT_EQ(TextfileToClipboard(path), clipboard_result::kDone);

    const std::string text = ClipboardText();
    EXPECT_EQ(text.size(), kPuzzleTextSize);
    EXPECT_EQ(text, CellsToText(board.Cells));
    EXPECT_EQ(text.substr(17, 2), "\r\n");
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasText());
    EXPECT_EQ(clipboard.Memory().LiveBlockCount(), 0u);  // the clipboard took the text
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

// The clipboard is opened by one caller at a time, and every failed step
// leaves the clipboard as it was.
TEST_F(QtClipboardTest, openIsExclusiveAndNeedsAnOpenClipboard)
{
    QGuiApplication::clipboard()->setText("earlier");
    const platform::MemoryHandle block = clipboard.GlobalAlloc(platform::GMEM_MOVEABLE, 2);
    EXPECT_FALSE(clipboard.EmptyClipboard());
    EXPECT_EQ(clipboard.SetClipboardData(platform::CF_TEXT, block), nullptr);
    EXPECT_FALSE(clipboard.CloseClipboard());
    EXPECT_TRUE(clipboard.OpenClipboard());
    EXPECT_FALSE(clipboard.OpenClipboard());
    EXPECT_EQ(clipboard.SetClipboardData(platform::CF_TEXT + 1, block), nullptr);
    EXPECT_TRUE(clipboard.CloseClipboard());
    EXPECT_EQ(ClipboardText(), "earlier");
    EXPECT_EQ(clipboard.GlobalFree(block), nullptr);
}

}  // namespace
}  // namespace mirabon
