#pragma once
// What the read and write dialogs share: the editable combo box whose items
// are the history of paths used, a file chooser to browse with, and viewing
// the named file. The box holds text; the system gets the path as bytes
// (PathBytes and PathText convert without loss).

#include <string>

#include <QDialog>
#include <QString>
#include <QStringList>

#include "platform/qt/path_text.h"

class QComboBox;
class QFileDialog;
class QRect;

namespace mirabon::ui {

using platform::PathBytes;
using platform::PathText;

class PathDialog : public QDialog {
    Q_OBJECT

public:
    // The path text, and the history of paths used, most recent first.
    QString path() const;
    void setPath(const QString& path);
    QStringList history() const;
    void addToHistory(const QStringList& paths);

public slots:
    // Starts the chooser in the directory part of the text (when there is
    // one) and puts the chosen file's full path into the text. A cancelled
    // chooser changes nothing; the history is never touched.
    void browse();
    // Opens the named file with the desktop's default program; a file that
    // cannot be opened is reported, naming it.
    void viewFile();

protected:
    explicit PathDialog(QWidget* parent);

    // The path box, in the group: Enter adds nothing to the history and
    // completion keeps letter case.
    QComboBox* makePathBox(QWidget* group, const QRect& geometry);
    // The chooser, with the given name filters (the first one selected),
    // each shown as its text before the last parenthesised patterns; a
    // typed name need not exist.
    void makeFileChooser(const QStringList& filters);

    QComboBox& pathBox() const { return *pathBox_; }

    // Moves the text to the top of the history: every item equal to it
    // (exactly, letter case significant) goes, the text is inserted as item
    // 0, and the box's text is set to it again.
    void moveToTopOfHistory(const QString& path);

private:
    QComboBox* pathBox_ = nullptr;
    QFileDialog* fileChooser_ = nullptr;
};

}  // namespace mirabon::ui
