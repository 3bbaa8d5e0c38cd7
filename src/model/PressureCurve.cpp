/*
 * Implements a curve's samples: their stored word order and weighted average, and appending to a
 * curve stamped with its start time.
 */
#include "PressureCurve.h"

#include "platform/Clock.h"

SampleWords CurveSample::Words() const {
    return {values[0], values[1], values[2], values[3], values[4], time};
}

int CurveSample::Average(const AverageWeights& weights) const {
    std::uint32_t weightSum = 0;
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        weightSum += weights[i];
        sum += std::uint32_t(weights[i]) * values[i];
    }
    if (weightSum == 0) {
        return 0;
    }
    // Adding weightSum - 1 before dividing rounds up: weights 1,1,0,0,0 with values 3 and 4 give
    // (7 + 1) / 2 = 4.
    return int((sum + weightSum - 1) / weightSum);
}

PressureCurve::PressureCurve() : PressureCurve(LocalDateTimeNow()) {}

PressureCurve::PressureCurve(DayCount recordedAt) : recorded(recordedAt) {}

void PressureCurve::Append(std::uint16_t time, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                           std::uint16_t d, std::uint16_t e) {
    samples.push_back({{a, b, c, d, e}, time});
}

void PressureCurve::Reserve(std::size_t count) {
    samples.reserve(count);
}
