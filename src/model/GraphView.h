#pragma once

#include "PressureCurve.h"

#include <cstdint>
#include <memory>

// What the graph page shows: the two curves being compared and the scales
// and zoom steps of the view.
struct GraphView {
    std::unique_ptr<PressureCurve> firstCurve;
    std::unique_ptr<PressureCurve> secondCurve;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    std::int32_t zoomXNumerator = 0;
    std::int32_t zoomXDenominator = 0;
    std::int32_t zoomYNumerator = 0;
    std::int32_t zoomYDenominator = 0;
};
