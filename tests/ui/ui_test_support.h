#pragma once
// Helpers for Qt Test programs that drive the real windows: one
// Application per program, settings kept in a temporary folder, and modal
// boxes and dialogs answered from a timer while they run.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "engine/board.h"
#include "ui/application.h"
#include "ui/board_view.h"
#include "ui/main_window.h"

namespace mirabon::testing {

// What a test saw of a message box.
struct SeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
};

// Runs queued steps on the modal windows that open while a test's action
// runs. Each step waits for a modal widget of its kind (polled from a
// single-shot timer), then acts on it; an action may open further modal
// windows, which the next steps handle. Steps that never find their window
// give up after a few seconds and count as missed.
class ModalSteps : public QObject {
public:
    using Predicate = std::function<bool(QWidget*)>;
    using Action = std::function<void(QWidget*)>;

    ModalSteps() = default;
    ~ModalSteps() override = default;
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // Waits for a modal widget that fits, then runs the action on it.
    void Then(Predicate fits, Action action)
    {
        steps_.push_back({std::move(fits), std::move(action)});
        Arm();
    }

    // Waits for a message box, records it and presses the button.
    void AnswerBox(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        Then([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
             [this, button](QWidget* w) {
                 auto* box = static_cast<QMessageBox*>(w);
                 Boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
                 if (QAbstractButton* pressed = box->button(button))
                     pressed->click();
                 else
                     box->reject();
             });
    }

    // Waits for a modal widget of class T and runs the action on it.
    template <class T>
    void OnModal(std::function<void(T*)> action)
    {
        Then([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
             [action = std::move(action)](QWidget* w) { action(static_cast<T*>(w)); });
    }

    bool AllDone() const { return steps_.empty() && missed_ == 0; }
    int Pending() const { return static_cast<int>(steps_.size()); }

    std::vector<SeenBox> Boxes;

private:
    struct Step {
        Predicate Fits;
        Action Run;
    };
    static constexpr int kPollMs = 10;
    static constexpr int kMaxPolls = 500;

    void Arm()
    {
        if (armed_ || steps_.empty())
            return;
        armed_ = true;
        QTimer::singleShot(kPollMs, this, [this] { Poll(); });
    }

    void Poll()
    {
        armed_ = false;
        if (steps_.empty())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && steps_.front().Fits(modal)) {
            Step step = std::move(steps_.front());
            steps_.pop_front();
            polls_ = 0;
            Arm();  // before the action, which may block in a nested modal loop
            step.Run(modal);
            return;
        }
        if (++polls_ >= kMaxPolls) {
            ++missed_;
            steps_.pop_front();
            polls_ = 0;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        }
        Arm();
    }

    std::deque<Step> steps_;
    bool armed_ = false;
    int polls_ = 0;
    int missed_ = 0;
};

// Keeps the settings of the program under test in a folder of its own.
inline void UseTemporaryConfigHome()
{
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
}

// The item texts of a combo box, top first.
inline QStringList Items(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.push_back(box.itemText(i));
    return items;
}

// A control of a window by its object name (null when there is none).
template <class T = QPushButton>
T* Child(const QObject* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// The path box of the read or the write dialog.
inline QComboBox& PathBox(const QObject* dialog)
{
    return *Child<QComboBox>(dialog, "pathBox");
}

// Puts the cells on the window's board, the rest of the board kept.
inline void SetCells(ui::MainWindow& window, const CellArray& cells)
{
    Board board = window.board();
    board.Cells = cells;
    window.setBoard(board);
}

// The pixels of exactly this colour in an area of a grabbed image.
inline int CountColour(const QImage& image, const QRect& area, const QColor& colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

// Counts the paint events of a window that reach the board (install it on the
// main window).
class BoardPaints : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            Count += static_cast<QPaintEvent*>(e)->region().intersects(mirabon::ui::BoardView::area());
        return false;
    }
};

// Takes the place of the desktop for file URLs and records what it was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Opened;
public slots:
    void open(const QUrl& url) { Opened.push_back(url); }
};

// The shown main window of a Qt Test class: OpenWindow() in init(),
// CloseWindow() in cleanup(), and what the tests ask of its board.
class WindowTest : public QObject {
protected:
    void OpenWindow()
    {
        window = std::make_unique<ui::MainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    void CloseWindow() { window.reset(); }

    const Board& shownBoard() const { return window->board(); }
    int CellAt(int column, int row) const
    {
        return shownBoard().Cells[static_cast<std::size_t>(CellIndex(column, row))];
    }
    QPoint Selected() const { return {shownBoard().SelectedCell.Column, shownBoard().SelectedCell.Row}; }
    QWindow* Native() { return window->windowHandle(); }
    void ClickCell(int column, int row)
    {
        QTest::mouseClick(Native(), Qt::LeftButton, {}, ui::BoardView::cellRect(column, row).center());
    }

    std::unique_ptr<ui::MainWindow> window;
};

}  // namespace mirabon::testing

// A main() with the program's own application object around a Qt Test class.
#define MIRABON_QTEST_MAIN(TestClass)                                                                        \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        mirabon::testing::UseTemporaryConfigHome();                                                          \
        mirabon::ui::Application application(argc, argv);                                                    \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
