#include "cli/puzzle_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "puzzlefile/puzzle_line.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon::cli {

namespace {

// Enough of a line to judge it: the cells, a final CR and one more byte.
constexpr std::size_t kKeptLineBytes = kPuzzleLineLength + 2;
// How much of the first line that is not empty decides the form.
constexpr std::size_t kFormSampleBytes = 4096;
// Nine empty rows are an empty board in the text format: not a board.
constexpr std::size_t kMostLeadingEmptyLines = 9;
// A field of the text format is a cell's number, perhaps with a few more
// characters; a long one belongs to some other text.
constexpr std::size_t kLongestTextField = 32;
// Bytes handed to a PuzzleInput at a time: bounds the puzzles one piece
// can complete (one per byte at most).
constexpr std::size_t kPieceBytes = 8192;

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

bool IsControl(char byte)
{
    const auto code = static_cast<unsigned char>(byte);
    return (code < 0x20 && byte != '\t' && byte != '\r') || code == 0x7F;
}

std::string_view WithoutFinalCr(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool IsPuzzleLine(std::string_view line, bool complete)
{
    const auto blank = static_cast<std::size_t>(std::find_if(line.begin(), line.end(), IsBlank) - line.begin());
    if (blank != kPuzzleLineLength || (blank == line.size() && !complete))
        return false;
    return std::all_of(line.begin(), line.begin() + kPuzzleLineLength,
                       [](char ch) { return ch == '.' || (ch >= '0' && ch <= '9'); });
}

bool StartsWithNumber(std::string_view field)
{
    std::size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\v' || field[i] == '\f'))
        ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        ++i;
    return i < field.size() && field[i] >= '0' && field[i] <= '9';
}

bool IsBoardRow(std::string_view line)
{
    if (line.find('\t') == std::string_view::npos)
        return false;
    bool number = false;
    for (std::size_t start = 0; start <= line.size();) {
        const std::size_t end = std::min(line.find('\t', start), line.size());
        const std::string_view field = line.substr(start, end - start);
        if (field.size() > kLongestTextField)
            return false;
        number = number || StartsWithNumber(field);
        start = end + 1;
    }
    return number;
}

// Closes the file however the reading ends, a std::bad_alloc included.
struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

std::optional<InputForm> FormOfFirstLine(std::string_view line, bool complete)
{
    if (IsPuzzleLine(line, complete))
        return InputForm::Line;
    if (std::any_of(line.begin(), line.end(), IsControl))
        return std::nullopt;
    return IsBoardRow(line) ? InputForm::Text : InputForm::Line;
}

PuzzleInput::PuzzleInput(std::string name, std::optional<InputForm> form) : name_(std::move(name))
{
    if (form)
        Begin(*form);
}

PuzzleInput::~PuzzleInput() = default;

void PuzzleInput::Feed(std::string_view bytes, std::vector<Puzzle>& puzzles)
{
    if (!mark_.Passed() && stage_ != Stage::Text)
        FeedContent(mark_.Pass(bytes), puzzles);
    FeedContent(bytes, puzzles);
}

void PuzzleInput::FeedContent(std::string_view bytes, std::vector<Puzzle>& puzzles)
{
    if (done_ || bytes.empty())
        return;
    if (stage_ == Stage::Detecting) {
        const std::optional<std::size_t> used = Detect(bytes);
        if (!used)
            return;
        Decide(detected_, puzzles);
        bytes.remove_prefix(*used);
    }
    if (done_)
        return;
    if (stage_ == Stage::Lines)
        FeedLines(bytes, puzzles);
    else
        FeedText(bytes, puzzles);
}

// Takes bytes up to the end of the first line that is not empty, or up to
// the sample's size, and sets the form found; how many bytes it took, or
// nullopt when the bytes did not decide.
std::optional<std::size_t> PuzzleInput::Detect(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            if (!WithoutFinalCr(firstLine_).empty()) {
                detected_ = FormOfFirstLine(WithoutFinalCr(firstLine_), true);
                return i;
            }
            firstLine_.clear();
            if (++leadingEmptyLines_ == kMostLeadingEmptyLines) {
                detected_ = InputForm::Line;
                return i + 1;
            }
            continue;
        }
        firstLine_.push_back(bytes[i]);
        if (firstLine_.size() == kFormSampleBytes) {
            detected_ = FormOfFirstLine(firstLine_, false);
            return i + 1;
        }
    }
    return std::nullopt;
}

// Starts reading in the form, and reads the bytes that the detection took.
void PuzzleInput::Decide(std::optional<InputForm> form, std::vector<Puzzle>& puzzles)
{
    const std::string taken = std::string(std::exchange(leadingEmptyLines_, 0), '\n') + std::exchange(firstLine_, {});
    if (!form) {
        Puzzle puzzle;
        puzzle.Malformed = true;
        puzzle.Problem = name_ + ": neither puzzle lines nor a board in the puzzle text format";
        puzzles.push_back(std::move(puzzle));
        done_ = true;
        return;
    }
    Begin(*form);
    FeedContent(taken, puzzles);
}

void PuzzleInput::Begin(InputForm form)
{
    if (form == InputForm::Line) {
        stage_ = Stage::Lines;
        kept_.reserve(kKeptLineBytes);
    } else {
        stage_ = Stage::Text;
        text_ = std::make_unique<PuzzleTextReader>(textCells_);
        if (mark_.Skipped())
            text_->Feed(kByteOrderMark);
    }
}

void PuzzleInput::FeedLines(std::string_view bytes, std::vector<Puzzle>& puzzles)
{
    while (!bytes.empty()) {
        const std::size_t end = std::min(bytes.find('\n'), bytes.size());
        const std::string_view part = bytes.substr(0, end);
        if (end < bytes.size() && lineLength_ == 0 && TakeWholeLine(part, puzzles)) {
            bytes.remove_prefix(end + 1);
            continue;
        }
        if (!part.empty()) {
            if (firstBlank_ == std::string::npos) {
                const auto blank = std::find_if(part.begin(), part.end(), IsBlank);
                if (blank != part.end())
                    firstBlank_ = lineLength_ + static_cast<std::size_t>(blank - part.begin());
            }
            kept_.append(part.substr(0, kKeptLineBytes - std::min(kept_.size(), kKeptLineBytes)));
            lineLength_ += part.size();
            lastByte_ = part.back();
        }
        if (end == bytes.size())
            return;
        EndLine(puzzles);
        bytes.remove_prefix(end + 1);
    }
}

// A good line that came whole, the usual case, read in one pass: its 81
// cells, then the end, a blank or a final CR. False, with nothing taken,
// for any other line, which the general path then reads.
bool PuzzleInput::TakeWholeLine(std::string_view line, std::vector<Puzzle>& puzzles)
{
    if (line.size() < kPuzzleLineLength)
        return false;
    const std::string_view rest = line.substr(kPuzzleLineLength);
    if (!rest.empty() && !IsBlank(rest.front()) && rest != "\r")
        return false;
    // Without a branch per character: a check that the compiler can
    // vectorise, then the cells in their column order, each written once.
    unsigned bad = 0;
    for (std::size_t i = 0; i < kPuzzleLineLength; ++i) {
        const auto ch = static_cast<std::uint8_t>(line[i]);
        bad |= static_cast<unsigned>(static_cast<std::uint8_t>(ch - '0') > 9 && ch != '.');
    }
    if (bad != 0)
        return false;
    Puzzle& puzzle = puzzles.emplace_back();
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 9; ++row) {
            const auto value = static_cast<std::uint8_t>(line[static_cast<std::size_t>(9 * row + column)] - '0');
            puzzle.Cells[static_cast<std::size_t>(CellIndex(column, row))] = value <= 9 ? value : 0;
        }
    ++lineNumber_;
    return true;
}

void PuzzleInput::EndLine(std::vector<Puzzle>& puzzles)
{
    ++lineNumber_;
    Puzzle puzzle;
    std::size_t cells = firstBlank_ != std::string::npos ? firstBlank_ : lineLength_;
    std::string problem;
    if (cells <= kKeptLineBytes) {
        const PuzzleLineResult read = LineToCells(std::string_view(kept_).substr(0, cells), puzzle.Cells);
        if (!read.Ok)
            problem = read.Problem;
    } else {
        if (firstBlank_ == std::string::npos && lastByte_ == '\r')
            --cells;
        problem = "has " + std::to_string(cells) + " characters instead of 81";
    }
    if (!problem.empty()) {
        puzzle.Malformed = true;
        puzzle.Problem = name_ + ":" + std::to_string(lineNumber_) + ": the line " + problem;
    }
    puzzles.push_back(std::move(puzzle));
    kept_.clear();
    lineLength_ = 0;
    firstBlank_ = std::string::npos;
    lastByte_ = 0;
}

void PuzzleInput::FeedText(std::string_view bytes, std::vector<Puzzle>& puzzles)
{
    text_->Feed(bytes);
    if (text_->Done())
        EndText(puzzles);
}

void PuzzleInput::EndText(std::vector<Puzzle>& puzzles)
{
    Puzzle puzzle;
    puzzle.Cells = textCells_;
    puzzles.push_back(std::move(puzzle));
    done_ = true;
}

void PuzzleInput::Finish(std::vector<Puzzle>& puzzles)
{
    if (stage_ != Stage::Text)
        FeedContent(mark_.Finish(), puzzles);
    if (done_)
        return;
    if (stage_ == Stage::Detecting) {
        const std::string_view line = WithoutFinalCr(firstLine_);
        Decide(line.empty() ? InputForm::Line : FormOfFirstLine(line, true), puzzles);
    }
    if (stage_ == Stage::Lines) {
        if (lineLength_ > 0)
            EndLine(puzzles);
        done_ = true;
    } else if (stage_ == Stage::Text && !done_) {
        text_->Finish();
        EndText(puzzles);
    }
}

bool ReadPuzzles(const std::string& path, const std::string& name, std::optional<InputForm> form,
                 const std::function<bool(std::vector<Puzzle>&, bool)>& deliver, std::string& error)
{
    if (path.find('\0') != std::string::npos) {
        error = "the name holds a NUL byte";
        return false;
    }
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const FileCloser closer{standardInput ? -1 : fd};
    PuzzleInput input(name, form);
    std::vector<Puzzle> puzzles;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    bool going = true;
    while (going && !input.Done()) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
        for (std::size_t at = 0; going && at < bytes.size() && !input.Done(); at += kPieceBytes) {
            if (puzzles.capacity() == 0)
                puzzles.reserve(kPieceBytes / (kPuzzleLineLength + 1) + 1);
            input.Feed(bytes.substr(at, kPieceBytes), puzzles);
            const bool mayPause = at + kPieceBytes >= bytes.size();
            if (!puzzles.empty())
                going = deliver(puzzles, mayPause);
        }
    }
    if (going && ok)
        input.Finish(puzzles);
    if (going && !puzzles.empty())
        deliver(puzzles, true);
    return ok;
}

}  // namespace mirabon::cli
