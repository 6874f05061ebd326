#pragma once
// What the read and write dialogs do alike with their path combo box: the
// path history, browsing with a file chooser, and viewing the named file.
// The box holds text; the system gets the path as bytes (PathBytes and
// PathText convert without loss).

#include <string>

#include <QString>

#include "platform/qt/path_text.h"

class QComboBox;
class QFileDialog;
class QWidget;

namespace mirabon::ui {

using platform::PathBytes;
using platform::PathText;

// An editable combo box whose items are a PathHistory: Enter adds nothing
// to the list and completion keeps letter case.
void SetUpPathBox(QComboBox& box);

// Moves path to the top of the history: every item equal to it (exactly,
// letter case significant) goes, the path is inserted as item 0, and the
// box's text is set to it again.
void UpdatePathHistory(QComboBox& box, const QString& path);

// An open-file chooser with the given name filters (the first one
// selected), on which a typed name need not exist.
QFileDialog* MakeOpenFileChooser(QWidget* parent, const QStringList& filters);

// Starts the chooser in the directory part of the box's text (when there is
// one) and puts the chosen file's full path into the text. A cancelled
// chooser changes nothing; the history is never touched.
void ChooseFileInto(QComboBox& box, QFileDialog& chooser);

// Opens the file named by the box's text with the desktop's default
// program; every failure is silent.
void ViewFileOf(const QComboBox& box);

}  // namespace mirabon::ui
