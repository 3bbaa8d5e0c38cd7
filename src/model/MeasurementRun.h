#pragma once

#include "EventMarker.h"
#include "FixedText.h"
#include "PressureCurve.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// The measurement run: the probe's port and settings, the current run's
// samples once it has ended (or was recovered) and whether they are stored.
// The measurement page records here what its run did.
struct MeasurementRun {
    std::unique_ptr<PressureCurve> curve;
    // The moments marked in the current run, kept and stored with it.
    EventMarkers markers;
    // From Start until the run has ended; the measurement page may not be
    // left meanwhile, nor the program closed with questions.
    bool inProgress = false;
    std::array<std::int32_t, 5> calibration{};
    FixedText<8> portName;
    std::int32_t priorityMode = 0; // 0 = realtime, 1 = high
    bool saved = false;
    // The file number under which the current run was stored.
    FixedText<9> storedAsNumber;
    // How many of the current run's readouts came late; known only for a
    // run recorded in this session, and not stored with it.
    std::uint32_t samplesReadLate = 0;
    // The recovery file that keeps the current run until it is saved or
    // discarded; empty when none does.
    std::string recoveryFile;

    // No run, high priority, no calibration.
    void SetStartValues();
    // The current run has been stored under this file number.
    void RecordStored(const FixedText<9>& fileNumber);
};
