#include "export/EdfExport.h"
#include "TempWorkDir.h"
#include "export/ExportedMeasurement.h"
#include "export/ProgramName.h"

#include <edflib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Sample {
    std::array<int, 5> values;
};

ExportedMeasurement Measurement(const std::vector<Sample>& samples, const QString& notes) {
    ExportedMeasurement measurement;
    measurement.patient.surname.SetText(QStringLiteral("Nováková"));
    measurement.patient.firstName.SetText(QStringLiteral("Jana"));
    measurement.patient.birthNumber.Set("855215-1234");
    measurement.doctor.firstName.SetText(QStringLiteral("Petr"));
    measurement.doctor.surname.SetText(QStringLiteral("Černý"));
    measurement.doctor.login.Set("cerny");
    measurement.start = QDateTime(QDate(2003, 3, 5), QTime(14, 7));
    measurement.notes = notes;
    measurement.curve = std::make_unique<PressureCurve>();
    for (std::size_t t = 0; t < samples.size(); ++t) {
        const auto& v = samples[t].values;
        measurement.curve->Append(std::uint16_t(t), std::uint16_t(v[0]), std::uint16_t(v[1]),
                                  std::uint16_t(v[2]), std::uint16_t(v[3]), std::uint16_t(v[4]));
    }
    return measurement;
}

std::vector<Sample> RunSamples(int count) {
    std::vector<Sample> samples;
    for (int t = 0; t < count; ++t) {
        samples.push_back({{t % 256, 255 - t % 256, 0, 255, (7 * t) % 256}});
    }
    return samples;
}

// An EDF+ file opened with EDFlib's reader, closed again at the end.
class EdfFile {
public:
    explicit EdfFile(const std::string& path) {
        opened = edfopen_file_readonly(path.c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS) == 0;
    }
    ~EdfFile() {
        if (opened) {
            edfclose_file(header.handle);
        }
    }
    EdfFile(const EdfFile&) = delete;
    EdfFile& operator=(const EdfFile&) = delete;

    std::vector<double> Physical(int signal) {
        std::vector<double> values(std::size_t(header.signalparam[signal].smp_in_file));
        edfread_physical_samples(header.handle, signal, int(values.size()), values.data());
        return values;
    }
    std::vector<std::string> AnnotationsAtStart() {
        std::vector<std::string> texts;
        for (long long i = 0; i < header.annotations_in_file; ++i) {
            edf_annotation_struct annotation{};
            edf_get_annotation(header.handle, int(i), &annotation);
            if (annotation.onset == 0) {
                texts.emplace_back(annotation.annotation);
            }
        }
        return texts;
    }

    bool opened = false;
    edf_hdr_struct header{};
};

std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// The file's bytes as the EDF+ rules lay them out: the header's fields,
// and the annotation lists of each data record.
struct RawEdf {
    explicit RawEdf(const std::string& path) : bytes(ReadWholeFile(path)) {}

    std::string Field(std::size_t at, std::size_t width) const { return bytes.substr(at, width); }
    int Number(std::size_t at, std::size_t width) const { return std::stoi(Field(at, width)); }
    int Signals() const { return Number(252, 4); }
    // Field number `field` (0 = label) of the signal, by the widths of the
    // signal part of the header.
    std::string SignalField(int field, int signal) const {
        static constexpr std::array<std::size_t, 10> widths = {16, 80, 8, 8, 8, 8, 8, 80, 8, 32};
        std::size_t at = 256;
        for (int f = 0; f < field; ++f) {
            at += widths[std::size_t(f)] * std::size_t(Signals());
        }
        return Field(at + widths[std::size_t(field)] * std::size_t(signal),
                     widths[std::size_t(field)]);
    }
    int SamplesPerRecord(int signal) const { return std::stoi(SignalField(8, signal)); }
    // The bytes of the annotation signal, the last one, in a data record.
    std::string Annotations(int record) const {
        std::size_t recordBytes = 0;
        for (int signal = 0; signal < Signals(); ++signal) {
            recordBytes += 2 * std::size_t(SamplesPerRecord(signal));
        }
        const std::size_t annotationBytes = 2 * std::size_t(SamplesPerRecord(Signals() - 1));
        return bytes.substr(std::size_t(Number(184, 8)) + std::size_t(record) * recordBytes +
                                recordBytes - annotationBytes,
                            annotationBytes);
    }

    std::string bytes;
};

class EdfExportTest : public testing::Test {
protected:
    TempWorkDir work;
};

TEST_F(EdfExportTest, HeaderAndEverySampleReadBack) {
    const std::vector<Sample> samples = RunSamples(1234);
    const QString notes =
        QStringLiteral("poznámky:\nklidový tlak v normě\n"
                       "dlouhý řádek, který se do jedné anotace EDF+ nevejde celý");
    ASSERT_EQ(WriteEdf("run.edf", Measurement(samples, notes)), ExportResult::Written);

    EdfFile file("run.edf");
    ASSERT_TRUE(file.opened);
    const edf_hdr_struct& h = file.header;
    EXPECT_EQ(h.filetype, EDFLIB_FILETYPE_EDFPLUS);
    EXPECT_EQ(h.edfsignals, 5);
    EXPECT_STREQ(h.patientcode, "855215-1234");
    EXPECT_STREQ(h.gender, "Female");
    EXPECT_EQ(QDate(h.birthdate_year, h.birthdate_month, h.birthdate_day), QDate(1985, 2, 15));
    EXPECT_STREQ(h.patient_name, "Novakova Jana");
    EXPECT_STREQ(h.technician, "Petr Cerny");
    EXPECT_EQ(std::string(h.equipment), ProgramNameAndVersion().toStdString());
    EXPECT_EQ(QDate(h.startdate_year, h.startdate_month, h.startdate_day), QDate(2003, 3, 5));
    EXPECT_EQ(QTime(h.starttime_hour, h.starttime_minute, h.starttime_second), QTime(14, 7));
    // 100 samples a second, exactly as many as were stored.
    EXPECT_EQ(h.datarecords_in_file * h.signalparam[0].smp_in_datarecord,
              static_cast<long long>(samples.size()));
    EXPECT_EQ(h.datarecord_duration,
              EDFLIB_TIME_DIMENSION / 100 * h.signalparam[0].smp_in_datarecord);
    for (int signal = 0; signal < 5; ++signal) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(std::string(h.signalparam[signal].label).substr(0, 6),
                  std::string("Tlak ") + char('A' + signal));
        const std::vector<double> values = file.Physical(signal);
        ASSERT_EQ(values.size(), samples.size());
        for (std::size_t t = 0; t < samples.size(); ++t) {
            ASSERT_EQ(values[t], samples[t].values[std::size_t(signal)]) << "sample " << t;
        }
    }
    for (int signal = 0; signal < 5; ++signal) {
        EXPECT_EQ(std::string(h.signalparam[signal].physdimension), "a.u.    ");
    }
    // The notes whole in one annotation, without their heading.
    EXPECT_EQ(
        file.AnnotationsAtStart(),
        std::vector<std::string>{"klidový tlak v normě\n"
                                 "dlouhý řádek, který se do jedné anotace EDF+ nevejde celý"});
}

// The header field by field as the EDF+ rules have it: printable ASCII
// padded with spaces, the patient and recording subfields, the start as
// dd.mm.yy and hh.mm.ss, "EDF+C", the records that hold the run exactly.
TEST_F(EdfExportTest, HeaderFieldsFollowTheRules) {
    ExportedMeasurement measurement =
        Measurement(RunSamples(1201), QStringLiteral("poznámky:\nkašel"));
    measurement.patient.surname.SetText(QStringLiteral("Nová Dvořáková"));
    measurement.start = QDateTime(QDate(2026, 12, 16), QTime(22, 48));
    measurement.patient.birthNumber.Set("485512-123");
    ASSERT_EQ(WriteEdf("header.edf", measurement), ExportResult::Written);
    const RawEdf file("header.edf");
    const std::size_t headerBytes = 256 * 7;
    ASSERT_GT(file.bytes.size(), headerBytes);
    for (std::size_t at = 0; at < headerBytes; ++at) {
        ASSERT_TRUE(file.bytes[at] >= 32 && file.bytes[at] <= 126) << "byte " << at;
    }
    const std::string program = ProgramNameAndVersion().replace(u' ', u'_').toStdString();
    EXPECT_EQ(file.Field(0, 8), "0       ");
    EXPECT_EQ(file.Field(8, 80), Padded("485512-123 F 12-MAY-1948 Nova_Dvorakova_Jana", 80));
    EXPECT_EQ(file.Field(88, 80), Padded("Startdate 16-DEC-2026 X Petr_Cerny " + program, 80));
    EXPECT_EQ(file.Field(168, 8), "16.12.26");
    EXPECT_EQ(file.Field(176, 8), "22.48.00");
    EXPECT_EQ(file.Field(184, 8), "1792    ");
    EXPECT_EQ(file.Field(192, 44), Padded("EDF+C", 44));
    // 1201 samples, a prime: the whole run in one record of 12.01 s.
    EXPECT_EQ(file.Field(236, 8), "1       ");
    EXPECT_EQ(file.Field(244, 8), "12.01   ");
    EXPECT_EQ(file.Field(252, 4), "6   ");
    for (int signal = 0; signal < 5; ++signal) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(file.SignalField(0, signal),
                  Padded(std::string("Tlak ") + char('A' + signal), 16));
        EXPECT_EQ(file.SignalField(1, signal), Padded("Vaskolin probe", 80));
        EXPECT_EQ(file.SignalField(2, signal), "a.u.    ");
        EXPECT_EQ(file.SignalField(3, signal), "0       ");
        EXPECT_EQ(file.SignalField(4, signal), "255     ");
        EXPECT_EQ(file.SignalField(5, signal), "0       ");
        EXPECT_EQ(file.SignalField(6, signal), "255     ");
        EXPECT_EQ(file.SignalField(7, signal), Padded("", 80));
        EXPECT_EQ(file.SignalField(8, signal), "1201    ");
        EXPECT_EQ(file.SignalField(9, signal), Padded("", 32));
    }
    EXPECT_EQ(file.SignalField(0, 5), "EDF Annotations ");
    EXPECT_EQ(file.SignalField(2, 5), Padded("", 8));
    EXPECT_EQ(file.SignalField(3, 5), "-1      ");
    EXPECT_EQ(file.SignalField(4, 5), "1       ");
    EXPECT_EQ(file.SignalField(5, 5), "-32768  ");
    EXPECT_EQ(file.SignalField(6, 5), "32767   ");
    const std::size_t annotationBytes = 2 * std::size_t(file.SamplesPerRecord(5));
    EXPECT_EQ(file.bytes.size(), headerBytes + 1201 * 10 + annotationBytes);
    EXPECT_EQ(file.Annotations(0).substr(0, 16), std::string("+0\x14\x14\0+0\x14ka\xC5\xA1"
                                                             "el\x14\0",
                                                             16));
}

TEST_F(EdfExportTest, FullSixteenBitValuesReadBackExactly) {
    const std::vector<Sample> samples = {
        {{0, 65535, 256, 32768, 1}}, {{65535, 0, 300, 32767, 2}}, {{12345, 54321, 255, 0, 3}}};
    ASSERT_EQ(WriteEdf("wide.edf", Measurement(samples, QString())), ExportResult::Written);
    EdfFile file("wide.edf");
    ASSERT_TRUE(file.opened);
    for (int signal = 0; signal < 5; ++signal) {
        const std::vector<double> values = file.Physical(signal);
        ASSERT_EQ(values.size(), samples.size());
        for (std::size_t t = 0; t < samples.size(); ++t) {
            EXPECT_EQ(values[t], samples[t].values[std::size_t(signal)]);
        }
    }
}

TEST_F(EdfExportTest, MaleWithoutADateStillHasTheOtherFields) {
    ExportedMeasurement measurement = Measurement(RunSamples(10), QString());
    measurement.start = QDateTime(QDate(2026, 12, 16), QTime(22, 48));
    measurement.patient.birthNumber.Set("042512-1234");
    ASSERT_EQ(WriteEdf("boy.edf", measurement), ExportResult::Written);
    EdfFile boy("boy.edf");
    ASSERT_TRUE(boy.opened);
    EXPECT_STREQ(boy.header.gender, "Male");
    EXPECT_EQ(boy.header.birthdate_year, 2004);
    EXPECT_EQ(boy.header.birthdate_month, 5);

    measurement.patient.birthNumber.Set("851315-1234");
    ASSERT_EQ(WriteEdf("unknown.edf", measurement), ExportResult::Written);
    EdfFile unknown("unknown.edf");
    ASSERT_TRUE(unknown.opened);
    EXPECT_STREQ(unknown.header.patientcode, "851315-1234");
    EXPECT_STREQ(unknown.header.gender, "");
    EXPECT_STREQ(unknown.header.birthdate, "");
}

// Whatever the notes and the length of the run, the notes come back whole
// as one annotation and every sample as it was stored; lengths that no
// record size divides but one sample included.
TEST_F(EdfExportTest, NotesComeBackWholeInOneAnnotation) {
    QStringList longLines;
    for (int i = 0; i < 30; ++i) {
        longLines
            << QStringLiteral("řádek %1: tlak se drží v normě, bez výkyvů a bez bolesti").arg(i);
    }
    struct Case {
        const char* name;
        QString notes;
        QString annotation;
    };
    const std::vector<Case> cases = {
        {"long lines", longLines.join(u'\n'), longLines.join(u'\n')},
        {"heading only", QStringLiteral("poznámky:\n"), QString()},
        {"heading with spaces", QStringLiteral("  poznámky: \n\nkašel\n\n"),
         QStringLiteral("kašel")},
        {"heading elsewhere", QStringLiteral("tlak\npoznámky:"), QStringLiteral("tlak\npoznámky:")},
        {"control characters",
         QStringLiteral("a\tb\x01"
                        "c\x14"
                        "d\r\ne"),
         QStringLiteral("a\tb c d\r\ne")},
        {"no notes", QString(), QString()},
    };
    for (const int samples : {1, 7, 100, 1201, 6151, 12000}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << samples << " samples");
            const std::vector<Sample> values = RunSamples(samples);
            ASSERT_EQ(WriteEdf("notes.edf", Measurement(values, c.notes)), ExportResult::Written);
            EdfFile file("notes.edf");
            ASSERT_TRUE(file.opened);
            const std::vector<std::string> annotations = file.AnnotationsAtStart();
            EXPECT_EQ(annotations.size(), c.annotation.isEmpty() ? 0u : 1u);
            // The first record keeps its time, then the notes, then NULs.
            const std::string firstRecord = RawEdf("notes.edf").Annotations(0);
            const std::string notesList =
                c.annotation.isEmpty() ? std::string()
                                       : "+0\x14" + c.annotation.toStdString() + "\x14" + '\0';
            const std::string lists = std::string("+0\x14\x14") + '\0' + notesList;
            ASSERT_GE(firstRecord.size(), lists.size());
            EXPECT_EQ(firstRecord.substr(0, lists.size()), lists);
            EXPECT_EQ(firstRecord.find_first_not_of('\0', lists.size()), std::string::npos);
            const std::vector<double> last = file.Physical(4);
            ASSERT_EQ(last.size(), values.size());
            for (std::size_t t = 0; t < values.size(); ++t) {
                ASSERT_EQ(last[t], values[t].values[4]) << "sample " << t;
            }
        }
    }
}

TEST_F(EdfExportTest, RefusalsLeaveNoFile) {
    EXPECT_EQ(WriteEdf("empty.edf", Measurement({}, QString())), ExportResult::NoSamples);
    EXPECT_FALSE(std::filesystem::exists("empty.edf"));

    ExportedMeasurement gap = Measurement(RunSamples(2), QString());
    gap.curve->Append(5, 1, 2, 3, 4, 5);
    EXPECT_EQ(WriteEdf("gap.edf", gap), ExportResult::UnevenSamples);
    EXPECT_FALSE(std::filesystem::exists("gap.edf"));

    // Notes that make a data record larger than readers take.
    const QString tooLong(61440, QLatin1Char('x'));
    EXPECT_EQ(WriteEdf("notes.edf", Measurement(RunSamples(1), tooLong)),
              ExportResult::NotesTooLong);
    EXPECT_FALSE(std::filesystem::exists("notes.edf"));

    EXPECT_EQ(WriteEdf("no-folder/run.edf", Measurement(RunSamples(5), QString())),
              ExportResult::NoFolder);
    // A folder in the file's place is not touched.
    std::filesystem::create_directory("folder.edf");
    EXPECT_EQ(WriteEdf("folder.edf", Measurement(RunSamples(5), QString())),
              ExportResult::TargetNotAFile);
    EXPECT_TRUE(std::filesystem::is_directory("folder.edf"));
}

} // namespace
