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
        MessageRecorder rec;
        ReportError(expected.code);
        ASSERT_EQ(rec.service.shown.size(), 1u);
        const Message& box = rec.service.shown[0];
        EXPECT_EQ(box.text, QString::fromUtf8(expected.text))
            << static_cast<std::uint32_t>(expected.code);
        EXPECT_EQ(box.title, QString::fromUtf8(expected.title))
            << static_cast<std::uint32_t>(expected.code);
        EXPECT_EQ(box.icon, expected.icon) << static_cast<std::uint32_t>(expected.code);
        EXPECT_EQ(box.buttons, MessageButtons::Ok) << static_cast<std::uint32_t>(expected.code);
    }
}

TEST(ReportError, ACountGoesIntoItsMessage) {
    MessageRecorder rec;
    ReportError(ErrorCode::SamplesReadLate, QStringLiteral("17"));
    ASSERT_EQ(rec.service.shown.size(), 1u);
    const Message& box = rec.service.shown[0];
    EXPECT_EQ(box.text, QStringLiteral("Počet vzorků přečtených pozdě: 17. Časování měření bylo "
                                       "narušeno, měření raději opakujte."));
    EXPECT_EQ(box.title, QStringLiteral("Upozornění"));
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
}

TEST(ReportError, UnknownCodesAskWhetherToGoOnAndNoClosesTheMainWindow) {
    for (std::uint32_t code : {9u, 0xFFFFFFFFu}) {
        for (MessageAnswer answer : {MessageAnswer::Yes, MessageAnswer::No}) {
            MessageRecorder rec;
            rec.service.answers = {answer};
            int closeRequests = 0;
            SetMainWindowCloseRequest([&] { ++closeRequests; });
            ReportError(static_cast<ErrorCode>(code));
            SetMainWindowCloseRequest({});
            ASSERT_EQ(rec.service.shown.size(), 1u);
            const Message& box = rec.service.shown[0];
            EXPECT_EQ(
                box.text,
                QStringLiteral("Nastala neznámá chyba v programu, přejete si přesto pokračovat?"));
            EXPECT_EQ(box.title, QStringLiteral("Chyba!"));
            EXPECT_EQ(box.icon, MessageIcon::Error);
            EXPECT_EQ(box.buttons, MessageButtons::YesNo);
            EXPECT_EQ(closeRequests, answer == MessageAnswer::No ? 1 : 0) << code;
        }
    }
}
