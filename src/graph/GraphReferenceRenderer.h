#pragma once

class QImage;
struct GraphScene;

// The graph drawn the plain way: every segment between two samples with
// its own line call. The fast renderer must give exactly these pixels; the
// tests and the redraw benchmark compare against it.
void DrawGraphReference(QImage& image, const GraphScene& scene);
