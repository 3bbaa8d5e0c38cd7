#pragma once

#include <iosfwd>

struct CommandLine;

// "vaskolin-admin backup [--keep N] FILE|FOLDER/", "restore FILE" and
// "check [--repair]", each with [--data SLOŽKA]: the data folder's backup,
// restore and consistency check for the clinic's IT, without a display.
// Progress goes to `err`. Each throws WrongUsage for a command line that
// cannot be right.
int RunBackup(const CommandLine& line, std::ostream& out, std::ostream& err);
int RunRestore(const CommandLine& line, std::ostream& out, std::ostream& err);
int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err);

// Their lines of the program's help.
extern const char BackupUsage[];
extern const char RestoreUsage[];
extern const char CheckUsage[];
