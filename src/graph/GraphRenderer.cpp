#include "GraphRenderer.h"

#include "AdjacentColumnLines.h"
#include "GraphMarkers.h"
#include "GraphScales.h"
#include "GraphScene.h"
#include "model/PressureCurve.h"
#include "widgets/PaintBox.h"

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

bool InsidePicture(const QPoint& p) {
    return p.x() >= 0 && p.x() < graphWidth && p.y() >= 0 && p.y() < graphHeight;
}

// Where the strokes of the curves go: spans, and lines between adjacent
// columns inside the picture, straight into the picture's pixels when the
// colour is opaque; the other lines through the painter.
class StrokePainter {
public:
    explicit StrokePainter(QImage& picture)
        : image(picture), direct(picture.format() == QImage::Format_RGB32 &&
                                 picture.width() == graphWidth && picture.height() == graphHeight),
          adjacentLines(AdjacentColumnLines::ForGraph()) {
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void Draw(const QColor& colour, const std::vector<QLine>& lines,
              const std::vector<ColumnSpan>& spans) {
        painter.setPen(QPen(colour, 1));
        const bool fill = direct && colour.alpha() == 255;
        painterLines.clear();
        for (const QLine& line : lines) {
            if (!fill || !FillAdjacentColumnLine(line, colour.rgb())) {
                painterLines.push_back(line);
            }
        }
        for (const ColumnSpan& span : spans) {
            if (fill) {
                FillColumn(span.x, span.top, span.bottom, colour.rgb());
            } else {
                painterLines.emplace_back(span.x, span.top, span.x, span.bottom);
            }
        }
        if (!painterLines.empty()) {
            painter.drawLines(painterLines.data(), int(painterLines.size()));
        }
    }

private:
    // A 1-pixel vertical line without antialiasing in an opaque colour sets
    // exactly the pixels from its top to its bottom row.
    void FillColumn(int x, int top, int bottom, QRgb colour) {
        if (x < 0 || x >= graphWidth) {
            return;
        }
        uchar* bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int y = std::max(top, 0); y <= std::min(bottom, graphHeight - 1); ++y) {
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = colour;
        }
    }

    bool FillAdjacentColumnLine(const QLine& line, QRgb colour) {
        if (line.x2() != line.x1() + 1 || !InsidePicture(line.p1()) || !InsidePicture(line.p2())) {
            return false;
        }
        const auto& pattern = adjacentLines.For(line.dy());
        if (!pattern) {
            return false;
        }
        const int y = line.y1();
        FillColumn(line.x1(), y + pattern->left.first, y + pattern->left.last, colour);
        FillColumn(line.x2(), y + pattern->right.first, y + pattern->right.last, colour);
        return true;
    }

    QImage& image;
    QPainter painter;
    bool direct;
    const AdjacentColumnLines& adjacentLines;
    std::vector<QLine> painterLines;
};

struct CurveBuffers {
    std::vector<QLine> lines;
    std::vector<ColumnSpan> spans;
};

void DrawMeasurement(StrokePainter& out, const GraphScene& scene, const SceneMeasurement& m,
                     std::array<CurveBuffers, curvesPerMeasurement>& buffers) {
    const std::size_t firstVisible = FirstVisible(m.samples, m.position);
    if (firstVisible == m.samples.size()) {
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
    auto rowOf = [&](int value) {
        return PixelY(value, scene.verticalPosition, scene.verticalMax, scene.scaleY);
    };
    struct Sample {
        std::array<std::uint16_t, 5> values;
        int average;
        int x;
    };
    auto feed = [&](const Sample& sample) {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const int curve = curves[i];
            const int value =
                curve == averageCurve ? sample.average : sample.values[std::size_t(curve)];
            strokes[i].Add(sample.x, rowOf(value));
        }
    };
    // One walk along the measurement feeds all its visible curves. A
    // sample right of the picture whose predecessor is there too adds no
    // visible stroke; it is kept back in case the next one comes back in.
    Sample previous{};
    bool first = true;
    bool previousKeptBack = false;
    for (std::size_t index = firstVisible; index < m.samples.size(); ++index) {
        const CurveSample& taken = m.samples[index];
        const Sample sample{taken.values, averageShown ? taken.Average(scene.averageWeights) : 0,
                            PixelX(taken.time, m.position, scene.scaleX)};
        const bool keepBack = !first && sample.x >= graphWidth && previous.x >= graphWidth;
        if (!keepBack) {
            if (previousKeptBack) {
                feed(previous);
            }
            feed(sample);
        }
        previousKeptBack = keepBack;
        previous = sample;
        first = false;
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        strokes[i].Finish();
        CurveBuffers& buffer = buffers[std::size_t(curves[i])];
        out.Draw(m.styles[curves[i]].colour, buffer.lines, buffer.spans);
    }
}

} // namespace

void DrawGraph(QImage& image, const GraphScene& scene) {
    ClearDisplayImage(image);
    {
        StrokePainter out(image);
        std::array<CurveBuffers, curvesPerMeasurement> buffers;
        ForEachMeasurementInDrawingOrder(
            scene, [&](const SceneMeasurement& m) { DrawMeasurement(out, scene, m, buffers); });
    }
    // Over the curves, once their painter has let go of the picture.
    DrawMarkers(image, scene);
}
