/*
 * Turns mouse, keyboard, input method, clipboard and drop input into changes of one Board, and
 * runs solving, files and settings from its buttons. Changes to the cells end in boardChanged(),
 * which drops the last solve's note, repaints and tells the accessible board; solve() does this
 * itself because it sets a new note. Keys are taken in eventFilter() from the native window before
 * the focused button sees them, so showEvent() has to install that filter. The settings are
 * applied on show and saved on close, through the dialogs and the placement keeper built in the
 * constructor.
 */
#include "ui/main_window.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryFile>
#include <QWindow>

#include <limits>
#include <string>

#include "engine/explain.h"
#include "engine/solver.h"
#include "platform/file_system.h"
#include "platform/messages.h"
#include "platform/qt/desktop.h"
#include "platform/qt/key_state.h"
#include "platform/qt/qt_messages.h"
#include "puzzlefile/puzzle_text_file.h"
#include "support/settings_store.h"
#include "support/textfile_to_clipboard.h"
#include "ui/board_accessibility.h"
#include "ui/board_keys.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/paste_and_drop.h"
#include "ui/read_file_dialog.h"
#include "ui/write_file_dialog.h"

#ifndef MIRABON_DATA_DIR_FROM_BIN
#define MIRABON_DATA_DIR_FROM_BIN "../share/mirabon"
#endif

namespace mirabon::ui {

namespace {

constexpr int kClientWidth = 589;
constexpr int kClientHeight = 596;
// Room for the title bar and the first buttons.
constexpr int kSmallestClientWidth = 200;
constexpr int kSmallestClientHeight = 120;
constexpr int kWindowFontPixels = 11;
constexpr int kButtonFontPixels = 15;
constexpr char kHelpPage[] = "Mirabon.html";

// The help page beside the program, else in the installed data folder,
// where it is looked for last and so named when it is missing.
std::string HelpPagePath()
{
    const std::string programDir =
        platform::ExtractFilePath(QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    const std::string beside = programDir + kHelpPage;
    if (platform::FileExists(beside))
        return beside;
    // cleanPath folds the step up: with the default folder, a program in /opt/m/bin gives
    // /opt/m/share/mirabon/Mirabon.html. This path is not tested for existence.
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(
                                 (programDir + MIRABON_DATA_DIR_FROM_BIN "/" + kHelpPage).c_str())))
        .toStdString();
}

QStringList PathTexts(const std::vector<std::string>& paths)
{
    QStringList texts;
    for (const std::string& path : paths)
        texts.push_back(PathText(path));
    return texts;
}

std::vector<std::string> PathBytesOf(const QStringList& texts)
{
    std::vector<std::string> paths;
    for (const QString& text : texts)
        paths.push_back(PathBytes(text));
    return paths;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf8("Mirabon（Ver" MIRABON_VERSION "）"));
    setFont(TahomaFont(kWindowFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    move(0, 0);
    resize(kClientWidth, kClientHeight);

    closeButton_ = makeButton("closeButton", {465, 10, 91, 25}, "閉じる(&C)");
    clearButton_ = makeButton("clearButton", {8, 10, 75, 25}, "クリア");
    solveButton_ = makeButton("solveButton", {120, 10, 97, 25}, "解く");
    readFileButton_ = makeButton("readFileButton", {120, 41, 155, 25}, "ファイルからの読み込み");
    writeFileButton_ = makeButton("writeFileButton", {281, 10, 178, 25}, "ファイルへの書き出し");
    helpButton_ = makeButton("helpButton", {465, 41, 91, 25}, "ヘルプ(&H)");
    undoButton_ = makeButton("undoButton", {15, 41, 97, 26}, "解く前に戻す");
    copyButton_ = makeButton("copyButton", {281, 41, 178, 25}, "クリップボードへの書き出し");
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    ChainTabOrder({closeButton_, clearButton_, solveButton_, undoButton_, readFileButton_, writeFileButton_,
                   copyButton_, helpButton_});
    closeButton_->setFocus();

    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(clearButton_, &QPushButton::clicked, this, &MainWindow::clearBoard);
    connect(solveButton_, &QPushButton::clicked, this, &MainWindow::solve);
    connect(undoButton_, &QPushButton::clicked, this, &MainWindow::undoSolve);
    connect(helpButton_, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(readFileButton_, &QPushButton::clicked, this, &MainWindow::readFile);
    connect(writeFileButton_, &QPushButton::clicked, this, &MainWindow::writeFile);
    connect(copyButton_, &QPushButton::clicked, this, &MainWindow::copyToClipboard);

    // An input method commits its text to the focused button.
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        button->installEventFilter(this);
    setAcceptDrops(true);

    placement_ = new PlacementKeeper(*this, {kSmallestClientWidth, kSmallestClientHeight});
    readFileDialog_ = new ReadFileDialog(board_, this);
    writeFileDialog_ = new WriteFileDialog(board_, this);

    accessibleBoard_ = new AccessibleBoard(board_, boardView_, *this);
    // A screen reader's user picks a cell by focusing it: selected as a
    // click would, but not stepped.
    connect(accessibleBoard_, &AccessibleBoard::cellFocusRequested, this, [this](CellPosition cell) {
        // A solved board keeps its selection, as it does in pressCell(). No cell changes here, so
        // the last solve's note stays.
        if (board_.Mode == BoardMode::Solved)
            return;
        board_.SelectedCell = cell;
        update();
        accessibleBoard_->announceChanges();
    });
}

// The board's stand-ins read the board and its view, which as members go
// before the window's children do.
MainWindow::~MainWindow()
{
    delete accessibleBoard_;
}

void MainWindow::setBoard(const Board& board)
{
    board_ = board;
    boardChanged();
}

QPushButton* MainWindow::makeButton(const char* name, const QRect& geometry, const char* caption)
{
    QPushButton* button = MakeButton(this, name, geometry, QString::fromUtf8(caption));
    button->setFont(TahomaFont(kButtonFontPixels));
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    boardView_.paint(painter, palette(), font());
}

void MainWindow::mousePressEvent(QMouseEvent* event)
{
    pressCell(event->button(), event->position().toPoint());
}

// The second press of a double-click arrives as the double-click event alone;
// it is one more press.
void MainWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // The native window exists by now and can be another than at the last show, so the filter
    // moves to it. previewedWindow_ is a QPointer and reads null once the old window is destroyed.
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
    if (event->spontaneous())
        return;
    const SettingsStatus status = loadSettings();
    if (!status.Ok)
        platform::ShowErrorBox(status.Message);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The question comes up only when saving failed. Yes closes without saved settings; any other
    // answer ignores the event, which keeps the window open.
    const SettingsStatus status = saveSettings();
    if (!status.Ok &&
        platform::MessageBox(status.Message + "\n保存せずに終了しますか？", "警告",
                             platform::MB_ICONWARNING | platform::MB_YESNO) != platform::IDYES) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == previewedWindow_) {
        if (event->type() == QEvent::KeyPress) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            // The order matters: the held Up key moves the row first, then the board keys act,
            // then the text is typed, even for a key already used. Only after that does returning
            // true keep the key from the focused button.
            moveSelectionUpWhileUpKeyHeld();
            const bool used = useBoardKey(key);
            for (const char32_t character : key.text().toUcs4())
                typeCharacter(character);
            if (used)
                return true;
        }
    }
    // Taken from the window's own children, so from the buttons and not the native window. A
    // commit of several characters types them one by one into the same cell: "12" leaves 2. The
    // event still goes on to the button.
    if (event->type() == QEvent::InputMethod && watched->parent() == this) {
        for (const char32_t character : static_cast<QInputMethodEvent*>(event)->commitString().toUcs4())
            typeCharacter(character);
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::useBoardKey(const QKeyEvent& event)
{
    switch (const BoardKey key = BoardKeyOf(event)) {
    case BoardKey::Undo:
        // click() does nothing on a disabled button, so the key obeys the same enabled state as
        // the mouse; it counts as used either way.
        undoButton_->click();
        return true;
    case BoardKey::Copy:
        copyButton_->click();
        return true;
    case BoardKey::Paste:
        paste();
        return true;
    default:
        if (!EditWithKey(key, board_))
            return false;
        // Emptying a cell makes the last solve's note stale; moving the selection leaves it valid.
        if (key == BoardKey::EmptyCell)
            boardChanged();
        else
            update();  // the selection moved
        accessibleBoard_->announceChanges();
        return true;
    }
}

void MainWindow::paste()
{
    if (PutPuzzleText(QGuiApplication::clipboard()->text(), PuzzleSource::Clipboard, board_))
        boardChanged();
}

void MainWindow::openPuzzleFile(const QString& path)
{
    if (readFileDialog_->readPuzzleFile(path, FileWithoutPuzzle::Refuse))
        boardChanged();
    update();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedPuzzleOf(*event->mimeData()).What != DroppedPuzzle::Nothing)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // Read out now, since the event's mime data is not to be used after the handler returns; the
    // queued lambda carries its own copy.
    const DroppedPuzzle dropped = DroppedPuzzleOf(*event->mimeData());
    if (dropped.What == DroppedPuzzle::Nothing)
        return;
    event->acceptProposedAction();
    // After the drop has ended: a message box must not hold up the drag's source.
    QMetaObject::invokeMethod(
        this,
        [this, dropped] {
            if (dropped.What == DroppedPuzzle::File)
                openPuzzleFile(dropped.Content);
            else if (PutPuzzleText(dropped.Content, PuzzleSource::Drop, board_))
                boardChanged();
        },
        Qt::QueuedConnection);
}

void MainWindow::pressCell(Qt::MouseButton button, QPoint at)
{
    if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return;
    if (board_.Mode == BoardMode::Solved)
        return;
    const std::optional<CellPosition> cell = BoardView::cellAt(at);
    if (!cell)
        return;
    std::int32_t& value = board_.Cells[static_cast<std::size_t>(CellIndex(cell->Column, cell->Row))];
    if (button == Qt::LeftButton) {
        // Wraps over ten values: 8 becomes 9, 9 becomes 10 and then 0.
        value += 1;
        if (value > 9)
            value -= 10;
    } else {
        // Right and middle both come here, other buttons having returned above: 1 becomes 0, 0
        // becomes -1 and then 9.
        value -= 1;
        if (value < 0)
            value += 10;
    }
    board_.SelectedCell = *cell;
    boardChanged();
}

// From row 0 this gives -1, a row outside the board that typeCharacter() takes as no cell; each
// further call goes one lower.
void MainWindow::lowerSelectedRow()
{
    // Without a floor, but a row that has reached the integer's minimum stays there.
    if (board_.SelectedCell.Row > std::numeric_limits<std::int32_t>::min())
        board_.SelectedCell.Row -= 1;
}

void MainWindow::moveSelectionUpWhileUpKeyHeld()
{
    // Asks for the key's present state, not the event's key, so another key pressed while Up is
    // held moves the row as well.
    if (platform::IsUpKeyDown())
        lowerSelectedRow();
}

void MainWindow::typeCharacter(char32_t key)
{
    if (const std::optional<int> digit = DigitOf(key)) {
        const CellPosition selected = board_.SelectedCell;
        // lowerSelectedRow() can leave the row negative with a valid column, so both are tested
        // before an index is made of them. A digit with no cell selected changes nothing.
        if (selected.Column >= 0 && selected.Row >= 0) {
            board_.Cells[static_cast<std::size_t>(CellIndex(selected.Column, selected.Row))] = *digit;
            boardChanged();
        }
    } else if (platform::IsUpKeyDown()) {
        // A second step besides the one in moveSelectionUpWhileUpKeyHeld(): with Up held, a letter
        // that is no board key, typed at row 5, ends at row 3. Digits take the branch above and do
        // not get here.
        lowerSelectedRow();
    }
    update();
    accessibleBoard_->announceChanges();
}

void MainWindow::clearBoard()
{
    ClearBoard(board_);
    // No copy is taken here: the undo button brings back whatever pre-solve copy the board holds.
    undoButton_->setEnabled(true);
    board_.SelectedCell = CellPosition{};
    boardChanged();
}

void MainWindow::boardChanged()
{
    boardView_.setNote({});
    update();
    accessibleBoard_->announceChanges();
}

void MainWindow::solve()
{
    board_.SelectedCell = CellPosition{};
    // Has to come before Solve(), which fills in the cells, or undo would bring back the solution.
    // The copy is taken even when solving then fails.
    SavePreSolveCopy(board_);
    // Taken off before a message box can open, during which the window may repaint with the old
    // marks.
    boardView_.setNote({});
    // Before Solve fills in the cells; its message box comes first, the
    // note after it.
    const Explanation explanation = Explain(board_.Cells);
    switch (Solve(board_)) {
    case SolveResult::Success:
        undoButton_->setEnabled(true);
        break;
    case SolveResult::InvalidGivens:
        platform::ShowMessage("初期データが不正です");
        break;
    case SolveResult::NoSolution:
        platform::ShowMessage("解がありません");
        break;
    }
    // Set for each result, failures included, from the cells as they were before solving. It
    // bypasses boardChanged(), which would clear it again.
    boardView_.setNote(NoteFor(explanation));
    update();
    accessibleBoard_->announceChanges();
}

void MainWindow::undoSolve()
{
    // A disabled button would hand its focus to the next one, which Enter would then press.
    if (undoButton_->hasFocus())
        setFocus();
    undoButton_->setEnabled(false);
    RestorePreSolveCopy(board_);
    boardChanged();
}

void MainWindow::showHelp()
{
    platform::ShowDocument(HelpPagePath());
}

void MainWindow::readFile()
{
    if (readFileDialog_->exec() == QDialog::Accepted)
        boardChanged();
    update();
}

void MainWindow::writeFile()
{
    writeFileDialog_->exec();
}

void MainWindow::copyToClipboard()
{
    // A fresh file that only this user can open, removed again on every path.
    // Without a temporary folder (TMPDIR naming nothing) there is no file: the
    // writer and the clipboard routine then report the empty name.
    const QString folder = QDir::tempPath();
    QTemporaryFile file(folder + "/mirabon-XXXXXX.txt");
    // The empty folder is tested first, or open() would try a file in the root folder. fileName()
    // gives the real name only once open() has replaced the X's.
    const std::string path = !folder.isEmpty() && file.open() ? PathBytes(file.fileName()) : std::string();
    // Closing leaves the file on disk; the QTemporaryFile deletes it when it goes out of scope,
    // after both steps below have used the name.
    file.close();
    // A failed write has been reported; the user's clipboard stays as it was.
    if (BoardToTextfile(path, board_))
        TextfileToClipboard(path);
}

SettingsStatus MainWindow::loadSettings()
{
    SettingsValues values;
    const SettingsStatus status = ReadSettingsStore(values);

    readFileDialog_->addToHistory(PathTexts(values.InfileHistory));
    writeFileDialog_->addToHistory(PathTexts(values.OutfileHistory));
    readFileDialog_->setPath(PathText(values.InFilePath));
    writeFileDialog_->setPath(PathText(values.OutFilePath));

    const WindowPlacement& placement = values.Placement;
    std::optional<QPoint> framePosition;
    std::optional<QSize> outerSize;
    // One coordinate is enough: with Left 40 and no Top, the position asked for is x 40 at the
    // present y. With neither, place() gets no position.
    if (placement.Top || placement.Left)
        framePosition = QPoint(placement.Left.value_or(pos().x()), placement.Top.value_or(pos().y()));
    if (placement.Width || placement.Height)
        outerSize = QSize(placement.Width.value_or(frameGeometry().width()),
                          placement.Height.value_or(frameGeometry().height()));
    // Comes before the state is set, so that a window opened maximised has its normal frame to go
    // back to.
    placement_->place(framePosition, outerSize);
    // Guards the index into kStates, whose order matches the numbers saveSettings() writes; a 3 or
    // -1 leaves the state alone.
    if (placement.WindowState && *placement.WindowState >= 0 && *placement.WindowState <= 2) {
        static constexpr Qt::WindowState kStates[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                                      Qt::WindowMaximized};
        setWindowState(kStates[*placement.WindowState]);
    }
    return status;
}

SettingsStatus MainWindow::saveSettings() const
{
    SettingsValues values;
    values.InFilePath = PathBytes(readFileDialog_->path());
    values.OutFilePath = PathBytes(writeFileDialog_->path());
    values.InfileHistory = PathBytesOf(readFileDialog_->history());
    values.OutfileHistory = PathBytesOf(writeFileDialog_->history());
    const QRect frame = placement_->normalFrame();
    values.Placement.Top = frame.top();
    values.Placement.Left = frame.left();
    values.Placement.Width = frame.width();
    values.Placement.Height = frame.height();
    // Minimised is tested first, since a window can be both; such a one is saved as 1 and not as
    // 2.
    values.Placement.WindowState = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    return WriteSettingsStore(values);
}

}  // namespace mirabon::ui
