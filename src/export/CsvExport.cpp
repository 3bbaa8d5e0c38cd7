#include "CsvExport.h"

#include "ExportedMeasurement.h"
#include "model/PressureCurve.h"
#include "platform/ExportFile.h"

#include <algorithm>
#include <climits>

namespace {
constexpr int millisecondsPerSample = 10;

std::string Rows(const PressureCurve& curve, int from, int to) {
    std::string csv = "čas [ms],A,B,C,D,E\r\n";
    for (const CurveSample& sample : curve) {
        const int time = sample.time;
        if (time < from || time > to) {
            continue;
        }
        csv += std::to_string(time * millisecondsPerSample);
        for (const std::uint16_t value : sample.values) {
            csv += ',';
            csv += std::to_string(value);
        }
        csv += "\r\n";
    }
    return csv;
}
} // namespace

std::string CurveCsv(const PressureCurve& curve) {
    return Rows(curve, 0, INT_MAX);
}

std::string CurveCsvBetween(const PressureCurve& curve, int from, int to) {
    return Rows(curve, std::min(from, to), std::max(from, to));
}

ExportResult WriteCsvFile(const std::string& path, const std::string& csv) {
    ExportFile file(path);
    if (!file.IsOpen()) {
        return ResultOf(file.WhyNotOpen());
    }
    const bool written = file.Write(csv.data(), csv.size()) && file.Commit();
    return written ? ExportResult::Written : ExportResult::CannotWrite;
}

ExportResult WriteCsv(const std::string& path, const ExportedMeasurement& measurement) {
    return WriteCsvFile(path, CurveCsv(*measurement.curve));
}
