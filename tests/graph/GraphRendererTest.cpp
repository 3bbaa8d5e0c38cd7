/*
 * Tests DrawGraph, which draws the shown channels of one or two pressure curves from a GraphScene
 * into the display image. Helpers build curves whose sample times run 0, 1, 2 and so on with given
 * channel A values, and scenes that show the first measurement's channel A. Exact pixels are then
 * read back by row and by colour. Small cases pin rows and columns under horizontal and vertical
 * scales, scroll positions, channel drawing order and the rounded-up average. Two sweeps require
 * the image to equal, pixel for pixel, what DrawGraphReference draws for the same scene.
 */
#include "graph/GraphRenderer.h"
#include "graph/GraphReferenceRenderer.h"
#include "graph/GraphScales.h"
#include "graph/GraphScene.h"
#include "model/PressureCurve.h"
#include "widgets/PaintBox.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

// A curve whose samples have the times 0, 1, 2, ... and the channel A
// values given; the other channels are 0.
std::unique_ptr<PressureCurve> CurveOfA(const std::vector<int>& values) {
    auto curve = std::make_unique<PressureCurve>(0.0);
    for (std::size_t t = 0; t < values.size(); ++t) {
        // Append takes the time and then channels A to E.
        curve->Append(std::uint16_t(t), std::uint16_t(values[t]), 0, 0, 0, 0);
    }
    return curve;
}

// Index 0 of curves is the first measurement's channel A; the tests use index 6 for the second
// measurement's channel A.
GraphScene SceneWithFirstA(PressureCurve* curve, QColor colour = red) {
    GraphScene scene;
    scene.first = curve;
    scene.curves[0] = {true, colour};
    return scene;
}

// The drawn image includes the grid: an empty scene yields exactly the cleared display image.
QImage Draw(const GraphScene& scene) {
    QImage image = MakeDisplayImage();
    DrawGraph(image, scene);
    return image;
}

// Columns of `row` that hold `colour`, from left to right.
std::vector<int> ColumnsInRow(const QImage& image, int row, const QColor& colour) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        // Colours must match exactly, so blended pixels are not counted.
        if (image.pixelColor(x, row) == colour) {
            columns.push_back(x);
        }
    }
    return columns;
}

int CountColour(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// Both ends are included: Range(0, 9) gives ten columns.
std::vector<int> Range(int from, int to) {
    std::vector<int> columns;
    for (int x = from; x <= to; ++x) {
        columns.push_back(x);
    }
    return columns;
}

TEST(GraphRenderer, NothingShownLeavesTheEmptyGrid) {
    QImage empty = MakeDisplayImage();
    ClearDisplayImage(empty);
    auto curve = CurveOfA({10, 20, 30});
    GraphScene hidden = SceneWithFirstA(curve.get());
    hidden.curves[0].visible = false;
    EXPECT_EQ(Draw(GraphScene{}), empty);
    EXPECT_EQ(Draw(hidden), empty);
}

// A flat curve of ten samples at value 100 lies in one row and reaches
// the column of its last sample, from the first sample on.
TEST(GraphRenderer, FlatCurveAtDifferentRatiosAndScrollPositions) {
    // At 1:1 a value v lies in row 255 − v, so 100 gives row 155. With vertical zoom the row is
    // 255 − scaleY × (v − (verticalMax − verticalPosition)). With the thumb half way that is 255 −
    // 2 × (100 − 27) = 109, and at the bottom it is 255 − 200 = 55. Columns are (sample −
    // position) × scaleX: at 2:1 the ninth sample reaches column 18, at 1:3 it reaches column 3,
    // and scrolled by 4 at 2:1 it reaches (9 − 4) × 2 = 10.
    struct Case {
        const char* name;
        float scaleX;
        float scaleY;
        int position;
        int verticalPosition;
        int verticalMax;
        int row;
        std::vector<int> columns;
    };
    const std::vector<Case> cases = {
        {"1:1", 1.0f, 1.0f, 0, 0, 0, 155, Range(0, 9)},
        {"X 2:1", 2.0f, 1.0f, 0, 0, 0, 155, Range(0, 18)},
        {"X 1:3", ScaleOf(1, 3), 1.0f, 0, 0, 0, 155, Range(0, 3)},
        {"scrolled by 4", 1.0f, 1.0f, 4, 0, 0, 155, Range(0, 5)},
        {"scrolled by 4 at 2:1", 2.0f, 1.0f, 4, 0, 0, 155, Range(0, 10)},
        {"Y 2:1 thumb at the bottom", 1.0f, 2.0f, 0, 127, 127, 55, Range(0, 9)},
        {"Y 2:1 thumb half way", 1.0f, 2.0f, 0, 100, 127, 109, Range(0, 9)},
        {"Y 1:3", 1.0f, ScaleOf(1, 3), 0, 0, 0, 221, Range(0, 9)},
    };
    // Ten samples at 100, shared by every case; only the scene changes.
    auto curve = CurveOfA(std::vector<int>(10, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphScene scene = SceneWithFirstA(curve.get());
        scene.scaleX = c.scaleX;
        scene.scaleY = c.scaleY;
        scene.firstPosition = c.position;
        scene.verticalPosition = c.verticalPosition;
        scene.verticalMax = c.verticalMax;
        const QImage image = Draw(scene);
        EXPECT_EQ(ColumnsInRow(image, c.row, red), c.columns);
        // The count equals the listed columns, so no red pixel lies outside the expected row.
        EXPECT_EQ(CountColour(image, red), int(c.columns.size()));
    }
}

TEST(GraphRenderer, ValuesAboveTheWindowAreCutOff) {
    auto curve = CurveOfA(std::vector<int>(10, 100));
    GraphScene scene = SceneWithFirstA(curve.get());
    // The window's bottom row stands for 127, so 100 maps to 255 − 2 × (100 − 127) = 309, outside
    // the 256 rows.
    scene.scaleY = 2.0f;
    scene.verticalPosition = 0;
    scene.verticalMax = 127; // the bottom row shows 127
    EXPECT_EQ(CountColour(Draw(scene), red), 0);
}

TEST(GraphRenderer, CurveStartsAtItsFirstVisibleSample) {
    // A step: the first sample alone is at 50, the rest at 60.
    auto curve = CurveOfA({50, 60, 60, 60});
    // Value 50 lies in row 205 and 60 in row 195; the first sample's pixel at column 0 is red, and
    // the flat part covers columns 1 to 3.
    const QImage atStart = Draw(SceneWithFirstA(curve.get()));
    EXPECT_EQ(atStart.pixelColor(0, 205), red);
    EXPECT_EQ(ColumnsInRow(atStart, 195, red), Range(1, 3));

    GraphScene scrolled = SceneWithFirstA(curve.get());
    scrolled.firstPosition = 1;
    // Scrolled past the step, only the three samples at 60 show, in columns 0 to 2, with no pixel
    // at 205.
    const QImage image = Draw(scrolled);
    EXPECT_EQ(ColumnsInRow(image, 195, red), Range(0, 2));
    EXPECT_EQ(CountColour(image, red), 3);
}

// Value 77 maps to row 178 and 30 to row 225. A position equal to the sample count, or an empty
// curve, draws no pixel at all.
TEST(GraphRenderer, SingleVisibleSampleIsOnePointAndCurvesBeforeTheWindowDrawNothing) {
    auto single = CurveOfA({77});
    const QImage one = Draw(SceneWithFirstA(single.get()));
    EXPECT_EQ(one.pixelColor(0, 178), red);
    EXPECT_EQ(CountColour(one, red), 1);

    auto three = CurveOfA({10, 20, 30});
    GraphScene lastOnly = SceneWithFirstA(three.get());
    lastOnly.firstPosition = 2;
    const QImage last = Draw(lastOnly);
    EXPECT_EQ(last.pixelColor(0, 225), red);
    EXPECT_EQ(CountColour(last, red), 1);

    GraphScene past = SceneWithFirstA(three.get());
    past.firstPosition = 3;
    EXPECT_EQ(CountColour(Draw(past), red), 0);

    auto empty = CurveOfA({});
    EXPECT_EQ(CountColour(Draw(SceneWithFirstA(empty.get())), red), 0);
}

TEST(GraphRenderer, FirstMeasurementLiesOnTopOfTheSecond) {
    auto first = CurveOfA(std::vector<int>(10, 100));
    auto second = CurveOfA(std::vector<int>(20, 100));
    GraphScene scene = SceneWithFirstA(first.get(), red);
    scene.second = second.get();
    scene.curves[6] = {true, blue};
    // The second curve's samples 10 to 19 show in blue where the first has ended; on columns 0 to
    // 9 the first is drawn over it.
    const QImage image = Draw(scene);
    EXPECT_EQ(ColumnsInRow(image, 155, red), Range(0, 9));
    EXPECT_EQ(ColumnsInRow(image, 155, blue), Range(10, 19));

    // Each measurement has its own horizontal position.
    scene.secondPosition = 15;
    // The second measurement now starts at its sample 15, so its five samples fall on columns 0 to
    // 4 under the red ones.
    const QImage shifted = Draw(scene);
    EXPECT_EQ(ColumnsInRow(shifted, 155, red), Range(0, 9));
    EXPECT_TRUE(ColumnsInRow(shifted, 155, blue).empty());
}

TEST(GraphRenderer, ChannelsAreDrawnAToEThenTheAverage) {
    // Channels A and B equal: B is drawn after A and covers it; the
    // average of A and B covers both.
    auto curve = std::make_unique<PressureCurve>(0.0);
    for (std::uint16_t t = 0; t < 5; ++t) {
        curve->Append(t, 40, 40, 0, 0, 0);
    }
    GraphScene scene;
    scene.first = curve.get();
    scene.curves[0] = {true, red};
    scene.curves[1] = {true, blue};
    // Value 40 lies in row 215.
    EXPECT_EQ(ColumnsInRow(Draw(scene), 215, blue), Range(0, 4));
    scene.curves[5] = {true, QColor(0, 128, 0)};
    scene.averageWeights = {1, 1, 0, 0, 0};
    EXPECT_EQ(ColumnsInRow(Draw(scene), 215, QColor(0, 128, 0)), Range(0, 4));
}

TEST(GraphRenderer, AverageOfTheTickedChannelsIsRoundedUp) {
    auto curve = std::make_unique<PressureCurve>(0.0);
    for (std::uint16_t t = 0; t < 5; ++t) {
        curve->Append(t, 10, 200, 21, 0, 0);
    }
    GraphScene scene;
    scene.first = curve.get();
    scene.curves[averageCurve] = {true, red};
    scene.averageWeights = {1, 0, 1, 0, 0};
    // Weights on A and C give (10 + 21) / 2 = 15.5, rounded up to 16, so row 255 − 16 = 239; with
    // all weights 0 the average is drawn at value 0, row 255.
    EXPECT_EQ(ColumnsInRow(Draw(scene), 255 - 16, red), Range(0, 4));
    scene.averageWeights = {0, 0, 0, 0, 0};
    EXPECT_EQ(ColumnsInRow(Draw(scene), 255, red), Range(0, 4));
}

// Random curves that cross every border, at every horizontal ratio and
// several positions: the fast renderer must give the reference's pixels.
TEST(GraphRenderer, PixelIdenticalToTheReference) {
    // A fixed seed makes the random curves the same on every run.
    std::mt19937 random(4);
    // Each channel takes a random walk clamped to 0 to 300, so values above 255 cross the top
    // border. With jumbledTimes, about one sample in 41 takes the time t / 2, out of order.
    auto makeCurve = [&](int samples, int spread, bool jumbledTimes) {
        auto curve = std::make_unique<PressureCurve>(0.0);
        std::uniform_int_distribution<int> step(-spread, spread);
        std::uniform_int_distribution<int> timeJump(0, 40);
        std::array<int, 5> v = {120, 60, 200, 5, 250};
        for (int t = 0; t < samples; ++t) {
            for (int& value : v) {
                value = std::clamp(value + step(random), 0, 300);
            }
            const int time = jumbledTimes && timeJump(random) == 0 ? t / 2 : t;
            curve->Append(std::uint16_t(time), std::uint16_t(v[0]), std::uint16_t(v[1]),
                          std::uint16_t(v[2]), std::uint16_t(v[3]), std::uint16_t(v[4]));
        }
        return curve;
    };
    auto first = makeCurve(3000, 9, false);
    auto second = makeCurve(1500, 40, true);
    auto spiky = makeCurve(400, 300, false);
    const std::array<QColor, 6> colours = {Qt::black, Qt::red,     Qt::green,
                                           Qt::blue,  Qt::magenta, Qt::darkCyan};
    GraphScene scene;
    for (int i = 0; i < 12; ++i) {
        scene.curves[std::size_t(i)] = {true, colours[std::size_t(i % 6)]};
    }
    scene.averageWeights = {1, 0, 1, 1, 0};
    int compared = 0;
    for (PressureCurve* secondCurve : {second.get(), spiky.get()}) {
        scene.first = first.get();
        scene.second = secondCurve;
        // Scales n:1 for odd n from 1 to 15, and 1:d for the listed d. That is 12 scales, times 2
        // vertical zooms, 4 positions and 2 second curves, for 192 comparisons.
        for (int numerator = 1; numerator <= 15; numerator += 2) {
            for (int denominator : {1, 2, 3, 7, 15}) {
                if (numerator > 1 && denominator > 1) {
                    continue;
                }
                scene.scaleX = ScaleOf(numerator, denominator);
                for (int yZoom : {1, 3}) {
                    scene.scaleY = ScaleOf(yZoom, 1);
                    scene.verticalMax = VerticalScrollMax(true, scene.scaleY);
                    // The thumb is set half way down the vertical scroll range for each zoom.
                    scene.verticalPosition = scene.verticalMax / 2;
                    for (int position : {0, 1, 250, 2990}) {
                        scene.firstPosition = position;
                        // The second measurement sits at half the first's position, so the two are
                        // offset from each other.
                        scene.secondPosition = position / 2;
                        QImage fast = MakeDisplayImage();
                        QImage reference = MakeDisplayImage();
                        DrawGraph(fast, scene);
                        DrawGraphReference(reference, scene);
                        // ASSERT stops at the first scene that differs, so the message names it.
                        ASSERT_EQ(fast, reference)
                            << "X " << numerator << ":" << denominator << ", Y " << yZoom
                            << ":1, position " << position;
                        ++compared;
                    }
                }
            }
        }
    }
    // Makes sure the skipping of scale pairs did not leave the sweep empty.
    EXPECT_GT(compared, 0);
}

// Lines between neighbouring columns with every rise and fall that fits
// the picture, at every vertical position of their start.
TEST(GraphRenderer, EveryRiseBetweenNeighbouringColumnsAsTheReference) {
    // A triple of start, start + rise and start for each rise from 0 to 255. The start stays below
    // 256 − rise, so the peak never passes 255: rise 10 gives 370 % 246 = 124, then 134 and 124
    // again. That is 768 samples in all, which positions 0 and 550 cover with the 600-column
    // display image.
    std::vector<int> values;
    for (int rise = 0; rise <= 255; ++rise) {
        const int start = (rise * 37) % (256 - rise);
        values.push_back(start);
        values.push_back(start + rise);
        values.push_back(start);
    }
    auto curve = CurveOfA(values);
    GraphScene scene = SceneWithFirstA(curve.get());
    for (int position = 0; position < int(values.size()); position += 550) {
        scene.firstPosition = position;
        QImage fast = MakeDisplayImage();
        QImage reference = MakeDisplayImage();
        DrawGraph(fast, scene);
        DrawGraphReference(reference, scene);
        ASSERT_EQ(fast, reference) << "position " << position;
    }
}

} // namespace
