#pragma once

#include <iosfwd>

struct CommandLine;

// "vaskolin-admin export": one stored measurement to an EDF+ or CSV file.
// Throws WrongUsage for options that cannot be right.
int RunExport(const CommandLine& line, std::ostream& out, std::ostream& err);

// Its lines of the program's help.
extern const char ExportUsage[];
