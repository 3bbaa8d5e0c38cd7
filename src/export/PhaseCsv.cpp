/*
 * Writes the figures of each marked phase as CSV. FiguresOfPhases splits the curve at the markers,
 * and each phase gives five rows, one per channel A to E, each led by the marker's label and the
 * phase's start and end in milliseconds. WriteCsvAndPhases writes the run's CSV first, and the
 * phase file beside it only after that succeeded and when markers exist.
 */
#include "PhaseCsv.h"

#include "CsvExport.h"
#include "ExportedMeasurement.h"
#include "model/PhaseFigures.h"
#include "model/PressureCurve.h"

#include <QString>

namespace {
// Sample times count 10 ms steps; multiplying turns them into milliseconds.
constexpr int millisecondsPerSample = 10;
constexpr std::string_view csvSuffix = ".csv";

std::string Decimal(double value) {
    // Fixed notation with two decimals and a point whatever the locale: 3.1 gives "3.10".
    return QString::number(value, 'f', 2).toStdString();
}

std::string FigureCells(const ChannelFigures& figures) {
    // The cells are mean, minimum, maximum and time of the maximum, then rise and time above half
    // the rise.
    std::string cells = Decimal(figures.mean) + ',' + std::to_string(figures.minimum) + ',' +
                        std::to_string(figures.maximum) + ',' +
                        std::to_string(figures.maximumAtMs) + ',';
    if (figures.rise) {
        cells += Decimal(*figures.rise);
    }
    // The separator is written even when the rise is absent, as in the first phase, so every row
    // keeps six figure cells.
    cells += ',';
    if (figures.aboveHalfRiseMs) {
        cells += std::to_string(*figures.aboveHalfRiseMs);
    }
    return cells;
}
} // namespace

std::string PhaseCsv(const PressureCurve& curve, const EventMarkers& markers) {
    std::string csv = "fáze,od [ms],do [ms],kanál,průměr,minimum,maximum,čas maxima [ms],"
                      "vzestup,nad polovinou vzestupu [ms]\r\n";
    const std::vector<PhaseFigures> phases = FiguresOfPhases(curve, markers);
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const PhaseFigures& phase = phases[i];
        // Phase i takes the label of marker i, so the phases must come in marker order, one per
        // marker. Times are widened to 64 bits before multiplying.
        const std::string start =
            CsvField(markers[i].label) + ',' +
            std::to_string(std::int64_t(curve[phase.firstSample].time) * millisecondsPerSample) +
            ',' + std::to_string(std::int64_t(PhaseEndTime(curve, phase)) * millisecondsPerSample) +
            ',';
        // The channel letter comes from its offset: channel 2 gives 'C'.
        for (std::size_t channel = 0; channel < 5; ++channel) {
            csv += start + char('A' + channel) + ',';
            // A phase without channel figures gets five commas, which are six empty cells, as wide
            // as FigureCells.
            csv += phase.channels ? FigureCells((*phase.channels)[channel]) : ",,,,,";
            csv += "\r\n";
        }
    }
    return csv;
}

std::string PhaseCsvPathBeside(const std::string& runCsvPath) {
    std::string stem = runCsvPath;
    // The suffix is removed only from a longer name and only in lower case: "run.csv" gives
    // "run-faze.csv", ".csv" gives ".csv-faze.csv" and "run.CSV" gives "run.CSV-faze.csv".
    if (stem.size() > csvSuffix.size() && stem.ends_with(csvSuffix)) {
        stem.resize(stem.size() - csvSuffix.size());
    }
    return stem + "-faze.csv";
}

ExportResult WritePhaseCsv(const std::string& path, const ExportedMeasurement& measurement) {
    return WriteCsvFile(path, PhaseCsv(*measurement.curve, measurement.markers));
}

ExportResult WriteCsvAndPhases(const std::string& path, const ExportedMeasurement& measurement) {
    const ExportResult run = WriteCsv(path, measurement);
    // A failed run CSV is returned without attempting the phases; a measurement without markers
    // writes no phase file.
    if (run != ExportResult::Written || measurement.markers.empty()) {
        return run;
    }
    return WritePhaseCsv(PhaseCsvPathBeside(path), measurement);
}
