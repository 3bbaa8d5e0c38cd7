/*
 * Decides whether the administrator may enter. It reads the account first: a damaged account is
 * reported and refused. An account that is not set up has him choose a password, which then lets
 * him in. Otherwise the shared lockout is consulted before and during the password check. The
 * lockout lives in a function-local static, so wrong attempts keep counting across dialogs for the
 * whole run.
 */
#include "administration/AdministratorLogin.h"

#include "doctors/PasswordEntryDialog.h"
#include "model/MessageService.h"
#include "model/ReportError.h"
#include "store/AdminAccount.h"

namespace {

// The window title of every box and dialog in this file.
const QString title = QStringLiteral("Správa dat");

void ShowWait(std::int64_t seconds) {
    Messages().Show({QStringLiteral("Heslo správce bylo několikrát po sobě zadáno špatně. Další "
                                    "pokus bude možný za %1 s.")
                         .arg(seconds),
                     title, MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok});
}

// Stores a password chosen twice; false when it was cancelled or could
// not be stored.
bool ChooseAdministratorPassword(QWidget* parent, const QString& prompt) {
    // Twice: the password must be typed twice.
    PasswordEntryDialog dialog(parent, PasswordEntryDialog::Entry::Twice, title, prompt);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The password counts as chosen only when storing it succeeded; storing failures are reported
    // first.
    const Outcome stored = AdminAccount::SetPassword(dialog.Password());
    ReportFailures(stored);
    return stored.Succeeded();
}

} // namespace

PasswordLockout& AdministratorLockout() {
    // Created on the first call and kept until the program ends.
    static PasswordLockout lockout;
    return lockout;
}

bool LogInAsAdministrator(QWidget* parent, PasswordLockout& lockout) {
    const AdminAccount::Stored account = AdminAccount::ReadAccount();
    if (account.state == AdminAccount::State::Damaged) {
        ReportFailures(account.failures);
        return false;
    }
    if (account.state == AdminAccount::State::NotSetUp) {
        // A newly chosen password lets him in without asking for it again.
        return ChooseAdministratorPassword(
            parent, QStringLiteral("Heslo správce ještě není nastaveno. Zvolte ho: bez něj nelze "
                                   "obnovit data ze zálohy, opravit data ani upravovat lékaře."));
    }
    // Checked before the dialog opens, so nobody is asked for a password that could not be
    // accepted yet.
    if (const std::int64_t wait = lockout.SecondsToWait(); wait > 0) {
        ShowWait(wait);
        return false;
    }
    PasswordEntryDialog dialog(parent, PasswordEntryDialog::Entry::Once, title,
                               QStringLiteral("Zadejte heslo správce:"));
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The lockout goes to the check, which decides whether a wrong answer starts a wait.
    const AdminAccount::CheckAnswer answer =
        AdminAccount::CheckPassword(dialog.Password(), lockout);
    switch (answer.check) {
    case AdminAccount::Check::Right:
        return true;
    case AdminAccount::Check::Wrong:
        Messages().Show({QStringLiteral("Špatné heslo správce!"), title, MessageIcon::Warning,
                         MessageButtons::Ok, MessageAnswer::Ok});
        // A wrong password that starts a wait shows both boxes: the warning first, then the wait.
        if (answer.secondsToWait > 0) {
            ShowWait(answer.secondsToWait);
        }
        return false;
    case AdminAccount::Check::Wait:
        ShowWait(answer.secondsToWait);
        return false;
    case AdminAccount::Check::Damaged:
        ReportFailures(answer.failures);
        return false;
    // An account found not set up only at this point lets nobody in.
    case AdminAccount::Check::NotSetUp:
        break;
    }
    return false;
}

void ChangeAdministratorPassword(QWidget* parent) {
    if (ChooseAdministratorPassword(parent, QStringLiteral("Zvolte nové heslo správce:"))) {
        ShowInformation(QStringLiteral("Heslo správce bylo změněno."), title);
    }
}
