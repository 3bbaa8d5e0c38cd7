/*
 * Checks ReportError's mapping from error codes to message boxes, through a MessageRecorder that
 * captures each message instead of showing it and can supply answers. Known codes give one box
 * with a fixed Czech text, title and icon, and SamplesReadLate puts its argument into the text.
 * Any other code asks a yes/no question, and a No calls the main window's close request.
 */
#include "model/ReportError.h"

#include "RecordingMessageService.h"

#include <gtest/gtest.h>

namespace {

struct ExpectedBox {
    ErrorCode code;
    const char* text;
    const char* title;
    MessageIcon icon;
};

} // namespace

TEST(ReportError, EachCodeShowsItsMessageWithOk) {
    const ExpectedBox table[] = {
        {ErrorCode::UnderConstruction, "Under construction", "Nehotovo!", MessageIcon::Warning},
        {ErrorCode::CannotWriteToDisk, "Nemohu zapisovat na disk.", "Chyba!", MessageIcon::Error},
        {ErrorCode::DiskAccess, "Chyba při přístupu na disk.", "Chyba!", MessageIcon::Error},
        {ErrorCode::DatabaseUpdate, "Chyba při updatování databáze.", "Chyba!", MessageIcon::Error},
        {ErrorCode::DatabaseAccess, "Chyba při přístupu do databáze.", "Chyba!",
         MessageIcon::Error},
        {ErrorCode::NoActiveMeasurement, "Žádné měření není aktivní.", "Chyba!",
         MessageIcon::Error},
        {ErrorCode::PortUnavailable,
         "Připojení na tomto portu není možné. Zkuste nastavit jiný port.", "Chyba!",
         MessageIcon::Error},
    };
    for (const ExpectedBox& expected : table) {
        // A fresh recorder per code, so each expectation sees only the message of that code.
        MessageRecorder rec;
        ReportError(expected.code);
        EXPECT_EQ(rec.service.shown,
                  (std::vector<Message>{{QString::fromUtf8(expected.text),
                                         QString::fromUtf8(expected.title), expected.icon}}))
            << static_cast<std::uint32_t>(expected.code);
    }
}

TEST(ReportError, ACountGoesIntoItsMessage) {
    MessageRecorder rec;
    ReportError(ErrorCode::SamplesReadLate, QStringLiteral("17"));
    EXPECT_EQ(
        rec.service.shown,
        (std::vector<Message>{{QStringLiteral("Počet vzorků přečtených pozdě: 17. Časování "
                                              "měření bylo narušeno, měření raději opakujte."),
                               QStringLiteral("Upozornění"), MessageIcon::Warning}}));
}

TEST(ReportError, UnknownCodesAskWhetherToGoOnAndNoClosesTheMainWindow) {
    // Both numbers lie outside the listed codes; the static_cast makes enum values that no
    // enumerator names.
    for (std::uint32_t code : {11u, 0xFFFFFFFFu}) {
        for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
            MessageRecorder rec;
            // The recorder gives this answer to the one question asked.
            rec.service.answers = {answer};
            int closeRequests = 0;
            // The close request is a callback the test installs and clears right after the call,
            // so it cannot fire in later tests.
            SetMainWindowCloseRequest([&] { ++closeRequests; });
            ReportError(static_cast<ErrorCode>(code));
            SetMainWindowCloseRequest({});
            EXPECT_EQ(rec.service.shown,
                      (std::vector<Message>{
                          {QStringLiteral(
                               "Nastala neznámá chyba v programu, přejete si přesto pokračovat?"),
                           QStringLiteral("Chyba!"), MessageIcon::Error, MessageButtons::YesNo,
                           MessageAnswer::Yes}}));
            EXPECT_EQ(closeRequests, answer == MessageAnswer::No ? 1 : 0) << code;
        }
    }
}
