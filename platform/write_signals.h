#pragma once
// Holding back the signals a write can raise.

#include <signal.h>

namespace mirabon::platform {

// While it lives, SIGPIPE and SIGXFSZ are held back on this thread, so that a
// pipe whose reader has gone or the file size limit fails the write with an
// error instead of ending the program. A signal raised meanwhile is taken off
// again; one that was pending before stays.
class WriteSignalsHeld {
public:
    WriteSignalsHeld();
    ~WriteSignalsHeld();
    WriteSignalsHeld(const WriteSignalsHeld&) = delete;
    WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

private:
    sigset_t signals_{};
    sigset_t saved_{};
};

}  // namespace mirabon::platform
