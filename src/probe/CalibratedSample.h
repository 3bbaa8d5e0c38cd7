#pragma once

#include "ReadProbe.h"
#include "model/PressureCurve.h"

#include <cstdint>

// A raw reading less the calibration offsets; what falls outside 0 to 255
// counts as 0.
ChannelValues Calibrated(const ChannelValues& raw, const ChannelValues& calibration);

// The sample a run stores for calibrated values read at its `index`-th
// 10 ms step: the curve and the recovery file both take exactly this.
SampleWords SampleOf(const ChannelValues& calibrated, std::uint32_t index);
