/*
 * Sends each message to one replaceable handler. The free functions look it up through Handler()
 * on every call, so a newly installed one serves the next message. The installed pointer is
 * borrowed, so a handler has to stay alive until another, or nullptr, takes its place.
 */
#include "platform/messages.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace mirabon::platform {

namespace {

// Without a window there is nobody to answer a question: a Yes/No box is
// answered No, so nothing is overwritten on a guess.
class ConsoleMessageHandler final : public MessageHandler {
public:
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    int MessageBox(const std::string& text, const std::string& caption, int flags) override
    {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        // Icon bits do not disturb the test: 0x34, Yes/No with the warning icon, still masks to
        // 0x04 and gives IDNO.
        return (flags & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
    }
};

ConsoleMessageHandler consoleHandler;
MessageHandler* installedHandler = nullptr;

MessageHandler& Handler()
{
    return installedHandler ? *installedHandler : consoleHandler;
}

}  // namespace

MessageHandler* SetMessageHandler(MessageHandler* handler)
{
    MessageHandler* previous = installedHandler;
    installedHandler = handler;
    return previous;
}

void ShowMessage(const std::string& text)
{
    Handler().ShowMessage(text);
}

void ShowMessageFmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up a va_list, so it runs on a copy and args stays fresh for the second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // The returned length leaves out the NUL: "%d" with 42 gives 2, so 3 chars are needed. A
    // formatting error (negative) ends as an empty message.
    std::vector<char> text(length > 0 ? static_cast<std::size_t>(length) + 1 : 1, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    ShowMessage(text.data());
}

int MessageBox(const std::string& text, const std::string& caption, int flags)
{
    return Handler().MessageBox(text, caption, flags);
}

}  // namespace mirabon::platform
