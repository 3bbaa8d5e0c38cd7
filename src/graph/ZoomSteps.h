#pragma once

struct AppState;

// One step of the graph's zoom ratios in the application state. Each
// ratio keeps one side at 1: zooming in shrinks the denominator first and
// then grows the numerator, zooming out the other way round. At the end of
// its range a step changes nothing. The matching scale is set afterwards.
void ZoomXIn(AppState& state);
void ZoomXOut(AppState& state);
void ZoomYIn(AppState& state);
void ZoomYOut(AppState& state);

// Both ratios back to 1:1.
void ResetZoom(AppState& state);

// True while the vertical ratio is 1:1.
bool VerticalRatioIsOne(const AppState& state);
