#include "EdfExport.h"

#include "BirthNumber.h"
#include "ExportedMeasurement.h"
#include "ProgramName.h"
#include "platform/ExportFile.h"

#include <edflib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
constexpr int channels = 5;
// One sample per data record of 10 ms keeps the file's length exactly the
// measurement's; a record of a second would pad the last one.
constexpr int recordDurationIn10Microseconds = 1000;
// EDFlib stores at most this many bytes of one annotation.
constexpr std::size_t annotationBytes = 40;
constexpr int maximumAnnotationSignals = 64;
constexpr int runMaximum = 255;
constexpr int storedMaximum = 65535;

// EDF header fields are plain ASCII: Czech letters lose their accents,
// anything else becomes "_".
std::string Ascii(const QString& text) {
    std::string ascii;
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing) {
            continue;
        }
        ascii += c.unicode() >= 0x20 && c.unicode() < 0x7f ? char(c.unicode()) : '_';
    }
    return ascii;
}

// The notes as annotations: a line each, a long line in pieces, cut
// between whole characters.
std::vector<std::string> NotePieces(const QString& notes) {
    std::vector<std::string> pieces;
    for (const QString& line : notes.split(u'\n')) {
        const QByteArray bytes = line.trimmed().toUtf8();
        qsizetype at = 0;
        while (at < bytes.size()) {
            qsizetype end = std::min(bytes.size(), at + qsizetype(annotationBytes));
            while (end < bytes.size() && (bytes[end] & 0xC0) == 0x80) {
                --end;
            }
            pieces.emplace_back(bytes.constData() + at, std::size_t(end - at));
            at = end;
        }
    }
    return pieces;
}

struct Samples {
    std::vector<std::array<int, channels>> values;
    bool even = true;
    int maximum = 0;
};

Samples ReadSamples(const PressureCurve& curve) {
    Samples samples;
    samples.values.reserve(curve.size());
    for (const CurveSample& sample : curve) {
        samples.even = samples.even && std::size_t(sample.time) == samples.values.size();
        std::array<int, channels> values{};
        for (int channel = 0; channel < channels; ++channel) {
            values[std::size_t(channel)] = sample.values[std::size_t(channel)];
            samples.maximum = std::max(samples.maximum, values[std::size_t(channel)]);
        }
        samples.values.push_back(values);
    }
    return samples;
}

class EdfWriter {
public:
    explicit EdfWriter(const std::string& path)
        : handle(edfopen_file_writeonly(path.c_str(), EDFLIB_FILETYPE_EDFPLUS, channels)) {}
    ~EdfWriter() {
        if (handle >= 0) {
            edfclose_file(handle);
        }
    }
    EdfWriter(const EdfWriter&) = delete;
    EdfWriter& operator=(const EdfWriter&) = delete;

    bool IsOpen() const { return handle >= 0; }
    int Handle() const { return handle; }
    bool Close() {
        const int result = edfclose_file(handle);
        handle = -1;
        return result == 0;
    }

private:
    int handle;
};

bool WriteHeader(int handle, const ExportedMeasurement& measurement, const Samples& samples,
                 int annotationSignals) {
    // Values of a run lie in 0 to 255 and are stored as they are; a file
    // holding larger values is shifted into the signed 16-bit range, one
    // step per unit.
    const bool runRange = samples.maximum <= runMaximum;
    bool ok = edf_set_datarecord_duration(handle, recordDurationIn10Microseconds) == 0 &&
              edf_set_number_of_annotation_signals(handle, annotationSignals) == 0;
    for (int signal = 0; signal < channels; ++signal) {
        const std::string label = std::string("Tlak ") + char('A' + signal);
        ok = ok && edf_set_samplefrequency(handle, signal, 1) == 0 &&
             edf_set_physical_minimum(handle, signal, 0) == 0 &&
             edf_set_physical_maximum(handle, signal, runRange ? runMaximum : storedMaximum) == 0 &&
             edf_set_digital_minimum(handle, signal, runRange ? 0 : -32768) == 0 &&
             edf_set_digital_maximum(handle, signal, runRange ? runMaximum : 32767) == 0 &&
             edf_set_label(handle, signal, label.c_str()) == 0 &&
             edf_set_physical_dimension(handle, signal, "") == 0 &&
             edf_set_transducer(handle, signal, "Vaskolin probe") == 0;
    }
    const QDate date = measurement.start.date();
    const QTime time = measurement.start.time();
    ok = ok && edf_set_startdatetime(handle, date.year(), date.month(), date.day(), time.hour(),
                                     time.minute(), time.second()) == 0;
    const PatientRecord& patient = measurement.patient;
    const std::string birthNumber(patient.birthNumber.View());
    ok = ok && edf_set_patientcode(handle, Ascii(QString::fromStdString(birthNumber)).c_str()) == 0;
    ok = ok && edf_set_patientname(handle, Ascii(patient.surname.Text() + QStringLiteral(" ") +
                                                 patient.firstName.Text())
                                               .c_str()) == 0;
    if (const auto details = BirthDetailsOf(birthNumber)) {
        const QDate birth = details->birthDate;
        ok = ok && edf_set_gender(handle, details->sex == Sex::Male ? 1 : 0) == 0 &&
             edf_set_birthdate(handle, birth.year(), birth.month(), birth.day()) == 0;
    }
    const UserRecord& doctor = measurement.doctor;
    const QString doctorName =
        doctor.firstName.Text() + QStringLiteral(" ") + doctor.surname.Text();
    ok = ok && edf_set_technician(handle, Ascii(doctorName.trimmed()).c_str()) == 0 &&
         edf_set_equipment(handle, Ascii(ProgramNameAndVersion()).c_str()) == 0;
    return ok;
}

bool WriteSamples(int handle, const Samples& samples) {
    const int shift = samples.maximum <= runMaximum ? 0 : 32768;
    for (const auto& values : samples.values) {
        for (const int value : values) {
            short digital = short(value - shift);
            if (edfwrite_digital_short_samples(handle, &digital) != 0) {
                return false;
            }
        }
    }
    return true;
}

// EDFlib does not tell when the disk refused a write: the file is read
// back, and it must hold every data record and every annotation, its
// length what its header says.
bool IsWhole(const std::string& path, qsizetype records, std::size_t annotations) {
    const auto header = std::make_unique<edf_hdr_struct>();
    if (edfopen_file_readonly(path.c_str(), header.get(), EDFLIB_READ_ALL_ANNOTATIONS) != 0) {
        return false;
    }
    const bool whole = header->datarecords_in_file == records &&
                       header->annotations_in_file == static_cast<long long>(annotations);
    edfclose_file(header->handle);
    return whole;
}

bool WriteFile(const std::string& path, const ExportedMeasurement& measurement,
               const Samples& samples, const std::vector<std::string>& notes,
               int annotationSignals) {
    EdfWriter writer(path);
    if (!writer.IsOpen() ||
        !WriteHeader(writer.Handle(), measurement, samples, annotationSignals)) {
        return false;
    }
    for (const std::string& piece : notes) {
        if (edfwrite_annotation_utf8(writer.Handle(), 0, -1, piece.c_str()) != 0) {
            return false;
        }
    }
    return WriteSamples(writer.Handle(), samples) && writer.Close();
}
} // namespace

EdfResult WriteEdf(const std::string& path, const ExportedMeasurement& measurement) {
    const Samples samples = ReadSamples(*measurement.curve);
    if (samples.values.empty()) {
        return EdfResult::NoSamples;
    }
    if (!samples.even) {
        return EdfResult::UnevenSamples;
    }
    // Each data record holds one annotation per annotation signal.
    const std::vector<std::string> notes = NotePieces(measurement.notes);
    const auto records = qsizetype(samples.values.size());
    const auto annotationSignals =
        std::max<qsizetype>(1, (qsizetype(notes.size()) + records - 1) / records);
    if (annotationSignals > maximumAnnotationSignals) {
        return EdfResult::NotesTooLong;
    }
    ExportFile file(path);
    const bool written =
        file.IsOpen() &&
        WriteFile(file.WriterPath(), measurement, samples, notes, int(annotationSignals)) &&
        IsWhole(file.WriterPath(), records, notes.size()) && file.Commit();
    return written ? EdfResult::Written : EdfResult::CannotWrite;
}

const char* EdfFailureText(EdfResult result) {
    switch (result) {
    case EdfResult::Written:
        return "";
    case EdfResult::NoSamples:
        return "Měření neobsahuje žádné vzorky.";
    case EdfResult::UnevenSamples:
        return "Vzorky měření nejdou po 10 ms za sebou, do EDF+ je zapsat nelze.";
    case EdfResult::NotesTooLong:
        return "Poznámky jsou na tak krátké měření příliš dlouhé.";
    case EdfResult::CannotWrite:
        return "Soubor nelze zapsat.";
    }
    return "";
}
