/*
 * Turns the stored zoom ratios and scroll positions into the vertical scroll bar's reach, the edge
 * labels and the value under the pointer, each quotient cut toward zero.
 */
#include "GraphScales.h"

#include <cmath>

namespace {
int Trunc(double value) {
    return int(std::trunc(value));
}

constexpr double maxValue = 255.0;
constexpr double millisecondsAcross = 6000.0;
} // namespace

float ScaleOf(int numerator, int denominator) {
    return float(double(numerator) / double(denominator));
}

int VerticalScrollMax(bool measurementShown, float scaleY) {
    // The negated comparison returns 0 for any scale of 1 or below. At scale 2 the maximum is
    // trunc(255 − 127.5) = 127.
    if (!measurementShown || !(scaleY > 1.0f)) {
        return 0;
    }
    return Trunc(maxValue - maxValue / double(scaleY));
}

int RightEdgeMilliseconds(float scaleX) {
    return Trunc(millisecondsAcross / double(scaleX));
}

int TopEdgeValue(float scaleY, int verticalPosition, int verticalMax) {
    // At scale 2 with the bar at 0 of 127, the top reads 127 + 127 = 254 and the bottom reads 127.
    return Trunc(maxValue / double(scaleY)) + verticalMax - verticalPosition;
}

int BottomEdgeValue(float scaleY, int verticalPosition, int verticalMax) {
    return Trunc(0.0 / double(scaleY)) + verticalMax - verticalPosition;
}

std::string RatioText(char axis, int numerator, int denominator) {
    return std::string(1, axis) + ": " + std::to_string(numerator) + ":" +
           std::to_string(denominator);
}

int PointerValue(int y, float scaleY, int verticalPosition, int verticalMax) {
    return Trunc(double(graphHeight - y - 1) / double(scaleY) - verticalPosition + verticalMax);
}
