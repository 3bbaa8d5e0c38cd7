#include "ZoomSteps.h"

#include "GraphScales.h"
#include "core/AppState.h"

namespace {
constexpr int maxZoomX = 15;
constexpr int maxZoomYNumerator = 10;
constexpr int maxZoomYDenominator = 3;

void StepIn(int& numerator, int& denominator, int maxNumerator) {
    if (denominator > 1) {
        --denominator;
    } else if (numerator < maxNumerator) {
        ++numerator;
    }
}

void StepOut(int& numerator, int& denominator, int maxDenominator) {
    if (numerator > 1) {
        --numerator;
    } else if (denominator < maxDenominator) {
        ++denominator;
    }
}

void UpdateScaleX(AppState& state) {
    state.scaleX = ScaleOf(state.zoomXNumerator, state.zoomXDenominator);
}

void UpdateScaleY(AppState& state) {
    state.scaleY = ScaleOf(state.zoomYNumerator, state.zoomYDenominator);
}
} // namespace

void ZoomXIn(AppState& state) {
    StepIn(state.zoomXNumerator, state.zoomXDenominator, maxZoomX);
    UpdateScaleX(state);
}

void ZoomXOut(AppState& state) {
    StepOut(state.zoomXNumerator, state.zoomXDenominator, maxZoomX);
    UpdateScaleX(state);
}

void ZoomYIn(AppState& state) {
    StepIn(state.zoomYNumerator, state.zoomYDenominator, maxZoomYNumerator);
    UpdateScaleY(state);
}

void ZoomYOut(AppState& state) {
    StepOut(state.zoomYNumerator, state.zoomYDenominator, maxZoomYDenominator);
    UpdateScaleY(state);
}

void ResetZoom(AppState& state) {
    state.zoomXNumerator = state.zoomXDenominator = 1;
    state.zoomYNumerator = state.zoomYDenominator = 1;
    state.scaleX = 1.0f;
    state.scaleY = 1.0f;
}

bool VerticalRatioIsOne(const AppState& state) {
    return state.zoomYNumerator == 1 && state.zoomYDenominator == 1;
}
