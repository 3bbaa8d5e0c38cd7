/*
 * Shows the program's numbered error messages from a fixed table indexed by error code, with an
 * optional argument in place of %1 and a cause beneath the text, all through the installed message
 * service. A code outside the table asks whether to go on instead, and No there calls the close
 * request the main window registered; with none registered nothing happens.
 */
#include "ReportError.h"

#include "MessageService.h"

#include <array>
#include <cstdint>

namespace {

// Empty until the main window registers itself; RequestMainWindowClose does nothing meanwhile.
std::function<void()> closeRequest;

const QString errorTitle = QStringLiteral("Chyba!");

struct FixedMessage {
    const char* text;
    const char* title;
    MessageIcon icon;
};

// A row's position is the numeric value of its ErrorCode, so rows must stay in the enum's order.
const std::array<FixedMessage, 11> fixedMessages = {{
    {"Under construction", "Nehotovo!", MessageIcon::Warning},
    {"Nemohu zapisovat na disk.", "Chyba!", MessageIcon::Error},
    {"Chyba při přístupu na disk.", "Chyba!", MessageIcon::Error},
    {"Chyba při updatování databáze.", "Chyba!", MessageIcon::Error},
    {"Chyba při přístupu do databáze.", "Chyba!", MessageIcon::Error},
    {"Žádné měření není aktivní.", "Chyba!", MessageIcon::Error},
    {"Připojení na tomto portu není možné. Zkuste nastavit jiný port.", "Chyba!",
     MessageIcon::Error},
    {"Počet vzorků přečtených pozdě: %1. Časování měření bylo narušeno, měření raději "
     "opakujte.",
     "Upozornění", MessageIcon::Warning},
    {"Poznámky k měření nelze přečíst (soubor je nečitelný, delší než 1 MiB, nebo to není "
     "obyčejný soubor): %1",
     "Chyba!", MessageIcon::Error},
    {"Pacienta nelze přesunout: cílový lékař už má v evidenci pacienta se stejným rodným "
     "číslem (přesun %1).",
     "Chyba!", MessageIcon::Error},
    {"Účet správce nelze použít: soubor data/spravce.per je poškozený nebo nečitelný. Obnovte "
     "ho ze zálohy, nebo ho smaže ten, kdo spravuje počítač; heslo správce se pak nastaví "
     "znovu.",
     "Chyba!", MessageIcon::Error},
}};

// The code's row of the table, with `argument` in place of %1 when it is
// not null, and `cause` beneath the text.
void ShowFixedMessage(ErrorCode code, const QString& argument, const QString& cause) {
    // The unsigned cast turns a negative code value into a large index, so it also reaches the
    // unknown-error question.
    const auto index = static_cast<std::uint32_t>(code);
    if (index < fixedMessages.size()) {
        const FixedMessage& m = fixedMessages[index];
        QString text = QString::fromUtf8(m.text);
        // A null argument leaves %1 in the text; an empty non-null one replaces it with nothing.
        if (!argument.isNull()) {
            text = text.arg(argument);
        }
        // Only OK is offered, so the answer is not looked at.
        Messages().Show({text, QString::fromUtf8(m.title), m.icon, MessageButtons::Ok,
                         MessageAnswer::Ok, cause});
        return;
    }
    AskToContinueAfterUnknownError(errorTitle);
}

} // namespace

QString ErrorText(ErrorCode code) {
    const auto index = static_cast<std::uint32_t>(code);
    // Codes outside the table give a null QString.
    return index < fixedMessages.size() ? QString::fromUtf8(fixedMessages[index].text) : QString();
}

void ReportError(ErrorCode code) {
    ReportError(code, QString());
}

void ReportError(ErrorCode code, const QString& detail) {
    ShowFixedMessage(code, detail, QString());
}

void ReportErrorWithCause(ErrorCode code, const QString& cause) {
    ShowFixedMessage(code, QString(), cause);
}

void ReportFailures(const Outcome& outcome) {
    for (const Failure& failure : outcome.Failures()) {
        // Boxes are shown one at a time, so each failure appears after the one before is answered.
        ShowFixedMessage(failure.code, failure.argument, failure.cause);
    }
}

void AskToContinueAfterUnknownError(const QString& title) {
    const MessageAnswer answer =
        Messages().Show({QStringLiteral("Nastala neznámá chyba v programu, přejete si přesto "
                                        "pokračovat?"),
                         title, MessageIcon::Error, MessageButtons::YesNo, MessageAnswer::Yes});
    // Only No closes; Yes is the default, and any other answer carries on.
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
