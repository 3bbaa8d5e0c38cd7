#pragma once

#include <QString>

enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct Message {
    QString text;
    QString title;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
    MessageAnswer defaultAnswer = MessageAnswer::Ok;
    // What the box shows beneath its text, smaller: the particulars of a
    // failure. Empty for most boxes.
    QString detail = {};
    // Whether a box closed without a button (Esc, the close box, the program
    // ending meanwhile) leaves the question unanswered, answered as Cancel,
    // rather than as the box's No or Cancel button.
    bool mayStayUnanswered = false;
};

// Every message box and beep of the program goes through the one installed
// service: the program's shows real boxes, tests record and answer them.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer Show(const Message& message) = 0;
    virtual void Beep() = 0;
};

MessageService& Messages();

// Installs a service for the lifetime of this object and puts the previous
// one back afterwards.
class ScopedMessageService {
public:
    explicit ScopedMessageService(MessageService& service);
    ~ScopedMessageService();
    ScopedMessageService(const ScopedMessageService&) = delete;
    ScopedMessageService& operator=(const ScopedMessageService&) = delete;

private:
    MessageService* previous;
};

// Shorthands for the three kinds of box the program shows.
void ShowInformation(const QString& text, const QString& title);
bool AskYesNo(const QString& text, const QString& title);
