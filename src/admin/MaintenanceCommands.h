#pragma once

#include <QStringList>

#include <iosfwd>

// "vaskolin-admin backup FILE", "restore FILE" and "check [--repair]", each
// with [--data SLOŽKA]: the data folder's backup, restore and consistency
// check for the clinic's IT, without a display. Progress goes to `err`.
int RunBackup(const QStringList& arguments, std::ostream& out, std::ostream& err);
int RunRestore(const QStringList& arguments, std::ostream& out, std::ostream& err);
int RunCheck(const QStringList& arguments, std::ostream& out, std::ostream& err);

// Their lines of the program's help.
extern const char BackupUsage[];
extern const char RestoreUsage[];
extern const char CheckUsage[];
