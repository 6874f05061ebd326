#pragma once
// Where the main window goes: a stored placement fitted to the screen it
// lands on, and the placement to store, which is always the window's normal
// one, also while it is maximised or minimised. All of it is in Qt's
// device-independent pixels, the units of the screens' geometry and of the
// window's, so that it fits the same at any scale factor.

#include <optional>

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

class QWidget;

namespace mirabon::ui {

// The frame fitted to the available area: its size at most the area's and
// at least minimum (the area's, when that is smaller), then moved the least
// that puts it wholly inside the area, title bar included. A frame that
// already fits is returned unchanged.
QRect FitFrame(const QRect& frame, const QRect& available, const QSize& minimum);

// Keeps the placement of one top-level window, whose frame is unknown until
// the window manager has framed it.
//
// Where the compositor decides the position (Wayland, which never tells a
// client where its window is), only the size is applied and followed; the
// position given to place() is handed back by normalFrame() unchanged, so
// that a later session that can place windows finds it again.
class PlacementKeeper : public QObject {
public:
    // The window can be made no smaller than smallestClient.
    PlacementKeeper(QWidget& window, QSize smallestClient);

    // Places the frame at framePosition with the outer size outerSize (each
    // kept as it is when not given), fitted to the screen it lands on. The
    // placement is applied again once the window is framed in its normal
    // state, then fitted with the frame's real margins, so it holds whether
    // the window opens normal or maximised.
    void place(std::optional<QPoint> framePosition, std::optional<QSize> outerSize);

    // The frame the window has in its normal state: the present one while
    // it is normal, otherwise the one it had last, or will get, when normal.
    // Where the compositor decides the position, its top-left is the
    // position given to place(), or the window's own when none was given.
    QRect normalFrame() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isNormalAndFramed() const;
    void settle();
    QRect fitted(const QRect& frame, const QMargins& margins) const;
    bool holds(const QRect& frame) const;
    void apply(const QRect& frame);
    void commitNormalCandidate();

    QWidget& window_;
    QSize smallestClient_;
    // False where the compositor decides the position of the window.
    bool placesWindows_ = true;
    std::optional<QPoint> keptPosition_;
    static constexpr int kSettleAttempts = 8;
    static constexpr int kNormalCandidateMilliseconds = 500;
    std::optional<QRect> wanted_;
    // The client size to keep when no outer size was given: before the
    // window is framed its outer size is not known yet.
    std::optional<QSize> keptClientSize_;
    int settleAttempts_ = 0;
    std::optional<QRect> lastNormal_;
    // A frame seen in the normal state counts as the normal placement only
    // once it has held for a moment: while maximising, the window manager
    // may report the new size before the new state.
    std::optional<QRect> normalCandidate_;
    QTimer normalCandidateTimer_;
    std::optional<QMargins> maximisedMargins_;
};

}  // namespace mirabon::ui
