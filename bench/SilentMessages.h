#pragma once

#include "model/MessageService.h"

// Answers every message with its default and counts them: a benchmark
// that saw a message measured a failure, not the step.
class SilentMessages : public MessageService {
public:
    MessageAnswer Show(const Message& message) override {
        ++shown;
        return message.defaultAnswer;
    }
    void Beep() override {}
    int shown = 0;
};
