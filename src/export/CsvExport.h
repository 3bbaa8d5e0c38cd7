#pragma once

#include "export/ExportResult.h"
#include "model/EventMarker.h"

#include <string>

class PressureCurve;
struct ExportedMeasurement;

// A measurement as CSV (RFC 4180, UTF-8): the header row "čas [ms]" and
// the channels A to E, then one row per sample with its time in
// milliseconds and its five values; lines end in CR LF. Only a marker's
// label may need quoting: the header's names hold no comma, quote or line
// break.

// Every sample of the curve.
std::string CurveCsv(const PressureCurve& curve);

// The samples whose time index lies from `from` to `to`, both included,
// in either order.
std::string CurveCsvBetween(const PressureCurve& curve, int from, int to);

// Every sample of the curve and, when the run has markers, a last column
// "značka" with the label of each marker on the row of its sample, the
// labels of markers on one sample joined by "; ", empty on the other rows.
// Without markers, exactly CurveCsv.
std::string CurveCsvWithMarkers(const PressureCurve& curve, const EventMarkers& markers);

// A text as one CSV field: quoted, its quotes doubled, when it holds a
// comma, a quote or a line break.
std::string CsvField(const QString& text);

// Writes the text as the file (see ExportFile: whole or not at all, its
// folder untouched, never through a link).
ExportResult WriteCsvFile(const std::string& path, const std::string& csv);

// Every sample of the measurement, with its markers, written as the file.
ExportResult WriteCsv(const std::string& path, const ExportedMeasurement& measurement);
