/*
 * Checks that exactly one port from COM1 to COM4 is named, then tests it with the process at run
 * priority. It prints the test's report and turns the port's verdict into the exit status.
 * RunTestPort drives the real serial lines; RunTestPortOn accepts any ModemLines.
 */
#include "PortTestCommand.h"

#include "AdminProgram.h"
#include "CommandLine.h"
#include "platform/RunPriority.h"
#include "platform/TtyModemLines.h"
#include "probe/PortTest.h"
#include "probe/ProbePort.h"

#include <ostream>

const char TestPortUsage[] =
    "  vaskolin-admin test-port COMn\n"
    "      vyzkouší port COM1 až COM4: které zařízení to je, jak dlouho trvá odečet\n"
    "      sondy a zda je port pro měření použitelný (návratový kód 0), nebo ne (1)\n";

int RunTestPort(const CommandLine& line, std::ostream& out, std::ostream& err) {
    TtyModemLines lines;
    return RunTestPortOn(lines, line.operands, out, err);
}

int RunTestPortOn(ModemLines& lines, const QStringList& ports, std::ostream& out,
                  std::ostream& err) {
    // The names are compared exactly, so "com1" or "COM5" throws WrongUsage.
    const QStringList portNames = {QStringLiteral("COM1"), QStringLiteral("COM2"),
                                   QStringLiteral("COM3"), QStringLiteral("COM4")};
    if (ports.size() != 1 || !portNames.contains(ports.front())) {
        throw WrongUsage{QStringLiteral("test-port potřebuje právě jeden port, COM1 až COM4")};
    }
    const std::string portName = ports.front().toStdString();
    ProbePort port(lines);
    // At the priority of a run, so that late readouts are those a run would
    // see.
    SetRunPriority(RunPriorityMode::high);
    const PortTestResult result = TestPort(port, portName);
    // Normal priority is restored before the report is built and written.
    SetRunPriority(RunPriorityMode::normal);
    out << PortTestReport(result).toStdString() << "\n";
    // The report goes to `out` in every case; only the Usable verdict returns Done.
    if (JudgePort(result) != PortVerdict::Usable) {
        err << "vaskolin-admin: port " << portName << " není pro měření použitelný\n";
        return Failed;
    }
    return Done;
}
