/*
 * Draws a marker as a one-pixel line down the image's full height, with its label beside the top.
 * It also reports the rectangle that label covers. LabelRect and Draw take the label's position
 * from the same LabelOrigin, so a reported rectangle matches what is painted.
 */
#include "MarkerLine.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

constexpr int labelPixelSize = 10;
constexpr int labelGap = 2;
constexpr int rowHeight = 12;

QFont LabelFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(labelPixelSize);
    return font;
}

// The baseline of a label on label row `row`.
QPoint LabelOrigin(int x, int row) {
    // Row 0 has its baseline 10 pixels down and row 1 at 22, so rows are 12 pixels apart, 2 more
    // than the label size.
    return {x + labelGap, labelPixelSize + row * rowHeight};
}

} // namespace

namespace MarkerLine {

QRect LabelRect(int x, int row, const QString& label) {
    const QFontMetrics metrics(LabelFont());
    const QPoint origin = LabelOrigin(x, row);
    // The top is the baseline less the font's ascent, so the rectangle starts where Draw's text
    // rises from the same origin.
    return {origin.x(), origin.y() - metrics.ascent(), metrics.horizontalAdvance(label),
            metrics.height()};
}

void Draw(QImage& image, int x, int row, const QString& label) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 1));
    painter.drawLine(x, 0, x, image.height() - 1);
    painter.setFont(LabelFont());
    painter.drawText(LabelOrigin(x, row), label);
}

} // namespace MarkerLine
