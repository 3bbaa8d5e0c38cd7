/*
 * Shows failure messages by number from a fixed table through the program's message service. An
 * unknown number becomes a Yes/No question, and its No asks the main window to close. The close
 * goes through a callback that the main window registers; until it does, No closes nothing.
 */
#include "ReportError.h"

#include "MessageService.h"

#include <array>

namespace {

// Empty until SetMainWindowCloseRequest is called, which is why RequestMainWindowClose checks it.
std::function<void()> closeRequest;

const QString errorTitle = QStringLiteral("Chyba!");

struct NumberedMessage {
    const char* text;
    const char* title;
    MessageIcon icon;
};

// Indexed by code: code 0 is the first entry and code 6 the port message; code 7 or above falls to
// the unknown-error question.
const std::array<NumberedMessage, 7> numberedMessages = {{
    {"Under construction", "Nehotovo!", MessageIcon::Warning},
    {"Nemohu zapisovat na disk.", "Chyba!", MessageIcon::Error},
    {"Chyba při přístupu na disk.", "Chyba!", MessageIcon::Error},
    {"Chyba při updatování databáze.", "Chyba!", MessageIcon::Error},
    {"Chyba při přístupu do databáze.", "Chyba!", MessageIcon::Error},
    {"Žádné měření není aktivní.", "Chyba!", MessageIcon::Error},
    {"Připojení na tomto portu není možné. Zkuste nastavit jiný port.", "Chyba!",
     MessageIcon::Error},
}};

} // namespace

void ReportError(std::uint32_t code) {
    if (code < numberedMessages.size()) {
        const NumberedMessage& m = numberedMessages[code];
        Messages().Show({QString::fromUtf8(m.text), QString::fromUtf8(m.title), m.icon,
                         MessageButtons::Ok, MessageAnswer::Ok});
        return;
    }
    AskToContinueAfterUnknownError(errorTitle);
}

void AskToContinueAfterUnknownError(const QString& title) {
    const MessageAnswer answer =
        Messages().Show({QStringLiteral("Nastala neznámá chyba v programu, přejete si přesto "
                                        "pokračovat?"),
                         title, MessageIcon::Error, MessageButtons::YesNo, MessageAnswer::Yes});
    // Only an explicit No asks for the close; any other answer goes on.
    if (answer == MessageAnswer::No) {
        RequestMainWindowClose();
    }
}

void SetMainWindowCloseRequest(std::function<void()> request) {
    closeRequest = std::move(request);
}

void RequestMainWindowClose() {
    if (closeRequest) {
        closeRequest();
    }
}
