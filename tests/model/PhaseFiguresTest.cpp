/*
 * Checks FiguresOfPhases, which splits a pressure run at its event markers into phases and gives
 * figures per channel for each phase. A phase runs from one marker up to the next, or to the run's
 * end. RunOf builds runs where only channel A varies and B stays at 7, and MarkersAt turns sample
 * indexes into markers. Each case can therefore state its expected phases through channel A alone.
 */
#include "model/PhaseFigures.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A run whose channel A takes these values, one sample each 10 ms, while
// channel B stays at 7.
PressureCurve RunOf(const std::vector<std::uint16_t>& channelA) {
    PressureCurve curve(1.0);
    for (std::size_t t = 0; t < channelA.size(); ++t) {
        curve.Append(std::uint16_t(t), channelA[t], 7, 0, 0, 0);
    }
    return curve;
}

EventMarkers MarkersAt(const std::vector<std::uint32_t>& samples) {
    EventMarkers markers;
    for (const std::uint32_t sample : samples) {
        markers.push_back({sample, QStringLiteral("x")});
    }
    return markers;
}

struct Expected {
    std::size_t firstSample;
    std::size_t samples;
    ChannelFigures channelA;
};

TEST(PhaseFigures, EachPhaseFromItsMarkerToTheNext) {
    const auto none = std::nullopt;
    struct Case {
        const char* what;
        std::vector<std::uint16_t> channelA;
        std::vector<std::uint32_t> markers;
        std::vector<Expected> phases;
    };
    // Channel figures in order: mean, minimum, maximum, ms of the first sample at the maximum (10
    // per index), rise, aboveHalfRiseMs. The rise is the phase's maximum minus the previous
    // phase's mean: with markers at the first and last sample it is 4 - 2 = 2.0, not 4 - 3. The
    // first phase has none. aboveHalfRiseMs gives 10 ms per sample of the stretch around the first
    // maximum that exceeds previous mean plus half the rise. In "a peak" only 80 exceeds 20 + 30,
    // so 10.
    const Case cases[] = {
        {"a step",
         {10, 10, 10, 10, 50, 50, 50, 50},
         {0, 4},
         {{0, 4, {10.0, 10, 10, 0, none, none}}, {4, 4, {50.0, 50, 50, 40, 40.0, 40}}}},
        {"a peak",
         {20, 20, 20, 20, 20, 30, 80, 30, 20},
         {0, 4},
         {{0, 4, {20.0, 20, 20, 0, none, none}}, {4, 5, {36.0, 20, 80, 60, 60.0, 10}}}},
        {"a plateau broken by a dip: the stretch around the first maximum",
         {0, 0, 10, 60, 60, 20, 60, 60, 60, 10},
         {0, 2},
         {{0, 2, {0.0, 0, 0, 0, none, none}}, {2, 8, {42.5, 10, 60, 30, 60.0, 20}}}},
        {"a phase of one sample, and a fall below the phase before",
         {5, 5, 9, 5},
         {0, 2, 3},
         {{0, 2, {5.0, 5, 5, 0, none, none}},
          {2, 1, {9.0, 9, 9, 20, 4.0, 10}},
          {3, 1, {5.0, 5, 5, 30, -4.0, 0}}}},
        {"markers at the first and the last sample",
         {1, 2, 3, 4},
         {0, 3},
         {{0, 3, {2.0, 1, 3, 20, none, none}}, {3, 1, {4.0, 4, 4, 30, 2.0, 10}}}},
        {"the stretch before the first marker is no phase",
         {90, 90, 1, 3},
         {2},
         {{2, 2, {2.0, 1, 3, 30, none, none}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PhaseFigures> phases =
            FiguresOfPhases(RunOf(c.channelA), MarkersAt(c.markers));
        ASSERT_EQ(phases.size(), c.phases.size());
        for (std::size_t p = 0; p < phases.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(phases[p].firstSample, c.phases[p].firstSample);
            EXPECT_EQ(phases[p].samples, c.phases[p].samples);
            ASSERT_TRUE(phases[p].channels);
            EXPECT_EQ((*phases[p].channels)[0], c.phases[p].channelA);
            // Channel B never moves: it never rises over the phase before.
            const ChannelFigures& b = (*phases[p].channels)[1];
            EXPECT_EQ(b.mean, 7.0);
            // B's rise is 0, so none of its samples exceeds the threshold and the time is 0; the
            // first phase has nothing to rise from.
            EXPECT_EQ(b.aboveHalfRiseMs, p == 0 ? std::nullopt : std::optional<std::int64_t>(0));
        }
    }
}

TEST(PhaseFigures, MarkersOnOneSampleOrPastTheRunMakeNoFigures) {
    const PressureCurve run = RunOf({4, 4, 8, 8});
    EXPECT_TRUE(FiguresOfPhases(run, {}).empty());
    // An empty run makes no phases, even with a marker at sample 0.
    EXPECT_TRUE(FiguresOfPhases(PressureCurve(1.0), MarkersAt({0})).empty());

    // On four samples, markers 0, 2, 2, 9 give phase 0 over samples 0-1, then an empty phase from
    // the duplicate 2, then phase 2 over samples 2-3. The marker at 9 lies past the end.
    const std::vector<PhaseFigures> phases = FiguresOfPhases(run, MarkersAt({0, 2, 2, 9}));
    ASSERT_EQ(phases.size(), 3u) << "the marker past the last sample begins none";
    EXPECT_EQ(phases[1].samples, 0u);
    EXPECT_FALSE(phases[1].channels);
    ASSERT_TRUE(phases[2].channels);
    // The rise of phase 2 is measured against phase 0, the last phase with samples: maximum 8
    // minus mean 4 gives 4.0.
    EXPECT_EQ((*phases[2].channels)[0].rise, 4.0) << "over the last phase with samples";
}

} // namespace
