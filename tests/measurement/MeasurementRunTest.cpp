/*
 * Runs the measurement page on a simulated probe. Its readout thread keeps time on a stepped clock
 * that the test moves, so every readout happens exactly when a test says. A tick moves the clock
 * one 10 ms slot and lets the interface thread take what is waiting; moving the clock without
 * handling events holds the interface thread up while readouts go on. Tests check the samples,
 * labels and display pixels a run makes, how it ends on stop, time limit, failed readout or failed
 * port line, and what the recovery file holds as it grows. MarkedRunTest and EditedMarkersTest add
 * a doctor, a patient and key labels on disk, and check how markers set by key presses are kept,
 * stored, exported and recovered.
 */
#include "CurveSamples.h"
#include "EdfAnnotations.h"
#include "PageHost.h"
#include "PseudoTerminal.h"
#include "ScriptedModemLines.h"
#include "SimulatedProbeRig.h"
#include "SteppedTickClock.h"
#include "export/CsvExport.h"
#include "export/EdfExport.h"
#include "export/MeasurementExport.h"
#include "export/PhaseCsv.h"
#include "measurement/LiveTrace.h"
#include "measurement/MarkerListDialog.h"
#include "measurement/MeasurementPage.h"
#include "measurement/ProbeSettingsDialog.h"
#include "measurement/RunMarkers.h"
#include "model/AppState.h"
#include "model/Exceptions.h"
#include "model/LittleEndian.h"
#include "platform/SimulatedProbe.h"
#include "platform/TtyModemLines.h"
#include "probe/ProbePort.h"
#include "store/MarkerFile.h"
#include "store/MarkerKeyLabels.h"
#include "store/MeasurementStore.h"
#include "store/PortSetting.h"
#include "store/RecoveryFile.h"
#include "widgets/Guarded.h"
#include "widgets/PaintBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>

namespace {

// Display colours as the tests read them: white background, silver grid, black trace.
const QColor white(255, 255, 255);
const QColor silver(192, 192, 192);
const QColor black(0, 0, 0);
// One millisecond in the stepped clock's units. Every time below is a multiple of it.
constexpr std::int64_t ms = SteppedTickClock::millisecond;

// The main window with its measurement page as start-up builds them, on the
// simulated probe. Readout k (0 being the one before the first tick) gives
// the values the test's function makes of k. The readouts keep time on a
// clock that the test moves, so a tick comes when the test says.
class MeasurementRunTest : public ::testing::Test, protected SimulatedProbeRig {
protected:
    void SetUp() override {
        // Readout k gives channel A the value k % 200 and each following channel one more. A
        // sample's values therefore tell which readout made it.
        values = [](int k) {
            const auto v = std::uint8_t(k % 200);
            return ProbeValues{v, std::uint8_t(v + 1), std::uint8_t(v + 2), std::uint8_t(v + 3),
                               std::uint8_t(v + 4)};
        };
        // A fresh host for each test, so its widgets and run start from nothing.
        host = std::make_unique<PageHost>(state.session, state.run);
        // The readout thread takes its time from this clock, so no readout happens until the test
        // moves it.
        page().UseReadoutClock(clock);
        // Parented to the host, so it goes away with the page.
        auto* settingsDialog = new ProbeSettingsDialog(state.session, state.run, port, host.get());
        page().AttachSettingsDialog(*settingsDialog);
        // The last argument marks the probe as simulated.
        // TheDemonstrationSaysInRedThatTheProbeIsSimulated shows the notice hiding when it is
        // false.
        page().AttachProbe(port, true);
        // A port name, so the start does not stop at "no port chosen". One second across the time
        // axis gives a limit of 100 slots of 10 ms, as the first test checks.
        state.run.portName.Set("COM1");
        state.session.doctor.timeAxisSeconds = 1;
        // Keeps the last ending, so tests can read how many samples were read late.
        QObject::connect(&page().Run(), &ProbeRun::Ended, host.get(),
                         [this](const RunEnding& ending) { lastEnding = ending; });
    }

    MeasurementPage& page() { return host->Page(); }

    // Finds a widget anywhere under the host by object name. A missing one fails the test and
    // names the widget.
    template <typename T> T* Find(const char* name) {
        T* widget = host->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Text(const char* label) { return Find<QLabel>(label)->text(); }
    QPushButton* StartStopButton() { return Find<QPushButton>("Button4"); }
    QImage& Display() { return page().LiveDisplay().Image(); }

    // The readout thread reads the next slot on time, and the interface
    // thread takes what is waiting.
    void Tick() {
        // One 10 ms slot makes one readout, and processEvents lets the interface thread take it.
        clock.Advance(10 * ms);
        QCoreApplication::processEvents();
    }

    // The samples of the run going on, else of the program's current run.
    std::vector<SampleWords> Samples() {
        // During a run the curve lives in the run; after the end it is in state.run.curve.
        // TheRunsSamplesStayInPlaceUntilTheTimeAxisIsFull shows it is handed over without being
        // copied.
        return SamplesOf(page().Run().IsRunning() ? *page().Run().Curve() : *state.run.curve);
    }

    AppState state;
    SteppedTickClock clock;
    std::unique_ptr<PageHost> host;
    std::optional<RunEnding> lastEnding;
};

TEST_F(MeasurementRunTest, RunsThroughTheTickThreadUntilTheTimeAxisIsFull) {
    // Offsets 12, 0, 5, 0 and 250 against the fixed values 10, 20, 5, 255 and 0 give 0, 20, 0, 255
    // and 0 for every sample.
    state.run.calibration = {12, 0, 5, 0, 250};
    values = [](int) { return ProbeValues{10, 20, 5, 255, 0}; };
    // The loop below ticks until this spy sees the end. Its bound of 1000 ticks makes a run that
    // never ends fail instead of hang.
    QSignalSpy ended(&page(), &MeasurementPage::RunEnded);

    StartStopButton()->click();
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("S&top"));
    EXPECT_TRUE(state.run.inProgress);
    EXPECT_TRUE(page().Run().IsRunning());
    EXPECT_FALSE(Find<QPushButton>("Button6")->isEnabled());
    EXPECT_TRUE(port.IsOpen());
    // One second in 10 ms slots gives 100.
    EXPECT_EQ(page().Run().Settings().sampleLimit, 100u);

    for (int ticks = 0; ended.isEmpty() && ticks < 1000; ++ticks) {
        Tick();
    }
    ASSERT_EQ(ended.size(), 1);

    const std::vector<SampleWords> samples = Samples();
    // A sample limit of 100 yields 101 samples, numbered 0 to 100 in their last word.
    ASSERT_EQ(samples.size(), 101u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Below the offset is 0; 10 - 12 and 0 - 250 are not negative.
        EXPECT_EQ(samples[i], (SampleWords{0, 20, 0, 255, 0, std::uint16_t(i)})) << i;
    }
    EXPECT_EQ(readouts, 102); // one before the first tick, one per sample
    EXPECT_FALSE(page().Run().IsRunning());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(state.run.inProgress);
    EXPECT_FALSE(state.run.saved);
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(Find<QPushButton>("Button6")->isEnabled());
    // After the run the value labels go back to x and the time label to 0.
    for (const char* label : {"Label3", "Label4", "Label5", "Label6", "Label7"}) {
        EXPECT_EQ(Text(label), QStringLiteral("x")) << label;
    }
    EXPECT_EQ(Text("Label8"), QStringLiteral("0"));
    // A run that ends beeps once.
    EXPECT_EQ(rec.service.beeps, 1);
    EXPECT_TRUE(rec.service.shown.empty()) << "a run on time shows nothing";
    ASSERT_TRUE(lastEnding);
    EXPECT_EQ(lastEnding->samplesReadLate, 0u);
}

TEST_F(MeasurementRunTest, TheRunsSamplesStayInPlaceUntilTheTimeAxisIsFull) {
    QSignalSpy ended(&page(), &MeasurementPage::RunEnded);
    StartStopButton()->click();
    Tick();
    ASSERT_EQ(Samples().size(), 1u);
    // The address of the first sample during the run. After the end, state.run.curve must hold the
    // very same storage.
    const CurveSample* first = &(*page().Run().Curve())[0];
    for (int ticks = 0; ended.isEmpty() && ticks < 1000; ++ticks) {
        Tick();
    }
    ASSERT_EQ(ended.size(), 1);
    ASSERT_EQ(state.run.curve->size(), 101u);
    EXPECT_EQ(&(*state.run.curve)[0], first) << "a step during the run moved the samples";
}

TEST_F(MeasurementRunTest, ReadoutsNotYetShownWhenStopIsPressedAreDropped) {
    StartStopButton()->click();
    Tick();
    clock.Advance(30 * ms); // three readouts wait for the interface thread
    StartStopButton()->click();
    QCoreApplication::processEvents();
    // Readouts 0 and 1 plus the three waiting make 5. Only the one taken before Stop remains a
    // sample, and the time label resets to 0.
    EXPECT_EQ(Samples().size(), 1u);
    EXPECT_EQ(readouts, 5);
    EXPECT_EQ(Text("Label8"), QStringLiteral("0"));
}

// The interface thread is held up for 200 ms (20 slots) in the middle of a
// run: the readouts still happen on their slots, and once the interface
// thread is free again, the display and the curve take every one of them,
// in order.
TEST_F(MeasurementRunTest, ABlockedInterfaceThreadDoesNotMoveTheReadouts) {
    std::vector<std::int64_t> latchedAt;
    values = [this, &latchedAt](int k) {
        // Records the clock time of every readout, so the check below can see that each one kept
        // its slot.
        latchedAt.push_back(clock.Now());
        return ProbeValues{std::uint8_t(k), std::uint8_t(2 * k), 7, 8, 9};
    };
    StartStopButton()->click();
    // RadioButton1 shows channel A alone as a line, which the pixel check below follows.
    Find<QRadioButton>("RadioButton1")->click();
    Tick();
    Tick();
    ASSERT_EQ(Samples().size(), 2u);

    clock.Advance(200 * ms); // no event is handled meanwhile
    EXPECT_EQ(Samples().size(), 2u);
    // The time label still shows sample 1's time, 10 ms, because the interface thread took nothing
    // meanwhile.
    EXPECT_EQ(Text("Label8"), QStringLiteral("10"));
    // Readouts 0 to 22: the two ticks made readouts 0 to 2, and the 200 ms made twenty more.
    ASSERT_EQ(latchedAt.size(), 23u);
    for (std::size_t k = 1; k < latchedAt.size(); ++k) {
        // Readout k falls exactly on k × 10 ms although the interface thread was held up.
        EXPECT_EQ(latchedAt[k], std::int64_t(k) * 10 * ms) << "readout " << k;
    }

    QCoreApplication::processEvents();
    const std::vector<SampleWords> samples = Samples();
    // The 20 waiting readouts join the 2 samples, 22 in all. Sample i comes from readout i + 1.
    ASSERT_EQ(samples.size(), 22u);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto k = std::uint16_t(i + 1);
        EXPECT_EQ(samples[i], (SampleWords{k, std::uint16_t(2 * k), 7, 8, 9, std::uint16_t(i)}))
            << i;
    }
    // Sample 21's time is 210 ms and its A value is 22.
    EXPECT_EQ(Text("Label8"), QStringLiteral("210"));
    EXPECT_EQ(Text("Label3"), QStringLiteral("22"));
    // Channel A as one line through all the samples: column i at row 255 - (i + 1).
    for (int x = 0; x < 22; ++x) {
        EXPECT_EQ(Display().pixelColor(x, 255 - (x + 1)), black) << "column " << x;
    }
    Tick();
    EXPECT_EQ(Samples().size(), 23u);
    StartStopButton()->click();
    ASSERT_TRUE(lastEnding);
    EXPECT_EQ(lastEnding->samplesReadLate, 0u);
    EXPECT_TRUE(rec.service.shown.empty());
}

// The samples in a recovery file as they lie on the disk, while its run
// still holds it.
std::vector<SampleWords> SamplesOnDisk(const std::string& path) {
    // Each sample is six little-endian 16-bit words, 12 bytes, after the header. A partial sample
    // at the end of the file is skipped by the loop's bound.
    constexpr std::size_t sampleSize = 12;
    const std::string bytes = ReadWholeFile(path);
    std::vector<SampleWords> samples;
    for (std::size_t at = RecoveryHeader::size; at + sampleSize <= bytes.size(); at += sampleSize) {
        SampleWords sample{};
        for (std::size_t word = 0; word < sample.size(); ++word) {
            sample[word] =
                ReadUInt16LE(reinterpret_cast<const std::uint8_t*>(bytes.data() + at + 2 * word));
        }
        samples.push_back(sample);
    }
    return samples;
}

// The interface thread is held up for three seconds of a run: the recovery
// file still grows every second, with each readout as the curve takes it.
// Stop drops the readouts the interface thread had not yet taken, which the
// file had already kept: the ended run's file holds exactly the curve.
TEST_F(MeasurementRunTest, TheRecoveryFileGrowsEverySecondWhileTheInterfaceThreadIsHeldUp) {
    // A second clock drives the recovery writes. The file is then written only when the test moves
    // that clock, apart from the readout clock.
    SteppedTickClock recoveryClock;
    page().UseRecoveryClock(recoveryClock);
    std::filesystem::create_directory("data");
    const std::string file = "data/obnova0.per";
    // Ten seconds on the axis give 1000 slots, so three held-up seconds stay inside the run.
    state.session.doctor.timeAxisSeconds = 10;
    state.run.calibration = {3, 0, 0, 0, 150};
    // Sample i from readout i + 1 (the first readout only brings the lines
    // to rest), less the calibration, where below 0 counts as 0.
    const auto sampleAt = [](std::size_t i) {
        // For sample 0, v is 1: A is 0 below its offset of 3, and E, at 5, is 0 below its offset
        // of 150.
        const auto v = std::uint16_t((i + 1) % 200);
        return SampleWords{std::uint16_t(v < 3 ? 0 : v - 3),
                           std::uint16_t(v + 1),
                           std::uint16_t(v + 2),
                           std::uint16_t(v + 3),
                           std::uint16_t(v + 4 < 150 ? 0 : v + 4 - 150),
                           std::uint16_t(i)};
    };
    const auto expectFirstSamples = [&](const std::vector<SampleWords>& samples,
                                        std::size_t count) {
        ASSERT_EQ(samples.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(samples[i], sampleAt(i)) << "sample " << i;
        }
    };

    StartStopButton()->click();
    EXPECT_EQ(page().Run().RecoveryFilePath(), file);
    Tick();
    Tick();
    ASSERT_EQ(Samples().size(), 2u);
    EXPECT_TRUE(SamplesOnDisk(file).empty()) << "the first second has not passed";

    for (std::size_t second = 1; second <= 3; ++second) {
        SCOPED_TRACE(second);
        clock.Advance(1000 * ms); // no event is handled meanwhile
        recoveryClock.Advance(1000 * ms);
        // Each second adds 100 readouts, and all reach the disk: 102, 202 and 302 samples, while
        // the curve still holds 2.
        expectFirstSamples(SamplesOnDisk(file), 2 + 100 * second);
        EXPECT_EQ(Samples().size(), 2u);
    }

    QCoreApplication::processEvents();
    // Once events run, the curve takes all 302.
    expectFirstSamples(Samples(), 302);
    clock.Advance(30 * ms);
    recoveryClock.Advance(1000 * ms);
    // Three more readouts, 305 in all, reach the file but not the curve.
    expectFirstSamples(SamplesOnDisk(file), 305);

    StartStopButton()->click();
    const std::vector<SampleWords> curve = Samples();
    // Stop drops those three, and the file is cut back to the 302 samples of the curve.
    expectFirstSamples(curve, 302);
    EXPECT_EQ(SamplesOnDisk(file), curve);
    const auto recovered = RecoveryFile::Read(file);
    ASSERT_TRUE(recovered) << "the ended run no longer holds its file";
    EXPECT_EQ(SamplesOf(*recovered->curve), curve);
    // The recording time in the file's header is the ended run's own.
    EXPECT_EQ(recovered->header.recorded, state.run.curve->recorded);
}

// A close that asks nothing (the system ends the program) keeps every
// readout made, also those the interface thread had not taken up yet, and
// shows no message even where the run reached its end meanwhile.
TEST_F(MeasurementRunTest, AQuietCloseKeepsEveryReadoutMadeInTheRunAndItsFile) {
    struct Case {
        const char* name;
        int timeAxisSeconds;
        std::int64_t heldUp;
        std::size_t kept;
    };
    // First case: a 10 s axis held up for 500 ms gives 2 + 50 samples. Second case: a 1 s axis
    // held up for 3 s would make 302 readouts, but the run keeps only its 101 samples.
    const Case cases[] = {
        {"in the middle of the run", 10, 500 * ms, 2 + 50},
        {"past the run's last sample", 1, 3000 * ms, 101},
    };
    std::filesystem::create_directory("data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedTickClock recoveryClock;
        page().UseRecoveryClock(recoveryClock);
        rec.service.shown.clear();
        state.session.doctor.timeAxisSeconds = c.timeAxisSeconds;
        StartStopButton()->click();
        Tick();
        Tick();
        clock.Advance(c.heldUp); // no event is handled meanwhile
        ASSERT_EQ(Samples().size(), 2u);

        // Ends the run as a shutdown would: no question, no message and no readout dropped.
        page().EndRunWithoutMessages();

        EXPECT_FALSE(state.run.inProgress);
        const std::vector<SampleWords> curve = Samples();
        ASSERT_EQ(curve.size(), c.kept);
        for (std::size_t i = 0; i < curve.size(); ++i) {
            // The samples are numbered from 0 without gaps, so nothing between two kept readouts
            // was lost.
            ASSERT_EQ(curve[i][5], i);
        }
        EXPECT_EQ(SamplesOnDisk(state.run.recoveryFile), curve);
        EXPECT_TRUE(rec.service.shown.empty());
    }
}

// The machine holds the readout thread back (the clock jumps on while it
// cannot run): readouts more than 2 ms after their slot are counted, still
// stored, and the end of the run says how many there were.
TEST_F(MeasurementRunTest, ReadoutsHeldBackMoreThanTwoMillisecondsAreCountedAndReported) {
    struct Case {
        const char* name;
        std::int64_t heldBack; // from the start of the run
        std::uint32_t late;
    };
    // Slots fall at 10, 20 and 30 ms. A 12 ms jump reads slot 10 at 12, exactly 2 ms late. 31 ms
    // reads slots 10, 20 and 30 with 21, 11 and 1 ms of delay, so two are late; 35 ms makes all
    // three at least 5 ms late.
    const Case cases[] = {
        {"2 ms late is still on time", 12 * ms, 0},
        {"just over 2 ms", 12 * ms + 1, 1},
        {"three slots, the last 1 ms late", 31 * ms, 2},
        {"three slots, all late", 35 * ms, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec.service.shown.clear();
        StartStopButton()->click();
        // The slots the jump passes are read together once the readout thread runs again, each
        // after its own slot.
        clock.Jump(c.heldBack);
        Tick();
        StartStopButton()->click();
        ASSERT_TRUE(lastEnding);
        EXPECT_EQ(lastEnding->samplesReadLate, c.late);
        // The jump covers heldBack / 10 ms slots and the tick one more: 12 ms gives 2 samples and
        // 31 ms gives 4.
        EXPECT_EQ(Samples().size(), std::size_t(c.heldBack / (10 * ms) + 1));
        // A run without late readouts shows nothing.
        if (c.late == 0) {
            EXPECT_TRUE(rec.service.shown.empty());
            continue;
        }
        EXPECT_EQ(rec.service.shown,
                  (std::vector<Message>{{QStringLiteral("Počet vzorků přečtených pozdě: %1. "
                                                        "Časování měření bylo narušeno, měření "
                                                        "raději opakujte.")
                                             .arg(c.late),
                                         QStringLiteral("Upozornění"), MessageIcon::Warning}}));
    }
}

// A readout that throws ends the run after the samples read before it; the
// exception reaches the program-wide handler as coming from the window that
// the sampling steps belong to.
TEST_F(MeasurementRunTest, AFailingReadoutEndsTheRunAndReachesTheHandler) {
    // The handler reports the sender's object name, so the host is given the name it expects.
    host->setObjectName(QStringLiteral("Form1"));
    std::vector<std::pair<QString, std::string>> handled;
    // Catches exceptions that escape event handling. It is removed again before the checks, so
    // later tests use the default handler.
    SetEscapedExceptionHandler([&handled](QObject* sender, const std::exception* exception) {
        handled.push_back({sender->objectName(), ExceptionClassName(*exception)});
    });
    values = [](int k) {
        // Readout 3 is the second after the first tick, so readouts 1 and 2 give the two samples
        // kept.
        if (k == 3) {
            throw EReadError();
        }
        return ProbeValues{};
    };
    QSignalSpy ended(&page(), &MeasurementPage::RunEnded);
    StartStopButton()->click();
    Tick();
    clock.Advance(50 * ms); // readout 3 fails; none is made after it
    QCoreApplication::processEvents();
    SetEscapedExceptionHandler({});

    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].first, QStringLiteral("Form1"));
    EXPECT_EQ(handled[0].second, "EReadError");
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(Samples().size(), 2u);
    // Readouts 0 to 3, the failing one counted; none comes after it.
    EXPECT_EQ(readouts, 4);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(state.run.inProgress);
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));
    // A failing end beeps like any other end.
    EXPECT_EQ(rec.service.beeps, 1);
}

TEST_F(MeasurementRunTest, LabelsShowEachSampleAndItsTime) {
    StartStopButton()->click();
    for (int i = 0; i < 4; ++i) {
        Tick();
        const int v = i + 1; // readout 0 came before the first tick
        // After tick i + 1 the page shows sample i: its time, i × 10 ms, and its values from
        // readout i + 1.
        EXPECT_EQ(Text("Label8"), QString::number(i * 10));
        EXPECT_EQ(Text("Label3"), QString::number(v));
        EXPECT_EQ(Text("Label7"), QString::number(v + 4));
    }
    EXPECT_EQ(Samples().size(), 4u);
    StartStopButton()->click();
}

// Start and Stop with no tick between still end a run: an empty curve, the end signal and a beep.
TEST_F(MeasurementRunTest, StopBeforeTheFirstTickEndsWithAnEmptyCurve) {
    QSignalSpy ended(&page(), &MeasurementPage::RunEnded);
    StartStopButton()->click();
    StartStopButton()->click();
    ASSERT_TRUE(state.run.curve);
    EXPECT_TRUE(state.run.curve->empty());
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(rec.service.beeps, 1);
    EXPECT_FALSE(state.run.inProgress);
    EXPECT_FALSE(state.run.saved);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));
}

TEST_F(MeasurementRunTest, RunEndedComesAfterEveryOtherEndStepAndBeforeTheBeep) {
    state.session.patientLoaded = true;
    QSignalSpy saveButtons(&page(), &MeasurementPage::SaveButtonsEnabled);
    bool checked = false;
    // Runs when RunEnded comes and checks that port, flags, time label and save button are already
    // in their end state, and that the beep has not yet sounded.
    QObject::connect(&page(), &MeasurementPage::RunEnded, host.get(), [&] {
        checked = true;
        EXPECT_EQ(rec.service.beeps, 0);
        EXPECT_FALSE(state.run.inProgress);
        EXPECT_FALSE(state.run.saved);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(Text("Label8"), QStringLiteral("0"));
        EXPECT_TRUE(Find<QPushButton>("Button16")->isEnabled());
    });
    StartStopButton()->click();
    EXPECT_FALSE(Find<QPushButton>("Button16")->isEnabled());
    Tick();
    StartStopButton()->click();
    EXPECT_TRUE(checked);
    // SaveButtonsEnabled comes twice: false at the start, true at the end with a patient open.
    ASSERT_EQ(saveButtons.size(), 2);
    EXPECT_FALSE(saveButtons[0][0].toBool());
    EXPECT_TRUE(saveButtons[1][0].toBool());
}

TEST_F(MeasurementRunTest, WithoutAPatientTheSaveButtonStaysDisabled) {
    // With no patient, the start disables saving and the end does not enable it again, so there is
    // one emission, false.
    QSignalSpy saveButtons(&page(), &MeasurementPage::SaveButtonsEnabled);
    StartStopButton()->click();
    StartStopButton()->click();
    EXPECT_FALSE(Find<QPushButton>("Button16")->isEnabled());
    EXPECT_EQ(Find<QPushButton>("Button16")->text(), QStringLiteral("&Uložit měření"));
    ASSERT_EQ(saveButtons.size(), 1);
    EXPECT_FALSE(saveButtons[0][0].toBool());
}

TEST_F(MeasurementRunTest, EnterPressesTheFocusedButtonElseStart) {
    state.session.patientLoaded = true;
    StartStopButton()->click();
    StartStopButton()->click(); // "&Uložit měření" is enabled now
    QSignalSpy saveRequested(&page(), &MeasurementPage::SaveMeasurementRequested);
    bool settingsShown = false;
    // The timer fires while the settings dialog that Button6 opens is up. It checks that the
    // dialog is visible and closes it, letting the key press return.
    QTimer::singleShot(0, host.get(), [&] {
        auto* dialog = host->findChild<ProbeSettingsDialog*>();
        settingsShown = dialog->isVisible();
        dialog->close();
    });

    // Return on the focused save button presses that button, not the default start button.
    QTest::keyClick(Find<QPushButton>("Button16"), Qt::Key_Return);
    EXPECT_EQ(saveRequested.size(), 1);
    QTest::keyClick(Find<QPushButton>("Button6"), Qt::Key_Return);
    EXPECT_TRUE(settingsShown);
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));

    // Anywhere else on the page Enter starts and stops a run.
    QTest::keyClick(Find<QRadioButton>("RadioButton2"), Qt::Key_Return);
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("S&top"));
    // Key_Enter, the keypad key, acts like Return.
    QTest::keyClick(Find<QRadioButton>("RadioButton2"), Qt::Key_Enter);
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));
    EXPECT_EQ(saveRequested.size(), 1);
}

TEST_F(MeasurementRunTest, NoUsablePortShowsErrorSixAndChangesNothing) {
    ScriptedModemLines refusing;
    refusing.opensSucceed = false;
    ProbePort refusingPort(refusing);
    struct Case {
        const char* name;
        std::string_view portName;
        ProbePort* port;
        QString detail;
    };
    // The first case has no port name and uses the fixture's port. The second names COM2 on a port
    // whose open fails, which gives the busy cause.
    const Case cases[] = {
        {"no port chosen", PortSetting::noPort, &port,
         QStringLiteral("Není nastaven žádný port: v nastavení sondy vyberte port, na kterém je "
                        "sonda připojena.")},
        {"port cannot be opened", "COM2", &refusingPort,
         QStringLiteral("Port COM2 (/dev/scripted): port používá jiný program. Ukončete ho a "
                        "zkuste to znovu. [EBUSY]")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page().AttachProbe(*c.port, false);
        state.run.portName.Set(c.portName);
        // A curve from before the start, which a refused start must leave in place.
        state.run.curve = std::make_unique<PressureCurve>();
        state.run.curve->Append(0, 1, 2, 3, 4, 5);
        rec.service.shown.clear();
        // Focus on Start first, so the move to the settings button is the page's doing.
        StartStopButton()->setFocus();
        StartStopButton()->click();
        ASSERT_EQ(rec.service.shown.size(), 1u);
        EXPECT_EQ(host->focusWidget(), Find<QPushButton>("Button6")) << "focus on the settings";
        EXPECT_EQ(
            rec.service.shown[0].text,
            QStringLiteral("Připojení na tomto portu není možné. Zkuste nastavit jiný port."));
        EXPECT_EQ(rec.service.shown[0].detail, c.detail);
        EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));
        EXPECT_FALSE(state.run.inProgress);
        EXPECT_FALSE(page().Run().IsRunning());
        EXPECT_FALSE(state.run.curve->empty());
        EXPECT_TRUE(Find<QPushButton>("Button6")->isEnabled());
        // No readout was made.
        EXPECT_EQ(readouts, 0);
    }
}

// The port error that both port tests expect as the message text, with the cause as its detail.
const QString portError =
    QStringLiteral("Připojení na tomto portu není možné. Zkuste nastavit jiný port.");

// Any modem line that cannot be switched or read, from the open's check to
// a readout late in the run, ends the run with the port error naming the
// cause. The samples read before it are the run, offered for saving; none
// is made up from the failed readout. Every readout here reads all inputs
// on, so a made-up sample would not be 255 everywhere. Readout 0 is the one
// before the first tick, readout k + 1 that of slot k; each makes 38 line
// switches and 40 status reads.
TEST_F(MeasurementRunTest, AFailedLineEndsTheRunWithThePortErrorAndKeepsTheSamplesBefore) {
    struct Case {
        const char* name;
        ScriptedModemLines::Failing failing;
        bool startRefused;
        std::size_t samplesKept;
        PortFault fault;
    };
    // The three counts are of open checks, line switches and status reads, as the case names read
    // them. At 38 switches and 40 reads a readout, switch 39 is the first of readout 1. 4 × 38 +
    // 20 is switch 20 of readout 4, slot 3, so samples 0 to 2 stay. 6 × 40 + 40 is the last read
    // of readout 6, slot 5, so 5 samples stay.
    const Case cases[] = {
        {"the open's check of the lines", {1, 0, 0}, true, 0, PortFault::NoModemLines},
        {"a switch in the readout before the first tick",
         {0, 5, 0},
         true,
         0,
         PortFault::LineFailed},
        {"a status read in the readout before the first tick",
         {0, 0, 40},
         true,
         0,
         PortFault::LineFailed},
        {"a switch in the first readout of the run",
         {0, 38 + 1, 0},
         false,
         0,
         PortFault::LineFailed},
        {"a status read in the first readout of the run",
         {0, 0, 40 + 7},
         false,
         0,
         PortFault::LineFailed},
        {"a switch in the readout of slot 3", {0, 4 * 38 + 20, 0}, false, 3, PortFault::LineFailed},
        {"a status read in the readout of slot 5",
         {0, 0, 6 * 40 + 40},
         false,
         5,
         PortFault::LineFailed},
    };
    state.session.patientLoaded = true;
    state.session.doctor.timeAxisSeconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedModemLines lines;
        lines.script = [](bool, int, int) { return 0x70u; };
        lines.failing = c.failing;
        ProbePort failingPort(lines);
        page().AttachProbe(failingPort, false);
        state.run.curve = std::make_unique<PressureCurve>();
        state.run.curve->Append(0, 1, 2, 3, 4, 5);
        // Marked saved, so a refused start, which keeps this, can be told from an ended run, which
        // clears it.
        state.run.saved = true;
        rec.service.shown.clear();
        rec.service.beeps = 0;
        QSignalSpy ended(&page(), &MeasurementPage::RunEnded);

        // The cause is also written to standard error, captured here to compare word for word.
        testing::internal::CaptureStderr();
        StartStopButton()->click();
        // At most 20 ticks, stopping once the run is over. Every failing case fails within them.
        for (int ticks = 0; state.run.inProgress && ticks < 20; ++ticks) {
            Tick();
        }
        const std::string standardError = testing::internal::GetCapturedStderr();

        const QString cause =
            c.fault == PortFault::NoModemLines
                ? QStringLiteral("Port COM1 (/dev/scripted): zařízení není sériový port s "
                                 "modemovými linkami (například pseudoterminál); sondu na něm "
                                 "číst nelze. [ENOTTY]")
                : QStringLiteral("Port COM1 (/dev/scripted): port přestal odpovídat na ovládání "
                                 "modemových linek (adaptér odpojen nebo vadný). [EIO]");
        ASSERT_EQ(rec.service.shown.size(), 1u);
        EXPECT_EQ(rec.service.shown[0].text, portError);
        EXPECT_EQ(rec.service.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(rec.service.shown[0].detail, cause);
        EXPECT_EQ(standardError, "vaskolin: " + cause.toStdString() + "\n");
        EXPECT_FALSE(failingPort.IsOpen());
        EXPECT_FALSE(state.run.inProgress);
        EXPECT_FALSE(page().Run().IsRunning());
        EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));
        EXPECT_TRUE(Find<QPushButton>("Button6")->isEnabled());
        // A start refused before the first tick ends no run: no end signal, no beep, and the old
        // curve still saved.
        if (c.startRefused) {
            // As if the port could not be opened: the previous curve stays.
            EXPECT_EQ(ended.size(), 0);
            EXPECT_EQ(rec.service.beeps, 0);
            EXPECT_EQ(Samples(), (std::vector<SampleWords>{{1, 2, 3, 4, 5, 0}}));
            EXPECT_TRUE(state.run.saved);
            continue;
        }
        EXPECT_EQ(ended.size(), 1);
        EXPECT_EQ(rec.service.beeps, 1);
        EXPECT_FALSE(state.run.saved);
        EXPECT_TRUE(Find<QPushButton>("Button16")->isEnabled());
        const std::vector<SampleWords> samples = Samples();
        ASSERT_EQ(samples.size(), c.samplesKept);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            EXPECT_EQ(samples[i], (SampleWords{255, 255, 255, 255, 255, std::uint16_t(i)})) << i;
        }
    }
    page().AttachProbe(port, true);
}

// A pseudo-terminal in the place of the serial device, which used to give
// a run of flat zeros, is refused at the start with the cause.
TEST_F(MeasurementRunTest, APseudoTerminalAsThePortIsRefusedAtTheStart) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    // The pseudo-terminal's slave side is opened as the probe's device.
    TtyModemLines lines({pty.slavePath, "", "", ""});
    ProbePort ptyPort(lines);
    page().AttachProbe(ptyPort, false);
    QSignalSpy ended(&page(), &MeasurementPage::RunEnded);
    testing::internal::CaptureStderr();
    StartStopButton()->click();
    const std::string standardError = testing::internal::GetCapturedStderr();

    ASSERT_EQ(rec.service.shown.size(), 1u);
    EXPECT_EQ(rec.service.shown[0].text, portError);
    const QString cause =
        QStringLiteral("Port COM1 (%1): zařízení není sériový port s modemovými linkami (například "
                       "pseudoterminál); sondu na něm číst nelze. [ENOTTY]")
            .arg(QString::fromStdString(pty.slavePath));
    EXPECT_EQ(rec.service.shown[0].detail, cause);
    EXPECT_EQ(standardError, "vaskolin: " + cause.toStdString() + "\n");
    EXPECT_FALSE(state.run.inProgress);
    EXPECT_FALSE(ptyPort.IsOpen());
    EXPECT_EQ(ended.size(), 0);
    EXPECT_EQ(StartStopButton()->text(), QStringLiteral("&Start"));
    // The fixture's port is attached again before the local port goes out of scope.
    page().AttachProbe(port, true);
}

TEST_F(MeasurementRunTest, ANewRunDropsTheUnsavedCurveWithoutAsking) {
    StartStopButton()->click();
    Tick();
    StartStopButton()->click();
    ASSERT_EQ(Samples().size(), 1u);
    StartStopButton()->click();
    // A start after an ended, unsaved run drops its curve at once. state.run.curve is null while
    // the new run holds its own, empty one.
    EXPECT_EQ(state.run.curve, nullptr);
    EXPECT_TRUE(Samples().empty());
    StartStopButton()->click();
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(MeasurementRunTest, TheDisplayWrapsAfterSample600) {
    // Seven seconds give 700 slots, so 601 ticks stay inside the run.
    state.session.doctor.timeAxisSeconds = 7;
    // Every channel at 110 lies on row 145.
    values = [](int) { return ProbeValues{110, 110, 110, 110, 110}; };
    StartStopButton()->click();
    Find<QRadioButton>("RadioButton1")->click();
    for (int i = 0; i < 600; ++i) {
        Tick();
    }
    // Samples 0 to 599 lie on row 255 - 110, columns 0 to 599.
    EXPECT_EQ(Display().pixelColor(599, 145), black);
    Tick(); // sample 600: column 600, off the display; then the page wraps
    EXPECT_EQ(Display().pixelColor(599, 145), white);
    // Column 580 is a grid column and turns silver on the fresh page.
    EXPECT_EQ(Display().pixelColor(580, 145), silver);
    Tick(); // sample 601: column 1 of page 2, a line of its own
    EXPECT_EQ(Display().pixelColor(1, 145), black);
    // The new page's column 0 is a grid column, and column 2 is not yet drawn.
    EXPECT_EQ(Display().pixelColor(0, 145), silver);
    EXPECT_EQ(Display().pixelColor(2, 145), white);
    EXPECT_EQ(Samples().back()[5], 601);
    StartStopButton()->click();
}

TEST_F(MeasurementRunTest, ChannelChoiceSwitchesBetweenDotsAndALineWithoutJoining) {
    // Sample i (readout i + 1): A = 10 + i; B falls by 40 a sample except
    // at sample 2; C, D and E are 0.
    values = [](int k) {
        const int i = k - 1;
        const int b = i == 2 ? 30 : 200 - 40 * i;
        return ProbeValues{std::uint8_t(10 + i), std::uint8_t(b), 0, 0, 0};
    };
    const auto row = [](int value) { return 255 - value; };
    StartStopButton()->click();
    // RadioButton2 shows channel B alone as a line.
    Find<QRadioButton>("RadioButton2")->click();
    Tick();
    Tick(); // samples 0 and 1: B as a line
    EXPECT_EQ(Display().pixelColor(0, row(200)), black);
    EXPECT_EQ(Display().pixelColor(1, row(160)), black);
    EXPECT_EQ(Display().pixelColor(1, row(11)), white) << "A is not drawn";

    // RadioButton6, all channels, draws dots instead of a line.
    Find<QRadioButton>("RadioButton6")->click();
    Tick(); // sample 2: all five as dots
    // Sample 2's values: A 12, B 30, and 0 for C, D and E.
    for (const int value : {12, 30, 0}) {
        EXPECT_EQ(Display().pixelColor(2, row(value)), black) << value;
    }

    Find<QRadioButton>("RadioButton2")->click();
    Tick(); // sample 3: the B line starts afresh
    EXPECT_EQ(Display().pixelColor(3, row(80)), black);
    // A stroke from sample 1's point (1, 95) to (3, 175) would cross
    // column 2 at row 135.
    for (int r = row(160) + 1; r < row(80); ++r) {
        if (r != row(30)) {
            EXPECT_NE(Display().pixelColor(2, r), black) << "row " << r;
        }
    }
    EXPECT_EQ(Display().pixelColor(2, row(30)), black) << "earlier dots stay";
    EXPECT_EQ(Display().pixelColor(1, row(160)), black) << "the earlier line stays";

    Find<QRadioButton>("RadioButton6")->click();
    Tick(); // sample 4: dots again
    EXPECT_EQ(Display().pixelColor(4, row(14)), black);
    EXPECT_EQ(Display().pixelColor(4, row(40)), black);
    EXPECT_EQ(Display().pixelColor(4, row(0)), black);
    StartStopButton()->click();
}

TEST_F(MeasurementRunTest, ExtremeValuesLandOnTheTopAndBottomRows) {
    // A channel's value v lies on row 255 - v, so 255 lands on row 0 and 0 on row 255.
    values = [](int) { return ProbeValues{255, 0, 255, 0, 255}; };
    StartStopButton()->click();
    Tick();
    Tick();
    EXPECT_EQ(Display().pixelColor(1, 0), black);
    EXPECT_EQ(Display().pixelColor(1, 255), black);
    EXPECT_EQ(Display().pixelColor(1, 1), white);
    StartStopButton()->click();
    // The picture stays after the run.
    EXPECT_EQ(Display().pixelColor(1, 0), black);
}

TEST_F(MeasurementRunTest, ClearingLeavesTheSilverGridAndTheScreenShowsTheImage) {
    // Filled black, so the check shows that starting a run clears the display.
    Display().fill(Qt::black);
    StartStopButton()->click(); // a run starts on a cleared display
    // A row and a column that no grid line of the other direction crosses.
    for (int x = 0; x < 600; ++x) {
        // Vertical grid lines every 20 columns from 0 to 580; the display is 600 wide.
        EXPECT_EQ(Display().pixelColor(x, 250), x % 20 == 0 && x <= 580 ? silver : white)
            << "column " << x;
    }
    for (int y = 0; y < 256; ++y) {
        // Horizontal grid lines every 20 rows up from the bottom row, 255, 235 and so on, ending
        // at 15.
        EXPECT_EQ(Display().pixelColor(590, y), (255 - y) % 20 == 0 && y >= 15 ? silver : white)
            << "row " << y;
    }
    EXPECT_EQ(Display().pixelColor(0, 255), silver);
    EXPECT_EQ(Display().pixelColor(580, 15), silver);

    Tick();
    Tick();
    StartStopButton()->click();
    // A grab of the widget, in the image's format, must equal the image, so the screen shows the
    // image as it is.
    const QImage shown = page().LiveDisplay().grab().toImage().convertToFormat(Display().format());
    EXPECT_EQ(shown, Display());
}

TEST_F(MeasurementRunTest, TheDemonstrationSaysInRedThatTheProbeIsSimulated) {
    auto* notice = Find<QLabel>("SimulatedProbeLabel");
    EXPECT_FALSE(notice->isHidden());
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Simulovaná sonda")));
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Attached as a real probe, the notice hides.
    page().AttachProbe(port, false);
    EXPECT_TRUE(notice->isHidden());
}

TEST_F(MeasurementRunTest, ThePageShowsItsControlsAtRest) {
    const std::pair<const char*, const char*> captions[] = {
        {"Label3", "x"},     {"Label7", "x"},           {"Label8", "0"},
        {"Label21", "ms"},   {"Label22", "zobrazit :"}, {"Label23", "kalibrace:"},
        {"Label26", "A: 0"}, {"Label30", "E: 0"},       {"Label46", "255"},
        {"Label47", "0"}};
    for (const auto& [name, caption] : captions) {
        EXPECT_EQ(Text(name), QString::fromUtf8(caption)) << name;
    }
    // The start button's size and default state at rest, with no run going.
    EXPECT_EQ(StartStopButton()->size(), QSize(113, 49));
    EXPECT_TRUE(StartStopButton()->isDefault());
    EXPECT_EQ(Find<QPushButton>("Button6")->text(), QStringLiteral("&Nastavení"));
    EXPECT_FALSE(Find<QPushButton>("Button16")->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>("RadioButton6")->isChecked());
    EXPECT_EQ(Find<QRadioButton>("RadioButton6")->text(), QStringLiteral("vše"));
    EXPECT_EQ(Find<QRadioButton>("RadioButton3")->text(), QStringLiteral("C:"));
    EXPECT_EQ(page().LiveDisplay().geometry(), QRect(20, 2, 600, 256));
}

TEST_F(MeasurementRunTest, EnteringThePageShowsTheCalibrationInUse) {
    state.run.calibration = {12, 0, 255, 7, 30};
    // ShowCalibration writes the current calibration into the five labels, one channel each.
    page().ShowCalibration();
    const std::pair<const char*, const char*> expected[] = {{"Label26", "A: 12"},
                                                            {"Label27", "B: 0"},
                                                            {"Label28", "C: 255"},
                                                            {"Label29", "D: 7"},
                                                            {"Label30", "E: 30"}};
    for (const auto& [name, caption] : expected) {
        EXPECT_EQ(Text(name), QString::fromLatin1(caption)) << name;
    }
}

} // namespace

// A run during which the doctor presses marker keys, logged in as doctor 0
// who gave key 5 a label of his own, with patient 3 open.
class MarkedRunTest : public MeasurementRunTest {
protected:
    void SetUp() override {
        MeasurementRunTest::SetUp();
        // The folder of doctor 0's patient 3, where the stored run's marker file 0.zna is later
        // found.
        std::filesystem::create_directories("data/0/3");
        state.session.loggedIn = true;
        state.session.doctor.login.Set("novak");
        state.session.doctor.directory.Set("0");
        state.session.patient.dirNumber.Set("3");
        state.session.patientLoaded = true;
        state.session.doctor.timeAxisSeconds = 10;
        // labels[4] is key 5's label, as key 7's is index 6 in
        // KeyLabelsSetInTheListServeTheNextRun.
        MarkerKeyLabels::Labels labels = MarkerKeyLabels::Defaults();
        labels[4] = QStringLiteral("otočení");
        ASSERT_TRUE(MarkerKeyLabels::Write(state.session.doctor, labels).Succeeded());
    }

    // Presses the key where the focus is during a run: on the start / stop
    // button.
    void Press(Qt::Key key) { QTest::keyClick(StartStopButton(), key); }

    // Whether the display's column x shows a marker.
    bool MarkerDrawnAt(int x) {
        // Scans the whole column for the marker colour, at any height.
        for (int y = 0; y < Display().height(); ++y) {
            if (Display().pixelColor(x, y) == LiveTrace::markerColour) {
                return true;
            }
        }
        return false;
    }

    std::string MarkersBesideRecoveryFile() {
        // The marker file lies beside the run's recovery file, under a path MarkerFile derives
        // from it.
        return MarkerFile::PathBeside(page().Run().RecoveryFilePath());
    }
};

TEST_F(MarkedRunTest, KeysMarkTheSampleReadLastAndTheMarkersAreStoredWithTheRun) {
    StartStopButton()->click();
    Tick();
    Tick();
    Tick(); // samples 0 to 2 shown
    // Key 1's label is klid. It marks sample 2, the last one read and shown.
    Press(Qt::Key_1);
    EXPECT_TRUE(MarkerDrawnAt(2)) << "drawn at once";
    clock.Advance(20 * ms); // samples 3 and 4 read, not yet shown
    // The space bar marks too, with its own label. The marker goes on sample 4, the last read, but
    // is drawn only when that sample is shown.
    Press(Qt::Key_Space);
    EXPECT_TRUE(page().Run().IsRunning()) << "the space bar does not press the focused button";
    EXPECT_FALSE(MarkerDrawnAt(4));
    Tick();
    EXPECT_TRUE(MarkerDrawnAt(4));
    Press(Qt::Key_9); // no label: no marker
    // The focus on a control of the window outside the page, as the tabs.
    auto* tabs = new QPushButton(host.get());
    QTest::keyClick(tabs, Qt::Key_5);
    // Keys typed into another window are not the run's.
    QWidget otherWindow;
    QTest::keyClick(&otherWindow, Qt::Key_1);
    // A key with Control held does not mark.
    QTest::keyClick(StartStopButton(), Qt::Key_3, Qt::ControlModifier);

    const EventMarkers marked = {
        {2, QStringLiteral("klid")}, {4, QStringLiteral("značka")}, {5, QStringLiteral("otočení")}};
    EXPECT_EQ(state.run.markers, marked);
    // Read back from disk while the run still goes on.
    const Result<EventMarkers> kept = MarkerFile::Read(MarkersBesideRecoveryFile(), 10);
    ASSERT_TRUE(kept.HasValue());
    EXPECT_EQ(kept.Value(), marked) << "kept for recovery as they are dropped";

    StartStopButton()->click();
    EXPECT_FALSE(page().Run().IsRunning());
    EXPECT_EQ(state.run.markers, marked);
    Press(Qt::Key_2);
    EXPECT_EQ(state.run.markers, marked) << "no marker without a run";

    const Result<FixedText<9>> stored =
        MeasurementStore(state.session, state.run).StoreCurrentMeasurement(QStringLiteral("x"));
    ASSERT_TRUE(stored.HasValue());
    // Storing writes the markers next to the stored run as 0.zna, byte for byte what MarkerFile
    // makes of them.
    EXPECT_EQ(ReadWholeFile("data/0/3/0.zna"), *MarkerFile::Bytes(marked));
    MeasurementStore store(state.session, state.run);
    PressureCurve loaded;
    // Loading the stored run and reading its markers must give back the same ones.
    ASSERT_TRUE(store.LoadMeasurement(loaded, 0).HasValue());
    const Result<EventMarkers> reloaded =
        store.ReadMarkers(store.ReadRecord(0).Value(), loaded.size());
    ASSERT_TRUE(reloaded.HasValue());
    EXPECT_EQ(reloaded.Value(), marked);
    EXPECT_TRUE(rec.service.shown.empty());
}

// What was marked during the run goes out with the stored run: as EDF+
// annotations, read back by EDFlib's reader, as the CSV's marker column
// and as the rows of its phase figures.
TEST_F(MarkedRunTest, TheMarkersOfAStoredRunGoOutInItsExports) {
    StartStopButton()->click();
    // 300 ticks on a 10 s axis give samples 0 to 299. Key 1 is pressed after sample 49 and key 2
    // after sample 149.
    for (int sample = 0; sample < 300; ++sample) {
        Tick();
        if (sample == 49) {
            Press(Qt::Key_1);
        } else if (sample == 149) {
            Press(Qt::Key_2);
        }
    }
    StartStopButton()->click();
    ASSERT_EQ(state.run.markers, (EventMarkers{{49, "klid"}, {149, QStringLiteral("stah")}}));
    ASSERT_TRUE(MeasurementStore(state.session, state.run)
                    .StoreCurrentMeasurement(QStringLiteral("x"))
                    .HasValue());

    // Read back from the store as number 0, the way an export reads it.
    const Result<ExportedMeasurement> stored = ReadForExport(state.session, state.run, 0);
    ASSERT_TRUE(stored.HasValue());
    const std::size_t samples = stored.Value().curve->size();
    ASSERT_GT(samples, 150u);
    ASSERT_EQ(WriteEdf("run.edf", stored.Value()), ExportResult::Written);
    const auto annotations = EdfAnnotationsOf("run.edf");
    ASSERT_TRUE(annotations);
    // EDF+ times count EDFLIB_TIME_DIMENSION units a second, and a sample is 10 ms, a hundredth.
    // The value called none marks an annotation without a duration.
    constexpr long long hundredth = EDFLIB_TIME_DIMENSION / 100;
    constexpr long long none = -EDFLIB_TIME_DIMENSION;
    // The notes x at 0, each marker at its sample, and each phase from its marker to the next
    // marker or the end. So klid lasts 100 hundredths and stah lasts samples - 149.
    EXPECT_EQ(*annotations,
              (std::vector<EdfAnnotation>{
                  {0, none, "x"},
                  {49 * hundredth, none, "klid"},
                  {49 * hundredth, 100 * hundredth, "fáze: klid"},
                  {149 * hundredth, none, "stah"},
                  {149 * hundredth, (long long)(samples - 149) * hundredth, "fáze: stah"}}));

    ASSERT_EQ(WriteCsvAndPhases("run.csv", stored.Value()), ExportResult::Written);
    std::vector<std::string> marked;
    std::istringstream run(ReadWholeFile("run.csv"));
    // Keeps the first and last columns of each line whose marker column is not empty, the header
    // included.
    for (std::string line; std::getline(run, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.ends_with(",")) {
            marked.push_back(line.substr(0, line.find(',')) + " " +
                             line.substr(line.rfind(',') + 1));
        }
    }
    // Sample 49 is at 490 ms and sample 149 at 1490 ms.
    EXPECT_EQ(marked, (std::vector<std::string>{"čas [ms] značka", "490 klid", "1490 stah"}));
    std::vector<std::string> phaseRows;
    std::istringstream phases(ReadWholeFile("run-faze.csv"));
    std::getline(phases, phaseRows.emplace_back());
    for (std::string line; std::getline(phases, line);) {
        // Cuts each phase row after its third field.
        phaseRows.push_back(line.substr(0, line.find(',', line.find(',', line.find(',') + 1) + 1)));
    }
    EXPECT_EQ(phaseRows.size(), 1u + 2 * 5) << "a header, then each phase's five channels";
    EXPECT_EQ(phaseRows[1], "klid,490,1490");
    // Row 10 is the last of stah's five rows, and it ends at samples × 10 ms.
    EXPECT_EQ(phaseRows[10], "stah,1490," + std::to_string(samples * 10))
        << "to the end of the run";
}

TEST_F(MarkedRunTest, AMarkerOnAReadoutTheRunDroppedMarksItsLastSample) {
    StartStopButton()->click();
    Tick();
    Tick();
    clock.Advance(30 * ms); // readouts 2 to 4 wait; Stop drops them
    // Key 2 marks the last sample read, which Stop then drops. The marker moves to sample 1, the
    // last one kept.
    Press(Qt::Key_2);
    StartStopButton()->click();
    EXPECT_EQ(state.run.markers, (EventMarkers{{1, QStringLiteral("stah")}}));
    // The file beside the recovery file is rewritten with the moved marker.
    const Result<EventMarkers> kept =
        MarkerFile::Read(MarkerFile::PathBeside(state.run.recoveryFile), 2);
    ASSERT_TRUE(kept.HasValue());
    EXPECT_EQ(kept.Value(), state.run.markers);
}

TEST_F(MarkedRunTest, AnInterruptedRunIsRecoveredWithItsMarkers) {
    StartStopButton()->click();
    for (int i = 0; i < 150; ++i) {
        Tick();
    }
    // Two keys pressed after 150 ticks mark the last sample read.
    Press(Qt::Key_3);
    Press(Qt::Key_4);
    const std::string recoveryFile = page().Run().RecoveryFilePath();
    // The program is gone in the middle of the run: nothing more is written.
    host.reset();

    auto recovered = RecoveryFile::Read(recoveryFile);
    ASSERT_TRUE(recovered);
    // What the recovery file kept before the host went away, at least 100 samples.
    ASSERT_GE(recovered->curve->size(), 100u);
    // A second marker at a sample the crash lost.
    ASSERT_TRUE(
        MarkerFile::Write(MarkerFile::PathBeside(recoveryFile),
                          {{149, QStringLiteral("tlačení")}, {160, QStringLiteral("kašel")}})
            .Succeeded());
    // A fresh run and host, as at a new start of the program.
    state.run = MeasurementRun();
    host = std::make_unique<PageHost>(state.session, state.run);
    // Taking the recovered run reads the marker file beside it. The marker at 149 stays, and the
    // one at 160, past the recovered samples, is dropped.
    page().TakeRecoveredRun(std::move(recovered->curve), recoveryFile);
    EXPECT_EQ(state.run.markers, (EventMarkers{{149, QStringLiteral("tlačení")}}));
    EXPECT_TRUE(rec.service.shown.empty());

    // Discarding the recovery file also removes the marker file beside it.
    RecoveryFile::Discard(recoveryFile);
    EXPECT_FALSE(std::filesystem::exists(MarkerFile::PathBeside(recoveryFile)));
}

TEST_F(MarkedRunTest, ADamagedMarkerFileOfARecoveredRunIsReportedAndTheRunKept) {
    StartStopButton()->click();
    Tick();
    Press(Qt::Key_1);
    const std::string recoveryFile = page().Run().RecoveryFilePath();
    StartStopButton()->click();
    // Bytes that do not form a valid marker file.
    WriteWholeFile(MarkerFile::PathBeside(recoveryFile), "VZNA\x01");
    auto recovered = RecoveryFile::Read(recoveryFile);
    ASSERT_TRUE(recovered);
    state.run.markers.clear();
    // The damaged marker file gives one message. The curve is still taken, with no markers.
    page().TakeRecoveredRun(std::move(recovered->curve), recoveryFile);
    EXPECT_TRUE(state.run.curve);
    EXPECT_TRUE(state.run.markers.empty());
    ASSERT_EQ(rec.service.shown.size(), 1u);
}

TEST_F(MarkedRunTest, ANewRunStartsWithoutTheMarkersOfTheRunBefore) {
    StartStopButton()->click();
    Tick();
    Press(Qt::Key_1);
    StartStopButton()->click();
    ASSERT_EQ(state.run.markers.size(), 1u);
    const std::string firstFile = state.run.recoveryFile;
    // The first run's recovery file goes, so its name is free for the next run.
    RecoveryFile::Discard(firstFile);
    // A marker file left without its run under the name the next run takes.
    WriteWholeFile(MarkerFile::PathBeside(firstFile), *MarkerFile::Bytes({{0, "stah"}}));
    // The new run takes that name, removes the stale marker file and starts with no markers.
    StartStopButton()->click();
    EXPECT_EQ(page().Run().RecoveryFilePath(), firstFile);
    EXPECT_TRUE(state.run.markers.empty());
    EXPECT_FALSE(std::filesystem::exists(MarkerFile::PathBeside(firstFile)));
    StartStopButton()->click();
}

// A run with markers at samples 1 ("klid") and 2 ("stah"), ended.
class EditedMarkersTest : public MarkedRunTest {
protected:
    void SetUp() override {
        MarkedRunTest::SetUp();
        StartStopButton()->click();
        Tick();
        Tick();
        // Key 1 after samples 0 and 1 marks sample 1. Key 2 after sample 2 marks sample 2.
        Press(Qt::Key_1);
        Tick();
        Press(Qt::Key_2);
        StartStopButton()->click();
        ASSERT_EQ(state.run.markers, (EventMarkers{{1, "klid"}, {2, QStringLiteral("stah")}}));
    }

    // Opens the page's marker list, lets the doctor work in it and
    // confirms.
    void EditInTheList(const std::function<void(MarkerListDialog&)>& work) {
        // The timer fires while the list dialog that the click opens is up. The work runs inside
        // it, then accept confirms; shown records that the dialog was visible.
        bool shown = false;
        QTimer::singleShot(0, host.get(), [&] {
            auto* dialog = host->findChild<MarkerListDialog*>();
            ASSERT_NE(dialog, nullptr);
            shown = dialog->isVisible();
            work(*dialog);
            dialog->accept();
        });
        Find<QPushButton>("MarkersButton")->click();
        EXPECT_TRUE(shown);
    }

    // Reads stored number 0's markers from the store, bounded by the current run's length.
    Result<EventMarkers> StoredMarkers() {
        MeasurementStore store(state.session, state.run);
        return store.ReadMarkers(store.ReadRecord(0).Value(), state.run.curve->size());
    }
};

TEST_F(EditedMarkersTest, MarkersRenamedOrRemovedBeforeSavingAreKeptForRecoveryAndStored) {
    EditInTheList([](MarkerListDialog& dialog) {
        // Renames the marker in row 1, then removes row 0. Only the renamed marker at sample 2 is
        // left.
        dialog.Choose(1);
        dialog.findChild<QLineEdit*>("MarkerLabelEdit")->setText(QStringLiteral("stah 2"));
        dialog.RenameChosen();
        dialog.Choose(0);
        dialog.RemoveChosen();
    });
    const EventMarkers edited = {{2, QStringLiteral("stah 2")}};
    EXPECT_EQ(state.run.markers, edited);
    // The edit reaches the file beside the recovery file at once, before any save.
    EXPECT_EQ(MarkerFile::Read(MarkerFile::PathBeside(state.run.recoveryFile), 3).Value(), edited);

    ASSERT_TRUE(MeasurementStore(state.session, state.run)
                    .StoreCurrentMeasurement(QStringLiteral("x"))
                    .HasValue());
    EXPECT_EQ(StoredMarkers().Value(), edited);
    EXPECT_TRUE(rec.service.shown.empty());
}

TEST_F(EditedMarkersTest, MarkersChangedAfterSavingChangeTheStoredOnes) {
    const Result<FixedText<9>> stored =
        MeasurementStore(state.session, state.run).StoreCurrentMeasurement(QStringLiteral("x"));
    ASSERT_TRUE(stored.HasValue());
    // Recorded as stored, so later edits go to the stored run's marker file.
    state.run.RecordStored(stored.Value());

    // This removal takes klid, the first marker, and the stored marker file follows it.
    EditInTheList([](MarkerListDialog& dialog) { dialog.RemoveChosen(); });
    EXPECT_EQ(StoredMarkers().Value(), (EventMarkers{{2, QStringLiteral("stah")}}));
    // Removing the last marker deletes 0.zna instead of leaving an empty file.
    EditInTheList([](MarkerListDialog& dialog) { dialog.RemoveChosen(); });
    EXPECT_TRUE(state.run.markers.empty());
    EXPECT_FALSE(std::filesystem::exists("data/0/3/0.zna"));

    // Another copy of the program deleted the measurement meanwhile.
    state.run.markers = {{0, "klid"}};
    std::filesystem::remove("data/0/3/0.mer");
    // With the stored run's sample file gone, replacing its markers fails. Neither the run's
    // markers nor the disk change.
    const Outcome replaced = ReplaceRunMarkers(state.session, state.run, {});
    EXPECT_TRUE(replaced.Failed());
    EXPECT_EQ(state.run.markers, (EventMarkers{{0, "klid"}})) << "kept as they were";
    EXPECT_FALSE(std::filesystem::exists("data/0/3/0.zna"));
}

TEST_F(EditedMarkersTest, KeyLabelsSetInTheListServeTheNextRun) {
    bool cancelled = false;
    QTimer::singleShot(0, host.get(), [&] {
        auto* dialog = host->findChild<MarkerListDialog*>();
        dialog->RemoveChosen();
        // reject cancels, so the removal made in the dialog is thrown away.
        dialog->reject();
        cancelled = true;
    });
    Find<QPushButton>("MarkersButton")->click();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(state.run.markers.size(), 2u) << "cancelled: nothing changes";

    EditInTheList([](MarkerListDialog& dialog) {
        // KeyLabelEdit7 holds key 7's label, which is stored at index 6.
        dialog.findChild<QLineEdit*>("KeyLabelEdit7")->setText(QStringLiteral("močení"));
    });
    EXPECT_EQ(MarkerKeyLabels::Read(state.session.doctor).Value()[6], QStringLiteral("močení"));
    StartStopButton()->click();
    // The list cannot be opened while a run is going.
    EXPECT_FALSE(Find<QPushButton>("MarkersButton")->isEnabled());
    Tick();
    Press(Qt::Key_7);
    // Key 7 now marks sample 0 with the new label.
    EXPECT_EQ(state.run.markers, (EventMarkers{{0, QStringLiteral("močení")}}));
    StartStopButton()->click();
}
