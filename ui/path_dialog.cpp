/*
 * Keeps an editable path box and a file chooser for the dialogs derived from it. A derived class
 * calls makePathBox and makeFileChooser first, because both pointers start null and the other
 * methods use them unchecked. The box holds the state: its edit text is the path and its items are
 * the history.
 */
#include "ui/path_dialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/file_system.h"
#include "platform/qt/desktop.h"

namespace mirabon::ui {

PathDialog::PathDialog(QWidget* parent) : QDialog(parent) {}

QString PathDialog::path() const
{
    return pathBox_->currentText();
}

void PathDialog::setPath(const QString& path)
{
    pathBox_->setCurrentText(path);
}

QStringList PathDialog::history() const
{
    QStringList paths;
    for (int i = 0; i < pathBox_->count(); ++i)
        paths.push_back(pathBox_->itemText(i));
    return paths;
}

void PathDialog::addToHistory(const QStringList& paths)
{
    // Appends without looking for duplicates. Filling an empty box also selects its first item and
    // replaces the text, so a path to be restored is set afterwards.
    pathBox_->addItems(paths);
}

QComboBox* PathDialog::makePathBox(QWidget* group, const QRect& geometry)
{
    pathBox_ = new QComboBox(group);
    pathBox_->setObjectName("pathBox");
    pathBox_->setGeometry(geometry);
    pathBox_->setEditable(true);
    pathBox_->setInsertPolicy(QComboBox::NoInsert);
    pathBox_->setDuplicatesEnabled(true);
    // The completer exists only once the box is editable, and Qt's default one ignores letter
    // case.
    if (QCompleter* completer = pathBox_->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
    return pathBox_;
}

void PathDialog::makeFileChooser(const QStringList& filters)
{
    fileChooser_ = new QFileDialog(this);
    fileChooser_->setAcceptMode(QFileDialog::AcceptOpen);
    fileChooser_->setFileMode(QFileDialog::AnyFile);
    // Each filter's text is shown as given, without Qt adding its patterns once more.
    fileChooser_->setOption(QFileDialog::HideNameFilterDetails);
    fileChooser_->setNameFilters(filters);
    // front() needs at least one filter in the list.
    fileChooser_->selectNameFilter(filters.front());
    // Name filters match without regard to letter case: "*.TXT" shows a.txt.
    fileChooser_->setFilter(fileChooser_->filter() & ~QDir::CaseSensitive);
}

void PathDialog::moveToTopOfHistory(const QString& path)
{
    // Counts down because a removal shifts the items behind it: for path A, the list A, B, A loses
    // items 2 and 0, and the insertion then gives A, B.
    for (int i = pathBox_->count() - 1; i >= 0; --i) {
        if (pathBox_->itemText(i) == path)
            pathBox_->removeItem(i);
    }
    pathBox_->insertItem(0, path);
    pathBox_->setCurrentIndex(0);
    pathBox_->setCurrentText(path);
}

void PathDialog::browse()
{
    const std::string directory = platform::ExtractFilePath(PathBytes(pathBox_->currentText()));
    // Without a directory part the reused chooser stays where it was.
    if (!directory.empty())
        fileChooser_->setDirectory(PathText(directory));
    if (fileChooser_->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = fileChooser_->selectedFiles();
    if (!chosen.isEmpty())
        pathBox_->setCurrentText(chosen.front());
}

void PathDialog::viewFile()
{
    platform::ShowDocument(PathBytes(pathBox_->currentText()));
}

}  // namespace mirabon::ui
