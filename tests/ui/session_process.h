#pragma once
// A program of the test's own desktop session, a compositor or a window
// manager, run for the length of a test program: started with its output in
// a log, waited for until it is ready, and ended with the object, or with the
// test process if that dies first, so that no run leaves one behind.

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QStandardPaths>
#include <QString>

#include "common/temp_dir.h"

namespace mirabon::testing {

class SessionProcess {
public:
    enum class Outcome { Running, NotInstalled, Failed };

    SessionProcess() = default;
    ~SessionProcess() { Stop(); }
    SessionProcess(const SessionProcess&) = delete;
    SessionProcess& operator=(const SessionProcess&) = delete;

    // Runs the program found on PATH with the arguments and the environment
    // variables given (NAME=value) in place of the test's, and waits until
    // ready() says so. A program that ends before is started again, a few
    // times: on a loaded machine a fresh X server may refuse its first
    // clients. NotInstalled when the program is not on PATH; Failed when it
    // never became ready in time (Log() then says why).
    Outcome Start(const QString& name, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, const std::function<bool()>& ready)
    {
        const QString found = QStandardPaths::findExecutable(name);
        if (found.isEmpty())
            return Outcome::NotInstalled;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
        for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
            if (!Spawn(found.toStdString(), arguments, environment))
                return Outcome::Failed;
            while (std::chrono::steady_clock::now() < deadline) {
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break;
                }
                if (ready())
                    return Outcome::Running;
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
            }
            if (pid_ > 0)
                break;
        }
        Stop();
        return Outcome::Failed;
    }

    // A folder of the process's own (mode 0700, as Wayland asks of a runtime
    // folder), removed with the object.
    std::string Folder() const { return folder_.Path().string(); }

    // What the program wrote on its standard output and error.
    std::string Log() const { return ReadBytes(LogPath()); }

    // Ends the program: asked first, killed when it does not go at once.
    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStopSeconds);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
        }
        pid_ = -1;
    }

private:
    static constexpr int kStartSeconds = 30;
    static constexpr int kStartAttempts = 3;
    static constexpr int kStopSeconds = 5;
    static constexpr int kPollMilliseconds = 20;

    std::string LogPath() const { return (folder_.Path() / "log").string(); }

    bool Spawn(const std::string& program, std::vector<std::string> arguments,
               const std::vector<std::string>& environment)
    {
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        // The child's environment is made here: after a fork of a process
        // with threads, only async-signal-safe calls are safe.
        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& given : environment)
                replaced = replaced || given.compare(0, name.size(), name) == 0;
            if (!replaced)
                variables.push_back(entry);
        }
        variables.insert(variables.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        const std::string log = LogPath();
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0)
            return false;
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execve(program.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        return true;
    }

    TempDir folder_;
    pid_t pid_ = -1;
};

}  // namespace mirabon::testing
