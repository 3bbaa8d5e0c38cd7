#pragma once

#include "model/MessageService.h"

// Shows the program's messages as real message boxes, modal to the
// application.
class QtMessageService : public MessageService {
public:
    MessageAnswer Show(const Message& message) override;
    void Beep() override;
};
