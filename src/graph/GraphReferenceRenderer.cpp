/*
 * Clears the image, then draws each measurement in drawing order. Each visible curve runs from its
 * first sample at or after the scroll position, in 1-pixel lines without antialiasing, and each
 * segment between two consecutive samples gets its own drawLine call. Nothing is clipped, merged
 * or written straight into pixels beforehand.
 */
#include "GraphReferenceRenderer.h"

#include "GraphScales.h"
#include "GraphScene.h"
#include "model/PressureCurve.h"
#include "widgets/PaintBox.h"

#include <QImage>
#include <QPainter>

void DrawGraphReference(QImage& image, const GraphScene& scene) {
    ClearDisplayImage(image);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    ForEachMeasurementInDrawingOrder(scene, [&](const SceneMeasurement& m) {
        const std::size_t firstVisible = FirstVisible(m.samples, m.position);
        // No sample at or after the scroll position, so the measurement draws nothing at all.
        if (firstVisible == m.samples.size()) {
            return;
        }
        for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
            if (!m.styles[curve].visible) {
                continue;
            }
            auto pointOf = [&](const CurveSample& sample) {
                const int value = CurveValue(sample, curve, scene.averageWeights);
                return QPoint(
                    PixelX(sample.time, m.position, scene.scaleX),
                    PixelY(value, scene.verticalPosition, scene.verticalMax, scene.scaleY));
            };
            painter.setPen(QPen(m.styles[curve].colour, 1));
            QPoint pen = pointOf(m.samples[firstVisible]);
            for (std::size_t index = firstVisible + 1; index < m.samples.size(); ++index) {
                const QPoint to = pointOf(m.samples[index]);
                painter.drawLine(pen, to);
                pen = to;
            }
            // With a single visible sample the loop drew no segment, so this point is the only
            // mark of that curve.
            if (firstVisible + 1 == m.samples.size()) {
                painter.drawPoint(pen);
            }
        }
    });
}
