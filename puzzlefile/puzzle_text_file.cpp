#include "puzzlefile/puzzle_text_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/file_system.h"
#include "platform/messages.h"
#include "puzzlefile/atomic_file.h"
#include "puzzlefile/regexp.h"

namespace mirabon {

namespace {

// A field is everything up to the first TAB or LF: the group can only match
// letters "d", and the bracket needs a TAB or LF.
constexpr char kFieldPattern[] = "(d*)[\t\n]";
constexpr int kFieldsPerRow = 9;
constexpr int kRowCount = 9;
constexpr char kEndOfInput = 0x1A;

// Lenient conversion: blanks, an optional sign, then digits up to the first
// other character. Returns 0 (an empty cell) when there are no digits or the
// number leaves the 32-bit range.
std::int32_t ConvertField(const char* begin, const char* end)
{
    const char* p = begin;
    while (p != end && (*p == ' ' || *p == '\v' || *p == '\f' || *p == '\t' || *p == '\r'))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::int64_t value = 0;
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Feeds bytes line by line into the cells. A line keeps at most its first
// nine fields and their terminators: nothing after them can reach a cell, so
// memory stays bounded by the fields, whatever the line's length. A NUL byte
// ends the text of its line as the end of the input would.
class PuzzleTextParser {
public:
    explicit PuzzleTextParser(CellArray& cells) : cells_(cells), fields_(kFieldPattern, 0)
    {
        cells_.fill(0);
        if (fields_.rc() != 0)
            done_ = true;
    }

    bool Done() const { return done_; }

    void Feed(const char* data, std::size_t size)
    {
        for (std::size_t i = 0; i < size && !done_; ++i) {
            const char byte = data[i];
            if (byte == '\r')
                continue;
            if (byte == kEndOfInput) {
                Finish();
                return;
            }
            if (byte == '\n') {
                EndLine();
                continue;
            }
            if (byte == '\0')
                lineCut_ = true;
            if (!lineCut_ && tabsInLine_ < kFieldsPerRow) {
                line_.push_back(byte);
                if (byte == '\t')
                    ++tabsInLine_;
            }
        }
    }

    // The end of the input ends the last line, and with it its last field.
    void Finish()
    {
        if (!done_ && !line_.empty())
            EndLine();
        done_ = true;
    }

private:
    void EndLine()
    {
        line_.push_back('\n');
        StoreRow();
        line_.clear();
        tabsInLine_ = 0;
        lineCut_ = false;
        if (++row_ >= kRowCount)
            done_ = true;
    }

    void StoreRow()
    {
        const char* p = line_.c_str();
        for (int column = 0; column < kFieldsPerRow; ++column) {
            if (fields_.regexec(p) != 0)
                return;
            const char* terminator = p + fields_.pmatch(1).rm_eo;
            const std::int32_t value = ConvertField(p, terminator);
            if (value >= 1 && value <= 9)
                cells_[static_cast<std::size_t>(CellIndex(column, row_))] = value;
            p += fields_.pmatch(0).rm_eo;
        }
    }

    CellArray& cells_;
    RegExp fields_;
    std::string line_;
    int tabsInLine_ = 0;
    bool lineCut_ = false;  // a NUL ends the readable text of its line
    int row_ = 0;
    bool done_ = false;
};

}  // namespace

bool TextfileToBoard(const std::string& path, TBoard& board)
{
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0)
        return false;

    ClearBoard(board);
    PuzzleTextParser parser(board.Cells);
    char buffer[64 * 1024];
    while (!parser.Done()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)  // a read error counts as the end of the file
            break;
        parser.Feed(buffer, static_cast<std::size_t>(got));
    }
    parser.Finish();
    ::close(fd);
    return true;
}

void TextToCells(std::string_view text, CellArray& cells)
{
    PuzzleTextParser parser(cells);
    parser.Feed(text.data(), text.size());
    parser.Finish();
}

std::string CellsToText(const CellArray& cells)
{
    std::string text;
    text.reserve(kPuzzleTextSize);
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kFieldsPerRow; ++column) {
            if (column != 0)
                text.push_back('\t');
            text += std::to_string(cells[static_cast<std::size_t>(CellIndex(column, row))]);
        }
        text += "\r\n";
    }
    return text;
}

bool BoardToTextfile(const std::string& path, const TBoard& board)
{
    if (WriteFileReplacing(path, CellsToText(board.Cells)))
        return true;
    platform::MessageBox("ファイルに出力できません", "ファイルオープン　エラー",
                         platform::MB_ICONERROR);
    return false;
}

}  // namespace mirabon
