/*
 * Copies a run's readouts into its recovery file from a tick thread of its own. Start opens the
 * file through the recorder and starts a one-second tick whose callback takes every readout
 * waiting, calibrates and appends it, then flushes. Finish stops the tick first, then takes the
 * remaining readouts up to the run's sample count and closes the file; the taken count is shared
 * by both paths.
 */
#include "RecoveryWriter.h"

#include "CalibratedSample.h"
#include "ReadoutThread.h"

#include <chrono>
#include <limits>

namespace {

constexpr std::chrono::nanoseconds flushPeriod = std::chrono::seconds(1);

} // namespace

RecoveryWriter::RecoveryWriter(TickClock& clock) : ticks(clock) {}

RecoveryWriter::RecoveryWriter() : ticks(ownClock) {}

RecoveryWriter::~RecoveryWriter() {
    ticks.Stop();
}

bool RecoveryWriter::Start(const std::string& path, const RecoveryHeader& header,
                           ReadoutThread& readoutThread, const ChannelValues& runCalibration) {
    // Any earlier tick is stopped and the readout thread dropped before the file is restarted, so
    // a failed Start leaves readouts null and a later Finish returns at once.
    ticks.Stop();
    readouts = nullptr;
    if (!recorder.Start(path, header)) {
        return false;
    }
    readouts = &readoutThread;
    calibration = runCalibration;
    taken = 0;
    ticks.Start(flushPeriod, [this](const TickThread::Tick&) {
        // The tick takes without limit; only Finish caps the count at the run's samples.
        TakeReadouts(std::numeric_limits<std::size_t>::max());
        recorder.Flush();
        return true;
    });
    return true;
}

void RecoveryWriter::Finish(std::size_t samples) {
    ticks.Stop();
    if (readouts == nullptr) {
        return;
    }
    TakeReadouts(samples);
    recorder.Finish(samples);
    readouts = nullptr;
}

// A run's readouts come in the order of their slots from slot 0, one sample
// each, so a readout's slot is the index of its sample.
void RecoveryWriter::TakeReadouts(std::size_t samples) {
    TimedReadout readout;
    while (taken < samples && readouts->TakeReadoutToKeep(readout)) {
        recorder.Append(SampleOf(Calibrated(readout.values, calibration), readout.slot));
        ++taken;
    }
}
