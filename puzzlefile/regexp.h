#pragma once
// RegExp: one pattern compiled with PCRE2's POSIX interface, run on texts on
// demand. Unexpected library results are shown to the user through
// platform::ShowMessageFmt, so a caller only tests result codes:
//   - a pattern that does not compile: one message at construction, rc() is
//     the library's code and every regexec returns -1 without a message;
//   - no match: RegExp::kNoMatch (17), silently;
//   - any other library error: one message per call, the code is returned.
// The library header stays out of this header: it defines regexec as a macro.

#include <cstdint>
#include <memory>

namespace mirabon {

class RegExp {
public:
    static constexpr int kNoMatch = 17;  // REG_NOMATCH in PCRE2's numbering

    struct Slot {
        std::int32_t rm_so;  // start offset, -1 when the slot is unused
        std::int32_t rm_eo;  // one past the end
    };

    RegExp(const char* pattern, int cflags);
    ~RegExp();
    RegExp(const RegExp&) = delete;
    RegExp& operator=(const RegExp&) = delete;

    int rc() const { return rc_; }
    int nsub() const { return nsub_; }
    int nmatch() const { return nmatch_; }

    // Searches the NUL-terminated text for the leftmost match. Slot offsets
    // count from the start of this text. 0 on a match, kNoMatch, -1 when the
    // pattern never compiled, or the library's error code.
    int regexec(const char* text);

    // Slot 0 is the whole match, slot k the k-th group. Valid after a
    // regexec that returned 0; 0 <= index < nmatch().
    Slot pmatch(int index) const;

    // The library's text for a result code, in a buffer that the next call
    // overwrites (at most 499 characters).
    const char* errorText(int code);

private:
    struct Compiled;
    std::unique_ptr<Compiled> preg_;
    int rc_ = 0;
    int nsub_ = 0;
    int nmatch_ = 0;
};

}  // namespace mirabon
