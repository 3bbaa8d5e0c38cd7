#pragma once

#include "FixedText.h"
#include "PressureCurve.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The periodic 10 ms timer of a measurement run.
struct SampleTimer {
    std::uint32_t timerId = 0; // 0 = none
    bool measuring = false;    // true while a run is taking samples
};

// The measurement run: the probe's port and settings, the samples of the
// current run and whether they are stored.
struct MeasurementRun {
    std::unique_ptr<PressureCurve> curve;
    std::uint32_t sampleIndex = 0;
    std::uint32_t sampleLimit = 0;
    // Samples of this run whose readout the machine held back by more than
    // 2 ms past their slot.
    std::uint32_t samplesReadLate = 0;
    SampleTimer timer;
    // From Start until the run has ended; the measurement page may not be
    // left meanwhile.
    bool inProgress = false;
    std::array<std::int32_t, 5> calibration{};
    FixedText<8> portName;
    std::int32_t priorityMode = 0; // 0 = realtime, 1 = high
    bool saved = false;
    // The file number under which the current run was stored.
    FixedText<9> storedAsNumber;
    // The recovery file that keeps the current run until it is saved or
    // discarded; empty when none does.
    std::string recoveryFile;
    // The live display: the page of samples it shows, and whether its
    // lines start afresh at the next sample.
    std::int32_t livePage = 0;
    bool penUp = false;

    // No run, high priority, no calibration.
    void SetStartValues();
};
