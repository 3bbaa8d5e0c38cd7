#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

// Asks for a password: once, to be checked, or twice, when a new one is
// chosen. A new password may not be empty and both entries must agree;
// until then the dialog stays open with the entries as typed. Passwords
// are Windows-1250 text of at most 10 characters, shown as asterisks.
class PasswordEntryDialog : public QDialog {
    Q_OBJECT

public:
    enum class Entry { Once, Twice };

    PasswordEntryDialog(QWidget* parent, Entry entry, const QString& title, const QString& prompt);

    // The password as Windows-1250 bytes, once the dialog was accepted.
    std::string Password() const;

    void accept() override;

private:
    Entry entry;
    QLabel* promptLabel;
    QLineEdit* passwordEdit;
    QLineEdit* checkEdit;
};
