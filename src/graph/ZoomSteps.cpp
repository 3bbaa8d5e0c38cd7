#include "ZoomSteps.h"

#include "GraphScales.h"
#include "model/AppState.h"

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
    state.view.scaleX = ScaleOf(state.view.zoomXNumerator, state.view.zoomXDenominator);
}

void UpdateScaleY(AppState& state) {
    state.view.scaleY = ScaleOf(state.view.zoomYNumerator, state.view.zoomYDenominator);
}
} // namespace

void ZoomXIn(AppState& state) {
    StepIn(state.view.zoomXNumerator, state.view.zoomXDenominator, maxZoomX);
    UpdateScaleX(state);
}

void ZoomXOut(AppState& state) {
    StepOut(state.view.zoomXNumerator, state.view.zoomXDenominator, maxZoomX);
    UpdateScaleX(state);
}

void ZoomYIn(AppState& state) {
    StepIn(state.view.zoomYNumerator, state.view.zoomYDenominator, maxZoomYNumerator);
    UpdateScaleY(state);
}

void ZoomYOut(AppState& state) {
    StepOut(state.view.zoomYNumerator, state.view.zoomYDenominator, maxZoomYDenominator);
    UpdateScaleY(state);
}

void ResetZoom(AppState& state) {
    state.view.zoomXNumerator = state.view.zoomXDenominator = 1;
    state.view.zoomYNumerator = state.view.zoomYDenominator = 1;
    state.view.scaleX = 1.0f;
    state.view.scaleY = 1.0f;
}

bool VerticalRatioIsOne(const AppState& state) {
    return state.view.zoomYNumerator == 1 && state.view.zoomYDenominator == 1;
}
