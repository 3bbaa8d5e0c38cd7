#pragma once

#include <QStringList>

#include <iosfwd>

class ModemLines;

// "vaskolin-admin test-port COMn": the probe settings' port test for the
// clinic's IT. The report goes to `out`; 0 when the port is fit for
// measuring, 1 when not, 2 for a wrong command line. Reads no stored data.
int RunTestPort(const QStringList& arguments, std::ostream& out, std::ostream& err);
// The same on the given lines instead of the serial ports' devices.
int RunTestPortOn(ModemLines& lines, const QStringList& arguments, std::ostream& out,
                  std::ostream& err);

// Its lines of the program's help.
extern const char TestPortUsage[];
