#include "puzzlefile/puzzle_reading.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "puzzlefile/puzzle_recogniser.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon {

namespace {

// Up to one byte past the recogniser's limit, so that a longer file shows.
// False when the file cannot be opened.
bool ReadHead(const std::string& path, std::string& head)
{
    const int fd = platform::OpenRegularFileForReading(path);
    if (fd < 0)
        return false;
    head.resize(kRecogniserTextLimit + 1);
    std::size_t size = 0;
    while (size < head.size()) {
        const ssize_t got = ::read(fd, head.data() + size, head.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)  // a read error counts as the end of the file
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    head.resize(size);
    return true;
}

PuzzleFileRead AsTextFormat(const std::string& path, Board& board)
{
    return TextfileToBoard(path, board) ? PuzzleFileRead::TextFormat : PuzzleFileRead::NotOpened;
}

}  // namespace

PuzzleFileRead ReadPuzzleFile(const std::string& path, Board& board)
{
    std::string head;
    if (!ReadHead(path, head))
        return PuzzleFileRead::NotOpened;
    if (head.size() > kRecogniserTextLimit || head.find('\t') != std::string::npos)
        return AsTextFormat(path, board);

    const RecognisedPuzzle puzzle = RecognisePuzzle(head);
    if (puzzle.Status != Recognition::Found)
        return AsTextFormat(path, board);
    ClearBoard(board);
    board.Cells = puzzle.Cells;
    return PuzzleFileRead::Recognised;
}

}  // namespace mirabon
