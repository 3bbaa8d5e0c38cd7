#include "graph/CurveReading.h"
#include "graph/GraphCursors.h"
#include "model/PressureCurve.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const AverageWeights allChannels = {1, 1, 1, 1, 1};

// Ten samples with times 0 to 9: A rises by 10, B falls from 100, C stays
// at 7, D jumps between 0 and 50, E is the time.
std::unique_ptr<PressureCurve> TestCurve() {
    auto curve = std::make_unique<PressureCurve>();
    for (int t = 0; t < 10; ++t) {
        curve->Append(std::uint16_t(t), std::uint16_t(10 * t), std::uint16_t(100 - t), 7,
                      std::uint16_t(t % 2 == 1 ? 50 : 0), std::uint16_t(t));
    }
    return curve;
}

TEST(CurveReading, ValuesAtATime) {
    struct Case {
        int time;
        std::optional<std::array<int, 6>> values;
    };
    // The average is the mean of the five channels rounded up.
    const std::vector<Case> cases = {
        {0, std::array<int, 6>{0, 100, 7, 0, 0, 22}},
        {5, std::array<int, 6>{50, 95, 7, 50, 5, 42}},
        {9, std::array<int, 6>{90, 91, 7, 50, 9, 50}},
        {-1, std::nullopt},
        {10, std::nullopt},
    };
    auto curve = TestCurve();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const auto reading = ReadingAt(*curve, c.time, allChannels);
        ASSERT_EQ(reading.has_value(), c.values.has_value());
        if (reading) {
            EXPECT_EQ(reading->time, c.time);
            EXPECT_EQ(reading->values, *c.values);
        }
    }
}

TEST(CurveReading, AverageFollowsTheChosenChannels) {
    auto curve = TestCurve();
    const auto reading = ReadingAt(*curve, 3, {1, 0, 1, 0, 0});
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->values[averageCurve], 19); // (30 + 7) / 2 rounded up
}

TEST(CurveReading, StatisticsBetweenTwoTimesInEitherOrder) {
    auto curve = TestCurve();
    for (const auto& [from, to] : {std::pair{2, 5}, std::pair{5, 2}}) {
        const auto range = ReadingBetween(*curve, from, to, allChannels);
        ASSERT_TRUE(range);
        EXPECT_EQ(range->samples, 4);
        const RangeStatistics& a = range->curves[0];
        EXPECT_EQ(a.minimum, 20);
        EXPECT_EQ(a.maximum, 50);
        EXPECT_DOUBLE_EQ(a.mean, 35.0);
        const RangeStatistics& d = range->curves[3];
        EXPECT_EQ(d.minimum, 0);
        EXPECT_EQ(d.maximum, 50);
        EXPECT_DOUBLE_EQ(d.mean, 25.0);
    }
}

TEST(CurveReading, RangeAtTheEdgesOfTheCurve) {
    auto curve = TestCurve();
    const auto single = ReadingBetween(*curve, 9, 9, allChannels);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->samples, 1);
    EXPECT_EQ(single->curves[1].minimum, 91);
    EXPECT_EQ(single->curves[1].maximum, 91);

    const auto overlapping = ReadingBetween(*curve, 8, 400, allChannels);
    ASSERT_TRUE(overlapping);
    EXPECT_EQ(overlapping->samples, 2);
    // The span really read ends with the curve.
    EXPECT_EQ(overlapping->firstTime, 8);
    EXPECT_EQ(overlapping->lastTime, 9);

    EXPECT_FALSE(ReadingBetween(*curve, 10, 20, allChannels));
    PressureCurve empty;
    EXPECT_FALSE(ReadingBetween(empty, 0, 5, allChannels));
    EXPECT_FALSE(ReadingAt(empty, 0, allChannels));
}

TEST(GraphCursors, ClicksSetTheFirstThenTheSecondThenMoveTheNearer) {
    GraphCursors cursors;
    cursors.Click(10);
    EXPECT_EQ(cursors.First(), 10);
    EXPECT_FALSE(cursors.Second());
    cursors.Click(30);
    EXPECT_EQ(cursors.First(), 10);
    EXPECT_EQ(cursors.Second(), 30);
    struct Case {
        int click, first, second;
    };
    for (const Case& c : std::vector<Case>{
             {50, 10, 50}, // beyond cursor 2
             {5, 5, 50},   // before cursor 1
             {20, 20, 50}, // nearer to cursor 1
             {40, 20, 40}, // nearer to cursor 2
             {30, 30, 40}, // as near to both: cursor 1
         }) {
        SCOPED_TRACE(c.click);
        cursors.Click(c.click);
        EXPECT_EQ(cursors.First(), c.first);
        EXPECT_EQ(cursors.Second(), c.second);
    }
}

TEST(GraphCursors, ShiftClickMovesTheSecondCursor) {
    GraphCursors cursors;
    cursors.SetSecond(5); // no first cursor yet: it becomes the first
    EXPECT_EQ(cursors.First(), 5);
    EXPECT_FALSE(cursors.Second());
    cursors.SetSecond(8);
    cursors.SetSecond(12);
    EXPECT_EQ(cursors.First(), 5);
    EXPECT_EQ(cursors.Second(), 12);
}

TEST(GraphCursors, TimeUnderAColumn) {
    struct Case {
        int x, position, numerator, denominator, time;
    };
    const std::vector<Case> cases = {
        {100, 0, 1, 1, 100},
        {100, 40, 1, 1, 140},
        // Zoomed in, every column of a sample gives that sample.
        {0, 0, 4, 1, 0},
        {3, 0, 4, 1, 0},
        {4, 0, 4, 1, 1},
        // Zoomed out, the whole ratio keeps 1:3 exact where the stored
        // scale would fall one short.
        {3, 0, 1, 3, 9},
        {599, 10, 1, 15, 8995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(TimeAtColumn(c.x, c.position, c.numerator, c.denominator), c.time);
    }
    EXPECT_EQ(MatchingTime(120, 100, 0), 20);
    EXPECT_EQ(MatchingTime(20, 0, 100), 120);
}

} // namespace
