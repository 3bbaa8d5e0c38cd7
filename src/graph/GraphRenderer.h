#pragma once

class QImage;
struct GraphScene;

// Draws the graph into `image`: the empty grid, then every visible curve
// from its first sample at or after its measurement's scroll position, in
// 1-pixel lines without antialiasing; a curve with a single such sample
// is one point. The pixels are exactly those of drawing every segment with
// its own line call, but only what can be seen is drawn: segments wholly
// outside the picture are left out, the samples that fall into one pixel
// column become one vertical span, and spans and lines between
// neighbouring columns are set straight into the pixels. The markers of
// the measurements are drawn over the curves.
void DrawGraph(QImage& image, const GraphScene& scene);
