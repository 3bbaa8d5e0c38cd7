#pragma once

#include "export/ExportResult.h"

#include <string>

class PressureCurve;
struct ExportedMeasurement;

// A measurement as CSV (RFC 4180, UTF-8): the header row "čas [ms]" and
// the channels A to E, then one row per sample with its time in
// milliseconds and its five values; lines end in CR LF. No field needs
// quoting: the header's names hold no comma, quote or line break.

// Every sample of the curve.
std::string CurveCsv(const PressureCurve& curve);

// The samples whose time index lies from `from` to `to`, both included,
// in either order.
std::string CurveCsvBetween(const PressureCurve& curve, int from, int to);

// Writes the text as the file (see ExportFile: whole or not at all, its
// folder untouched, never through a link).
ExportResult WriteCsvFile(const std::string& path, const std::string& csv);

// Every sample of the measurement written as the file.
ExportResult WriteCsv(const std::string& path, const ExportedMeasurement& measurement);
