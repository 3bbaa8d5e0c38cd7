#pragma once

#include "model/MessageService.h"

#include <deque>
#include <functional>
#include <vector>

// Records every message box and beep and answers from a script; with the
// script used up it answers with the box's default button.
class RecordingMessageService : public MessageService {
public:
    MessageAnswer Show(const Message& message) override {
        shown.push_back(message);
        if (onShow) {
            onShow(message);
        }
        if (answers.empty()) {
            return message.defaultAnswer;
        }
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Beep() override { ++beeps; }

    std::vector<QString> Texts() const {
        std::vector<QString> texts;
        for (const Message& m : shown) {
            texts.push_back(m.text);
        }
        return texts;
    }

    std::vector<Message> shown;
    std::deque<MessageAnswer> answers;
    std::function<void(const Message&)> onShow;
    int beeps = 0;
};

// A test's own recording service, installed for the test's lifetime.
struct MessageRecorder {
    RecordingMessageService service;
    ScopedMessageService scope{service};
};
