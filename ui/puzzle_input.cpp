#include "ui/puzzle_input.h"

#include <optional>

#include <QMimeData>

#include "platform/messages.h"
#include "platform/qt/path_text.h"
#include "puzzlefile/puzzle_recogniser.h"

namespace mirabon::ui {

bool PutPuzzleText(const QString& text, PuzzleSource source, Board& board)
{
    // The recogniser looks at its first kRecogniserTextLimit bytes only, which
    // come from at most that many characters.
    const QByteArray bytes = text.left(static_cast<qsizetype>(kRecogniserTextLimit)).toUtf8();
    const RecognisedPuzzle puzzle = RecognisePuzzle(std::string_view(bytes.constData(), bytes.size()));
    if (puzzle.Status != Recognition::Found) {
        const bool clipboard = source == PuzzleSource::Clipboard;
        const bool several = puzzle.Status == Recognition::Ambiguous;
        const char* message = clipboard ? (several ? "クリップボードに複数のパズルがあります"
                                                   : "クリップボードにパズルがありません")
                                        : (several ? "ドロップされたテキストに複数のパズルがあります"
                                                   : "ドロップされたテキストにパズルがありません");
        platform::MessageBox(message, "エラー", platform::MB_ICONERROR);
        return false;
    }
    ClearBoard(board);
    board.Cells = puzzle.Cells;
    board.SelectedCell = CellPosition{};
    return true;
}

namespace {

// The bytes of the name of the first local file in a text/uri-list; QUrl
// would put U+FFFD for the bytes of a name that are not UTF-8.
std::optional<QByteArray> FirstLocalFile(const QByteArray& uriList)
{
    for (const QByteArray& entry : uriList.split('\n')) {
        const QByteArray uri = entry.trimmed();
        if (!uri.toLower().startsWith("file:"))
            continue;
        QByteArray path = uri.mid(5);
        if (path.startsWith("//")) {
            const qsizetype slash = path.indexOf('/', 2);
            const QByteArray host = path.mid(2, slash - 2);
            if (slash < 0 || !(host.isEmpty() || host == "localhost"))
                continue;  // a file of another machine
            path = path.mid(slash);
        }
        return QByteArray::fromPercentEncoding(path);
    }
    return std::nullopt;
}

}  // namespace

DroppedPuzzle DroppedPuzzleOf(const QMimeData& data)
{
    if (const std::optional<QByteArray> path = FirstLocalFile(data.data("text/uri-list")))
        return {DroppedPuzzle::File, platform::PathText(std::string_view(path->constData(), path->size()))};
    // Not hasText(), which also takes the text of a web link.
    if (data.hasFormat("text/plain"))
        return {DroppedPuzzle::Text, data.text()};
    return {};
}

}  // namespace mirabon::ui
