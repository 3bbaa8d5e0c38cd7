/*
 * Turns the program's Message descriptions into QMessageBox dialogs and maps the button pressed
 * back to a MessageAnswer. Show builds a box owned by DialogKeeper::Owner() and maps the icon,
 * buttons and default answer. It relabels the shown buttons with access-key captions and, when the
 * message may stay unanswered, adds a hidden Cancel as its escape button. It then runs the box
 * modally and converts the clicked button. Closing a box without a button falls back to an answer
 * chosen by the set of buttons shown.
 */
#include "QtMessageService.h"

#include "app/DialogKeeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    // Reached only for a value outside the enumerators; the same holds for the fallbacks of the
    // next two functions.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQtButton(MessageAnswer answer) {
    switch (answer) {
    case MessageAnswer::Ok:
        return QMessageBox::Ok;
    case MessageAnswer::Yes:
        return QMessageBox::Yes;
    case MessageAnswer::No:
        return QMessageBox::No;
    case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

MessageAnswer FromQtButton(QMessageBox::StandardButton button, MessageButtons shown) {
    switch (button) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        break;
    }
    // Closed by the close box, Esc or the program.
    switch (shown) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::Ok:
        break;
    }
    return MessageAnswer::Ok;
}

// Every answer can be given from the keyboard with Alt and its letter.
void GiveAccessKeys(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, const char16_t*> captions[] = {
        {QMessageBox::Ok, u"&OK"},
        {QMessageBox::Yes, u"&Ano"},
        {QMessageBox::No, u"&Ne"},
        {QMessageBox::Cancel, u"&Zrušit"},
    };
    for (const auto& [button, caption] : captions) {
        // button() yields null for buttons the box lacks, so for Yes/No the OK and Cancel captions
        // are skipped.
        if (QAbstractButton* shown = box.button(button)) {
            shown->setText(QString::fromUtf16(caption));
        }
    }
}

} // namespace

MessageAnswer QtMessageService::Show(const Message& message) {
    QMessageBox box(ToQtIcon(message.icon), message.title, message.text,
                    ToQtButtons(message.buttons), DialogKeeper::Owner());
    // Like the program's other dialogs, a message has only a close box and
    // cannot be minimised or maximised on its own.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    box.setInformativeText(message.detail);
    box.setDefaultButton(ToQtButton(message.defaultAnswer));
    GiveAccessKeys(box);
    // Esc and the close box press a button that is never shown.
    QAbstractButton* unanswered = nullptr;
    if (message.mayStayUnanswered) {
        unanswered = box.addButton(QMessageBox::Cancel);
        unanswered->hide();
        box.setEscapeButton(unanswered);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // A box closed without any click also counts as unanswered here.
    if (message.mayStayUnanswered && (clicked == nullptr || clicked == unanswered)) {
        return MessageAnswer::Cancel;
    }
    // Without the hidden button, a missing click goes through NoButton to FromQtButton's fallback.
    return FromQtButton(clicked != nullptr ? box.standardButton(clicked) : QMessageBox::NoButton,
                        message.buttons);
}

void QtMessageService::Beep() {
    QApplication::beep();
}
