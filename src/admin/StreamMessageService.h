#pragma once

#include "model/MessageService.h"

#include <iosfwd>

// Messages of the store, written as lines to a stream instead of boxes;
// every question is answered No, so nothing is changed on a guess.
class StreamMessageService : public MessageService {
public:
    explicit StreamMessageService(std::ostream& output) : stream(output) {}

    MessageAnswer Show(const Message& message) override;
    void Beep() override {}

private:
    std::ostream& stream;
};
