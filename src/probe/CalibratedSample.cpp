/*
 * Turns raw probe channel values into stored samples. Calibrated subtracts the per-channel
 * offsets, and SampleOf packs the first five channels and the step index into 16-bit words.
 */
#include "CalibratedSample.h"

ChannelValues Calibrated(const ChannelValues& raw, const ChannelValues& calibration) {
    ChannelValues values{};
    for (std::size_t channel = 0; channel < values.size(); ++channel) {
        const std::int32_t value = raw[channel] - calibration[channel];
        // Example: raw 300 less offset 20 gives 280, which is stored as 0 rather than limited to
        // 255.
        values[channel] = value < 0 || value > 255 ? 0 : value;
    }
    return values;
}

SampleWords SampleOf(const ChannelValues& calibrated, std::uint32_t index) {
    return {std::uint16_t(calibrated[0]), std::uint16_t(calibrated[1]),
            std::uint16_t(calibrated[2]), std::uint16_t(calibrated[3]),
            std::uint16_t(calibrated[4]), std::uint16_t(index)};
}
