/*
 * Checks that the validator lets Czech letters and the euro sign into the field and refuses
 * characters the code page lacks, whether they are typed one at a time or inserted as a whole
 * string.
 */
#include "widgets/Cp1250Validator.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// Types text the way a keyboard with any layout delivers it.
void Type(QLineEdit& field, const QString& text) {
    for (QChar character : text) {
        // The key code is 0 and only the text is set, so the field acts on the character alone.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(&field, &press);
    }
}

} // namespace

TEST(Cp1250Validator, EditFieldTakesCzechTextAndRefusesWhatTheCodePageCannotHold) {
    QLineEdit field;
    field.setMaxLength(20);
    field.setValidator(new Cp1250Validator(&field));
    Type(field, QStringLiteral("Řehoř"));
    EXPECT_EQ(field.text(), QStringLiteral("Řehoř"));
    Type(field, QStringLiteral("α€"));
    // Each typed key is validated on its own, so α is dropped while € is kept.
    EXPECT_EQ(field.text(), QStringLiteral("Řehoř€"));
    field.backspace();
    field.insert(QStringLiteral("Ωmega"));
    // Backspace removed €, and an insertion containing Ω is refused as a whole.
    EXPECT_EQ(field.text(), QStringLiteral("Řehoř"));
    field.insert(QStringLiteral(" Čapek"));
    EXPECT_EQ(field.text(), QStringLiteral("Řehoř Čapek"));
}
