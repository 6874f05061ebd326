#pragma once
// The Up-arrow key's state at this moment, as the application's key events
// tell it.

namespace mirabon::platform {

// Starts following the key events of the running QApplication; call once,
// after it exists. The tracker sees every key event before any widget does,
// so a handler of the Up key's own press already finds it down.
void InstallKeyStateTracker();

// True while the Up key is held: from its press (auto-repeats included) to
// its release, or until the application loses the keyboard.
bool IsUpKeyDown();

}  // namespace mirabon::platform
