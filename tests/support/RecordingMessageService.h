#pragma once

#include "model/MessageService.h"

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <ostream>
#include <tuple>
#include <vector>

// A recorded message box compares as a whole, so a test states the box it
// expects in one line; a failed comparison prints every field. Adding a
// field to Message stops this from compiling until it is compared here.
inline auto FieldsOf(const Message& message) {
    const auto& [text, title, icon, buttons, defaultAnswer, detail, mayStayUnanswered] = message;
    return std::tie(text, title, icon, buttons, defaultAnswer, detail, mayStayUnanswered);
}

inline bool operator==(const Message& a, const Message& b) {
    return FieldsOf(a) == FieldsOf(b);
}

// The names of the enumerators, in their order.
inline const char* NameOf(MessageIcon icon) {
    static constexpr std::array names = {"Information", "Warning", "Error", "Question"};
    return names.at(std::size_t(icon));
}

inline const char* NameOf(MessageButtons buttons) {
    static constexpr std::array names = {"Ok", "OkCancel", "YesNo", "YesNoCancel"};
    return names.at(std::size_t(buttons));
}

inline const char* NameOf(MessageAnswer answer) {
    static constexpr std::array names = {"Ok", "Yes", "No", "Cancel"};
    return names.at(std::size_t(answer));
}

// How gtest shows a message box in a failed assertion.
inline void PrintTo(const Message& message, std::ostream* out) {
    *out << "{text \"" << message.text.toStdString() << "\", title \""
         << message.title.toStdString() << "\", " << NameOf(message.icon) << ", "
         << NameOf(message.buttons) << ", default " << NameOf(message.defaultAnswer);
    if (!message.detail.isEmpty()) {
        *out << ", detail \"" << message.detail.toStdString() << "\"";
    }
    if (message.mayStayUnanswered) {
        *out << ", may stay unanswered";
    }
    *out << "}";
}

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
