#pragma once

#include "ReadProbe.h"
#include "platform/TickClock.h"
#include "platform/TickThread.h"
#include "store/RecoveryFile.h"

#include <cstddef>
#include <string>

class ReadoutThread;

// Keeps a run in its recovery file from a thread of its own, so that a held
// up interface thread does not hold the file back. Once a second it takes
// the readouts made meanwhile, calibrates each into the sample the curve
// gets for it, appends them and puts the file on the disk.
class RecoveryWriter {
public:
    // The clock the writer's seconds are counted on; the program's own by
    // default.
    explicit RecoveryWriter(TickClock& clock);
    RecoveryWriter();
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Starts the file at the path afresh with the header and keeps the run
    // that the started readout thread reads, with the calibration it is
    // read with; false when the file cannot be written.
    bool Start(const std::string& path, const RecoveryHeader& header, ReadoutThread& readouts,
               const ChannelValues& calibration);
    // The run has ended with `samples` samples, the readouts stopped: keeps
    // exactly these, puts the file on the disk and closes it.
    void Finish(std::size_t samples);

private:
    // Appends the readouts waiting, as long as the run may have more samples.
    void TakeReadouts(std::size_t samples);

    WakeableMonotonicClock ownClock;
    TickThread ticks;
    RecoveryRecorder recorder;
    ReadoutThread* readouts = nullptr;
    ChannelValues calibration{};
    std::size_t taken = 0;
};
