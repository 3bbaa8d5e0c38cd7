#pragma once

#include "model/PressureCurve.h"

#include <vector>

// Every sample of the curve from its first, in order.
inline std::vector<SampleWords> SamplesOf(PressureCurve& curve) {
    std::vector<SampleWords> samples;
    for (curve.Rewind(); !curve.AtEnd(); curve.Next()) {
        samples.push_back(curve.Current());
    }
    return samples;
}
