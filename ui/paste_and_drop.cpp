#include "ui/paste_and_drop.h"

#include <algorithm>
#include <optional>

#include <QMimeData>
#include <QStringDecoder>

#include "platform/messages.h"
#include "platform/qt/path_text.h"
#include "puzzlefile/puzzle_recogniser.h"

namespace mirabon::ui {

std::string SeveralPuzzlesMessage(const std::string& where, std::size_t puzzleCount)
{
    if (puzzleCount == 0)
        return where + "のパズルは読み方が一つに決まりません";
    return where + "に複数のパズル（" + std::to_string(puzzleCount) + " 個）があります";
}

bool PutPuzzleText(const QString& text, PuzzleSource source, Board& board)
{
    // The recogniser looks at its first kRecogniserTextLimit bytes only, which
    // come from at most that many characters; one more shows that the text
    // goes on.
    const QByteArray bytes = text.left(static_cast<qsizetype>(kRecogniserTextLimit) + 1).toUtf8();
    const RecognisedPuzzle puzzle = RecognisePuzzle(std::string_view(bytes.constData(), bytes.size()));
    if (puzzle.Status != Recognition::Found) {
        const std::string where = source == PuzzleSource::Clipboard ? "クリップボード" : "ドロップされたテキスト";
        const std::string message = puzzle.Status == Recognition::Ambiguous
                                        ? SeveralPuzzlesMessage(where, puzzle.PuzzleCount)
                                        : where + "にパズルがありません";
        platform::MessageBox(message, "エラー", platform::MB_ICONERROR);
        return false;
    }
    ClearBoard(board);
    board.Cells = puzzle.Cells;
    board.SelectedCell = CellPosition{};
    return true;
}

namespace {

// The path of a local file named by an absolute file URI ("file:///p",
// "file://localhost/p", "file:/p"), as the bytes of its name; QUrl would put
// U+FFFD for the bytes of a name that are not UTF-8. Nothing for another
// machine's file, a relative URI or any other scheme.
std::optional<QByteArray> LocalPath(const QByteArray& uri)
{
    if (!uri.toLower().startsWith("file:"))
        return std::nullopt;
    QByteArray path = uri.mid(5);
    // A query or a fragment is no part of a file's name; a "#" or "?" in the
    // name comes percent-encoded.
    const auto end = std::find_if(path.begin(), path.end(), [](char c) { return c == '#' || c == '?'; });
    path.truncate(end - path.begin());
    if (path.startsWith("//")) {
        const qsizetype slash = path.indexOf('/', 2);
        const QByteArray host = path.mid(2, slash < 0 ? -1 : slash - 2);
        if (slash < 0 || !(host.isEmpty() || host.toLower() == "localhost"))
            return std::nullopt;
        path = path.mid(slash);
    }
    if (!path.startsWith('/'))
        return std::nullopt;
    return QByteArray::fromPercentEncoding(path);
}

// The first local file of a text/uri-list; its lines starting with "#" are
// comments.
std::optional<QByteArray> FirstLocalFile(const QByteArray& uriList)
{
    for (const QByteArray& entry : uriList.split('\n')) {
        const QByteArray uri = entry.trimmed();
        if (uri.isEmpty() || uri.startsWith('#'))
            continue;
        if (std::optional<QByteArray> path = LocalPath(uri))
            return path;
    }
    return std::nullopt;
}

bool NamesAnyUri(const QByteArray& uriList)
{
    for (const QByteArray& entry : uriList.split('\n')) {
        const QByteArray uri = entry.trimmed();
        if (!uri.isEmpty() && !uri.startsWith('#'))
            return true;
    }
    return false;
}

// The first plain text the drop offers, "text/plain" with or without a
// charset (UTF-8 when none is named), decoded; nothing when no offered
// charset is known.
std::optional<QString> PlainText(const QMimeData& data)
{
    for (const QString& format : data.formats()) {
        const QStringList parts = format.split(';');
        if (parts.front().trimmed().compare("text/plain", Qt::CaseInsensitive) != 0)
            continue;
        QString charset = "UTF-8";
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString parameter = parts[i].trimmed();
            if (parameter.startsWith("charset=", Qt::CaseInsensitive))
                charset = parameter.mid(8).remove('"');
        }
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(data.data(format));
    }
    return std::nullopt;
}

}  // namespace

DroppedPuzzle DroppedPuzzleOf(const QMimeData& data)
{
    const QByteArray uriList = data.data("text/uri-list");
    if (const std::optional<QByteArray> path = FirstLocalFile(uriList))
        return {DroppedPuzzle::File, platform::PathText(std::string_view(path->constData(), path->size()))};
    // Links and other machines' files are refused, with the text that names
    // them; that is also why this is not hasText().
    if (NamesAnyUri(uriList))
        return {};
    if (const std::optional<QString> text = PlainText(data))
        return {DroppedPuzzle::Text, *text};
    return {};
}

}  // namespace mirabon::ui
