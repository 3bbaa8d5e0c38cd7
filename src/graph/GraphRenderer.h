#pragma once

class QImage;
struct GraphScene;

// Draws the graph into `image`: the empty grid, then every visible curve
// from its first sample at or after its measurement's scroll position, in
// 1-pixel lines without antialiasing; a curve with a single such sample
// is one point. Only what can be seen is handed to the painter: segments
// wholly outside the picture are left out, and the samples that fall into
// one pixel column become one vertical stroke, which covers the same
// pixels as the strokes between them.
void DrawGraph(QImage& image, const GraphScene& scene);
