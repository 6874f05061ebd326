#pragma once
// What the program asks of the desktop at start, beside its own settings:
// Qt's own texts in Japanese, the program's icon, and no state of Qt's
// written anywhere.

class QApplication;

namespace mirabon::ui {

// Loads Qt's Japanese translations (buttons of the message boxes, the file
// chooser), gives every window the program's icon, names the desktop entry
// the windows belong to, and keeps Qt's own
// settings (the file chooser's last folder and history) from being read or
// written: the program writes its settings file and nothing else.
void SetUpDesktop(QApplication& application);

}  // namespace mirabon::ui
