#pragma once

class PasswordLockout;
class QWidget;

// Lets the administrator in: asks for his password, or, the first time
// administration is used, has him choose it (twice). Wrong passwords and
// the wait after too many of them are told; a damaged account file is
// reported and lets nobody in. True when the administrator is in.
bool LogInAsAdministrator(QWidget* parent, PasswordLockout& lockout);

// The count of wrong administrator's passwords, kept for the program's run.
PasswordLockout& AdministratorLockout();

// Has the administrator, who is in, choose a new password of his own.
void ChangeAdministratorPassword(QWidget* parent);
