#pragma once

#include "model/PressureCurve.h"

#include <vector>

// Every sample of the curve from its first, in order.
inline std::vector<SampleWords> SamplesOf(const PressureCurve& curve) {
    std::vector<SampleWords> samples;
    for (const CurveSample& sample : curve) {
        samples.push_back(sample.Words());
    }
    return samples;
}
