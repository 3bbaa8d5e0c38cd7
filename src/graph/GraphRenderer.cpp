#include "GraphRenderer.h"

#include "GraphScales.h"
#include "GraphScene.h"
#include "core/PaintBox.h"
#include "core/TGraf.h"

#include <QImage>
#include <QLine>
#include <QPainter>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// True when a segment between the two points cannot touch the picture:
// both ends lie beyond the same border.
bool OutsideTogether(int x1, int y1, int x2, int y2) {
    return (x1 < 0 && x2 < 0) || (x1 >= graphWidth && x2 >= graphWidth) || (y1 < 0 && y2 < 0) ||
           (y1 >= graphHeight && y2 >= graphHeight);
}

// Collects the strokes of one curve. Consecutive samples in the same pixel
// column form a run; the strokes inside a run fill the column from the
// run's lowest to its highest row, so the run becomes that one vertical
// stroke, and only the stroke from its last sample to the next run's first
// is kept as it is.
class CurveStrokes {
public:
    explicit CurveStrokes(std::vector<QLine>& lineBuffer) : lines(lineBuffer) { lines.clear(); }

    void Add(int x, int y) {
        ++samples;
        if (samples == 1) {
            StartRun(x, y);
            return;
        }
        if (x == runX) {
            runTop = std::min(runTop, y);
            runBottom = std::max(runBottom, y);
            runLastY = y;
            ++runLength;
            return;
        }
        EndRun();
        if (!OutsideTogether(runX, runLastY, x, y)) {
            lines.emplace_back(runX, runLastY, x, y);
        }
        StartRun(x, y);
    }

    void Draw(QPainter& painter) {
        if (samples == 1) {
            painter.drawPoint(runX, runLastY);
            return;
        }
        EndRun();
        painter.drawLines(lines.data(), int(lines.size()));
    }

private:
    void StartRun(int x, int y) {
        runX = x;
        runTop = runBottom = runLastY = y;
        runLength = 1;
    }

    void EndRun() {
        if (runLength > 1 && !OutsideTogether(runX, runTop, runX, runBottom)) {
            lines.emplace_back(runX, runTop, runX, runBottom);
        }
        runLength = 0;
    }

    std::vector<QLine>& lines;
    int samples = 0;
    int runX = 0;
    int runTop = 0;
    int runBottom = 0;
    int runLastY = 0;
    int runLength = 0;
};

void DrawMeasurement(QPainter& painter, const GraphScene& scene, const SceneMeasurement& m,
                     std::array<std::vector<QLine>, curvesPerMeasurement>& buffers) {
    if (!SeekFirstVisible(m.graf, m.position)) {
        return;
    }
    std::vector<CurveStrokes> strokes;
    std::vector<int> curves;
    for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
        if (m.styles[curve].visible) {
            curves.push_back(curve);
            strokes.emplace_back(buffers[std::size_t(curve)]);
        }
    }
    // One walk along the measurement feeds all its visible curves.
    do {
        const int x = PixelX(m.graf.Time(), m.position, scene.scaleX);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const int value = CurveValue(m.graf, curves[i], scene.averageWeights);
            strokes[i].Add(x,
                           PixelY(value, scene.verticalPosition, scene.verticalMax, scene.scaleY));
        }
    } while (m.graf.Next());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        painter.setPen(QPen(m.styles[curves[i]].colour, 1));
        strokes[i].Draw(painter);
    }
}

} // namespace

void DrawGraph(QImage& image, const GraphScene& scene) {
    ClearDisplayImage(image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    std::array<std::vector<QLine>, curvesPerMeasurement> buffers;
    ForEachMeasurementInDrawingOrder(
        scene, [&](const SceneMeasurement& m) { DrawMeasurement(painter, scene, m, buffers); });
}
