/*
 * Steps the graph view's horizontal and vertical zoom ratios one notch at a time and keeps scaleX
 * and scaleY matched to them through ScaleOf. StepIn and StepOut change one side of a ratio at a
 * time, so a ratio moves along 1/3, 1/2, 1/1, 2/1 and so on, and each stops at its limit.
 */
#include "ZoomSteps.h"

#include "GraphScales.h"
#include "model/GraphView.h"

namespace {
// The horizontal ratio runs from 1/15 to 15/1, and the vertical one from 1/3 to 10/1.
constexpr int maxZoomX = 15;
constexpr int maxZoomYNumerator = 10;
constexpr int maxZoomYDenominator = 3;

// Starting at 1/3: 1/2, then 1/1, then 2/1. At maxNumerator/1 the ratio stays as it is.
void StepIn(int& numerator, int& denominator, int maxNumerator) {
    if (denominator > 1) {
        --denominator;
    } else if (numerator < maxNumerator) {
        ++numerator;
    }
}

// The mirror of StepIn: 2/1 goes to 1/1 and then to 1/2. At 1/maxDenominator the ratio stays as it
// is.
void StepOut(int& numerator, int& denominator, int maxDenominator) {
    if (numerator > 1) {
        --numerator;
    } else if (denominator < maxDenominator) {
        ++denominator;
    }
}

void UpdateScaleX(GraphView& view) {
    view.scaleX = ScaleOf(view.zoomXNumerator, view.zoomXDenominator);
}

void UpdateScaleY(GraphView& view) {
    view.scaleY = ScaleOf(view.zoomYNumerator, view.zoomYDenominator);
}
} // namespace

void ZoomXIn(GraphView& view) {
    StepIn(view.zoomXNumerator, view.zoomXDenominator, maxZoomX);
    UpdateScaleX(view);
}

void ZoomXOut(GraphView& view) {
    StepOut(view.zoomXNumerator, view.zoomXDenominator, maxZoomX);
    UpdateScaleX(view);
}

void ZoomYIn(GraphView& view) {
    StepIn(view.zoomYNumerator, view.zoomYDenominator, maxZoomYNumerator);
    UpdateScaleY(view);
}

void ZoomYOut(GraphView& view) {
    StepOut(view.zoomYNumerator, view.zoomYDenominator, maxZoomYDenominator);
    UpdateScaleY(view);
}

void ResetZoom(GraphView& view) {
    view.zoomXNumerator = view.zoomXDenominator = 1;
    view.zoomYNumerator = view.zoomYDenominator = 1;
    // Both scales are set directly to 1 together with the ratios.
    view.scaleX = 1.0f;
    view.scaleY = 1.0f;
}

bool VerticalRatioIsOne(const GraphView& view) {
    return view.zoomYNumerator == 1 && view.zoomYDenominator == 1;
}
