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
#include <cstdlib>
#include <vector>

namespace {

// True when a segment between the two points cannot touch the picture:
// both ends lie beyond the same border.
bool OutsideTogether(int x1, int y1, int x2, int y2) {
    return (x1 < 0 && x2 < 0) || (x1 >= graphWidth && x2 >= graphWidth) || (y1 < 0 && y2 < 0) ||
           (y1 >= graphHeight && y2 >= graphHeight);
}

// The rows from `top` to `bottom` of one pixel column.
struct ColumnSpan {
    int x;
    int top;
    int bottom;
};

// Collects the strokes of one curve. Consecutive samples in the same pixel
// column form a run; the strokes inside a run fill the column from the
// run's lowest to its highest row, so the run becomes that one span, and
// only the stroke from its last sample to the next run's first is kept as
// a line. When both runs are spans and their ends touch, that line covers
// no pixel the spans do not, so it is left out. A single sample alone is
// one point.
class CurveStrokes {
public:
    CurveStrokes(std::vector<QLine>& lineBuffer, std::vector<ColumnSpan>& spanBuffer)
        : lines(lineBuffer), spans(spanBuffer) {
        lines.clear();
        spans.clear();
    }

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
        incoming = QLine(runX, runLastY, x, y);
        hasIncoming = true;
        incomingFromSpan = runLength > 1;
        StartRun(x, y);
    }

    void Finish() {
        if (samples == 1) {
            spans.push_back({runX, runTop, runBottom});
        } else if (samples > 1) {
            EndRun();
        }
    }

private:
    void StartRun(int x, int y) {
        runX = x;
        runTop = runBottom = runLastY = y;
        runLength = 1;
    }

    void EndRun() {
        const bool span = runLength > 1;
        if (span && !OutsideTogether(runX, runTop, runX, runBottom)) {
            spans.push_back({runX, runTop, runBottom});
        }
        if (hasIncoming) {
            const QLine& l = incoming;
            const bool touching = std::abs(l.dx()) <= 1 && std::abs(l.dy()) <= 1;
            const bool covered = touching && span && incomingFromSpan;
            if (!covered && !OutsideTogether(l.x1(), l.y1(), l.x2(), l.y2())) {
                lines.push_back(l);
            }
            hasIncoming = false;
        }
    }

    std::vector<QLine>& lines;
    std::vector<ColumnSpan>& spans;
    int samples = 0;
    int runX = 0;
    int runTop = 0;
    int runBottom = 0;
    int runLastY = 0;
    int runLength = 0;
    QLine incoming;
    bool hasIncoming = false;
    bool incomingFromSpan = false;
};

// Where the strokes of the curves go: lines through the painter, spans
// straight into the picture's pixels when that gives the same result.
class StrokePainter {
public:
    explicit StrokePainter(QImage& picture)
        : image(picture), direct(picture.format() == QImage::Format_RGB32) {
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void Draw(const QColor& colour, const std::vector<QLine>& lines,
              std::vector<ColumnSpan>& spans) {
        painter.setPen(QPen(colour, 1));
        if (!lines.empty()) {
            painter.drawLines(lines.data(), int(lines.size()));
        }
        if (direct && colour.alpha() == 255) {
            FillSpans(colour.rgb(), spans);
            return;
        }
        for (const ColumnSpan& span : spans) {
            painter.drawLine(span.x, span.top, span.x, span.bottom);
        }
    }

private:
    // A 1-pixel vertical line without antialiasing in an opaque colour sets
    // exactly the pixels from its top to its bottom row.
    void FillSpans(QRgb colour, const std::vector<ColumnSpan>& spans) {
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (const ColumnSpan& span : spans) {
            if (span.x < 0 || span.x >= image.width()) {
                continue;
            }
            const int top = std::max(span.top, 0);
            const int bottom = std::min(span.bottom, image.height() - 1);
            for (int y = top; y <= bottom; ++y) {
                reinterpret_cast<QRgb*>(bits + y * stride)[span.x] = colour;
            }
        }
    }

    QImage& image;
    QPainter painter;
    bool direct;
};

struct CurveBuffers {
    std::vector<QLine> lines;
    std::vector<ColumnSpan> spans;
};

void DrawMeasurement(StrokePainter& out, const GraphScene& scene, const SceneMeasurement& m,
                     std::array<CurveBuffers, curvesPerMeasurement>& buffers) {
    if (!SeekFirstVisible(m.graf, m.position)) {
        return;
    }
    std::vector<int> curves;
    std::vector<CurveStrokes> strokes;
    for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
        if (m.styles[curve].visible) {
            CurveBuffers& buffer = buffers[std::size_t(curve)];
            curves.push_back(curve);
            strokes.emplace_back(buffer.lines, buffer.spans);
        }
    }
    const bool averageShown = m.styles[averageCurve].visible;
    const auto& w = scene.averageWeights;
    auto rowOf = [&](int value) {
        return PixelY(value, scene.verticalPosition, scene.verticalMax, scene.scaleY);
    };
    // One walk along the measurement feeds all its visible curves.
    do {
        const TGrafWords sample = m.graf.Current();
        const int x = PixelX(sample[5], m.position, scene.scaleX);
        const int average = averageShown ? m.graf.Average(w[0], w[1], w[2], w[3], w[4]) : 0;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const int curve = curves[i];
            strokes[i].Add(x, rowOf(curve == averageCurve ? average : sample[std::size_t(curve)]));
        }
    } while (m.graf.Next());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        strokes[i].Finish();
        CurveBuffers& buffer = buffers[std::size_t(curves[i])];
        out.Draw(m.styles[curves[i]].colour, buffer.lines, buffer.spans);
    }
}

} // namespace

void DrawGraph(QImage& image, const GraphScene& scene) {
    ClearDisplayImage(image);
    StrokePainter out(image);
    std::array<CurveBuffers, curvesPerMeasurement> buffers;
    ForEachMeasurementInDrawingOrder(
        scene, [&](const SceneMeasurement& m) { DrawMeasurement(out, scene, m, buffers); });
}
