/*
 * Checks PressureCurve, the container of a recorded run. It covers samples of a time word and five
 * 16-bit values appended in order, bounds-checked access, a sample's weighted average and storage
 * words, copies, and the recorded day count. WordsOf gathers each sample's Words() so a whole
 * curve compares at once; the expected values show Words() lists the five values first and the
 * time last.
 */
#include "model/PressureCurve.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {
std::vector<SampleWords> WordsOf(const PressureCurve& curve) {
    std::vector<SampleWords> words;
    for (const CurveSample& sample : curve) {
        words.push_back(sample.Words());
    }
    return words;
}
} // namespace

TEST(PressureCurve, NewCurveHasNoSamples) {
    const PressureCurve curve;
    EXPECT_TRUE(curve.empty());
    EXPECT_EQ(curve.size(), 0u);
    EXPECT_EQ(curve.begin(), curve.end());
    // An empty curve gives 0 as its last time instead of failing.
    EXPECT_EQ(curve.LastTime(), 0);
    // at() checks the index and throws std::out_of_range, even on an empty curve.
    EXPECT_THROW(static_cast<void>(curve.at(0)), std::out_of_range);
}

TEST(PressureCurve, SamplesReadBackInTheOrderTheyWereAppended) {
    PressureCurve curve;
    curve.Append(0, 10, 20, 30, 40, 50);
    curve.Append(1, 11, 21, 31, 41, 51);
    curve.Append(2, 12, 22, 32, 42, 52);
    EXPECT_FALSE(curve.empty());
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_EQ(curve[0].values, (std::array<std::uint16_t, 5>{10, 20, 30, 40, 50}));
    EXPECT_EQ(curve.at(1).time, 1);
    EXPECT_EQ(curve.back().values[4], 52);
    EXPECT_EQ(WordsOf(curve),
              (std::vector<SampleWords>{
                  {10, 20, 30, 40, 50, 0}, {11, 21, 31, 41, 51, 1}, {12, 22, 32, 42, 52, 2}}));
    EXPECT_EQ(curve.LastTime(), 2);
    EXPECT_THROW(static_cast<void>(curve.at(3)), std::out_of_range);
}

TEST(PressureCurve, LastTimeIsTheTimeOfTheLastSampleNotTheLargest) {
    // Stored files may hold any time indexes in any order.
    PressureCurve curve;
    curve.Append(9900, 0, 0, 0, 0, 0);
    curve.Append(7, 0, 0, 0, 0, 0);
    EXPECT_EQ(curve.LastTime(), 7);
}

TEST(PressureCurve, AverageIsTheWeightedMeanRoundedUp) {
    struct Case {
        AverageWeights weights;
        std::array<std::uint16_t, 5> values;
        int expected;
    };
    // Sum of weight times value, over the sum of weights, rounded up. So 10 and 11 at weight 1
    // give 10.5, read as 11, and 10 and 21 give 15.5, read as 16. All-zero weights give 0 rather
    // than a division by zero. 255 on 0 with 1 on 256 gives 256/256 = 1. All weights 255 on 65535
    // must still give 65535 exactly.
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
        EXPECT_EQ(curve[0].Average(c.weights), c.expected);
    }
}

TEST(PressureCurve, LargestValuesReadBackUnsigned) {
    PressureCurve curve;
    // Every word at 65535 must read back as 65535, not as a negative value from a signed type.
    curve.Append(65535, 65535, 65535, 65535, 65535, 65535);
    EXPECT_EQ(curve[0].Words(), (SampleWords{65535, 65535, 65535, 65535, 65535, 65535}));
    EXPECT_EQ(curve.LastTime(), 65535);
}

TEST(PressureCurve, LongestRunFitsTheRoomReservedForIt) {
    constexpr int samples = 9901; // a 99-second run
    PressureCurve curve;
    // With room reserved for the whole run, the 9901 appends must not reallocate, which the
    // address check of the first sample below detects.
    curve.Reserve(samples);
    curve.Append(0, 0, 255, 0, 0, 0);
    const CurveSample* first = &curve[0];
    for (int t = 1; t < samples; ++t) {
        // Channel values wrap every 256 samples and the fifth follows t, so a sample stored in the
        // wrong place shows up in the check below.
        curve.Append(std::uint16_t(t), std::uint16_t(t % 256), std::uint16_t(255 - t % 256), 0, 0,
                     std::uint16_t(t));
    }
    EXPECT_EQ(&curve[0], first) << "appending within the reserved room moved the samples";
    ASSERT_EQ(curve.size(), std::size_t(samples));
    EXPECT_EQ(curve.LastTime(), 9900);
    bool consistent = true;
    for (int t = 0; t < samples; ++t) {
        const CurveSample& sample = curve[std::size_t(t)];
        consistent = consistent && sample.time == t && sample.values[0] == t % 256 &&
                     sample.values[1] == 255 - t % 256 && sample.values[4] == t;
    }
    EXPECT_TRUE(consistent);
}

TEST(PressureCurve, ACopyIsIndependentOfItsOriginal) {
    PressureCurve original(40000.25);
    original.Append(0, 1, 2, 3, 4, 5);
    // The copy takes the recorded day count along with the samples, but later appends to it leave
    // the original alone.
    PressureCurve copy = original;
    copy.Append(1, 6, 7, 8, 9, 10);
    EXPECT_EQ(copy.recorded, 40000.25);
    EXPECT_EQ(WordsOf(copy), (std::vector<SampleWords>{{1, 2, 3, 4, 5, 0}, {6, 7, 8, 9, 10, 1}}));
    EXPECT_EQ(WordsOf(original), (std::vector<SampleWords>{{1, 2, 3, 4, 5, 0}}));
}

TEST(PressureCurve, RecordedIsTheLocalDateAndTimeOfCreation) {
    PressureCurve curve;
    // Some time after 1 January 2024 (45292) and before 2100 (73051).
    EXPECT_GT(curve.recorded, 45292.0);
    EXPECT_LT(curve.recorded, 73051.0);
    // A curve built with an explicit day count keeps it as given instead of taking the current
    // time.
    EXPECT_EQ(PressureCurve(12345.5).recorded, 12345.5);
}
