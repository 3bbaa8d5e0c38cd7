#pragma once

#include <iosfwd>

struct CommandLine;

// "vaskolin-admin move-patient": one patient moved to another doctor.
// Throws WrongUsage for options that cannot be right.
int RunMovePatient(const CommandLine& line, std::ostream& out, std::ostream& err);

// Its lines of the program's help.
extern const char MovePatientUsage[];
