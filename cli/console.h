#pragma once
// mirabon-solve's standard error.

#include <cstdio>
#include <mutex>
#include <string>

namespace mirabon::cli {

// Standard error, shared by the progress line and the messages, so that a
// message never lands in the middle of the progress line.
class Console {
public:
    void Message(const std::string& text) { Message(text.c_str()); }
    // Builds no string, for when memory has run out.
    void Message(const char* text)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ClearProgressLocked();
        std::fprintf(stderr, "mirabon-solve: %s\n", text);
    }
    void Progress(std::size_t done)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::fprintf(stderr, "\rmirabon-solve: puzzles done: %zu", done);
        std::fflush(stderr);
        progressShown_ = true;
    }
    void ClearProgress()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ClearProgressLocked();
    }

private:
    void ClearProgressLocked()
    {
        if (progressShown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
        progressShown_ = false;
    }

    std::mutex mutex_;
    bool progressShown_ = false;
};

// The one standard error of the program.
extern Console console;

}  // namespace mirabon::cli
