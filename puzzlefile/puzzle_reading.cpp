/*
 * Turns a file into a filled board, or into a reason why none was filled. The head is read first
 * and picks the route: a TAB in it leads straight to the text format, otherwise the recogniser
 * judges it and the text format is the fallback. Both stages share one descriptor, so the text
 * reader takes the head before reading on from where it stopped.
 */
#include "puzzlefile/puzzle_reading.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/file_system.h"
#include "puzzlefile/puzzle_recogniser.h"
#include "puzzlefile/puzzle_text_file.h"

namespace mirabon {

namespace {

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(platform::OpenRegularFileForReading(path)) {}
    ~OpenFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // Up to size bytes, fewer only at the end of the file; a read error
    // counts as the end.
    std::string Read(std::size_t size)
    {
        std::string bytes(size, '\0');
        std::size_t got = 0;
        // read may return fewer bytes than asked before the end of the file, so a short count
        // alone does not stop the loop.
        while (got < size) {
            const ssize_t n = ::read(fd_, bytes.data() + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    }

private:
    int fd_;
};

// The text format's reading of the head, then of the rest of the file.
void ReadTextFormat(std::string_view head, OpenFile& file, CellArray& cells)
{
    PuzzleTextReader reader(cells);
    reader.Feed(head);
    constexpr std::size_t kChunk = 64 * 1024;
    while (!reader.Done()) {
        const std::string bytes = file.Read(kChunk);
        reader.Feed(bytes);
        // A short chunk is the last one; a file ending exactly on a chunk boundary costs one more,
        // empty read.
        if (bytes.size() < kChunk)
            break;
    }
    reader.Finish();
}

void PutCells(const CellArray& cells, Board& board)
{
    ClearBoard(board);
    board.Cells = cells;
}

}  // namespace

PuzzleFileResult ReadPuzzleFile(const std::string& path, Board& board, FileWithoutPuzzle withoutPuzzle)
{
    OpenFile file(path);
    if (!file.IsOpen())
        return {PuzzleFileRead::NotOpened};
    // One byte past the recogniser's limit, so that it knows the text goes on.
    const std::string head = file.Read(kRecogniserTextLimit + 1);
    // With the limit at 1048576, head may hold 1048577 bytes: a TAB at index 1048576 does not
    // count here, though the text reader still gets it.
    const std::string_view looked = std::string_view(head).substr(0, kRecogniserTextLimit);
    const bool refuse = withoutPuzzle == FileWithoutPuzzle::Refuse;
    if (refuse && looked.find('\0') != std::string_view::npos)
        return {PuzzleFileRead::NoPuzzle};

    CellArray cells{};
    if (looked.find('\t') == std::string_view::npos) {
        const RecognisedPuzzle puzzle = RecognisePuzzle(head);
        switch (puzzle.Status) {
        case Recognition::Found:
            PutCells(puzzle.Cells, board);
            return {PuzzleFileRead::Recognised};
        case Recognition::Ambiguous:
            return {PuzzleFileRead::SeveralPuzzles, puzzle.PuzzleCount};
        case Recognition::NoPuzzle:
            if (refuse)
                return {PuzzleFileRead::NoPuzzle};
            // The text format then has the last word: even if it finds no digit, the board is
            // replaced, by an empty one.
            break;
        }
    }
    ReadTextFormat(head, file, cells);
    PutCells(cells, board);
    return {PuzzleFileRead::TextFormat};
}

}  // namespace mirabon
