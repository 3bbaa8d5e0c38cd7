#include "model/PressureCurve.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PressureCurve, NewCurveIsEmptyAndReadsZeros) {
    PressureCurve curve;
    EXPECT_TRUE(curve.Empty());
    EXPECT_FALSE(curve.Next());
    EXPECT_EQ(curve.Value(1), 0);
    EXPECT_EQ(curve.Time(), 0);
    EXPECT_EQ(curve.LastTime(), 0);
    EXPECT_EQ(curve.Average(1, 1, 1, 1, 1), 0);
    EXPECT_EQ(curve.Current(), (SampleWords{0, 0, 0, 0, 0, 0}));
}

TEST(PressureCurve, OneSampleReadsBackThenTheCursorStopsAtTheEnd) {
    PressureCurve curve;
    curve.Append(0, 10, 20, 30, 40, 50);
    curve.Rewind();
    EXPECT_EQ(curve.Value(1), 10);
    EXPECT_EQ(curve.Value(5), 50);
    EXPECT_EQ(curve.Time(), 0);
    EXPECT_EQ(curve.Current(), (SampleWords{10, 20, 30, 40, 50, 0}));
    EXPECT_FALSE(curve.Next());
    EXPECT_EQ(curve.Value(1), 0);
    EXPECT_FALSE(curve.Next());
}

TEST(PressureCurve, AppendDoesNotMoveTheCursor) {
    PressureCurve curve;
    curve.Append(0, 1, 1, 1, 1, 1);
    curve.Rewind();
    curve.Append(1, 2, 2, 2, 2, 2);
    EXPECT_EQ(curve.Value(1), 1);
}

TEST(PressureCurve, WalkVisitsEverySampleInOrder) {
    PressureCurve curve;
    for (std::uint16_t t = 0; t < 3; ++t) {
        curve.Append(t, t, 0, 0, 0, 0);
    }
    EXPECT_EQ(curve.LastTime(), 2);
    std::vector<int> times;
    std::vector<bool> moves;
    curve.Rewind();
    times.push_back(curve.Time());
    bool more = true;
    while (more) {
        more = curve.Next();
        moves.push_back(more);
        if (more) {
            times.push_back(curve.Time());
        }
    }
    EXPECT_EQ(times, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(moves, (std::vector<bool>{true, true, false}));
}

TEST(PressureCurve, AverageIsTheWeightedMeanRoundedUp) {
    struct Case {
        std::array<std::uint8_t, 5> weights;
        std::array<std::uint16_t, 5> values;
        int expected;
    };
    const std::vector<Case> cases = {
        {{1, 1, 0, 0, 0}, {10, 11, 0, 0, 0}, 11},
        {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 2}, 2},
        {{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, 2},
        {{0, 0, 0, 0, 0}, {9, 9, 9, 9, 9}, 0},
        {{1, 0, 1, 0, 0}, {10, 99, 21, 99, 99}, 16},
        {{255, 255, 255, 255, 255}, {65535, 65535, 65535, 65535, 65535}, 65535},
        {{255, 0, 0, 0, 1}, {0, 0, 0, 0, 256}, 1},
    };
    for (const Case& c : cases) {
        PressureCurve curve;
        const auto& v = c.values;
        curve.Append(0, v[0], v[1], v[2], v[3], v[4]);
        curve.Rewind();
        const auto& w = c.weights;
        EXPECT_EQ(curve.Average(w[0], w[1], w[2], w[3], w[4]), c.expected);
    }
}

TEST(PressureCurve, LargestValuesReadBackUnsigned) {
    PressureCurve curve;
    curve.Append(65535, 65535, 65535, 65535, 65535, 65535);
    curve.Rewind();
    for (int channel = 1; channel <= 5; ++channel) {
        EXPECT_EQ(curve.Value(channel), 65535);
    }
    EXPECT_EQ(curve.Time(), 65535);
    EXPECT_EQ(curve.LastTime(), 65535);
}

TEST(PressureCurve, LongestRunHoldsEverySample) {
    constexpr int samples = 9901; // a 99-second run
    PressureCurve curve;
    for (int t = 0; t < samples; ++t) {
        curve.Append(std::uint16_t(t), std::uint16_t(t % 256), std::uint16_t(255 - t % 256), 0, 0,
                     std::uint16_t(t));
    }
    EXPECT_EQ(curve.LastTime(), 9900);
    curve.Rewind();
    int count = 1;
    bool consistent = curve.Value(1) == 0 && curve.Value(2) == 255;
    while (curve.Next()) {
        consistent = consistent && curve.Time() == count && curve.Value(1) == count % 256 &&
                     curve.Value(5) == count;
        ++count;
    }
    EXPECT_EQ(count, samples);
    EXPECT_TRUE(consistent);
}

TEST(PressureCurve, RecordedIsTheLocalDateAndTimeOfCreation) {
    PressureCurve curve;
    // Some time after 1 January 2024 (45292) and before 2100 (73051).
    EXPECT_GT(curve.recorded, 45292.0);
    EXPECT_LT(curve.recorded, 73051.0);
    EXPECT_EQ(PressureCurve(12345.5).recorded, 12345.5);
}
