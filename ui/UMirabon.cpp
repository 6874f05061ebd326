/*
 * Runs the main window of a 9-by-9 number puzzle: it draws the board, edits it by mouse and
 * keyboard, solves it, and moves it to and from files and the clipboard. Board is the state shared
 * by the input handlers, the solver calls and painting, so handlers change it and then request a
 * repaint. Keys arrive through an event filter on the native window, which also finishes placing
 * the window once it is on screen. Settings are loaded into the window and both file dialogs on
 * show and collected from them again on close. MirabonMain builds the application first, then
 * TForms, which creates the window and the dialogs, and then shows the window.
 */
#include "ui/UMirabon.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryFile>
#include <QWindow>

#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/solver.h"
#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/qt/desktop.h"
#include "platform/qt/key_state.h"
#include "puzzlefile/puzzle_text_file.h"
#include "support/settings_store.h"
#include "support/textfile_to_clipboard.h"
#include "ui/application.h"
#include "ui/board_view.h"
#include "ui/UReadFile.h"
#include "ui/UWriteFile.h"
#include "ui/fonts.h"
#include "ui/path_box.h"

#ifndef MIRABON_DATA_DIR_FROM_BIN
// The build can override this path. It must stay a string literal, because HelpPagePath joins it
// to "/" by literal concatenation, and it is relative to the program's folder.
#define MIRABON_DATA_DIR_FROM_BIN "../share/mirabon"
#endif

namespace mirabon::ui {

// Set by TForms while its window exists and null again after TForms is destroyed.
TFMain* FMain = nullptr;

namespace {

constexpr int kClientWidth = 589;
constexpr int kClientHeight = 596;
constexpr int kWindowFontPixels = 11;
constexpr int kButtonFontPixels = 15;
constexpr char kHelpPage[] = "Mirabon.html";

}  // namespace

// Position and size set here are starting values; LoadSettings may replace them when the window is
// shown. Button geometry is fixed in client coordinates, so resizing the window does not move the
// buttons.
TFMain::TFMain(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf8("Mirabon（Ver1.01）"));
    setFont(TahomaFont(kWindowFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(0, 0);
    resize(kClientWidth, kClientHeight);

    BitBtn1 = MakeButton("BitBtn1", 465, 10, 91, 25, "閉じる(&C)");
    ButtonClear = MakeButton("ButtonClear", 8, 10, 75, 25, "クリア");
    ButtonSolve = MakeButton("ButtonSolve", 120, 10, 97, 25, "解く");
    ButtonReadFile = MakeButton("ButtonReadFile", 120, 41, 155, 25, "ファイルからの読み込み");
    ButtonWriteFile = MakeButton("ButtonWriteFile", 281, 10, 178, 25, "ファイルへの書き出し");
    ButtonHelp = MakeButton("ButtonHelp", 465, 41, 91, 25, "ヘルプ(&H)");
    ButtonUndo = MakeButton("ButtonUndo", 15, 41, 97, 26, "解く前に戻す");
    ButtonToClipBoard = MakeButton("ButtonToClipBoard", 281, 41, 178, 25, "クリップボードへの書き出し");
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    setTabOrder(BitBtn1, ButtonClear);
    setTabOrder(ButtonClear, ButtonSolve);
    setTabOrder(ButtonSolve, ButtonUndo);
    setTabOrder(ButtonUndo, ButtonReadFile);
    setTabOrder(ButtonReadFile, ButtonWriteFile);
    setTabOrder(ButtonWriteFile, ButtonToClipBoard);
    setTabOrder(ButtonToClipBoard, ButtonHelp);
    BitBtn1->setFocus();

    // Closing through the button takes the same route as the title bar, through closeEvent, so the
    // settings are saved either way.
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(ButtonClear, &QPushButton::clicked, this, &TFMain::ButtonClearClick);
    connect(ButtonSolve, &QPushButton::clicked, this, &TFMain::ButtonSolveClick);
    connect(ButtonUndo, &QPushButton::clicked, this, &TFMain::ButtonUndoClick);
    connect(ButtonHelp, &QPushButton::clicked, this, &TFMain::ButtonHelpClick);
    connect(ButtonReadFile, &QPushButton::clicked, this, &TFMain::ButtonReadFileClick);
    connect(ButtonWriteFile, &QPushButton::clicked, this, &TFMain::ButtonWriteFileClick);
    connect(ButtonToClipBoard, &QPushButton::clicked, this, &TFMain::ButtonToClipBoardClick);

    // 0 stands for a blank cell; 1 to 9 are digits.
    Board.Cells.fill(0);
}

// The window is the button's Qt parent and deletes it. The object name lets findChild locate the
// button.
QPushButton* TFMain::MakeButton(const char* name, int left, int top, int width, int height,
                                const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(name);
    button->setGeometry(left, top, width, height);
    button->setFont(TahomaFont(kButtonFontPixels));
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

void TFMain::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawBoard(painter, Board, palette(), font());
}

void TFMain::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    FormMouseDown(event->button(), at.x(), at.y());
}

// The second press of a double-click arrives as the double-click event alone;
// it is one more press.
void TFMain::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

// The native window exists by the time of a show and may differ from the one filtered before, so
// the filter is moved whenever the handle changes. This happens before FormShow, so the expose
// event that a pending placement waits for will be seen.
void TFMain::showEvent(QShowEvent* event)
{
    QWindow* window = windowHandle();
    if (window != previewedWindow_) {
        if (previewedWindow_)
            previewedWindow_->removeEventFilter(this);
        previewedWindow_ = window;
        if (window)
            window->installEventFilter(this);
    }
    QWidget::showEvent(event);
    // A spontaneous show is the desktop restoring the window, not a show of ours.
    if (!event->spontaneous())
        FormShow();
}

// Saves first, while the window still has its on-screen frame and state to record.
void TFMain::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
}

// Filtering the native window catches key presses before Qt hands them to the focused widget, so
// digits reach the board even while a button has the focus. The base class returns false, so the
// same key still goes on to that button.
bool TFMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == previewedWindow_) {
        if (event->type() == QEvent::KeyPress) {
            FormKeyDown();
            // A key without text, such as an arrow, runs FormKeyDown but gives no characters here.
            for (const char32_t key : static_cast<QKeyEvent*>(event)->text().toUcs4())
                FormKeyPress(key);
        } else if (event->type() == QEvent::Expose && pendingPlacement_ && previewedWindow_->isExposed()) {
            // The placement is copied and cleared before it is applied, so it is retried at most
            // once per load. If the window is maximised, minimised or full screen by then, it is
            // dropped, as moving or resizing would disturb that state.
            const Placement wanted = *pendingPlacement_;
            pendingPlacement_.reset();
            if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
                ApplyPlacement(wanted);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFMain::FormMouseDown(Qt::MouseButton button, int X, int Y)
{
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return;
    // A solved board ignores clicks.
    if (Board.Mode == Solved)
        return;
    const std::optional<CellPosition> cell = CellAt({X, Y});
    if (!cell)
        return;
    // Refers to the cell itself, so the steps below change the board directly.
    std::int32_t& value = Board.Cells[static_cast<std::size_t>(CellIndex(cell->Column, cell->Row))];
    if (button == Qt::LeftButton) {
        // Left counts up and wraps: 9 becomes 10, then 0. Right and middle count down: 0 becomes
        // -1, then 9.
        value += 1;
        if (value > 9)
            value -= 10;
    } else {
        value -= 1;
        if (value < 0)
            value += 10;
    }
    Board.SelectedCell = *cell;
    update();
}

void TFMain::LowerSelectedRow()
{
    // Without a floor, but a row that has reached the integer's minimum stays there.
    if (Board.SelectedCell.Row > std::numeric_limits<std::int32_t>::min())
        Board.SelectedCell.Row -= 1;
}

// Runs before the key's characters are handled, so a digit typed while Up is held goes to the row
// already lowered.
void TFMain::FormKeyDown()
{
    if (platform::IsUpKeyDown())
        LowerSelectedRow();
}

void TFMain::FormKeyPress(char32_t key)
{
    if (key >= U'0' && key <= U'9') {
        const CellPosition selected = Board.SelectedCell;
        // The row can go below zero: Up on row 0 makes it -1. Without this check the cast to an
        // unsigned index would reach outside the cells; as it is, the digit is ignored.
        if (selected.Column >= 0 && selected.Row >= 0)
            Board.Cells[static_cast<std::size_t>(CellIndex(selected.Column, selected.Row))] =
                static_cast<std::int32_t>(key - U'0');
    } else if (platform::IsUpKeyDown()) {
        LowerSelectedRow();
    }
    update();
}

void TFMain::ButtonClearClick()
{
    ClearBoard();
    ButtonUndo->setEnabled(true);
    Board.SelectedCell = CellPosition{};
    update();
}

// The copy is taken before Solve changes the board, so that undo has the givens to return to. Undo
// is enabled on success; the two failures show a message and leave the button as it was.
void TFMain::ButtonSolveClick()
{
    Board.SelectedCell = CellPosition{};
    SavePreSolveCopy();
    switch (Solve()) {
    case Success:
        ButtonUndo->setEnabled(true);
        break;
    case InvalidGivens:
        platform::ShowMessage("初期データが不正です");
        break;
    case NoSolution:
        platform::ShowMessage("解がありません");
        break;
    }
    update();
}

// The button disables itself, so one press is possible until a successful solve or a clear enables
// it again.
void TFMain::ButtonUndoClick()
{
    ButtonUndo->setEnabled(false);
    RestorePreSolveCopy();
    update();
}

// Looks beside the program first, then in the data folder: a program in /usr/bin/ gives
// /usr/bin/Mirabon.html, then /usr/bin/../share/mirabon/Mirabon.html. Returns an empty string when
// neither exists, and the help button then does nothing.
std::string TFMain::HelpPagePath()
{
    const std::string programDir =
        platform::ExtractFilePath(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    for (const std::string& candidate :
         {programDir + kHelpPage, programDir + MIRABON_DATA_DIR_FROM_BIN "/" + kHelpPage}) {
        if (platform::FileExists(candidate))
            return candidate;
    }
    return {};
}

void TFMain::ButtonHelpClick()
{
    const std::string page = HelpPagePath();
    if (!page.empty())
        platform::OpenDocument(page);
}

// exec blocks until the dialog closes; the repaint then shows whatever it put on the board.
void TFMain::ButtonReadFileClick()
{
    FReadFile->exec();
    update();
}

void TFMain::ButtonWriteFileClick()
{
    FWriteFile->exec();
}

void TFMain::ButtonToClipBoardClick()
{
    // A fresh file that only this user can open, removed again on every path.
    // Without a temporary folder (TMPDIR naming nothing) there is no file: the
    // writer and the clipboard routine then report the empty name.
    const QString folder = QDir::tempPath();
    QTemporaryFile file(folder + "/mirabon-XXXXXX.txt");
    const std::string path = !folder.isEmpty() && file.open() ? PathBytes(file.fileName()) : std::string();
    // Closing keeps the file on disk, so the two calls below can open it by name. It is deleted
    // when the object goes out of scope, which must not happen before the clipboard routine has
    // read it.
    file.close();
    BoardToTextfile(path);
    TextfileToClipboard(path);
}

void TFMain::FormShow()
{
    LoadSettings();
}

void TFMain::FormClose()
{
    SaveSettings();
}

// The stored size includes the frame, while resize takes the client size, so the frame's share is
// subtracted. With a frame adding 2 by 30 pixels, an outer size of 600 by 500 gives a client area
// of 598 by 470. Before the frame is known the difference is zero and the client area gets the
// full 600 by 500, hence the second call on expose.
void TFMain::ApplyPlacement(const Placement& wanted)
{
    if (wanted.FramePosition)
        move(*wanted.FramePosition);
    if (wanted.OuterSize)
        resize(*wanted.OuterSize - (frameGeometry().size() - size()));
}

void TFMain::LoadSettings()
{
    SettingsValues values;
    const SettingsStatus status = ReadSettingsStore(values);

    for (const std::string& path : values.InfileHistory)
        FReadFile->InFilePath->addItem(PathText(path));
    for (const std::string& path : values.OutfileHistory)
        FWriteFile->OutFilePath->addItem(PathText(path));
    // Set after the histories, because adding the first item to an empty combo box makes that item
    // current.
    FReadFile->InFilePath->setCurrentText(PathText(values.InFilePath));
    FWriteFile->OutFilePath->setCurrentText(PathText(values.OutFilePath));

    const WindowPlacement& placement = values.Placement;
    Placement wanted;
    // One stored coordinate is enough; the other keeps its present value. With just Top stored as
    // 123, the window moves to its current x and y 123.
    if (placement.Top || placement.Left)
        wanted.FramePosition = QPoint(placement.Left.value_or(pos().x()), placement.Top.value_or(pos().y()));
    if (placement.Width || placement.Height)
        wanted.OuterSize = QSize(placement.Width.value_or(frameGeometry().width()),
                                 placement.Height.value_or(frameGeometry().height()));
    ApplyPlacement(wanted);
    // Until the window manager has framed the window, the frame's size is
    // unknown; the placement is applied again once it is.
    if (!windowHandle() || !windowHandle()->isExposed())
        pendingPlacement_ = wanted;
    // The stored number indexes kStates, so values outside 0 to 2 are ignored. The state is set
    // after the placement, so the normal size is in place before the window is maximised or
    // minimised.
    if (placement.WindowState && *placement.WindowState >= 0 && *placement.WindowState <= 2) {
        static constexpr Qt::WindowState kStates[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                                      Qt::WindowMaximized};
        setWindowState(kStates[*placement.WindowState]);
    }

    // Thrown last, so that whatever was read has already been applied when the error is reported.
    if (!status.Ok)
        throw std::runtime_error(status.Message);
}

void TFMain::SaveSettings()
{
    SettingsValues values;
    values.InFilePath = PathBytes(FReadFile->InFilePath->currentText());
    values.OutFilePath = PathBytes(FWriteFile->OutFilePath->currentText());
    for (int i = 0; i < FReadFile->InFilePath->count(); ++i)
        values.InfileHistory.push_back(PathBytes(FReadFile->InFilePath->itemText(i)));
    for (int i = 0; i < FWriteFile->OutFilePath->count(); ++i)
        values.OutfileHistory.push_back(PathBytes(FWriteFile->OutFilePath->itemText(i)));
    const QRect frame = frameGeometry();
    values.Placement.Top = frame.top();
    values.Placement.Left = frame.left();
    values.Placement.Width = frame.width();
    values.Placement.Height = frame.height();
    // Uses the numbering LoadSettings reads back: 0 normal, 1 minimised, 2 maximised. Minimised is
    // tested first and wins when both hold.
    values.Placement.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;

    const SettingsStatus status = WriteSettingsStore(values);
    if (!status.Ok)
        throw std::runtime_error(status.Message);
}

// The window comes first because both dialogs take it as their constructor argument. Both dialogs
// must exist before the window is shown, since LoadSettings fills their path boxes.
TForms::TForms() : main_(std::make_unique<TFMain>())
{
    FMain = main_.get();
    FReadFile = new TFReadFile(FMain);
    FWriteFile = new TFWriteFile(FMain);
}

TForms::~TForms()
{
    main_.reset();
    FMain = nullptr;
    FReadFile = nullptr;
    FWriteFile = nullptr;
}

// The application object is declared outside the try block, so it outlives the forms and is still
// there for the handler to report an error. By then the forms are already destroyed. The exit code
// is 0 in either case.
int MirabonMain(int argc, char** argv)
{
    TApplication application(argc, argv);
    try {
        TForms forms;
        FMain->show();
        TApplication::exec();
    } catch (...) {
        TApplication::ShowCurrentException();
    }
    return 0;
}

}  // namespace mirabon::ui
