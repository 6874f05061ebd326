#pragma once
// A MessageHandler for tests: records every message and answers each
// MessageBox with the next queued answer (IDOK or IDYES when none is queued,
// the first button of the box). Installs itself for its lifetime.

#include <deque>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace mirabon::platform {

struct RecordedMessage {
    std::string Text;
    std::string Caption;  // empty for ShowMessage
    int Flags = MB_OK;
    bool IsShowMessage = false;
};

class RecordingMessageHandler final : public MessageHandler {
public:
    RecordingMessageHandler() : previous_(SetMessageHandler(this)) {}
    ~RecordingMessageHandler() override { SetMessageHandler(previous_); }
    RecordingMessageHandler(const RecordingMessageHandler&) = delete;
    RecordingMessageHandler& operator=(const RecordingMessageHandler&) = delete;

    void ShowMessage(const std::string& text) override { Messages.push_back({text, {}, MB_OK, true}); }
    int MessageBox(const std::string& text, const std::string& caption, int flags) override
    {
        Messages.push_back({text, caption, flags, false});
        if (!Answers.empty()) {
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        return (flags & MB_YESNO) == MB_YESNO ? IDYES : IDOK;
    }

    std::vector<RecordedMessage> Messages;
    std::deque<int> Answers;

private:
    MessageHandler* previous_;
};

}  // namespace mirabon::platform
