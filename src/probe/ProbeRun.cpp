#include "ProbeRun.h"

#include "CalibratedSample.h"
#include "ProbePort.h"
#include "ReadoutThread.h"
#include "RecoveryWriter.h"
#include "platform/FileSystem.h"
#include "platform/RunPriority.h"
#include "store/PortSetting.h"
#include "store/RecoveryFile.h"

#include <QSocketNotifier>

#include <algorithm>

ProbeRun::ProbeRun(QObject* parent)
    : QObject(parent), readouts(std::make_unique<ReadoutThread>()),
      recovery(std::make_unique<RecoveryWriter>()) {
    WatchReadouts();
}

// Whoever listened may be going too: the run ends without a word.
ProbeRun::~ProbeRun() {
    blockSignals(true);
    EndQuietly();
}

void ProbeRun::UseReadoutClock(TickClock& clock) {
    EndQuietly();
    delete readoutsWaiting;
    readouts = std::make_unique<ReadoutThread>(clock);
    WatchReadouts();
}

void ProbeRun::UseRecoveryClock(TickClock& clock) {
    EndQuietly();
    recovery = std::make_unique<RecoveryWriter>(clock);
}

void ProbeRun::WatchReadouts() {
    readoutsWaiting =
        new QSocketNotifier(readouts->WakeUpDescriptor(), QSocketNotifier::Read, this);
    connect(readoutsWaiting, &QSocketNotifier::activated, this, &ProbeRun::TakeReadouts);
}

bool ProbeRun::Start(ProbePort* probePort, const RunSettings& runSettings, const Session& session) {
    if (running) {
        return false;
    }
    if (runSettings.portName == PortSetting::noPort || probePort == nullptr) {
        Q_EMIT Refused(PortFailure{PortFault::NotChosen, 0, {}, {}});
        return false;
    }
    if (!probePort->Open(runSettings.portName)) {
        Q_EMIT Refused(probePort->Failure());
        return false;
    }
    if (!ReadProbe(*probePort)) {
        const PortFailure failure = probePort->Failure();
        probePort->Close();
        Q_EMIT Refused(failure);
        return false;
    }
    port = probePort;
    settings = runSettings;
    samplesTaken = 0;
    samplesReadLate = 0;
    endingQuietly = false;
    running = true;
    SetRunPriority(settings.priorityMode);
    curve = std::make_unique<PressureCurve>();
    // A sample for each slot up to the limit and the one that ends the run:
    // appending them never moves the curve's samples during the run.
    curve->Reserve(std::size_t(settings.sampleLimit) + 1);
    // A thread that cannot start makes no readout; Stop still ends the run.
    static_cast<void>(readouts->Start(*port, settings.sampleLimit + 1, settings.priorityMode));
    // Once the readouts have started: the file is kept from the queue they
    // fill for it.
    KeepForRecovery(session);
    Q_EMIT Started();
    return true;
}

// Each run has a file of its own; the run before, if it was not saved,
// keeps its file: only the doctor discards a run.
void ProbeRun::KeepForRecovery(const Session& session) {
    recoveryFile.clear();
    const auto path = RecoveryFile::TakeNewPath(session);
    if (!path) {
        Q_EMIT RecoveryFileNotKept();
        return;
    }
    if (!recovery->Start(*path, RecoveryHeader::For(session, curve->recorded), *readouts,
                         settings.calibration)) {
        FileSystem::RemoveFile(*path);
        Q_EMIT RecoveryFileNotKept();
        return;
    }
    recoveryFile = *path;
}

void ProbeRun::TakeReadouts() {
    readouts->ClearWakeUp();
    // Seen before the queue is emptied: every readout made before the
    // failure is then in the queue.
    const std::exception_ptr failure = readouts->Failure();
    const bool portFailed = readouts->PortFailed();
    TimedReadout readout;
    // Readouts still queued when the run ended are not used.
    while (running && readouts->TakeReadout(readout)) {
        Step(readout);
    }
    if (!running) {
        return;
    }
    if (portFailed) {
        RunEnding ending;
        // Taken before the port is closed.
        ending.portFailure = port->Failure();
        Finish(ending);
    } else if (failure) {
        RunEnding ending;
        ending.readoutFailure = failure;
        Finish(ending);
    }
}

// The recovery file takes this same sample from the readout on its own
// thread: the calibration cannot change during a run, and the steps take the
// readouts from slot 0 in order.
void ProbeRun::Step(const TimedReadout& readout) {
    if (ReadLate(readout)) {
        ++samplesReadLate;
    }
    const ChannelValues values = Calibrated(readout.values, settings.calibration);
    const SampleWords sample = SampleOf(values, samplesTaken);
    curve->Append(sample[5], sample[0], sample[1], sample[2], sample[3], sample[4]);
    const std::uint32_t index = samplesTaken++;
    Q_EMIT SampleTaken(index, values);
    if (samplesTaken > settings.sampleLimit) {
        Finish({});
    }
}

std::uint32_t ProbeRun::CurrentSample() const {
    const std::uint32_t made = readouts->ReadoutsMade();
    return made == 0 ? 0 : std::min(made - 1, settings.sampleLimit);
}

void ProbeRun::Stop() {
    if (running) {
        Finish({});
    }
}

void ProbeRun::EndQuietly() {
    if (!running) {
        return;
    }
    endingQuietly = true;
    readouts->Stop();
    // A step may end the run at its last sample.
    TimedReadout readout;
    while (running && readouts->TakeReadout(readout)) {
        Step(readout);
    }
    if (running) {
        Finish({});
    }
}

void ProbeRun::Finish(RunEnding ending) {
    running = false;
    readouts->Stop();
    port->Close();
    SetRunPriority(RunPriorityMode::normal);
    // Readouts left in the queue when the run ended are not the run's.
    recovery->Finish(samplesTaken);
    ending.samples = samplesTaken;
    ending.samplesReadLate = samplesReadLate;
    ending.quiet = endingQuietly;
    endingQuietly = false;
    Q_EMIT Ended(ending);
}
