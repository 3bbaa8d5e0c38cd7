/*
 * Drives ProbeRun on the simulated probe with no window, moving its readout and recovery clocks by
 * hand and letting Qt deliver its signals through processEvents. The fixture counts or stores
 * every signal the run sends. Each test can then Start and Tick, then Stop, EndQuietly or destroy
 * the run. It compares the Ended report, the curve and the recovery file read back from disk.
 * Cases cover refused starts, a line failing mid-run, a throwing readout, the sample limit, a
 * quiet end, destruction mid-run and a missing data folder.
 */
#include "probe/ProbeRun.h"
#include "CurveSamples.h"
#include "ScriptedModemLines.h"
#include "SimulatedProbeRig.h"
#include "SteppedTickClock.h"
#include "model/Exceptions.h"
#include "model/Session.h"
#include "platform/FileSystem.h"
#include "store/PortSetting.h"
#include "store/RecoveryFile.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One readout slot is 10 of these, so Tick(3) moves the readout clock 30 ms.
constexpr std::int64_t ms = SteppedTickClock::millisecond;

// Everything is static so that argc and argv stay valid as long as the application, which Qt
// requires, and the object is built once per process.
QCoreApplication& Application() {
    static int argc = 1;
    static char name[] = "probe_run_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

// A run on the simulated probe, without a window: readout k gives k on every
// channel (readout 0 only brings the lines to rest, so sample i is i + 1).
// The readouts and the recovery file keep time on clocks the test moves.
class ProbeRunTest : public ::testing::Test, protected SimulatedProbeRig {
protected:
    // Handlers are connected before any Start, so even the first Started or a refusal is counted;
    // the data folder is made for the recovery file, and the last test removes it.
    ProbeRunTest() {
        Application();
        values = [](int k) {
            const auto v = std::uint8_t(k);
            return ProbeValues{v, v, v, v, v};
        };
        std::filesystem::create_directory("data");
        run = std::make_unique<ProbeRun>();
        run->UseReadoutClock(clock);
        run->UseRecoveryClock(recoveryClock);
        QObject::connect(run.get(), &ProbeRun::Started, [this] { ++started; });
        QObject::connect(run.get(), &ProbeRun::Refused,
                         [this](const PortFailure& failure) { refused.push_back(failure.fault); });
        QObject::connect(run.get(), &ProbeRun::SampleTaken,
                         [this](std::uint32_t index, const ChannelValues& calibrated) {
                             shown.push_back({index, calibrated});
                         });
        QObject::connect(run.get(), &ProbeRun::Ended, [this](const RunEnding& ended) {
            // Tests that start several runs reset ending between them.
            ASSERT_FALSE(ending) << "a run ends once";
            ending = ended;
        });
        QObject::connect(run.get(), &ProbeRun::RecoveryFileNotKept, [this] { ++notKept; });
    }

    // The limit is written on every call, so a default call restores 100 after a case that used
    // another.
    bool Start(ProbePort* probePort = nullptr, std::uint32_t sampleLimit = 100) {
        settings.sampleLimit = sampleLimit;
        return run->Start(probePort != nullptr ? probePort : &port, settings, session);
    }

    // The readout thread reads the next `slots` slots on time, and the
    // run's thread takes what is waiting.
    void Tick(int slots = 1) {
        clock.Advance(slots * 10 * ms);
        QCoreApplication::processEvents();
    }

    std::vector<SampleWords> Samples() const { return SamplesOf(*run->Curve()); }

    // Reads the file back from disk rather than from the run; an unreadable file fails the test
    // and compares as no samples.
    std::vector<SampleWords> Kept() const {
        const auto recovered = RecoveryFile::Read(run->RecoveryFilePath());
        EXPECT_TRUE(recovered) << run->RecoveryFilePath();
        return recovered ? SamplesOf(*recovered->curve) : std::vector<SampleWords>{};
    }

    // Five channel words, all equal to value, then the sample index; SampleFrom(5, 6) is sample 5,
    // read from readout 6.
    static SampleWords SampleFrom(std::uint16_t index, std::uint16_t value) {
        return {value, value, value, value, value, index};
    }

    SteppedTickClock clock;
    SteppedTickClock recoveryClock;
    Session session;
    RunSettings settings{"COM1", {}, 1, 100};
    std::unique_ptr<ProbeRun> run;
    int started = 0;
    int notKept = 0;
    std::vector<PortFault> refused;
    std::vector<std::pair<std::uint32_t, ChannelValues>> shown;
    std::optional<RunEnding> ending;
};

TEST_F(ProbeRunTest, StartTicksAndStopMakeTheCurveAndItsRecoveryFile) {
    // Channel 0 loses 2 and channel 4 loses 9: readout 1 gives max(1 − 2, 0) = 0 on channel 0,
    // readout 3 gives 1, and channel 4 stays 0 for all three.
    settings.calibration = {2, 0, 0, 0, 9};
    ASSERT_TRUE(Start());
    EXPECT_TRUE(run->IsRunning());
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(run->RecoveryFilePath(), "data/obnova0.per");
    EXPECT_FALSE(Start()) << "a second start while the run goes on";
    EXPECT_EQ(started, 1);

    Tick();
    Tick();
    Tick();
    run->Stop();

    EXPECT_FALSE(run->IsRunning());
    EXPECT_FALSE(port.IsOpen());
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->samples, 3u);
    EXPECT_EQ(ending->samplesReadLate, 0u);
    EXPECT_FALSE(ending->portFailure);
    EXPECT_FALSE(ending->readoutFailure);
    EXPECT_FALSE(ending->quiet);
    // Sample i from readout i + 1, less the calibration; below 0 counts as 0.
    const std::vector<SampleWords> expected = {
        {0, 1, 1, 1, 0, 0}, {0, 2, 2, 2, 0, 1}, {1, 3, 3, 3, 0, 2}};
    EXPECT_EQ(Samples(), expected);
    ASSERT_EQ(shown.size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shown[i].first, i);
        // Channel 1 has no calibration, so sample i shows readout i + 1 there.
        EXPECT_EQ(shown[i].second[1], std::int32_t(i + 1));
    }
    EXPECT_EQ(Kept(), expected);
    EXPECT_EQ(notKept, 0);
}

TEST_F(ProbeRunTest, StopBeforeAnySampleEndsWithAnEmptyCurve) {
    ASSERT_TRUE(Start());
    run->Stop();
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->samples, 0u);
    ASSERT_NE(run->Curve(), nullptr);
    EXPECT_TRUE(run->Curve()->empty());
    EXPECT_TRUE(Kept().empty());
    EXPECT_FALSE(port.IsOpen());
    // The one readout is the one that brings the lines to rest at Start; no slot came due.
    EXPECT_EQ(readouts, 1);

    ending.reset();
    run->Stop();
    EXPECT_FALSE(ending) << "no run to stop";
}

TEST_F(ProbeRunTest, APortThatCannotBeUsedRefusesTheStartAndChangesNothing) {
    ScriptedModemLines refusing;
    refusing.opensSucceed = false;
    ProbePort refusingPort(refusing);
    ScriptedModemLines failingAtRest;
    failingAtRest.failing.statusRead = 1;
    ProbePort failingAtRestPort(failingAtRest);
    struct Case {
        const char* name;
        std::string portName;
        ProbePort* port;
        PortFault fault;
    };
    // Each case fails at a different step of Start: before opening, at the open, and at the
    // resting readout, whose first status read fails. None may leave a curve, a recovery path or
    // an open port behind.
    const Case cases[] = {
        {"no port chosen", std::string(PortSetting::noPort), &port, PortFault::NotChosen},
        {"the port cannot be opened", "COM2", &refusingPort, PortFault::Busy},
        {"the readout before the first tick fails", "COM1", &failingAtRestPort,
         PortFault::LineFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        refused.clear();
        settings.portName = c.portName;
        EXPECT_FALSE(Start(c.port));
        EXPECT_EQ(refused, std::vector<PortFault>{c.fault});
        EXPECT_FALSE(run->IsRunning());
        EXPECT_FALSE(c.port->IsOpen());
        EXPECT_EQ(run->Curve(), nullptr);
        EXPECT_TRUE(run->RecoveryFilePath().empty());
    }
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(ending);
    EXPECT_TRUE(RecoveryFile::PathsIn("data").empty());
}

// Each readout makes 38 line switches; the readout of slot 3 is the fifth.
TEST_F(ProbeRunTest, ALineFailingMidRunEndsItWithTheSamplesBeforeAndTheCause) {
    ScriptedModemLines lines;
    lines.script = [](bool, int, int) { return 0x70u; };
    // Four readouts finish: the resting one and those of slots 0 to 2, which give samples 0 to 2.
    // The fifth fails at its twentieth switch, so three samples remain.
    lines.failing.lineSwitch = 4 * 38 + 20;
    ProbePort failingPort(lines);
    ASSERT_TRUE(Start(&failingPort));
    // Bounded so that a run which never ends fails the asserts below instead of looping.
    for (int ticks = 0; run->IsRunning() && ticks < 20; ++ticks) {
        Tick();
    }
    ASSERT_TRUE(ending);
    ASSERT_TRUE(ending->portFailure);
    EXPECT_EQ(ending->portFailure->fault, PortFault::LineFailed);
    EXPECT_EQ(ending->samples, 3u);
    EXPECT_EQ(Samples().size(), 3u);
    EXPECT_EQ(Kept(), Samples());
    EXPECT_FALSE(failingPort.IsOpen());
}

TEST_F(ProbeRunTest, AReadoutThatThrowsEndsTheRunAndHandsTheExceptionOn) {
    // Readouts 1 and 2 give samples 0 and 1; readout 3 throws, so the run stops after four
    // readouts in all, although five slots came due.
    values = [](int k) {
        if (k == 3) {
            throw EReadError();
        }
        return ProbeValues{};
    };
    ASSERT_TRUE(Start());
    Tick(5);
    ASSERT_TRUE(ending);
    ASSERT_TRUE(ending->readoutFailure);
    // The exception reaches the ending with its own type, so the caller can rethrow it.
    EXPECT_THROW(std::rethrow_exception(ending->readoutFailure), EReadError);
    EXPECT_EQ(ending->samples, 2u);
    EXPECT_EQ(readouts, 4);
    EXPECT_FALSE(port.IsOpen());
}

// The time axis holds `sampleLimit` samples; the one after it ends the run,
// which then reads no more, however long the clock goes on.
TEST_F(ProbeRunTest, TheRunEndsByItselfAtTheSampleAfterTheLimit) {
    // Limit 5: samples 0 to 5 come from readouts 1 to 6, and sample 5 ends the run. With the
    // resting one that makes 7 readouts, though ten slots pass.
    ASSERT_TRUE(Start(&port, 5));
    Tick(10);
    ASSERT_TRUE(ending);
    EXPECT_EQ(ending->samples, 6u);
    EXPECT_FALSE(run->IsRunning());
    EXPECT_EQ(readouts, 7);
    ASSERT_EQ(Samples().size(), 6u);
    EXPECT_EQ(Samples().back(), SampleFrom(5, 6));
    EXPECT_EQ(Kept(), Samples());
}

// A quiet end takes every readout made, also those not yet taken, and one
// past the limit ends the run there.
TEST_F(ProbeRunTest, AQuietEndKeepsEveryReadoutMade) {
    struct Case {
        const char* name;
        std::uint32_t sampleLimit;
        int slotsHeldUp;
        std::uint32_t kept;
    };
    // After one slot taken and 7 held, the first case keeps 1 + 7 = 8. In the second, 21 slots
    // come due, but sample 4, one past its limit of 4, ends the run, keeping 5.
    const Case cases[] = {
        {"in the middle of the run", 100, 7, 8},
        {"past the run's last sample", 4, 20, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ending.reset();
        ASSERT_TRUE(Start(&port, c.sampleLimit));
        Tick();
        clock.Advance(c.slotsHeldUp * 10 * ms); // nothing is taken meanwhile
        // No Tick comes between, so the held readouts are taken only by the quiet end itself.
        run->EndQuietly();
        ASSERT_TRUE(ending);
        EXPECT_TRUE(ending->quiet);
        EXPECT_EQ(ending->samples, c.kept);
        EXPECT_EQ(Samples().size(), c.kept);
        EXPECT_EQ(Kept(), Samples());
    }
}

// Destroyed while it goes on, the run ends without a signal: its threads are
// stopped, the port closed, and its recovery file holds every readout made,
// to be offered when the program starts again.
TEST_F(ProbeRunTest, DestroyedMidRunItEndsQuietlyAndLeavesItsRecoveryFile) {
    ASSERT_TRUE(Start());
    Tick(3);
    // Three taken samples plus two waiting give the five read back below; with the resting readout
    // that makes six.
    clock.Advance(20 * ms); // two readouts not yet taken
    const std::string file = run->RecoveryFilePath();
    run.reset();

    EXPECT_FALSE(ending);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(readouts, 6);
    const auto recovered = RecoveryFile::Read(file);
    ASSERT_TRUE(recovered);
    const std::vector<SampleWords> kept = SamplesOf(*recovered->curve);
    ASSERT_EQ(kept.size(), 5u);
    for (std::uint16_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i], SampleFrom(i, std::uint16_t(i + 1)));
    }
}

TEST_F(ProbeRunTest, WithoutADataFolderTheRunGoesOnWithoutARecoveryFile) {
    // Start still succeeds; only RecoveryFileNotKept reports the missing file, and samples are
    // still taken.
    std::filesystem::remove_all("data");
    ASSERT_TRUE(Start());
    EXPECT_EQ(notKept, 1);
    EXPECT_TRUE(run->RecoveryFilePath().empty());
    Tick(2);
    run->Stop();
    ASSERT_TRUE(ending);
    EXPECT_EQ(Samples().size(), 2u);
}

} // namespace
