/*
 * Turns the verdict on a solve into the cells to mark, the line to show and the words for a marked
 * cell; a unique solution gives an empty note.
 */
#include "ui/solve_note.h"

namespace mirabon::ui {

SolveNote NoteFor(const Explanation& explanation)
{
    switch (explanation.Kind) {
    case Verdict::Unique:
        break;
    case Verdict::Several:
        return {{},
                QString::fromUtf8("この問題には複数の解があります。表示しているのは探索順で最初の解です。"),
                {}};
    case Verdict::Clash:
        return {explanation.Cells, {}, QString::fromUtf8("赤: 同じ列・行・ブロックの数字と重複")};
    case Verdict::Core:
        return {explanation.Cells, QString::fromUtf8("赤で示した数字だけで、すでに解がありません。"),
                QString::fromUtf8("赤: 赤の数字だけで解がない")};
    }
    return {};
}

}  // namespace mirabon::ui
