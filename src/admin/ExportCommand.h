#pragma once

#include <QStringList>

#include <iosfwd>

// "vaskolin-admin export": one stored measurement to an EDF+ or CSV file.
int RunExport(const QStringList& arguments, std::ostream& out, std::ostream& err);

// Its lines of the program's help.
extern const char ExportUsage[];
