#pragma once

#include "export/ExportResult.h"
#include "model/EventMarker.h"

#include <string>

class PressureCurve;
struct ExportedMeasurement;

// The figures of each phase of a run as CSV, in the run's CSV's form
// (RFC 4180, UTF-8, CR LF, times in milliseconds, values in the program's
// unit): a header row, then per phase (from a marker to the next, or to
// the end) one row per channel A to E with the marker's label, the phase's
// start and end, the channel, the mean, minimum and maximum, the time of
// the maximum, the rise of the maximum over the mean of the phase before
// and how long the channel stayed above half of that rise. Mean and rise
// have two decimals after a point; the rise and its time are empty in the
// first phase, and all figures are empty for a phase without samples (a
// marker sharing its sample with the next one).
std::string PhaseCsv(const PressureCurve& curve, const EventMarkers& markers);

// Where the phases of a run's CSV go: beside it, its name with "-faze"
// before ".csv" ("Dvorakova_2026-12-16_2248_1-faze.csv").
std::string PhaseCsvPathBeside(const std::string& runCsvPath);

// The measurement's phase figures written as the file (see WriteCsvFile).
ExportResult WritePhaseCsv(const std::string& path, const ExportedMeasurement& measurement);

// The measurement's CSV and, when it has markers, its phase figures beside
// it (see PhaseCsvPathBeside); the first failure.
ExportResult WriteCsvAndPhases(const std::string& path, const ExportedMeasurement& measurement);
