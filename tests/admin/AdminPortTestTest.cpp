/*
 * Runs the admin program's test-port command two ways: through the AdminRunTest fixture with a
 * command line, and through RunTestPortOn with a chosen modem-line source. Each test checks the
 * exit code, the report on standard output and the error text. A bad command line gives exit code
 * 2 with a pointer to the help. A pseudoterminal used as COM2 gives exit code 1 with a reason
 * ending in ENOTTY. On the simulated probe, the exit code only has to agree with the verdict at
 * the end of the report.
 */
#include "AdminRunTest.h"
#include "PseudoTerminal.h"
#include "admin/PortTestCommand.h"
#include "platform/SimulatedProbe.h"
#include "platform/TtyModemLines.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using AdminPortTest = AdminRunTest;

TEST_F(AdminPortTest, AWrongCommandLineIsExitCodeTwo) {
    // Each case breaks the rule of exactly one port from COM1 to COM4: no port, COM5, lowercase, a
    // device path, or two ports.
    for (const QStringList& arguments :
         {QStringList{"test-port"}, QStringList{"test-port", "COM5"},
          QStringList{"test-port", "com1"}, QStringList{"test-port", "/dev/ttyS0"},
          QStringList{"test-port", "COM1", "COM2"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(Run(arguments), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "vaskolin-admin: test-port potřebuje právě jeden port, COM1 až COM4\n"
                             "Více informací: vaskolin-admin test-port --help\n");
    }
    // The help must contain the test-port usage line that the error message sends the user to.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("vaskolin-admin test-port COMn"), std::string::npos);
}

TEST_F(AdminPortTest, APseudoTerminalIsNotUsableAndTheReportSaysWhy) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    // Only the second of the four slots names a device, so COM2 maps to the pseudoterminal's slave
    // path and the other ports have none.
    TtyModemLines lines({"", pty.slavePath, "", ""});
    EXPECT_EQ(RunTestPortOn(lines, {"COM2"}, out, err), 1);
    EXPECT_EQ(out.str(),
              "Port COM2: " + pty.slavePath +
                  ", pseudoterminál, bez modemových linek\nVýsledek: port pro měření použitelný "
                  "není. Port COM2 (" +
                  pty.slavePath +
                  "): zařízení není sériový port s modemovými linkami (například "
                  "pseudoterminál); sondu na něm číst nelze. [ENOTTY]\n");
    EXPECT_EQ(err.str(), "vaskolin-admin: port COM2 není pro měření použitelný\n");
    EXPECT_FALSE(fs::exists("data")) << "the port test touches no stored data";
}

// Whether the simulated probe's readouts come on time depends on the
// machine's load; the exit code must agree with the verdict either way.
TEST_F(AdminPortTest, TheExitCodeFollowsTheVerdictOnTheSimulatedProbe) {
    SimulatedProbe probe([] { return ProbeValues{}; });
    const int exitCode = RunTestPortOn(probe, {"COM4"}, out, err);
    const std::string report = out.str();
    EXPECT_EQ(report.rfind("Port COM4, simulovaná sonda\n", 0), 0u) << report;
    EXPECT_NE(report.find("Odečtů sondy: "), std::string::npos);
    // The size check stops a near-empty report from counting as usable. The verdict line must be
    // the last line, and only an unusable result may write anything to err.
    const bool usable =
        report.size() > 50 && report.ends_with("Výsledek: port je pro měření použitelný.\n");
    EXPECT_EQ(exitCode, usable ? 0 : 1) << report;
    EXPECT_EQ(err.str().empty(), usable);
}

} // namespace
