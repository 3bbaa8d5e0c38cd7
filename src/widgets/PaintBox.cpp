/*
 * Provides the 600 by 256 display image and the widget that paints it unscaled at its own fixed
 * size. It also provides the clearing that repaints the image white with a silver grid every 20
 * pixels.
 */
#include "PaintBox.h"

#include <QPainter>

namespace {
constexpr int displayWidth = 600;
constexpr int displayHeight = 256;
constexpr int gridStep = 20;
const QColor gridColour(192, 192, 192);
} // namespace

PaintBox::PaintBox(QImage& displayImage, QWidget* parent) : QWidget(parent), image(displayImage) {
    setFixedSize(image.size());
    // Opaque because each paint covers the whole widget with the image, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

QImage MakeDisplayImage() {
    QImage image(displayWidth, displayHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void ClearDisplayImage(QImage& image) {
    const int w = image.width();
    const int h = image.height();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, w, h, Qt::white);
    painter.setPen(QPen(gridColour, 1));
    // For width 600 the vertical lines fall at x = 0, 20, ... 580; the w - 1 bound leaves the last
    // column without one.
    for (int x = 0; x < w - 1; x += gridStep) {
        painter.drawLine(x, 0, x, h);
    }
    // The horizontal lines start from the bottom row: for height 256 they fall at y = 255, 235,
    // ... 15, so the grid is anchored at the bottom.
    for (int y = h - 1; y > 0; y -= gridStep) {
        painter.drawLine(0, y, w, y);
    }
}

void ClearDisplay(PaintBox& box) {
    ClearDisplayImage(box.Image());
    box.update();
}
