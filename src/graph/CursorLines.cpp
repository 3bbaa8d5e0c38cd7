/*
 * A transparent child of the graph display that draws up to two dashed vertical cursor lines over
 * it. SetColumns stores the columns and asks for a repaint only when one of them changed.
 */
#include "CursorLines.h"

#include <QPainter>

CursorLines::CursorLines(QWidget* display) : QWidget(display) {
    setObjectName(QStringLiteral("CursorLines"));
    // Clicks pass through to the display below, and no background is filled, so the display shows
    // everywhere except under the lines.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(display->rect());
}

void CursorLines::SetColumns(std::optional<int> first, std::optional<int> second) {
    if (first != firstColumn || second != secondColumn) {
        firstColumn = first;
        secondColumn = second;
        update();
    }
}

void CursorLines::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const auto drawLine = [&](std::optional<int> column, const QColor& colour) {
        // A missing column, a negative one, or one at or beyond the width draws nothing.
        if (column && *column >= 0 && *column < width()) {
            painter.setPen(QPen(colour, 1, Qt::DashLine));
            painter.drawLine(*column, 0, *column, height() - 1);
        }
    };
    drawLine(firstColumn, FirstColour());
    drawLine(secondColumn, SecondColour());
}
