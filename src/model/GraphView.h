#pragma once

#include "EventMarker.h"
#include "PressureCurve.h"

#include <cstdint>
#include <memory>

// What the graph page shows: the two curves being compared and the scales
// and zoom steps of the view.
struct GraphView {
    std::unique_ptr<PressureCurve> firstCurve;
    std::unique_ptr<PressureCurve> secondCurve;
    // The markers stored with the measurements shown; the current run's
    // markers stay the run's own.
    EventMarkers firstMarkers;
    EventMarkers secondMarkers;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    std::int32_t zoomXNumerator = 0;
    std::int32_t zoomXDenominator = 0;
    std::int32_t zoomYNumerator = 0;
    std::int32_t zoomYDenominator = 0;
};
