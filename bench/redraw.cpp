// Times the graph's redraw with two 99-second measurements and all twelve
// curves shown, at every horizontal ratio and at scroll positions across
// the range, against the plain renderer that draws every segment with its
// own line call, and checks that both give the same pixels.

#include "graph/GraphReferenceRenderer.h"
#include "graph/GraphRenderer.h"
#include "graph/GraphScales.h"
#include "graph/GraphScene.h"
#include "model/PressureCurve.h"
#include "widgets/PaintBox.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// 9901 samples cover t from 0 to 9900, so the last entry in positions scrolls to the final sample.
constexpr int samples = 9901;
constexpr int fastRepeats = 15;
// The reference renderer gets fewer repeats; the fast renderer gets fifteen so its medians rest on
// more timings.
constexpr int referenceRepeats = 3;

// A plausible pressure curve: resting offsets, slow waves, pulses, noise.
std::unique_ptr<PressureCurve> MakeMeasurement(unsigned seed) {
    auto curve = std::make_unique<PressureCurve>(0.0);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 2.0);
    for (int t = 0; t < samples; ++t) {
        std::uint16_t v[5];
        for (int c = 0; c < 5; ++c) {
            // Each channel gets its own wave period (90, 107, 124… samples) and phase, so the
            // twelve curves do not overlap.
            const double wave = 40.0 * std::sin(t / (90.0 + 17 * c) + c);
            // A pulse lasts 8 of every 120 samples, shifted by 37 samples per channel; for channel
            // 0 it covers t = 0–7, 120–127, and so on.
            const double pulse = (t + 37 * c) % 120 < 8 ? 60.0 : 0.0;
            v[c] =
                std::uint16_t(std::clamp(60.0 + 25 * c + wave + pulse + noise(random), 0.0, 255.0));
        }
        // The sample index doubles as the time stamp; 9900 fits in std::uint16_t.
        curve->Append(std::uint16_t(t), v[0], v[1], v[2], v[3], v[4]);
    }
    return curve;
}

// Takes the vector by value so the caller's order is kept. For an even count it returns the upper
// middle element. An empty vector is never passed here.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns one wall-clock time in milliseconds per repeat, in call order, rather than an average.
template <class Draw> std::vector<double> Time(int repeats, Draw draw) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return times;
}

// Builds the suffix of the per-ratio figure name, for example 1 and 15 give "1_15".
std::string RatioName(int numerator, int denominator) {
    return std::to_string(numerator) + "_" + std::to_string(denominator);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    auto first = MakeMeasurement(1);
    auto second = MakeMeasurement(2);
    GraphScene scene;
    scene.first = first.get();
    scene.second = second.get();
    const QColor colours[6] = {Qt::black, Qt::red, Qt::green, Qt::blue, Qt::magenta, Qt::darkCyan};
    // All twelve curves are shown, with the six colours used twice: curve 7 is red, like curve 1.
    for (int i = 0; i < 12; ++i) {
        scene.curves[std::size_t(i)] = {true, colours[i % 6]};
    }
    scene.averageWeights = {1, 1, 1, 1, 1};

    struct Ratio {
        int numerator;
        int denominator;
    };
    std::vector<Ratio> ratios;
    // Fourteen ratios, 1/15 down to 1/2, followed by fifteen, 1/1 up to 15/1: 29 ratios in all,
    // with 1/1 listed once.
    for (int d = 15; d >= 2; --d) {
        ratios.push_back({1, d});
    }
    for (int n = 1; n <= 15; ++n) {
        ratios.push_back({n, 1});
    }
    // Five scroll positions at quarter steps across the range, so 29 × 5 = 145 cases.
    const int positions[] = {0, 2475, 4950, 7425, 9900};

    // Both images come from the same maker, so they share size and format and can be compared with
    // ==.
    QImage fast = MakeDisplayImage();
    QImage reference = MakeDisplayImage();
    std::vector<double> allFast;
    std::vector<double> allReference;
    double worstMedian = 0.0;
    double fastAtCoarsest = 0.0;
    double referenceAtCoarsest = 0.0;
    int cases = 0;
    int identical = 0;
    for (const Ratio& ratio : ratios) {
        scene.scaleX = ScaleOf(ratio.numerator, ratio.denominator);
        std::vector<double> ratioFast;
        std::vector<double> ratioReference;
        for (const int position : positions) {
            scene.firstPosition = position;
            // The second measurement scrolls to half the first's position.
            scene.secondPosition = position / 2;
            const auto fastTimes = Time(fastRepeats, [&] { DrawGraph(fast, scene); });
            const auto referenceTimes =
                Time(referenceRepeats, [&] { DrawGraphReference(reference, scene); });
            ratioFast.insert(ratioFast.end(), fastTimes.begin(), fastTimes.end());
            ratioReference.insert(ratioReference.end(), referenceTimes.begin(),
                                  referenceTimes.end());
            ++cases;
            // Only the images left by each case's last draws are compared, after all repeats of
            // both renderers.
            identical += fast == reference ? 1 : 0;
        }
        // Each ratio's median covers 5 positions × 15 repeats = 75 timings.
        const double median = Median(ratioFast);
        worstMedian = std::max(worstMedian, median);
        // 1/15 is the coarsest ratio, the one the speed-up is reported for.
        if (ratio.numerator == 1 && ratio.denominator == 15) {
            fastAtCoarsest = median;
            referenceAtCoarsest = Median(ratioReference);
        }
        std::printf("redraw_median_%s: %.3f ms\n",
                    RatioName(ratio.numerator, ratio.denominator).c_str(), median);
        allFast.insert(allFast.end(), ratioFast.begin(), ratioFast.end());
        allReference.insert(allReference.end(), ratioReference.begin(), ratioReference.end());
    }
    std::printf("redraw_median: %.3f ms\n", Median(allFast));
    std::printf("redraw_worst_ratio_median: %.3f ms\n", worstMedian);
    std::printf("redraw_worst: %.3f ms\n", *std::max_element(allFast.begin(), allFast.end()));
    std::printf("reference_median: %.3f ms\n", Median(allReference));
    std::printf("redraw_median_1_15: %.3f ms\n", fastAtCoarsest);
    std::printf("reference_median_1_15: %.3f ms\n", referenceAtCoarsest);
    std::printf("speedup_1_15: %.1f x\n", referenceAtCoarsest / fastAtCoarsest);
    std::printf("pixel_identical: %d of %d cases\n", identical, cases);
    // Any case whose pixels differ makes the program exit with 1.
    return identical == cases ? 0 : 1;
}
