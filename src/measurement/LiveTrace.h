#pragma once

#include "widgets/MarkerLine.h"

#include <QColor>
#include <QPoint>

#include <array>
#include <cstdint>

class QImage;
class QString;

// What a run draws on the live display: one pixel column per sample, one
// pixel row per value unit with 0 at the bottom. Either all five channels
// as black dots, or one channel as a black line that continues from sample
// to sample.
class LiveTrace {
public:
    // 0: all five channels as dots; 1 to 5: only channel A to E as a line.
    std::int32_t displayChannel = 0;

    // Draws the calibrated values of one sample at column x. With penUp the
    // line starts afresh at this sample (and penUp is cleared).
    void Draw(QImage& image, int x, const std::array<std::int32_t, 5>& values, bool& penUp);

    // A marker's colour, apart from the black of the samples and the silver
    // of the grid.
    static inline const QColor markerColour = MarkerLine::colour;
    // Draws a marker dropped at the sample of column x: a line over the
    // display's whole height with the label beside its top.
    static void DrawMarker(QImage& image, int x, const QString& label);

private:
    QPoint pen;
};
