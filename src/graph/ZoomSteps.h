#pragma once

struct GraphView;

// One step of the graph view's zoom ratios. Each ratio keeps one side at
// 1: zooming in shrinks the denominator first and then grows the
// numerator, zooming out the other way round. At the end of its range a
// step changes nothing. The matching scale is set afterwards.
void ZoomXIn(GraphView& view);
void ZoomXOut(GraphView& view);
void ZoomYIn(GraphView& view);
void ZoomYOut(GraphView& view);

// Both ratios back to 1:1.
void ResetZoom(GraphView& view);

// True while the vertical ratio is 1:1.
bool VerticalRatioIsOne(const GraphView& view);
