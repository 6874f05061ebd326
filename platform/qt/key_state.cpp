#include "platform/qt/key_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace mirabon::platform {

namespace {

bool upKeyDown = false;

class KeyStateTracker final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up)
                upKeyDown = true;
            break;
        case QEvent::KeyRelease: {
            // An auto-repeat sends a release and a press while the key stays down.
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up && !key->isAutoRepeat())
                upKeyDown = false;
            break;
        }
        case QEvent::ApplicationStateChange:
            // A release that happens in another program never reaches us.
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                upKeyDown = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void InstallKeyStateTracker()
{
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new KeyStateTracker(app));
}

bool IsUpKeyDown()
{
    return upKeyDown;
}

}  // namespace mirabon::platform
