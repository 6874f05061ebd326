/*
 * Loads an input into one string, tells its form and cuts it into puzzles. The string from
 * ReadInput can go to DetectForm, and then with the form to PuzzleReader and CountPuzzles, which
 * must agree on what counts as a line.
 */
#include "cli/puzzle_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "puzzlefile/puzzle_line.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon::cli {

InputForm DetectForm(std::string_view content)
{
    while (!content.empty()) {
        const std::size_t end = std::min(content.find('\n'), content.size());
        std::string_view line = content.substr(0, end);
        // A CR LF line with nothing else on it counts as empty too.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            return line.find('\t') != std::string_view::npos ? InputForm::Text : InputForm::Line;
        // On a last line without LF, `end` is already the size, and removing one more would go
        // past the end of the view.
        content.remove_prefix(std::min(end + 1, content.size()));
    }
    return InputForm::Line;
}

// Keeps only a view of the content, so the string behind it must outlive the reader.
PuzzleReader::PuzzleReader(std::string_view content, InputForm form, std::string name)
    : rest_(content), form_(form), name_(std::move(name))
{
}

bool PuzzleReader::Next(Puzzle& puzzle)
{
    puzzle = Puzzle{};
    if (form_ == InputForm::Text) {
        if (textDone_)
            return false;
        textDone_ = true;
        TextToCells(rest_, puzzle.Cells);
        return true;
    }
    if (rest_.empty())
        return false;
    const std::size_t end = rest_.find('\n');
    const std::string_view line = rest_.substr(0, end);
    // Drops the LF along with the line. "a\nb" and "a\nb\n" both give two puzzles, while "a\n\n"
    // gives "a" and an empty line.
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    ++lineNumber_;
    const PuzzleLineResult read = LineToCells(line, puzzle.Cells);
    if (!read.Ok) {
        puzzle.Malformed = true;
        puzzle.Problem = name_ + ":" + std::to_string(lineNumber_) + ": the line " + read.Problem;
    }
    return true;
}

std::size_t CountPuzzles(std::string_view content, InputForm form)
{
    if (form == InputForm::Text)
        return 1;
    std::size_t lines = static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n'));
    // A last line without LF is still a puzzle: "a\nb" holds one LF but counts 2.
    if (!content.empty() && content.back() != '\n')
        ++lines;
    return lines;
}

std::optional<std::string> ReadInput(const std::string& path, std::string& error)
{
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string content;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Taken before close, which may change errno.
            error = std::strerror(errno);
            if (!standardInput)
                ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    if (!standardInput)
        ::close(fd);
    return content;
}

}  // namespace mirabon::cli
