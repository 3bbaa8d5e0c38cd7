#pragma once

#include <QStringList>

#include <iosfwd>

// The exit codes of vaskolin-admin.
enum ExitCode : int { Done = 0, Failed = 1, WrongUse = 2 };

// Runs one subcommand of vaskolin-admin. `arguments` follow the program's
// name; what the command reports goes to `out`, errors to `err`.
int RunAdmin(const QStringList& arguments, std::ostream& out, std::ostream& err);
