/*
 * Blocks two signals on the calling thread for the object's lifetime, then discards those raised
 * meanwhile before the old mask returns.
 */
#include "platform/write_signals.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <initializer_list>

namespace mirabon::platform {

WriteSignalsHeld::WriteSignalsHeld()
{
    ::sigemptyset(&signals_);
    ::sigaddset(&signals_, SIGPIPE);
    ::sigaddset(&signals_, SIGXFSZ);
    ::pthread_sigmask(SIG_BLOCK, &signals_, &saved_);
    sigset_t pending;
    ::sigpending(&pending);
    // Signals already pending leave the set, so the destructor does not swallow them.
    for (const int number : {SIGPIPE, SIGXFSZ})
        if (::sigismember(&pending, number))
            ::sigdelset(&signals_, number);
}

WriteSignalsHeld::~WriteSignalsHeld()
{
    const int savedErrno = errno;
    const timespec none{};
    // The zero timeout makes this a poll. Draining must come before unblocking, or a pending
    // signal would be delivered.
    while (!::sigisemptyset(&signals_) && ::sigtimedwait(&signals_, nullptr, &none) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    errno = savedErrno;
}

}  // namespace mirabon::platform
