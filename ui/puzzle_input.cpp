#include "ui/puzzle_input.h"

#include <QMimeData>
#include <QUrl>

#include "platform/messages.h"
#include "platform/qt/path_text.h"
#include "puzzlefile/puzzle_recogniser.h"

namespace mirabon::ui {

bool PutPuzzleText(const QString& text, PuzzleSource source, TBoard& board)
{
    const QByteArray bytes = text.toUtf8();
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

DroppedPuzzle DroppedPuzzleOf(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) {
            // The name's own bytes: a name that is not UTF-8 arrives percent-encoded.
            const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8());
            return {DroppedPuzzle::File, platform::PathText(std::string_view(path.constData(), path.size()))};
        }
    }
    if (data.hasText())
        return {DroppedPuzzle::Text, data.text()};
    return {};
}

}  // namespace mirabon::ui
