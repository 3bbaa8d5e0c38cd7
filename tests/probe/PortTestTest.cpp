#include "probe/PortTest.h"
#include "PseudoTerminal.h"
#include "ScriptedModemLines.h"
#include "platform/SimulatedProbe.h"
#include "platform/TtyModemLines.h"
#include "probe/PortFailureText.h"
#include "probe/ProbePort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::int64_t ms = 1'000'000;

// A clock that moves only as the test says: a sleep ends at its deadline,
// or later by the hold-up given for that sleep, and each readout takes the
// time given for it.
class ScriptedTime : public TickClock {
public:
    std::int64_t Now() const override { return now; }
    void SleepUntil(std::int64_t deadline, const std::atomic<bool>&) override {
        now = std::max(now, deadline) + HoldUp(sleeps++);
    }
    void WakeSleeper() override {}

    std::function<std::int64_t(int)> HoldUp = [](int) { return std::int64_t(0); };
    std::int64_t now = 0;
    int sleeps = 0;
};

// The simulated probe, each readout taking the scripted time: the clock
// moves on when a readout's first line, RTS off, is switched.
class ReadoutsTakingTime : public ModemLines {
public:
    ReadoutsTakingTime(ScriptedTime& time, std::function<std::int64_t(int)> duration)
        : clock(time), durationOf(std::move(duration)) {}
    bool Open(std::string_view name) override { return probe.Open(name); }
    void Close() override { probe.Close(); }
    bool IsOpen() const override { return probe.IsOpen(); }
    bool SetRts(bool on) override {
        if (!on) {
            clock.now += durationOf(readouts++);
        }
        return probe.SetRts(on);
    }
    bool SetDtr(bool on) override { return probe.SetDtr(on); }
    bool SetBreak(bool on) override { return probe.SetBreak(on); }
    std::optional<std::uint32_t> ReadStatus() override { return probe.ReadStatus(); }
    PortFailure Failure() const override { return probe.Failure(); }
    SerialDevice Describe(std::string_view name) const override { return probe.Describe(name); }

private:
    ScriptedTime& clock;
    std::function<std::int64_t(int)> durationOf;
    int readouts = 0;
    SimulatedProbe probe{[] { return ProbeValues{}; }};
};

// Readout k takes (k + 1) × 0.1 ms: the nearest-rank median of the hundred
// is 5.0 ms, the 99th percentile 9.9 ms. Readout 10 begins 3 ms late;
// readout 90 begins 1.5 ms late, which is not late by itself, but with its
// 9.1 ms it ends after its slot; readout 91 then begins late too, but by
// less than 2 ms, and ends within its slot.
TEST(PortTest, MeasuresEachReadoutAgainstItsSlot) {
    ScriptedTime clock;
    clock.HoldUp = [](int sleep) {
        return sleep == 10 ? 3 * ms : sleep == 90 ? 3 * ms / 2 : std::int64_t(0);
    };
    ReadoutsTakingTime lines(clock, [](int k) { return (k + 1) * ms / 10; });
    ProbePort port(lines);
    const PortTestResult result = TestPort(port, "COM1", 100, clock);
    EXPECT_EQ(result.failure.fault, PortFault::None);
    EXPECT_EQ(result.readoutsWanted, 100);
    EXPECT_EQ(result.readoutsMade, 100);
    EXPECT_EQ(result.medianNanoseconds, 5 * ms);
    EXPECT_EQ(result.percentile99Nanoseconds, 99 * ms / 10);
    EXPECT_EQ(result.maximumNanoseconds, 10 * ms);
    EXPECT_EQ(result.late, 2);
    EXPECT_EQ(JudgePort(result), PortVerdict::TooSlow);
    EXPECT_FALSE(port.IsOpen());
}

// A port whose readouts overrun their slots is given up after twice the
// planned time, with what it read by then: readout k ends at 90 + 80 k ms,
// and the 25th, ending at 2010 ms, is the last one begun before 2000 ms.
TEST(PortTest, GivesUpAfterTwiceThePlannedTime) {
    ScriptedTime clock;
    ReadoutsTakingTime lines(clock, [](int) { return 80 * ms; });
    ProbePort port(lines);
    const PortTestResult result = TestPort(port, "COM1", 100, clock);
    EXPECT_EQ(result.readoutsMade, 25);
    EXPECT_EQ(result.medianNanoseconds, 80 * ms);
    EXPECT_EQ(result.late, result.readoutsMade);
    EXPECT_EQ(JudgePort(result), PortVerdict::TooSlow);
}

TEST(PortTest, JudgesFailuresThenSpeedThenHoldUps) {
    struct Case {
        const char* name;
        PortFault fault;
        int made;
        std::int64_t p99;
        int late;
        PortVerdict verdict;
    };
    const Case cases[] = {
        {"a native UART", PortFault::None, 300, ms / 2, 0, PortVerdict::Usable},
        {"p99 just at half the slot", PortFault::None, 300, 5 * ms, 3, PortVerdict::Usable},
        {"p99 over half the slot", PortFault::None, 300, 5 * ms + 1, 0, PortVerdict::TooSlow},
        {"more than one late in a hundred", PortFault::None, 300, ms / 2, 4, PortVerdict::HeldBack},
        {"the port failed midway", PortFault::LineFailed, 150, ms / 2, 0, PortVerdict::Failed},
        {"the port did not open", PortFault::Denied, 0, 0, 0, PortVerdict::Failed},
        {"no readout made", PortFault::None, 0, 0, 0, PortVerdict::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortTestResult result;
        result.failure.fault = c.fault;
        result.readoutsWanted = 300;
        result.readoutsMade = c.made;
        result.medianNanoseconds = c.p99;
        result.percentile99Nanoseconds = c.p99;
        result.maximumNanoseconds = c.p99;
        result.late = c.late;
        EXPECT_EQ(JudgePort(result), c.verdict);
    }
}

TEST(PortTest, OnTheSimulatedProbeEveryReadoutTakesAtLeastTheProtocolsWaits) {
    SimulatedProbe probe([] { return ProbeValues{1, 2, 3, 4, 5}; });
    ProbePort port(probe);
    const PortTestResult result = TestPort(port, "COM2", 30);
    EXPECT_EQ(result.device.kind, SerialDevice::Kind::Simulated);
    EXPECT_EQ(result.failure.fault, PortFault::None);
    EXPECT_EQ(result.readoutsMade, 30);
    EXPECT_GE(result.medianNanoseconds, protocolWaitNanoseconds);
    EXPECT_GE(result.percentile99Nanoseconds, result.medianNanoseconds);
    EXPECT_GE(result.maximumNanoseconds, result.percentile99Nanoseconds);
    EXPECT_FALSE(port.IsOpen());

    const QString report = PortTestReport(result);
    EXPECT_TRUE(report.startsWith(QStringLiteral("Port COM2, simulovaná sonda\n")))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Odečtů sondy: 30 z 30 v rytmu 10 ms")));
    EXPECT_TRUE(report.contains(QStringLiteral("protokol sám v něm čeká 0,44 ms")));
    EXPECT_TRUE(report.section(QLatin1Char('\n'), -1).startsWith(QStringLiteral("Výsledek: ")));
}

TEST(PortTest, APseudoTerminalIsNotUsableAndSaysWhy) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    TtyModemLines lines({"", "", pty.slavePath, ""});
    ProbePort port(lines);
    const PortTestResult result = TestPort(port, "COM3", 30);
    EXPECT_EQ(result.device.kind, SerialDevice::Kind::PseudoTerminal);
    EXPECT_EQ(result.failure.fault, PortFault::NoModemLines);
    EXPECT_EQ(result.readoutsMade, 0);
    EXPECT_EQ(JudgePort(result), PortVerdict::Failed);

    const QString path = QString::fromStdString(pty.slavePath);
    EXPECT_EQ(PortTestReport(result),
              QStringLiteral("Port COM3: %1, pseudoterminál, bez modemových linek\n"
                             "Výsledek: port pro měření použitelný není. Port COM3 (%1): "
                             "zařízení není sériový port s modemovými linkami (například "
                             "pseudoterminál); sondu na něm číst nelze. [ENOTTY]")
                  .arg(path));
}

TEST(PortTest, AReadoutThatFailsEndsTheTestWithWhatItRead) {
    ScriptedModemLines lines;
    // Readout 6 of the test fails at its 17th status read.
    lines.failing.statusRead = 5 * 40 + 17;
    ProbePort port(lines);
    const PortTestResult result = TestPort(port, "COM1", 30);
    EXPECT_EQ(result.readoutsMade, 5);
    EXPECT_EQ(result.failure.fault, PortFault::LineFailed);
    EXPECT_EQ(JudgePort(result), PortVerdict::Failed);
    EXPECT_FALSE(port.IsOpen());
}

// The line that names the cause: what the user sees beneath the port
// error and what goes to standard error.
TEST(PortFailureText, NamesTheDeviceAndTheCause) {
    struct Case {
        PortFailure failure;
        QString text;
    };
    const Case cases[] = {
        {{PortFault::Missing, ENOENT, "/dev/ttyS1", ""},
         QStringLiteral("Port COM2 (/dev/ttyS1): zařízení neexistuje: port v počítači není, nebo "
                        "USB adaptér není připojen či pojmenován pravidlem udev. [ENOENT]")},
        {{PortFault::Denied, EACCES, "/dev/ttyS1", "dialout"},
         QStringLiteral("Port COM2 (/dev/ttyS1): k zařízení nemáte přístup. Správce musí přidat "
                        "uživatele do skupiny dialout (sudo usermod -aG dialout JMÉNO) a uživatel "
                        "se pak musí odhlásit a znovu přihlásit. [EACCES]")},
        {{PortFault::Denied, EACCES, "/dev/ttyS1", "uucp"},
         QStringLiteral("Port COM2 (/dev/ttyS1): k zařízení nemáte přístup. Správce musí přidat "
                        "uživatele do skupiny uucp (sudo usermod -aG uucp JMÉNO) a uživatel "
                        "se pak musí odhlásit a znovu přihlásit. [EACCES]")},
        {{PortFault::Busy, EWOULDBLOCK, "/dev/ttyS1", ""},
         QStringLiteral("Port COM2 (/dev/ttyS1): port používá jiný program. Ukončete ho a zkuste "
                        "to znovu. [EWOULDBLOCK]")},
        {{PortFault::NotPresent, EIO, "/dev/ttyS1", ""},
         QStringLiteral("Port COM2 (/dev/ttyS1): systém to jméno zná, ale žádný sériový port za "
                        "ním v počítači není. [EIO]")},
        {{PortFault::LineFailed, EIO, "/dev/ttyS1", ""},
         QStringLiteral("Port COM2 (/dev/ttyS1): port přestal odpovídat na ovládání modemových "
                        "linek (adaptér odpojen nebo vadný). [EIO]")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortFailureText("COM2", c.failure), c.text);
    }
    EXPECT_EQ(PortFailureText("\x9E\xE1"
                              "dn\xFD",
                              {PortFault::NotChosen, 0, "", ""}),
              QStringLiteral("Není nastaven žádný port: v nastavení sondy vyberte port, na kterém "
                             "je sonda připojena."));
}

} // namespace
