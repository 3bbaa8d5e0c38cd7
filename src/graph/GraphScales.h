#pragma once

#include <cmath>
#include <string>

// The graph display's geometry: how a sample's time and value land on a
// pixel, what the scale labels read and how far the scroll bars reach.
// Scales are the 32-bit ratios the program keeps; every product and
// quotient is taken in double precision from them and cut toward zero, so
// that labels and pixels fall exactly where the clinic has always seen
// them (several labels come out one short of the exact quotient).

// Width and height of the graph display in pixels.
constexpr int graphWidth = 600;
constexpr int graphHeight = 256;

// A zoom ratio as the stored 32-bit scale.
float ScaleOf(int numerator, int denominator);

// Column of a sample with time index `time` when the scroll bar of its
// measurement stands at `position`. Inline: the graph is drawn by mapping
// every sample of up to twelve curves.
inline int PixelX(int time, int position, float scaleX) {
    return int(std::trunc(double(time - position) * double(scaleX)));
}

// Row of the value `value` with the vertical scroll bar at
// `verticalPosition` of `verticalMax`.
inline int PixelY(int value, int verticalPosition, int verticalMax, float scaleY) {
    const int shifted = value + verticalPosition - verticalMax;
    return int(std::trunc(double(graphHeight) - double(shifted) * double(scaleY) - 1.0));
}

// The vertical scroll bar's maximum: the value units that do not fit when
// zoomed in, or 0 when nothing is shown or the values fit.
int VerticalScrollMax(bool measurementShown, float scaleY);

// Time in milliseconds that the display's width covers (the right-edge
// label).
int RightEdgeMilliseconds(float scaleX);

// The values at the top and the bottom edge of the display.
int TopEdgeValue(float scaleY, int verticalPosition, int verticalMax);
int BottomEdgeValue(float scaleY, int verticalPosition, int verticalMax);

// "X: 2:1" or "Y: 1:3".
std::string RatioText(char axis, int numerator, int denominator);

// The value that row `y` shows.
int PointerValue(int y, float scaleY, int verticalPosition, int verticalMax);
