#pragma once

#include <QString>

#include <cstdint>

// How the graph's readings are written for the doctor: times in seconds
// with a decimal comma, curves by measurement and channel.

// A time index as seconds, "12,34 s".
QString SecondsText(int timeIndex);
// A time in milliseconds as seconds, "12,34 s".
QString MillisecondsAsSecondsText(std::int64_t milliseconds);

// "A" to "E" for the channels, "průměr" for the average (curve 0 to 5).
QString CurveCaption(int curve);

// "1. měření" or "2. měření" (measurement 0 or 1).
QString MeasurementCaption(int measurement);

// A value with one decimal, "12,5".
QString MeanText(double value);
