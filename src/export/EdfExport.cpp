#include "EdfExport.h"

#include "EdfHeader.h"
#include "ExportedMeasurement.h"
#include "model/PhaseFigures.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

using EdfHeader::Padded;

namespace {
constexpr int channels = 5;
constexpr int samplesPerSecond = 100;
constexpr int runMaximum = 255;
constexpr int storedMaximum = 65535;
constexpr int sixteenBitShift = 32768;
// Readers are asked to take data records of at most this many bytes.
constexpr std::size_t largestRecordBytes = 61440;
constexpr std::size_t headerBytesPerSignal = 256;
constexpr char annotationEnd = '\x14';
constexpr char talEnd = '\0';
constexpr char durationStart = '\x15';
// What the program's values are measured in: steps of the probe's
// converter, not calibrated to a pressure.
constexpr const char* valueUnit = "a.u.";
constexpr std::size_t flushBytes = 1 << 20;

struct Samples {
    std::vector<std::array<std::uint16_t, channels>> values;
    bool even = true;
    int maximum = 0;
};

Samples ReadSamples(const PressureCurve& curve) {
    Samples samples;
    samples.values.reserve(curve.size());
    for (const CurveSample& sample : curve) {
        samples.even = samples.even && std::size_t(sample.time) == samples.values.size();
        std::array<std::uint16_t, channels> values{};
        for (std::size_t channel = 0; channel < channels; ++channel) {
            values[channel] = sample.values[channel];
            samples.maximum = std::max<int>(samples.maximum, values[channel]);
        }
        samples.values.push_back(values);
    }
    return samples;
}

// A text as an annotation may hold it: control characters other than tab,
// line feed and carriage return become spaces.
QString AnnotationText(QString text) {
    static const QRegularExpression forbidden(
        QStringLiteral("[\\x00-\\x08\\x0b-\\x0c\\x0e-\\x1f]"));
    return text.replace(forbidden, QStringLiteral(" "));
}

// The notes as one annotation text: the heading line "poznámky:" that the
// notes field starts with is no part of what was noted; lines stay whole,
// joined by line feeds, and other control characters, which an annotation
// may not hold, become spaces.
std::string NotesAnnotation(const QString& notes) {
    QStringList lines = notes.split(u'\n');
    if (!lines.isEmpty() && lines.front().trimmed() == QStringLiteral("poznámky:")) {
        lines.removeFirst();
    }
    QString text = AnnotationText(lines.join(u'\n'));
    while (!text.isEmpty() && text.back().isSpace()) {
        text.chop(1);
    }
    while (!text.isEmpty() && (text.front() == u'\n' || text.front() == u'\r')) {
        text.remove(0, 1);
    }
    return text.toStdString();
}

// A time in samples as seconds for an annotation: "+12.34", "+0".
std::string Onset(std::size_t sample) {
    // Appended, not "+" + ...: GCC 12 warns falsely of overlapping copies.
    std::string onset = "+";
    onset += std::to_string(sample / samplesPerSecond);
    const std::size_t hundredths = sample % samplesPerSecond;
    if (hundredths != 0) {
        onset += '.' + std::to_string(hundredths / 10);
        if (hundredths % 10 != 0) {
            onset += std::to_string(hundredths % 10);
        }
    }
    return onset;
}

// An annotation list placed at a sample: a marker, or a phase.
struct TimedList {
    std::size_t sample = 0;
    std::string list;
};

// Each marker as an annotation at its sample with its label, and each
// phase that holds samples as an annotation from its marker for its
// length, "fáze: " and the label; in the order of their samples.
std::vector<TimedList> MarkerLists(const PressureCurve& curve, const EventMarkers& markers) {
    const std::vector<PhaseFigures> phases = FiguresOfPhases(curve, markers);
    std::vector<TimedList> lists;
    for (std::size_t i = 0; i < phases.size(); ++i) {
        const PhaseFigures& phase = phases[i];
        const QString label = markers[i].label.trimmed().isEmpty()
                                  ? QStringLiteral("značka")
                                  : AnnotationText(markers[i].label);
        const std::string onset = Onset(phase.firstSample);
        lists.push_back({phase.firstSample,
                         onset + annotationEnd + label.toStdString() + annotationEnd + talEnd});
        if (phase.samples > 0) {
            lists.push_back({phase.firstSample, onset + durationStart +
                                                    Onset(phase.samples).substr(1) + annotationEnd +
                                                    "fáze: " + label.toStdString() + annotationEnd +
                                                    talEnd});
        }
    }
    return lists;
}

// A data record's own time, the first list of its annotation signal.
std::string TimeKeeping(std::size_t firstSample) {
    return Onset(firstSample) + annotationEnd + annotationEnd + talEnd;
}

// What goes into the annotation signal besides each record's own time:
// the notes in the first record, each marker and phase in the record of
// its sample.
struct AnnotationLists {
    std::string notes;
    std::vector<TimedList> timed;
};

// How the file is laid out: records of whole samples that add up to the
// measurement exactly, as few as the readers' largest record allows, and
// an annotation signal wide enough for the record with the most to say.
struct Layout {
    std::size_t samplesPerRecord = 1;
    std::size_t records = 0;
    std::size_t annotationBytes = 0;
};

// The bytes of annotation signal that records of this length need, even.
std::size_t AnnotationBytes(std::size_t samples, std::size_t length, const AnnotationLists& lists) {
    // No record's time is longer than that of the end of the run with two
    // decimals.
    std::size_t widest =
        std::max(TimeKeeping(0).size() + lists.notes.size(), TimeKeeping(samples).size() + 3);
    std::map<std::size_t, std::size_t> timedBytes;
    for (const TimedList& timed : lists.timed) {
        timedBytes[timed.sample / length] += timed.list.size();
    }
    for (const auto& [record, bytes] : timedBytes) {
        const std::size_t notes = record == 0 ? lists.notes.size() : 0;
        widest = std::max(widest, TimeKeeping(record * length).size() + notes + bytes);
    }
    return (widest + 1) / 2 * 2;
}

std::optional<Layout> LayoutFor(std::size_t samples, const AnnotationLists& lists) {
    const std::size_t sampleBytes = channels * 2;
    const std::size_t longest = largestRecordBytes / sampleBytes;
    for (std::size_t length = std::min(samples, longest); length >= 1; --length) {
        if (samples % length != 0) {
            continue;
        }
        const std::size_t annotationBytes = AnnotationBytes(samples, length, lists);
        if (annotationBytes + length * sampleBytes <= largestRecordBytes) {
            return Layout{length, samples / length, annotationBytes};
        }
    }
    return std::nullopt;
}

// "0.01", "0.25", "12.01": a record's length in seconds.
std::string RecordSeconds(std::size_t samples) {
    std::string seconds = Onset(samples);
    return seconds.substr(1);
}

std::string Header(const ExportedMeasurement& measurement, const Layout& layout, bool runRange) {
    constexpr std::size_t signals = channels + 1;
    const QDateTime& start = measurement.start;
    std::string header =
        Padded("0", 8) + EdfHeader::PatientField(measurement) +
        EdfHeader::RecordingField(measurement) +
        Padded(start.date().toString(QStringLiteral("dd.MM.yy")).toStdString(), 8) +
        Padded(start.time().toString(QStringLiteral("hh.mm.ss")).toStdString(), 8) +
        Padded(std::to_string(headerBytesPerSignal * (signals + 1)), 8) + Padded("EDF+C", 44) +
        Padded(std::to_string(layout.records), 8) +
        Padded(RecordSeconds(layout.samplesPerRecord), 8) + Padded(std::to_string(signals), 4);

    // Values of a run lie in 0 to 255 and are stored as they are; a file
    // holding larger values is shifted into the signed 16-bit range, one
    // step per unit.
    const std::string physicalMaximum = std::to_string(runRange ? runMaximum : storedMaximum);
    const std::string digitalMinimum = std::to_string(runRange ? 0 : -sixteenBitShift);
    const std::string digitalMaximum = std::to_string(runRange ? runMaximum : sixteenBitShift - 1);
    const auto eachSignal = [&header](std::size_t width, const auto& pressure,
                                      const std::string& annotations) {
        for (int signal = 0; signal < channels; ++signal) {
            header += Padded(pressure(signal), width);
        }
        header += Padded(annotations, width);
    };
    const auto same = [](const std::string& text) { return [text](int) { return text; }; };
    eachSignal(
        16, [](int signal) { return std::string("Tlak ") + char('A' + signal); },
        "EDF Annotations");
    eachSignal(80, same("Vaskolin probe"), "");
    eachSignal(8, same(valueUnit), "");
    eachSignal(8, same("0"), "-1");
    eachSignal(8, same(physicalMaximum), "1");
    eachSignal(8, same(digitalMinimum), std::to_string(-sixteenBitShift));
    eachSignal(8, same(digitalMaximum), std::to_string(sixteenBitShift - 1));
    eachSignal(80, same(""), "");
    eachSignal(8, same(std::to_string(layout.samplesPerRecord)),
               std::to_string(layout.annotationBytes / 2));
    eachSignal(32, same(""), "");
    return header;
}

void AppendRecord(std::string& out, const Samples& samples, const Layout& layout,
                  std::size_t record, const AnnotationLists& lists, std::size_t& nextTimed) {
    const std::size_t first = record * layout.samplesPerRecord;
    const std::size_t end = first + layout.samplesPerRecord;
    const int shift = samples.maximum <= runMaximum ? 0 : sixteenBitShift;
    for (std::size_t channel = 0; channel < channels; ++channel) {
        for (std::size_t t = first; t < end; ++t) {
            const auto digital = std::uint16_t(samples.values[t][channel] - shift);
            out += char(digital & 0xff);
            out += char(digital >> 8);
        }
    }
    std::string annotations = TimeKeeping(first);
    if (record == 0) {
        annotations += lists.notes;
    }
    for (; nextTimed < lists.timed.size() && lists.timed[nextTimed].sample < end; ++nextTimed) {
        annotations += lists.timed[nextTimed].list;
    }
    annotations.resize(layout.annotationBytes, '\0');
    out += annotations;
}

ExportResult WriteFile(ExportFile& file, const ExportedMeasurement& measurement,
                       const Samples& samples, const Layout& layout, const AnnotationLists& lists) {
    std::string out = Header(measurement, layout, samples.maximum <= runMaximum);
    std::size_t nextTimed = 0;
    for (std::size_t record = 0; record < layout.records; ++record) {
        AppendRecord(out, samples, layout, record, lists, nextTimed);
        if (out.size() >= flushBytes) {
            if (!file.Write(out.data(), out.size())) {
                return ExportResult::CannotWrite;
            }
            out.clear();
        }
    }
    const bool written = file.Write(out.data(), out.size()) && file.Commit();
    return written ? ExportResult::Written : ExportResult::CannotWrite;
}
} // namespace

ExportResult WriteEdf(const std::string& path, const ExportedMeasurement& measurement) {
    const Samples samples = ReadSamples(*measurement.curve);
    if (samples.values.empty()) {
        return ExportResult::NoSamples;
    }
    if (!samples.even) {
        return ExportResult::UnevenSamples;
    }
    const std::string notes = NotesAnnotation(measurement.notes);
    AnnotationLists lists;
    if (!notes.empty()) {
        lists.notes = Onset(0) + annotationEnd + notes + annotationEnd + talEnd;
    }
    lists.timed = MarkerLists(*measurement.curve, measurement.markers);
    const std::optional<Layout> layout = LayoutFor(samples.values.size(), lists);
    if (!layout) {
        return measurement.markers.empty() ? ExportResult::NotesTooLong
                                           : ExportResult::TooManyMarkers;
    }
    ExportFile file(path);
    if (!file.IsOpen()) {
        return ResultOf(file.WhyNotOpen());
    }
    return WriteFile(file, measurement, samples, *layout, lists);
}
