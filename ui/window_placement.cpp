#include "ui/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace mirabon::ui {

namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

int Fit(int length, int smallest, int largest)
{
    return std::min(std::max(length, smallest), largest);
}

// The screen under the frame's centre, else the one it overlaps most, else
// the primary screen.
const QScreen* ScreenFor(const QRect& frame)
{
    if (const QScreen* screen = QGuiApplication::screenAt(frame.center()))
        return screen;
    const QScreen* best = QGuiApplication::primaryScreen();
    long long bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = screen->geometry().intersected(frame);
        const long long area = static_cast<long long>(shared.width()) * shared.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

QSize Extent(const QMargins& margins)
{
    return {margins.left() + margins.right(), margins.top() + margins.bottom()};
}

// A Wayland compositor places the windows itself and never says where.
bool PlatformPlacesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace

QRect FitFrame(const QRect& frame, const QRect& available, const QSize& minimum)
{
    const int width = Fit(frame.width(), minimum.width(), available.width());
    const int height = Fit(frame.height(), minimum.height(), available.height());
    const int left = Fit(frame.left(), available.left(), available.left() + available.width() - width);
    const int top = Fit(frame.top(), available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

PlacementKeeper::PlacementKeeper(QWidget& window, QSize smallestClient)
    : QObject(&window), window_(window), smallestClient_(smallestClient),
      placesWindows_(PlatformPlacesWindows())
{
    window_.setMinimumSize(smallestClient_);
    window_.installEventFilter(this);
    normalCandidateTimer_.setSingleShot(true);
    normalCandidateTimer_.setInterval(kNormalCandidateMilliseconds);
    connect(&normalCandidateTimer_, &QTimer::timeout, this, &PlacementKeeper::commitNormalCandidate);
}

void PlacementKeeper::place(std::optional<QPoint> framePosition, std::optional<QSize> outerSize)
{
    // Stored values may be anything an int holds; past this no screen goes,
    // and the sums of a QRect stay in range.
    static constexpr int kFar = 1 << 24;
    const auto bounded = [](int value) { return std::clamp(value, -kFar, kFar); };
    const QRect now = window_.frameGeometry();
    const QPoint position = framePosition.value_or(now.topLeft());
    const QSize size = outerSize.value_or(now.size());
    const QRect frame(bounded(position.x()), bounded(position.y()), bounded(size.width()),
                      bounded(size.height()));
    const QWindow* handle = window_.windowHandle();
    const QRect wanted = fitted(frame, handle ? handle->frameMargins() : QMargins());
    keptPosition_.reset();
    if (!placesWindows_)
        keptPosition_ = position;
    if (QWindow* native = window_.windowHandle())
        native->installEventFilter(this);
    apply(wanted);
    wanted_ = wanted;
    keptClientSize_.reset();
    if (!outerSize)
        keptClientSize_ = window_.size();
    settleAttempts_ = 0;
    settle();
}

QRect PlacementKeeper::normalFrame() const
{
    QRect frame;
    if (wanted_)
        frame = *wanted_;
    else if (!(window_.windowState() & kNotNormal))
        frame = window_.windowHandle() ? window_.windowHandle()->frameGeometry() : window_.frameGeometry();
    else
        frame = lastNormal_.value_or(window_.normalGeometry());
    if (keptPosition_)
        frame.moveTopLeft(*keptPosition_);
    return frame;
}

bool PlacementKeeper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        // A Wayland window may take a new size only in the state the
        // compositor last configured; after a request of the program's own
        // (a restore from maximised) the compositor's answer comes as a
        // spontaneous event.
        if (!placesWindows_ && !event->spontaneous())
            break;
        if (watched == &window_ || watched == window_.windowHandle())
            settle();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool PlacementKeeper::isNormalAndFramed() const
{
    const QWindow* handle = window_.windowHandle();
    return handle && handle->isExposed() && !(window_.windowState() & kNotNormal);
}

// Once the window is framed in its normal state, the frame's size is known:
// the wanted placement goes on for good, and from then on the frame is
// followed as the user moves and resizes the window. Right after a restore
// from maximised the window may still be measured with the maximised
// frame's margins; the placement waits for the normal ones. Either is tried
// a few times at most (a window manager may insist on its own placement,
// or frame both states alike).
void PlacementKeeper::settle()
{
    const QWindow* handle = window_.windowHandle();
    if (handle && handle->isExposed() && window_.isMaximized())
        maximisedMargins_ = handle->frameMargins();
    if (!isNormalAndFramed()) {
        normalCandidate_.reset();
        normalCandidateTimer_.stop();
        return;
    }
    if (wanted_) {
        const QMargins margins = handle->frameMargins();
        if (keptClientSize_)
            wanted_->setSize(*keptClientSize_ + Extent(margins));
        *wanted_ = fitted(*wanted_, margins);
        const QRect wanted = *wanted_;
        if (settleAttempts_ < kSettleAttempts) {
            ++settleAttempts_;
            if (!holds(wanted)) {
                apply(wanted);
                return;
            }
            if (maximisedMargins_ && handle->frameMargins() == *maximisedMargins_)
                return;
        }
        wanted_.reset();
        keptClientSize_.reset();
        lastNormal_ = handle->frameGeometry();
        return;
    }
    normalCandidate_ = handle->frameGeometry();
    normalCandidateTimer_.start();
}

void PlacementKeeper::commitNormalCandidate()
{
    const QWindow* handle = window_.windowHandle();
    // A frame that covers the whole available area is what a maximise looks
    // like while its state is still on the way; a slow repaint can hold that
    // back past the timer.
    const QScreen* screen = handle ? handle->screen() : nullptr;
    const bool coversScreen = normalCandidate_ && screen &&
                              normalCandidate_->width() >= screen->availableGeometry().width() &&
                              normalCandidate_->height() >= screen->availableGeometry().height();
    if (normalCandidate_ && !coversScreen && isNormalAndFramed() &&
        handle->frameGeometry() == *normalCandidate_)
        lastNormal_ = normalCandidate_;
    normalCandidate_.reset();
}

// The frame fitted to the available area of the screen it goes to, with the
// window's frame margins as they are known so far. Where the compositor
// places the window, the screen is the window's own and only the size is
// fitted.
QRect PlacementKeeper::fitted(const QRect& frame, const QMargins& margins) const
{
    const QScreen* screen = placesWindows_ ? ScreenFor(frame) : window_.screen();
    if (!screen)
        return frame;
    const QRect available = screen->availableGeometry();
    const QSize minimum = smallestClient_ + Extent(margins);
    if (placesWindows_)
        return FitFrame(frame, available, minimum);
    return {frame.topLeft(), FitFrame({available.topLeft(), frame.size()}, available, minimum).size()};
}

// Whether the window's frame is the wanted one, as far as the platform lets
// the window choose.
bool PlacementKeeper::holds(const QRect& frame) const
{
    const QRect now = window_.windowHandle()->frameGeometry();
    return placesWindows_ ? now == frame : now.size() == frame.size();
}

void PlacementKeeper::apply(const QRect& frame)
{
    // The native window's margins are the latest; the widget's, which a move
    // would use, may lag behind.
    const QWindow* handle = window_.windowHandle();
    const QRect client = frame.marginsRemoved(handle ? handle->frameMargins() : QMargins());
    if (placesWindows_)
        window_.setGeometry(client);
    else
        window_.resize(client.size());
}

}  // namespace mirabon::ui
