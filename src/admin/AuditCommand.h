#pragma once

#include <iosfwd>

struct CommandLine;

// "vaskolin-admin audit": the audit log printed, as it is stored, filtered
// by day and doctor. Throws WrongUsage for options that cannot be right.
int RunAudit(const CommandLine& line, std::ostream& out, std::ostream& err);

// Its lines of the program's help.
extern const char AuditUsage[];
