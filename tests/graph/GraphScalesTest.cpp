/*
 * Checks the graph's zoom and coordinate arithmetic by driving a GraphView through the zoom
 * buttons and comparing edge labels, scroll ranges, pixel positions and cursor readouts against
 * expected tables. The zoom functions change the numerator, denominator and float scale in the
 * view together, and the scale is what the mapping functions receive. Horizontal zoom runs from
 * 1:15 to 15:1 and vertical zoom from 1:3 to 10:1, each button press moving one step. The pixel
 * and pointer tests are arranged so that drawing a value and reading it back under the pointer
 * give the same row.
 */
#include "graph/GraphScales.h"
#include "graph/GraphCursors.h"
#include "graph/ZoomSteps.h"
#include "model/GraphView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Ratio {
    int numerator;
    int denominator;
};

// ResetZoom puts both axes at 1:1, which StopAtTheEndsOfTheirRanges confirms, so every table can
// start from a known ratio.
GraphView ViewAtOneToOne() {
    GraphView view;
    ResetZoom(view);
    return view;
}

// The right-edge label for every horizontal ratio, reached with the zoom
// buttons from 1:1 as a user would.
struct HorizontalCase {
    Ratio ratio;
    // At 1:1 this is 6000: 600 columns of 10 ms samples.
    int rightEdgeMilliseconds;
};

// Ordered from 1:15 to 15:1 so that one ZoomXIn moves to the next row. The power-of-two rows come
// out exact (12000, 24000, 48000), while others such as 1:3 expect 17999 rather than 18000,
// because the float scale can sit just above the true ratio.
const std::vector<HorizontalCase> horizontalTable = {
    {{1, 15}, 89999}, {{1, 14}, 83999}, {{1, 13}, 77999}, {{1, 12}, 71999}, {{1, 11}, 65999},
    {{1, 10}, 59999}, {{1, 9}, 53999},  {{1, 8}, 48000},  {{1, 7}, 41999},  {{1, 6}, 35999},
    {{1, 5}, 29999},  {{1, 4}, 24000},  {{1, 3}, 17999},  {{1, 2}, 12000},  {{1, 1}, 6000},
    {{2, 1}, 3000},   {{3, 1}, 2000},   {{4, 1}, 1500},   {{5, 1}, 1200},   {{6, 1}, 1000},
    {{7, 1}, 857},    {{8, 1}, 750},    {{9, 1}, 666},    {{10, 1}, 600},   {{11, 1}, 545},
    {{12, 1}, 500},   {{13, 1}, 461},   {{14, 1}, 428},   {{15, 1}, 400},
};

TEST(GraphScales, RightEdgeLabelForEveryHorizontalRatio) {
    GraphView view = ViewAtOneToOne();
    // Fourteen steps out from 1:1 reach 1:15, the first row of the table.
    for (int i = 0; i < 14; ++i) {
        ZoomXOut(view);
    }
    for (const HorizontalCase& c : horizontalTable) {
        SCOPED_TRACE(RatioText('X', c.ratio.numerator, c.ratio.denominator));
        EXPECT_EQ(view.zoomXNumerator, c.ratio.numerator);
        EXPECT_EQ(view.zoomXDenominator, c.ratio.denominator);
        EXPECT_EQ(RightEdgeMilliseconds(view.scaleX), c.rightEdgeMilliseconds);
        ZoomXIn(view);
    }
}

struct VerticalCase {
    Ratio ratio;
    // The vertical scroll range is 0 when the ratio is 1:1 or smaller, because the whole 0–255
    // range already fits in the picture.
    int scrollMax;
    // The thumb at the maximum shows the bottom of the range, for example values 0 to 127 at 2:1,
    // and the thumb at 0 shows 127 to 254.
    int topAtMax;
    int topAtZero;
};

const std::vector<VerticalCase> verticalTable = {
    {{1, 3}, 0, 764, 764},  {{1, 2}, 0, 510, 510},  {{1, 1}, 0, 255, 255},  {{2, 1}, 127, 127, 254},
    {{3, 1}, 170, 85, 255}, {{4, 1}, 191, 63, 254}, {{5, 1}, 204, 51, 255}, {{6, 1}, 212, 42, 254},
    {{7, 1}, 218, 36, 254}, {{8, 1}, 223, 31, 254}, {{9, 1}, 226, 28, 254}, {{10, 1}, 229, 25, 254},
};

TEST(GraphScales, VerticalScrollRangeAndTopLabelForEveryVerticalRatio) {
    GraphView view = ViewAtOneToOne();
    // Two steps out from 1:1 reach 1:3, the smallest vertical ratio and the first row of the
    // table.
    ZoomYOut(view);
    ZoomYOut(view);
    for (const VerticalCase& c : verticalTable) {
        SCOPED_TRACE(RatioText('Y', c.ratio.numerator, c.ratio.denominator));
        // ASSERT stops the loop, because a wrong ratio would shift every later row.
        ASSERT_EQ(view.zoomYNumerator, c.ratio.numerator);
        ASSERT_EQ(view.zoomYDenominator, c.ratio.denominator);
        const int max = VerticalScrollMax(true, view.scaleY);
        EXPECT_EQ(max, c.scrollMax);
        EXPECT_EQ(TopEdgeValue(view.scaleY, max, max), c.topAtMax);
        EXPECT_EQ(TopEdgeValue(view.scaleY, 0, max), c.topAtZero);
        // The bottom edge is max minus the position: 0 with the thumb at the bottom and max with
        // the thumb at the top.
        EXPECT_EQ(BottomEdgeValue(view.scaleY, max, max), 0);
        EXPECT_EQ(BottomEdgeValue(view.scaleY, 0, max), max);
        ZoomYIn(view);
    }
}

TEST(GraphScales, NothingShownKeepsTheVerticalRangeEmpty) {
    // With no curve shown there is nothing to scroll, even at 10:1, and a ratio of 1:1 needs no
    // scrolling either.
    EXPECT_EQ(VerticalScrollMax(false, ScaleOf(10, 1)), 0);
    EXPECT_EQ(VerticalScrollMax(true, ScaleOf(1, 1)), 0);
}

TEST(ZoomSteps, StopAtTheEndsOfTheirRanges) {
    GraphView view = ViewAtOneToOne();
    // Twenty presses is more than either range has steps, so both axes must stop at their largest
    // ratio rather than wrap.
    for (int i = 0; i < 20; ++i) {
        ZoomXIn(view);
        ZoomYIn(view);
    }
    EXPECT_EQ(RatioText('X', view.zoomXNumerator, view.zoomXDenominator), "X: 15:1");
    EXPECT_EQ(RatioText('Y', view.zoomYNumerator, view.zoomYDenominator), "Y: 10:1");
    EXPECT_EQ(view.scaleX, 15.0f);
    EXPECT_EQ(view.scaleY, 10.0f);
    for (int i = 0; i < 40; ++i) {
        ZoomXOut(view);
        ZoomYOut(view);
    }
    EXPECT_EQ(RatioText('X', view.zoomXNumerator, view.zoomXDenominator), "X: 1:15");
    EXPECT_EQ(RatioText('Y', view.zoomYNumerator, view.zoomYDenominator), "Y: 1:3");
    EXPECT_EQ(view.scaleX, float(1.0 / 15.0));
    EXPECT_EQ(view.scaleY, float(1.0 / 3.0));
    ResetZoom(view);
    EXPECT_TRUE(VerticalRatioIsOne(view));
    // The product is 1 only when both parts are 1, given positive parts.
    EXPECT_EQ(view.zoomXNumerator * view.zoomXDenominator, 1);
    EXPECT_EQ(view.scaleX, 1.0f);
}

TEST(GraphScales, ScaleIsTheRatioRoundedTo32Bits) {
    EXPECT_EQ(ScaleOf(1, 3), float(1.0 / 3.0));
    // The float nearest to 1/3 is slightly larger than 1/3, which is where the 17999-style labels
    // come from.
    EXPECT_GT(double(ScaleOf(1, 3)), 1.0 / 3.0);
    EXPECT_EQ(ScaleOf(7, 1), 7.0f);
}

TEST(GraphScales, PixelMapping) {
    struct Case {
        int time, position;
        Ratio x;
        int expectedX;
    };
    // A column is (time − position) × scale. At 1:15, times 0 to 14 share column 0 and time 15
    // starts column 1. At 3:1, (7 − 5) × 3 = 6. A time before the position gives a negative
    // column.
    for (const Case& c : std::vector<Case>{{0, 0, {1, 1}, 0},
                                           {599, 0, {1, 1}, 599},
                                           {700, 100, {1, 1}, 600},
                                           {50, 60, {1, 1}, -10},
                                           {14, 0, {1, 15}, 0},
                                           {15, 0, {1, 15}, 1},
                                           {3, 0, {1, 3}, 1},
                                           {7, 5, {3, 1}, 6}}) {
        EXPECT_EQ(PixelX(c.time, c.position, ScaleOf(c.x.numerator, c.x.denominator)), c.expectedX)
            << c.time << " at " << c.position;
    }
    // 1:1 fills rows 255 (value 0) to 0 (value 255).
    EXPECT_EQ(PixelY(0, 0, 0, 1.0f), 255);
    EXPECT_EQ(PixelY(255, 0, 0, 1.0f), 0);
    // 2:1 with the thumb at the bottom: value 0 in the bottom row, 127 at
    // the top; with the thumb at the top the bottom row shows 127.
    EXPECT_EQ(PixelY(0, 127, 127, 2.0f), 255);
    // At 2:1 with the thumb at the bottom, value 127 is 127 × 2 = 254 rows above the bottom, which
    // is row 1.
    EXPECT_EQ(PixelY(127, 127, 127, 2.0f), 1);
    EXPECT_EQ(PixelY(127, 0, 127, 2.0f), 255);
    EXPECT_EQ(PixelY(254, 0, 127, 2.0f), 1);
    // Values above the window land above the picture (negative rows).
    EXPECT_LT(PixelY(255, 127, 127, 2.0f), 0);
    // 1:3: three values share a row.
    EXPECT_EQ(PixelY(764, 0, 0, ScaleOf(1, 3)), 0);
    // At 1:3 the top value 764 reaches row 0, and value 3 lands two rows above the bottom row.
    EXPECT_EQ(PixelY(3, 0, 0, ScaleOf(1, 3)), 253);
}

TEST(CursorReadout, ValueUnderThePointer) {
    struct Case {
        int y;
        Ratio zoomY;
        bool thumbAtTop;
        int value;
    };
    // The value is read back from the row. At 1:1 row 100 gives 255 − 100 = 155. At 1:3, each row
    // up adds three values (row 0 gives 764, row 1 gives 761). At 2:1 with the thumb at the top,
    // the rows span 254 down to 127.
    const std::vector<Case> cases = {
        {100, {1, 1}, false, 155}, {255, {1, 1}, false, 0}, {0, {1, 3}, false, 764},
        {1, {1, 3}, false, 761},   {255, {2, 1}, false, 0}, {0, {2, 1}, true, 254},
        {255, {2, 1}, true, 127},  {0, {2, 1}, false, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at row " << c.y);
        const float scaleY = ScaleOf(c.zoomY.numerator, c.zoomY.denominator);
        const int max = VerticalScrollMax(true, scaleY);
        // Position 0 is the thumb at the top; max is the thumb at the bottom.
        const int position = c.thumbAtTop ? 0 : max;
        EXPECT_EQ(PointerValue(c.y, scaleY, position, max), c.value);
    }
}

// The time under the pointer is the sample drawn in that column: whole
// samples of 10 ms from the measurement's scroll position.
TEST(CursorReadout, TimeUnderThePointer) {
    struct Case {
        int x, position;
        Ratio zoomX;
        int milliseconds;
    };
    // The time is whole samples × 10 ms. At 1:3, column 3 covers 3 × 3 = 9 samples, giving 90 ms.
    // At 2:1, columns 2 and 3 both hold sample 1. From position 250, column 100 is sample 350,
    // giving 3500 ms.
    const std::vector<Case> cases = {
        {100, 0, {1, 1}, 1000},   {0, 0, {1, 1}, 0},      {3, 0, {1, 3}, 90},
        {1, 0, {1, 3}, 30},       {3, 0, {2, 1}, 10},     {2, 0, {2, 1}, 10},
        {100, 250, {1, 1}, 3500}, {599, 0, {1, 1}, 5990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.x << " from " << c.position);
        EXPECT_EQ(MillisecondsAtColumn(c.x, c.position, c.zoomX.numerator, c.zoomX.denominator),
                  c.milliseconds);
    }
}

TEST(CursorReadout, ValueReadIsTheValueDrawnInThatRow) {
    // Only ratios of 1:1 or more are used, because below 1:1 several values share a row and cannot
    // all be read back.
    for (const Ratio zoom : {Ratio{1, 1}, Ratio{2, 1}, Ratio{7, 1}}) {
        const float scaleY = ScaleOf(zoom.numerator, zoom.denominator);
        const int max = VerticalScrollMax(true, scaleY);
        for (const int position : {0, max / 2, max}) {
            for (int value = 0; value <= 255; ++value) {
                const int row = PixelY(value, position, max, scaleY);
                // Values scrolled out of the picture have no row to point at, so they are skipped.
                if (row >= 0 && row < graphHeight) {
                    ASSERT_EQ(PointerValue(row, scaleY, position, max), value)
                        << "ratio " << zoom.numerator << ", position " << position;
                }
            }
        }
    }
}

} // namespace
