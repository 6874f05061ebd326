/*
 * Compiles a pattern once and runs it on any number of texts, with PCRE2's types kept inside
 * Compiled. The constructor's rc_ steers the rest: only when it is 0 does regexec search and the
 * destructor free the pattern. Each search writes to the same slots, so pmatch must be read before
 * the next one.
 */
#include "puzzlefile/regexp.h"

#include <pcre2posix.h>

// The library's header maps the POSIX names onto its own functions with
// macros; call those functions by their own names so the method regexec
// keeps its name.
#undef regcomp
#undef regexec
#undef regerror
#undef regfree

#include <vector>

#include "platform/messages.h"

static_assert(REG_NOMATCH == mirabon::RegExp::kNoMatch);
// pmatch copies regoff_t offsets into the 32-bit fields of Slot.
static_assert(sizeof(regoff_t) == sizeof(std::int32_t));

namespace mirabon {

namespace {
constexpr std::size_t kErrorTextSize = 500;
// Shared by all RegExp objects on a thread, so a second object's errorText overwrites the first
// one's.
thread_local char ErrorTextBuffer[kErrorTextSize];
}  // namespace

struct RegExp::Compiled {
    regex_t preg{};
    std::vector<regmatch_t> pmatch;
};

RegExp::RegExp(const char* pattern, int cflags) : preg_(std::make_unique<Compiled>())
{
    rc_ = ::pcre2_regcomp(&preg_->preg, pattern, cflags);
    if (rc_ == 0) {
        nsub_ = static_cast<int>(preg_->preg.re_nsub);
        // Two groups give 12 slots: 0 to 2 for the match and its groups, the rest unused.
        nmatch_ = nsub_ + 10;
        preg_->pmatch.resize(static_cast<std::size_t>(nmatch_));
    } else {
        platform::ShowMessageFmt("RegExp::regcomp()エラー\nrc=%d\n%s", rc_, errorText(rc_));
    }
}

RegExp::~RegExp()
{
    if (rc_ == 0)
        ::pcre2_regfree(&preg_->preg);
}

int RegExp::regexec(const char* text)
{
    if (rc_ != 0)
        return -1;
    const int r = ::pcre2_regexec(&preg_->preg, text, static_cast<std::size_t>(nmatch_),
                            preg_->pmatch.data(), 0);
    if (r != 0 && r != REG_NOMATCH)
        platform::ShowMessageFmt("RegExp::regexec()エラー\nrc=%d\n%s", r, errorText(r));
    return r;
}

RegExp::Slot RegExp::pmatch(int index) const
{
    const regmatch_t& slot = preg_->pmatch.at(static_cast<std::size_t>(index));
    return {slot.rm_so, slot.rm_eo};
}

const char* RegExp::errorText(int code)
{
    ::pcre2_regerror(code, &preg_->preg, ErrorTextBuffer, kErrorTextSize);
    return ErrorTextBuffer;
}

}  // namespace mirabon
