/*
 * Splits a run into phases at its markers and works out each phase's figures per channel.
 * FiguresOfPhases first lays out every phase's sample range, then fills in the figures, comparing
 * each phase with the last earlier phase that had samples to find its rise and how long it stayed
 * above half of it.
 */
#include "PhaseFigures.h"

#include <algorithm>

namespace {

// Sample time indexes count in 10 ms steps.
constexpr std::int64_t msPerTimeStep = 10;

// The figures of one phase alone, and where its maximum was first reached.
ChannelFigures FiguresOf(const PressureCurve& curve, std::size_t first, std::size_t end,
                         std::size_t channel, std::size_t& maximumAt) {
    ChannelFigures figures;
    maximumAt = first;
    double sum = 0.0;
    // The first sample seeds minimum and maximum, so the phase must hold at least one sample,
    // which also keeps the mean's divisor above zero; the strict > keeps the earliest of equal
    // maxima.
    figures.minimum = figures.maximum = curve[first].values[channel];
    for (std::size_t i = first; i < end; ++i) {
        const int value = curve[i].values[channel];
        sum += value;
        figures.minimum = std::min(figures.minimum, value);
        if (value > figures.maximum) {
            figures.maximum = value;
            maximumAt = i;
        }
    }
    figures.mean = sum / double(end - first);
    figures.maximumAtMs = std::int64_t(curve[maximumAt].time) * msPerTimeStep;
    return figures;
}

// The samples in one stretch around the maximum above the threshold, as a
// time.
std::int64_t StretchAboveMs(const PressureCurve& curve, std::size_t first, std::size_t end,
                            std::size_t channel, std::size_t maximumAt, double threshold) {
    const auto above = [&](std::size_t i) { return curve[i].values[channel] > threshold; };
    // A maximum not above the threshold means no rise, so no stretch is measured.
    if (!above(maximumAt)) {
        return 0;
    }
    std::size_t from = maximumAt;
    while (from > first && above(from - 1)) {
        --from;
    }
    std::size_t to = maximumAt + 1;
    while (to < end && above(to)) {
        ++to;
    }
    // to ends one past the stretch: samples 4 to 6 above the threshold give 3 × 10 = 30 ms.
    return std::int64_t(to - from) * msPerTimeStep;
}

} // namespace

std::vector<PhaseFigures> FiguresOfPhases(const PressureCurve& curve, const EventMarkers& markers) {
    std::vector<PhaseFigures> phases;
    for (std::size_t m = 0; m < markers.size() && markers[m].sample < curve.size(); ++m) {
        const std::size_t first = markers[m].sample;
        // The next marker's sample is clamped to the curve, so a phase never runs past the last
        // sample.
        const std::size_t end = m + 1 < markers.size()
                                    ? std::min<std::size_t>(markers[m + 1].sample, curve.size())
                                    : curve.size();
        phases.push_back({first, end - first, std::nullopt});
    }
    const std::array<ChannelFigures, 5>* before = nullptr;
    for (PhaseFigures& phase : phases) {
        // An empty phase gets no figures and is not used as the phase before.
        if (phase.samples == 0) {
            continue;
        }
        const std::size_t end = phase.firstSample + phase.samples;
        std::array<ChannelFigures, 5> channels;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            std::size_t maximumAt = 0;
            channels[c] = FiguresOf(curve, phase.firstSample, end, c, maximumAt);
            if (before != nullptr) {
                const double previousMean = (*before)[c].mean;
                const double rise = channels[c].maximum - previousMean;
                channels[c].rise = rise;
                // A mean before of 100 and a maximum of 300 give a rise of 200 and a threshold of
                // 200.
                channels[c].aboveHalfRiseMs = StretchAboveMs(curve, phase.firstSample, end, c,
                                                             maximumAt, previousMean + rise / 2.0);
            }
        }
        phase.channels = channels;
        // The pointer stays valid because phases is no longer resized.
        before = &*phase.channels;
    }
    return phases;
}

int PhaseEndTime(const PressureCurve& curve, const PhaseFigures& phase) {
    const std::size_t end = phase.firstSample + phase.samples;
    // The last phase ends one step after the last sample's time.
    return end < curve.size() ? curve[end].time : curve.LastTime() + 1;
}
