/*
 * Keeps the one installed message service in a global pointer that scoped objects set and put
 * back, and builds the information and yes/no shorthands on it.
 */
#include "MessageService.h"

#include <cstdlib>

namespace {
MessageService* installed = nullptr;
}

MessageService& Messages() {
    if (installed == nullptr) {
        std::abort(); // a message before start-up installed the service
    }
    return *installed;
}

// Installs nest: each scope remembers the service before it, so scopes ended in reverse order
// restore each in turn.
ScopedMessageService::ScopedMessageService(MessageService& service) : previous(installed) {
    installed = &service;
}

ScopedMessageService::~ScopedMessageService() {
    installed = previous;
}

void ShowInformation(const QString& text, const QString& title) {
    Messages().Show({text, title, MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
}

bool AskYesNo(const QString& text, const QString& title) {
    // Any answer other than Yes gives false.
    return Messages().Show({text, title, MessageIcon::Question, MessageButtons::YesNo,
                            MessageAnswer::No}) == MessageAnswer::Yes;
}
