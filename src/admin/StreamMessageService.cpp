/*
 * Writes each message as one line to the stream and answers at once: Ok for Ok, Cancel for
 * OkCancel, No for every yes/no question.
 */
#include "StreamMessageService.h"

#include <ostream>

MessageAnswer StreamMessageService::Show(const Message& message) {
    stream << "vaskolin-admin: " << message.title.toStdString() << " " << message.text.toStdString()
           << "\n";
    switch (message.buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::No;
    }
    return MessageAnswer::Cancel;
}
