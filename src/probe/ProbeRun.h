#pragma once

#include "ReadProbe.h"
#include "model/PressureCurve.h"
#include "platform/PortFailure.h"
#include "platform/TickClock.h"

#include <QObject>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

class ProbePort;
class QSocketNotifier;
class ReadoutThread;
class RecoveryWriter;
struct Session;
struct TimedReadout;

// What a run is made with: the port it reads, the calibration its samples
// are taken with, the priority it runs at and how many samples fill the
// time axis. The run takes one sample more than that, which ends it.
struct RunSettings {
    std::string portName;
    ChannelValues calibration{};
    std::int16_t priorityMode = 1;
    std::uint32_t sampleLimit = 0;
};

// How a run ended: the samples it has, how many of them the machine read
// late, and what ended it when it was not Stop or a full time axis.
struct RunEnding {
    std::uint32_t samples = 0;
    std::uint32_t samplesReadLate = 0;
    // A line of the port could not be switched or read.
    std::optional<PortFailure> portFailure;
    // A readout threw this.
    std::exception_ptr readoutFailure;
    // Ended for a close that asks nothing: nobody may be there to answer.
    bool quiet = false;
};

// One measurement run of the probe, from the open port to the last sample:
// it reads the port every 10 ms on a thread of its own, takes the readouts
// into its curve on the thread it lives on and keeps them in a recovery file
// of their own from a third thread. The run is going on from a start that
// succeeded until it has ended; it ends by Stop, at its last sample, when
// the port fails, when a readout throws, quietly for a close, and quietly
// when destroyed meanwhile, which signals nothing and leaves its recovery
// file for recovery.
class ProbeRun : public QObject {
    Q_OBJECT

public:
    explicit ProbeRun(QObject* parent = nullptr);
    ~ProbeRun() override;
    ProbeRun(const ProbeRun&) = delete;
    ProbeRun& operator=(const ProbeRun&) = delete;

    // The clock the readouts keep time on, from the next run on.
    void UseReadoutClock(TickClock& clock);
    // The clock the recovery file's seconds are counted on, from the next
    // run on.
    void UseRecoveryClock(TickClock& clock);

    // Opens the port and reads it once, which brings the probe's lines into
    // their resting state and shows that they answer, and starts the run
    // with an empty curve, kept for recovery in a new file of the session's.
    // False, with Refused, when no port is chosen or it cannot be used; the
    // port is then closed and nothing has changed. Refused while a run goes
    // on.
    bool Start(ProbePort* port, const RunSettings& settings, const Session& session);
    // Ends the run with the samples taken so far; readouts not yet taken are
    // not the run's.
    void Stop();
    // Ends the run with every readout made until now, also those not yet
    // taken, so that the run kept for recovery holds everything read.
    void EndQuietly();

    bool IsRunning() const { return running; }
    // The index of the sample the run is at now: the last one read, which
    // the curve may not have taken yet (0 before the first). Asks the
    // readout thread for nothing and never makes it wait.
    std::uint32_t CurrentSample() const;
    // What the current or last run is made with.
    const RunSettings& Settings() const { return settings; }
    // The curve of the current run, or of the run last ended until it is
    // taken; nullptr when there is none.
    const PressureCurve* Curve() const { return curve.get(); }
    std::unique_ptr<PressureCurve> TakeCurve() { return std::move(curve); }
    // The file that keeps the current or last run for recovery; empty when
    // none could be made.
    const std::string& RecoveryFilePath() const { return recoveryFile; }

Q_SIGNALS:
    // A run has started; its readouts follow.
    void Started();
    // The run could not start, for this reason.
    void Refused(const PortFailure& failure);
    // The sample at `index` (0 for the first) has been taken into the curve,
    // with these calibrated values.
    void SampleTaken(std::uint32_t index, const ChannelValues& calibrated);
    // The run has ended: the readouts stopped, the port closed, the normal
    // priority back and the recovery file holding the curve.
    void Ended(const RunEnding& ending);
    // The run goes on without a recovery file: none could be made or
    // written.
    void RecoveryFileNotKept();

private:
    void WatchReadouts();
    // Takes the readouts made since the last call, in the order of their
    // slots; a readout that failed ends the run.
    void TakeReadouts();
    void Step(const TimedReadout& readout);
    void KeepForRecovery(const Session& session);
    void Finish(RunEnding ending);

    std::unique_ptr<ReadoutThread> readouts;
    // After the readouts, so that it stops taking them before they go.
    std::unique_ptr<RecoveryWriter> recovery;
    QSocketNotifier* readoutsWaiting = nullptr;
    ProbePort* port = nullptr;
    RunSettings settings;
    std::unique_ptr<PressureCurve> curve;
    std::string recoveryFile;
    std::uint32_t samplesTaken = 0;
    std::uint32_t samplesReadLate = 0;
    bool running = false;
    bool endingQuietly = false;
};
