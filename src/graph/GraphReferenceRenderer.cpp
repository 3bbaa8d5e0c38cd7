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
        for (int curve = 0; curve < curvesPerMeasurement; ++curve) {
            if (!m.styles[curve].visible || !SeekFirstVisible(m.samples, m.position)) {
                continue;
            }
            auto pointAtCursor = [&] {
                const int value = CurveValue(m.samples, curve, scene.averageWeights);
                return QPoint(
                    PixelX(m.samples.Time(), m.position, scene.scaleX),
                    PixelY(value, scene.verticalPosition, scene.verticalMax, scene.scaleY));
            };
            painter.setPen(QPen(m.styles[curve].colour, 1));
            QPoint pen = pointAtCursor();
            bool drewLine = false;
            while (m.samples.Next()) {
                const QPoint to = pointAtCursor();
                painter.drawLine(pen, to);
                pen = to;
                drewLine = true;
            }
            if (!drewLine) {
                painter.drawPoint(pen);
            }
        }
    });
}
