/*
 * Uses an editable combo box as a path field: its text is the current path and its list the
 * history, latest first. A file chooser fills in the text alone; UpdatePathHistory() changes the
 * list.
 */
#include "ui/path_box.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/file_system.h"
#include "platform/qt/desktop.h"

namespace mirabon::ui {

void SetUpPathBox(QComboBox& box)
{
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    box.setDuplicatesEnabled(true);
    // Only an editable box has a completer, so this follows setEditable(). Paths that differ in
    // case can be different files.
    if (QCompleter* completer = box.completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
}

void UpdatePathHistory(QComboBox& box, const QString& path)
{
    // Runs from the end, because removing an item shifts those after it down and a forward loop
    // would skip one.
    for (int i = box.count() - 1; i >= 0; --i) {
        if (box.itemText(i) == path)
            box.removeItem(i);
    }
    box.insertItem(0, path);
    box.setCurrentText(path);
}

QFileDialog* MakeOpenFileChooser(QWidget* parent, const QStringList& filters)
{
    auto* chooser = new QFileDialog(parent);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setFileMode(QFileDialog::AnyFile);
    chooser->setNameFilters(filters);
    chooser->selectNameFilter(filters.front());
    // Name filters match without regard to letter case: "*.TXT" shows a.txt.
    chooser->setFilter(chooser->filter() & ~QDir::CaseSensitive);
    return chooser;
}

void ChooseFileInto(QComboBox& box, QFileDialog& chooser)
{
    const std::string directory = platform::ExtractFilePath(PathBytes(box.currentText()));
    // A bare file name has no folder, so the chooser stays where it was.
    if (!directory.empty())
        chooser.setDirectory(PathText(directory));
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = chooser.selectedFiles();
    if (!chosen.isEmpty())
        box.setCurrentText(chosen.front());
}

void ViewFileOf(const QComboBox& box)
{
    platform::OpenDocument(PathBytes(box.currentText()));
}

}  // namespace mirabon::ui
