#pragma once
// Runs a check in a child process that cannot pass permission checks: as
// root (where permission bits do not stop anything) the child drops to the
// user "nobody". The check's int result becomes the child's exit status.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace mirabon::testing {

inline constexpr uid_t kNobody = 65534;

// -1 when the child could not run or drop its privileges.
inline int RunUnprivileged(const std::function<int()>& check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(255);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace mirabon::testing
