/*
 * These tests show real message boxes through QtMessageService::Show. Before each call, a handler
 * is given to WhenShown together with a context object, and it receives the QMessageBox. The
 * handler inspects the box and then closes it by clicking a button, accepting or rejecting. Show
 * returns the answer, and the test compares it and what the handler recorded against the expected
 * case.
 */
#include "app/QtMessageService.h"
#include "ModalDialog.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct AnswerCase {
    MessageButtons buttons;
    std::vector<QString> captions;
    Qt::Key accessKey;
    MessageAnswer answer;
};

} // namespace

// Every button of a question has its own access key, and the button with
// that key gives its answer.
TEST(QtMessageService, EveryAnswerHasAnAccessKey) {
    // The access key of each case picks the button to press. In the YesNoCancel case, for example,
    // Key_N must match only "&Ne", not "&Ano" or "&Zrušit".
    const std::vector<AnswerCase> cases = {
        {MessageButtons::Ok, {QStringLiteral("&OK")}, Qt::Key_O, MessageAnswer::Ok},
        {MessageButtons::OkCancel,
         {QStringLiteral("&OK"), QStringLiteral("&Zrušit")},
         Qt::Key_Z,
         MessageAnswer::Cancel},
        {MessageButtons::YesNo,
         {QStringLiteral("&Ano"), QStringLiteral("&Ne")},
         Qt::Key_A,
         MessageAnswer::Yes},
        {MessageButtons::YesNoCancel,
         {QStringLiteral("&Ano"), QStringLiteral("&Ne"), QStringLiteral("&Zrušit")},
         Qt::Key_N,
         MessageAnswer::No},
    };
    QtMessageService service;
    QObject context;
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.captions.back().toStdString());
        // The handler refills this list for each case, so a stale list from an earlier case cannot
        // pass.
        std::vector<QString> captions;
        WhenShown<QMessageBox>(context, [&](QMessageBox& box) {
            EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            QAbstractButton* chosen = nullptr;
            for (QAbstractButton* button : box.buttons()) {
                captions.push_back(button->text());
                // mnemonic turns "&Ne" into Alt+N, which is compared with Alt plus the case's key
                // to find the button that the key would press.
                if (QKeySequence::mnemonic(button->text()) ==
                    QKeySequence(QKeyCombination(Qt::AltModifier, c.accessKey))) {
                    EXPECT_EQ(chosen, nullptr) << "two buttons share an access key";
                    chosen = button;
                }
            }
            // When no button matches, rejecting still closes the box, so Show returns and the loop
            // moves on to the next case.
            if (chosen != nullptr) {
                chosen->click();
            } else {
                ADD_FAILURE() << "no button has the access key";
                box.reject();
            }
        });
        const MessageAnswer answer =
            service.Show({QStringLiteral("Otázka"), QStringLiteral("Měření"), MessageIcon::Question,
                          c.buttons, MessageAnswer::Ok});
        // Both lists are sorted so that the check ignores the order in which the box lays out its
        // buttons.
        std::sort(captions.begin(), captions.end());
        std::vector<QString> expected = c.captions;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(captions, expected);
        EXPECT_EQ(answer, c.answer);
    }
}

// The particulars of a failure stand beneath the message's own text, which
// stays as it is.
TEST(QtMessageService, TheDetailIsTheBoxsInformativeText) {
    QtMessageService service;
    QObject context;
    // The empty detail checks that the informative text stays empty when the message carries no
    // particulars.
    for (const QString& detail :
         {QStringLiteral("Port COM1 (/dev/ttyS0): zařízení neexistuje."), QString()}) {
        QString text;
        QString informative;
        WhenShown<QMessageBox>(context, [&](QMessageBox& box) {
            text = box.text();
            informative = box.informativeText();
            box.accept();
        });
        Message message{QStringLiteral("Připojení na tomto portu není možné."),
                        QStringLiteral("Chyba!"),
                        MessageIcon::Error,
                        MessageButtons::Ok,
                        MessageAnswer::Ok,
                        detail};
        service.Show(message);
        EXPECT_EQ(text, QStringLiteral("Připojení na tomto portu není možné."));
        EXPECT_EQ(informative, detail);
    }
}
