/*
 * Plots one sample per call onto the live image. With a channel chosen, it extends a line from the
 * point kept in pen; otherwise it dots all five values.
 */
#include "LiveTrace.h"

#include <QImage>
#include <QPainter>

void LiveTrace::Draw(QImage& image, int x, const std::array<std::int32_t, 5>& values, bool& penUp) {
    const int height = image.height();
    const auto rowOf = [height](std::int32_t value) { return height - value - 1; };
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    if (displayChannel >= 1 && displayChannel <= 5) {
        const QPoint point(x, rowOf(values[std::size_t(displayChannel - 1)]));
        if (penUp) {
            penUp = false;
            // Starting the line at the point itself draws one pixel instead of joining a point
            // from an earlier page or channel.
            pen = point;
        }
        painter.drawLine(pen, point);
        pen = point;
        return;
    }
    for (const std::int32_t value : values) {
        painter.drawPoint(x, rowOf(value));
    }
}

void LiveTrace::DrawMarker(QImage& image, int x, const QString& label) {
    MarkerLine::Draw(image, x, 0, label);
}
