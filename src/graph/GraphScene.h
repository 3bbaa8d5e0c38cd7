#pragma once

#include "model/EventMarker.h"
#include "model/PressureCurve.h"

#include <QColor>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// How one of the twelve curves is drawn: whether at all, and in which
// colour.
struct CurveStyle {
    bool visible = false;
    QColor colour;
};

// Everything one redraw of the graph needs: the two measurements with
// their markers, the style of each curve, the averaging weights and where
// the window stands.
// Curves 1 to 6 (index 0 to 5) are channels A to E and the average of the
// first measurement, curves 7 to 12 the same of the second.
struct GraphScene {
    const PressureCurve* first = nullptr;
    const PressureCurve* second = nullptr;
    // Each measurement's markers; none when null.
    const EventMarkers* firstMarkers = nullptr;
    const EventMarkers* secondMarkers = nullptr;
    std::array<CurveStyle, 12> curves{};
    AverageWeights averageWeights{};
    int firstPosition = 0;
    int secondPosition = 0;
    int verticalPosition = 0;
    int verticalMax = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

constexpr int curvesPerMeasurement = 6;
constexpr int averageCurve = 5; // within a measurement, after channels A to E

// One measurement as it is drawn: its samples, horizontal position and the
// styles of its six curves.
struct SceneMeasurement {
    const PressureCurve& samples;
    int position;
    const CurveStyle* styles; // six of them
};

// Calls `draw` for each measurement that exists and has a visible curve:
// the second first, so that the first measurement lies on top.
void ForEachMeasurementInDrawingOrder(const GraphScene& scene,
                                      const std::function<void(const SceneMeasurement&)>& draw);

// The index of the curve's first sample at or after `position`; the
// curve's size when there is none.
std::size_t FirstVisible(const PressureCurve& curve, int position);

// The value that curve `curve` (0 to 5) draws at `sample`.
int CurveValue(const CurveSample& sample, int curve, const AverageWeights& averageWeights);

// A measurement that has a visible curve, as the readings list it.
struct ShownMeasurement {
    int index; // 0 for the first measurement, 1 for the second
    const PressureCurve& samples;
    int position;
    const CurveStyle* styles; // six of them
    const EventMarkers& markers;
};

// The measurements with a visible curve, the first before the second.
std::vector<ShownMeasurement> ShownMeasurements(const GraphScene& scene);

// The scroll position of the measurement the cursors stand on: the first
// one, or the second when there is no first.
int ReferencePosition(const GraphScene& scene);
