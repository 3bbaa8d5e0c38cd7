#pragma once

#include <QStringList>

#include <iosfwd>

class ModemLines;
struct CommandLine;

// "vaskolin-admin test-port COMn": the probe settings' port test for the
// clinic's IT. The report goes to `out`; 0 when the port is fit for
// measuring, 1 when not; throws WrongUsage unless exactly one port, COM1 to
// COM4, is named. Reads no stored data.
int RunTestPort(const CommandLine& line, std::ostream& out, std::ostream& err);
// The same for the named ports on the given lines instead of the serial
// ports' devices.
int RunTestPortOn(ModemLines& lines, const QStringList& ports, std::ostream& out,
                  std::ostream& err);

// Its lines of the program's help.
extern const char TestPortUsage[];
