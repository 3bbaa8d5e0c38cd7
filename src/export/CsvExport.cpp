/*
 * Turns a pressure curve into CSV text and writes it. Rows and CurveCsvWithMarkers build the whole
 * text in memory, one AppendRow per sample, and CsvField quotes the marker labels. WriteCsvFile
 * hands the finished string to ExportFile, so nothing reaches the file before the text is
 * complete.
 */
#include "CsvExport.h"

#include "ExportedMeasurement.h"
#include "model/PressureCurve.h"
#include "platform/ExportFile.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {
constexpr int millisecondsPerSample = 10;
constexpr const char* header = "čas [ms],A,B,C,D,E";

void AppendRow(std::string& csv, const CurveSample& sample) {
    // The sample's time is an index of 10 ms steps, so time 7 is written as "70".
    csv += std::to_string(sample.time * millisecondsPerSample);
    for (const std::uint16_t value : sample.values) {
        csv += ',';
        csv += std::to_string(value);
    }
}

std::string Rows(const PressureCurve& curve, int from, int to) {
    std::string csv = std::string(header) + "\r\n";
    for (const CurveSample& sample : curve) {
        const int time = sample.time;
        // The range is tested on the time index, not on the position in the curve. CurveCsv's 0 to
        // INT_MAX keeps every sample whose time is not negative.
        if (time < from || time > to) {
            continue;
        }
        AppendRow(csv, sample);
        csv += "\r\n";
    }
    return csv;
}
} // namespace

std::string CsvField(const QString& text) {
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    if (!text.contains(special)) {
        return text.toStdString();
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    std::string field = "\"";
    field += quoted.toStdString();
    field += '"';
    return field;
}

std::string CurveCsvWithMarkers(const PressureCurve& curve, const EventMarkers& markers) {
    if (markers.empty()) {
        return CurveCsv(curve);
    }
    std::string csv = std::string(header) + ",značka\r\n";
    auto marker = markers.begin();
    for (std::size_t i = 0; i < curve.size(); ++i) {
        AppendRow(csv, curve[i]);
        QStringList labels;
        // Markers are consumed in step with the rows, so each one is looked at only once. This
        // needs them ordered by sample, and a marker past the last row appears on no row.
        for (; marker != markers.end() && marker->sample <= i; ++marker) {
            if (marker->sample == i) {
                labels << marker->label;
            }
        }
        csv += ',' + CsvField(labels.join(QStringLiteral("; "))) + "\r\n";
    }
    return csv;
}

std::string CurveCsv(const PressureCurve& curve) {
    return Rows(curve, 0, INT_MAX);
}

std::string CurveCsvBetween(const PressureCurve& curve, int from, int to) {
    // The ends may come in either order: 30 and 10 select times 10 to 30.
    return Rows(curve, std::min(from, to), std::max(from, to));
}

ExportResult WriteCsvFile(const std::string& path, const std::string& csv) {
    ExportFile file(path);
    if (!file.IsOpen()) {
        return ResultOf(file.WhyNotOpen());
    }
    // A failed Write skips Commit, and either failure reports CannotWrite.
    const bool written = file.Write(csv.data(), csv.size()) && file.Commit();
    return written ? ExportResult::Written : ExportResult::CannotWrite;
}

ExportResult WriteCsv(const std::string& path, const ExportedMeasurement& measurement) {
    return WriteCsvFile(path, CurveCsvWithMarkers(*measurement.curve, measurement.markers));
}
