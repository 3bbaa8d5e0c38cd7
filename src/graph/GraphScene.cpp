/*
 * Picks from a graph scene which measurements are drawn or read, in what order, and what value
 * each of their six curves has at a sample. The twelve styles split into halves of six, the first
 * half for the first measurement. A measurement counts only when its curve pointer is set and a
 * style in its half is visible.
 */
#include "GraphScene.h"

#include <algorithm>

namespace {
bool AnyVisible(const CurveStyle* styles) {
    return std::any_of(styles, styles + curvesPerMeasurement,
                       [](const CurveStyle& style) { return style.visible; });
}
} // namespace

void ForEachMeasurementInDrawingOrder(const GraphScene& scene,
                                      const std::function<void(const SceneMeasurement&)>& draw) {
    const CurveStyle* secondStyles = scene.curves.data() + curvesPerMeasurement;
    const CurveStyle* firstStyles = scene.curves.data();
    if (scene.second != nullptr && AnyVisible(secondStyles)) {
        draw({*scene.second, scene.secondPosition, secondStyles});
    }
    if (scene.first != nullptr && AnyVisible(firstStyles)) {
        draw({*scene.first, scene.firstPosition, firstStyles});
    }
}

std::size_t FirstVisible(const PressureCurve& curve, int position) {
    std::size_t index = 0;
    // Scans from the start and stops at the first sample whose time reaches `position`: with times
    // 0, 10 and 20 and position 15 it returns 2.
    while (index < curve.size() && curve[index].time < position) {
        ++index;
    }
    return index;
}

int CurveValue(const CurveSample& sample, int curve, const AverageWeights& averageWeights) {
    if (curve == averageCurve) {
        return sample.Average(averageWeights);
    }
    return sample.values[std::size_t(curve)];
}

std::vector<ShownMeasurement> ShownMeasurements(const GraphScene& scene) {
    std::vector<ShownMeasurement> shown;
    const std::array<const PressureCurve*, 2> curves = {scene.first, scene.second};
    const std::array<int, 2> positions = {scene.firstPosition, scene.secondPosition};
    // The empty static set gives the reference member something to bind to when a measurement has
    // no markers, and it outlives the returned vector.
    static const EventMarkers none;
    const std::array<const EventMarkers*, 2> markers = {scene.firstMarkers, scene.secondMarkers};
    for (int index = 0; index < 2; ++index) {
        const CurveStyle* styles = scene.curves.data() + index * curvesPerMeasurement;
        if (curves[std::size_t(index)] != nullptr && AnyVisible(styles)) {
            const auto i = std::size_t(index);
            shown.push_back({index, *curves[i], positions[i], styles,
                             markers[i] != nullptr ? *markers[i] : none});
        }
    }
    return shown;
}

int ReferencePosition(const GraphScene& scene) {
    return scene.first != nullptr ? scene.firstPosition : scene.secondPosition;
}
