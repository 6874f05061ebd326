#include "puzzlefile/puzzle_text_file.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <limits>

#include "platform/file_system.h"
#include "platform/messages.h"
#include "puzzlefile/atomic_file.h"

namespace mirabon {

namespace {

// A field is everything up to the first TAB or LF: the group can only match
// letters "d", and the bracket needs a TAB or LF.
constexpr char kFieldPattern[] = "(d*)[\t\n]";
constexpr int kFieldsPerRow = 9;
constexpr int kRowCount = 9;
constexpr char kEndOfInput = 0x1A;
// 2147483647 has ten digits: an eleventh significant one leaves the range.
constexpr int kMostSignificantDigits = 11;

bool IsBlank(char byte) { return byte == ' ' || byte == '\v' || byte == '\f'; }
bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// Lenient conversion: blanks, an optional sign, then digits up to the first
// other character. Returns 0 (an empty cell) when there are no digits or the
// number leaves the 32-bit range.
std::int32_t ConvertField(const char* begin, const char* end)
{
    const char* p = begin;
    while (p != end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::int64_t value = 0;
    for (; p != end && IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > std::numeric_limits<std::int32_t>::max())
            return 0;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// The bytes after which a field's value is settled, but the line goes on.
constexpr std::array<bool, 256> kFieldStops = [] {
    std::array<bool, 256> stops{};
    for (const char byte : {'\t', '\n', '\0', kEndOfInput})
        stops[static_cast<unsigned char>(byte)] = true;
    return stops;
}();

}  // namespace

std::string_view ByteOrderMarkSkipper::Pass(std::string_view& bytes)
{
    while (!passed_ && !bytes.empty()) {
        if (bytes.front() != kByteOrderMark[held_]) {
            passed_ = true;
            return kByteOrderMark.substr(0, held_);
        }
        bytes.remove_prefix(1);
        passed_ = ++held_ == kByteOrderMark.size();
    }
    return {};
}

std::string_view ByteOrderMarkSkipper::Finish()
{
    if (passed_)
        return {};
    passed_ = true;
    return kByteOrderMark.substr(0, held_);
}

PuzzleTextReader::PuzzleTextReader(CellArray& cells) : cells_(cells), fields_(kFieldPattern, 0)
{
    cells_.fill(0);
    line_.reserve(kFieldsPerRow * (kMostSignificantDigits + 3) + 1);
    if (fields_.rc() != 0)
        done_ = true;
}

PuzzleTextReader::~PuzzleTextReader() = default;

void PuzzleTextReader::Feed(std::string_view bytes)
{
    if (!mark_.Passed())
        Read(mark_.Pass(bytes));
    Read(bytes);
}

void PuzzleTextReader::Read(std::string_view bytes)
{
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end && !done_) {
        if (skipLine_) {
            const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = newline ? newline : end;
            if (std::memchr(p, kEndOfInput, static_cast<std::size_t>(stop - p))) {
                Finish();
                return;
            }
            if (!newline)
                return;
            p = newline + 1;
            EndLine();
            continue;
        }
        // Runs of bytes that change nothing are passed over in tight loops.
        if (field_ == FieldState::Settled) {
            while (p != end && !kFieldStops[static_cast<unsigned char>(*p)])
                ++p;
        } else if (field_ == FieldState::Blanks) {
            while (p != end && IsBlank(*p))
                ++p;
        } else if (field_ == FieldState::Digits && significantDigits_ == 0) {
            while (p != end && *p == '0')
                ++p;
        }
        if (p == end)
            return;
        const char byte = *p++;
        switch (byte) {
        case '\r': break;
        case kEndOfInput: Finish(); return;
        case '\n': EndLine(); break;
        case '\0': skipLine_ = true; break;
        case '\t':
            line_.push_back('\t');
            field_ = FieldState::Blanks;
            significantDigits_ = 0;
            if (++fieldsEnded_ == kFieldsPerRow)
                skipLine_ = true;
            break;
        default: KeepFieldByte(byte); break;
        }
    }
}

// Keeps only what can change the field's value: no leading blanks or
// zeros, at most the digits that decide the range, and the one byte that
// ends the number. A field of any length keeps a few bytes.
void PuzzleTextReader::KeepFieldByte(char byte)
{
    switch (field_) {
    case FieldState::Blanks:
        if (IsBlank(byte))
            return;
        if (byte == '+' || byte == '-') {
            line_.push_back(byte);
            field_ = FieldState::Sign;
            return;
        }
        [[fallthrough]];
    case FieldState::Sign:
    case FieldState::Digits:
        if (!IsDigit(byte)) {
            line_.push_back(byte);
            field_ = FieldState::Settled;
            return;
        }
        field_ = FieldState::Digits;
        if (byte == '0' && significantDigits_ == 0)
            return;
        line_.push_back(byte);
        if (++significantDigits_ == kMostSignificantDigits)
            field_ = FieldState::Settled;
        return;
    case FieldState::Settled: return;
    }
}

void PuzzleTextReader::Finish()
{
    Read(mark_.Finish());
    if (!done_ && !line_.empty())
        EndLine();
    done_ = true;
}

void PuzzleTextReader::EndLine()
{
    line_.push_back('\n');
    StoreRow();
    line_.clear();
    field_ = FieldState::Blanks;
    significantDigits_ = 0;
    fieldsEnded_ = 0;
    skipLine_ = false;
    if (++row_ >= kRowCount)
        done_ = true;
}

void PuzzleTextReader::StoreRow()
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

bool TextfileToBoard(const std::string& path, Board& board)
{
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0)
        return false;

    ClearBoard(board);
    PuzzleTextReader reader(board.Cells);
    char buffer[64 * 1024];
    while (!reader.Done()) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)  // a read error counts as the end of the file
            break;
        reader.Feed({buffer, static_cast<std::size_t>(got)});
    }
    reader.Finish();
    ::close(fd);
    return true;
}

void TextToCells(std::string_view text, CellArray& cells)
{
    PuzzleTextReader reader(cells);
    reader.Feed(text);
    reader.Finish();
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

bool BoardToTextfile(const std::string& path, const Board& board)
{
    if (WriteFileReplacing(path, CellsToText(board.Cells)))
        return true;
    platform::MessageBox("ファイルに出力できません", "ファイルオープン　エラー",
                         platform::MB_ICONERROR);
    return false;
}

}  // namespace mirabon
