#pragma once

#include "SimulatedProbe.h"

#include <cstdint>

// Plausible pressure curves for the demonstration program: each channel
// rests at its own offset and carries a slow wave, a pulse at about the
// heart rate and a little noise, all within 0 to 255.
class DemoPressureCurves {
public:
    // The readings at the given time since the curves began.
    ProbeValues At(std::int64_t nanoseconds);

    // The readings now, on the monotonic clock.
    ProbeValues Now();

private:
    std::uint32_t noiseState = 0x2545F491u;
};
