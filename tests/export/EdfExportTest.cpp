/*
 * Writes measurements to EDF+ files with WriteEdf and checks them two ways: EdfFile reads them
 * back through EDFlib's reader, and RawEdf takes the header fields and annotation bytes straight
 * from the file. Measurement() fills in a fixed patient, doctor and start time, and RunSamples()
 * gives values that can be predicted from the sample number. Each test runs in the fixture's
 * TempWorkDir and refers to its files by relative names. The tests cover header fields, exact
 * sample values, notes, markers and phases, and the results for measurements the writer refuses.
 */
#include "export/EdfExport.h"
#include "TempWorkDir.h"
#include "export/ExportedMeasurement.h"
#include "export/ProgramName.h"

#include <edflib.h>

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// One stored sample: the values of signals A to E, in that order.
struct Sample {
    std::array<int, 5> values;
};

// Each value goes through std::uint16_t, so anything outside 0..65535 wraps. Sample t is appended
// with t as its first argument, so the samples are consecutive.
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

// Every value stays within 0..255, the physical range the header test expects. For example, t =
// 300 gives {44, 211, 0, 255, 52}.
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
        // A return value of 0 means the file opened, and only then is header valid. The other
        // tests assert opened before they use it.
        opened = edfopen_file_readonly(path.c_str(), &header, EDFLIB_READ_ALL_ANNOTATIONS) == 0;
    }
    ~EdfFile() {
        // The handle exists only after a successful open, so a failed open closes nothing.
        if (opened) {
            edfclose_file(header.handle);
        }
    }
    // Copies are deleted so that the handle is closed exactly once.
    EdfFile(const EdfFile&) = delete;
    EdfFile& operator=(const EdfFile&) = delete;

    // Reads smp_in_file samples from the signal's current read position, which starts at the first
    // sample. Each test calls it once per signal on a given file.
    std::vector<double> Physical(int signal) {
        std::vector<double> values(std::size_t(header.signalparam[signal].smp_in_file));
        edfread_physical_samples(header.handle, signal, int(values.size()), values.data());
        return values;
    }
    // Every annotation as EDFlib reads it: onset and duration in its units
    // of 100 ns (duration -1 s when none is given), and its text.
    struct Annotation {
        long long onset;
        long long duration;
        std::string text;
        // Defaulted equality and the printer below let EXPECT_EQ compare whole vectors of
        // annotations and print them when they differ.
        friend bool operator==(const Annotation&, const Annotation&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Annotation& a) {
            return out << a.onset << "/" << a.duration << " \"" << a.text << "\"";
        }
    };
    // Returns the annotations in the order EDFlib gives them, which the marker test compares as a
    // whole list.
    std::vector<Annotation> Annotations() {
        std::vector<Annotation> all;
        for (long long i = 0; i < header.annotations_in_file; ++i) {
            edf_annotation_struct annotation{};
            edf_get_annotation(header.handle, int(i), &annotation);
            all.push_back({annotation.onset, annotation.duration_l, annotation.annotation});
        }
        return all;
    }
    // Only annotations with onset 0 are kept. The notes are written there, so in the tests without
    // markers this list holds only the notes.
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
    // resize pads with spaces and also cuts a longer text. For example, "EDF+C" becomes 44
    // characters.
    text.resize(width, ' ');
    return text;
}

// The file's bytes as the EDF+ rules lay them out: the header's fields,
// and the annotation lists of each data record.
struct RawEdf {
    explicit RawEdf(const std::string& path) : bytes(ReadWholeFile(path)) {}

    std::string Field(std::size_t at, std::size_t width) const { return bytes.substr(at, width); }
    // std::stoi skips the leading spaces and stops at the trailing padding, so "1792    " gives
    // 1792.
    int Number(std::size_t at, std::size_t width) const { return std::stoi(Field(at, width)); }
    // The signal count at byte 252 includes the annotation signal.
    int Signals() const { return Number(252, 4); }
    // Field number `field` (0 = label) of the signal, by the widths of the
    // signal part of the header.
    std::string SignalField(int field, int signal) const {
        // EDF stores each field for all signals before the next field. So field 8 of signal 2 in a
        // six-signal file starts at 256 + 216·6 + 8·2 = 1568.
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
        // Every sample of every signal takes two bytes in a data record.
        std::size_t recordBytes = 0;
        for (int signal = 0; signal < Signals(); ++signal) {
            recordBytes += 2 * std::size_t(SamplesPerRecord(signal));
        }
        const std::size_t annotationBytes = 2 * std::size_t(SamplesPerRecord(Signals() - 1));
        // The bytes after the header (its size is at byte 184) are whole records. The annotation
        // signal is the last one, so its bytes end the record.
        return bytes.substr(std::size_t(Number(184, 8)) + std::size_t(record) * recordBytes +
                                recordBytes - annotationBytes,
                            annotationBytes);
    }

    std::string bytes;
};

class EdfExportTest : public testing::Test {
protected:
    // Every test holds a TempWorkDir for the files it writes.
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
    // The birth number is used as the patient code. Its month 52 (more than 50) gives Female and a
    // birth date of 15 February 1985.
    EXPECT_STREQ(h.patientcode, "855215-1234");
    EXPECT_STREQ(h.gender, "Female");
    EXPECT_EQ(QDate(h.birthdate_year, h.birthdate_month, h.birthdate_day), QDate(1985, 2, 15));
    // Diacritics are dropped from the patient's name, and the technician field below is built the
    // same way.
    EXPECT_STREQ(h.patient_name, "Novakova Jana");
    EXPECT_STREQ(h.technician, "Petr Cerny");
    EXPECT_EQ(std::string(h.equipment), ProgramNameAndVersion().toStdString());
    EXPECT_EQ(QDate(h.startdate_year, h.startdate_month, h.startdate_day), QDate(2003, 3, 5));
    EXPECT_EQ(QTime(h.starttime_hour, h.starttime_minute, h.starttime_second), QTime(14, 7));
    // 100 samples a second, exactly as many as were stored.
    EXPECT_EQ(h.datarecords_in_file * h.signalparam[0].smp_in_datarecord,
              static_cast<long long>(samples.size()));
    // Each record lasts one hundredth of a second per sample, so the rate is 100 samples a second.
    EXPECT_EQ(h.datarecord_duration,
              EDFLIB_TIME_DIMENSION / 100 * h.signalparam[0].smp_in_datarecord);
    for (int signal = 0; signal < 5; ++signal) {
        SCOPED_TRACE(signal);
        // Only the first six characters are compared, because the label field is padded with
        // spaces to 16.
        EXPECT_EQ(std::string(h.signalparam[signal].label).substr(0, 6),
                  std::string("Tlak ") + char('A' + signal));
        const std::vector<double> values = file.Physical(signal);
        ASSERT_EQ(values.size(), samples.size());
        for (std::size_t t = 0; t < samples.size(); ++t) {
            // The values stay within 0..255, and the physical and digital ranges are both 0..255
            // (see the next test), so each value must come back with no rounding.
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
    // A nine-digit birth number with month 55 gives a woman born on 12 May 1948, as the patient
    // subfield shows.
    measurement.patient.birthNumber.Set("485512-123");
    ASSERT_EQ(WriteEdf("header.edf", measurement), ExportResult::Written);
    const RawEdf file("header.edf");
    // There is one 256-byte block for the file and one for each of the six signals, which matches
    // the 1792 stored at byte 184.
    const std::size_t headerBytes = 256 * 7;
    ASSERT_GT(file.bytes.size(), headerBytes);
    // Every header byte must be printable ASCII, so the names have to lose their diacritics.
    for (std::size_t at = 0; at < headerBytes; ++at) {
        ASSERT_TRUE(file.bytes[at] >= 32 && file.bytes[at] <= 126) << "byte " << at;
    }
    // EDF+ subfields are separated by spaces, so the spaces in the program name become
    // underscores, as in the patient's two-word surname.
    const std::string program = ProgramNameAndVersion().replace(u' ', u'_').toStdString();
    EXPECT_EQ(file.Field(0, 8), "0       ");
    EXPECT_EQ(file.Field(8, 80), Padded("485512-123 F 12-MAY-1948 Nova_Dvorakova_Jana", 80));
    // "X" stands for the unknown administration code. It comes before the technician and the
    // equipment.
    EXPECT_EQ(file.Field(88, 80), Padded("Startdate 16-DEC-2026 X Petr_Cerny " + program, 80));
    EXPECT_EQ(file.Field(168, 8), "16.12.26");
    EXPECT_EQ(file.Field(176, 8), "22.48.00");
    EXPECT_EQ(file.Field(184, 8), "1792    ");
    // "EDF+C" marks a continuous recording, with no gaps between records.
    EXPECT_EQ(file.Field(192, 44), Padded("EDF+C", 44));
    // 1201 samples, a prime: the whole run in one record of 12.01 s.
    EXPECT_EQ(file.Field(236, 8), "1       ");
    EXPECT_EQ(file.Field(244, 8), "12.01   ");
    // Five pressure signals plus the annotation signal make six.
    EXPECT_EQ(file.Field(252, 4), "6   ");
    for (int signal = 0; signal < 5; ++signal) {
        SCOPED_TRACE(signal);
        EXPECT_EQ(file.SignalField(0, signal),
                  Padded(std::string("Tlak ") + char('A' + signal), 16));
        EXPECT_EQ(file.SignalField(1, signal), Padded("Vaskolin probe", 80));
        EXPECT_EQ(file.SignalField(2, signal), "a.u.    ");
        // Fields 3 to 6 are physical minimum and maximum, then digital minimum and maximum. Here
        // all of them follow the 0..255 data.
        EXPECT_EQ(file.SignalField(3, signal), "0       ");
        EXPECT_EQ(file.SignalField(4, signal), "255     ");
        EXPECT_EQ(file.SignalField(5, signal), "0       ");
        EXPECT_EQ(file.SignalField(6, signal), "255     ");
        EXPECT_EQ(file.SignalField(7, signal), Padded("", 80));
        EXPECT_EQ(file.SignalField(8, signal), "1201    ");
        EXPECT_EQ(file.SignalField(9, signal), Padded("", 32));
    }
    EXPECT_EQ(file.SignalField(0, 5), "EDF Annotations ");
    // EDF+ fixes these values for the annotation signal: an empty dimension, physical range -1..1,
    // and the full 16-bit digital range.
    EXPECT_EQ(file.SignalField(2, 5), Padded("", 8));
    EXPECT_EQ(file.SignalField(3, 5), "-1      ");
    EXPECT_EQ(file.SignalField(4, 5), "1       ");
    EXPECT_EQ(file.SignalField(5, 5), "-32768  ");
    EXPECT_EQ(file.SignalField(6, 5), "32767   ");
    const std::size_t annotationBytes = 2 * std::size_t(file.SamplesPerRecord(5));
    // The file size is 1201 samples × 5 signals × 2 bytes, plus the annotation bytes of the single
    // record.
    EXPECT_EQ(file.bytes.size(), headerBytes + 1201 * 10 + annotationBytes);
    // The first five bytes are the record's time-keeping list ("+0", two 0x14 and a NUL). The next
    // eleven are the notes list at +0, with "kašel" in UTF-8 and no heading, which adds up to 16.
    EXPECT_EQ(file.Annotations(0).substr(0, 16), std::string("+0\x14\x14\0+0\x14ka\xC5\xA1"
                                                             "el\x14\0",
                                                             16));
}

// These values span the whole 0..65535 range, beyond signed 16-bit samples, and must still read
// back exactly.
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
    // Month 25 (more than 20) in a ten-digit number means the 2004-on extra; the birth month is
    // still May 2004.
    measurement.patient.birthNumber.Set("042512-1234");
    ASSERT_EQ(WriteEdf("boy.edf", measurement), ExportResult::Written);
    EdfFile boy("boy.edf");
    ASSERT_TRUE(boy.opened);
    EXPECT_STREQ(boy.header.gender, "Male");
    EXPECT_EQ(boy.header.birthdate_year, 2004);
    EXPECT_EQ(boy.header.birthdate_month, 5);

    // Month 13 is not a valid month. The patient code is kept as written, while the sex and birth
    // date are left empty and the file is still written.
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
    // Each case gives the notes as entered and the one annotation expected from them; an empty
    // annotation means none is written. Control characters such as \x01 and the 0x14 separator
    // become spaces, while tab and CR LF are kept.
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
            // Notes give at most one annotation, however long they are.
            EXPECT_EQ(annotations.size(), c.annotation.isEmpty() ? 0u : 1u);
            // The first record keeps its time, then the notes, then NULs.
            const std::string firstRecord = RawEdf("notes.edf").Annotations(0);
            // A list is "+onset", 0x14, the text, 0x14 and a NUL, all at onset 0 here.
            const std::string notesList =
                c.annotation.isEmpty() ? std::string()
                                       : "+0\x14" + c.annotation.toStdString() + "\x14" + '\0';
            // The empty time-keeping list comes first, and the notes list right after it.
            const std::string lists = std::string("+0\x14\x14") + '\0' + notesList;
            ASSERT_GE(firstRecord.size(), lists.size());
            EXPECT_EQ(firstRecord.substr(0, lists.size()), lists);
            // Whatever follows the lists must be NUL padding.
            EXPECT_EQ(firstRecord.find_first_not_of('\0', lists.size()), std::string::npos);
            // Signal E, (7t) % 256, is checked because it is the last signal, just before the
            // annotation signal.
            const std::vector<double> last = file.Physical(4);
            ASSERT_EQ(last.size(), values.size());
            for (std::size_t t = 0; t < values.size(); ++t) {
                ASSERT_EQ(last[t], values[t].values[4]) << "sample " << t;
            }
        }
    }
}

TEST_F(EdfExportTest, RefusalsLeaveNoFile) {
    // No samples at all gives NoSamples.
    EXPECT_EQ(WriteEdf("empty.edf", Measurement({}, QString())), ExportResult::NoSamples);
    EXPECT_FALSE(std::filesystem::exists("empty.edf"));

    ExportedMeasurement gap = Measurement(RunSamples(2), QString());
    // Samples 0 and 1 are followed by sample 5, so the samples are not consecutive and the writer
    // refuses with UnevenSamples.
    gap.curve->Append(5, 1, 2, 3, 4, 5);
    EXPECT_EQ(WriteEdf("gap.edf", gap), ExportResult::UnevenSamples);
    EXPECT_FALSE(std::filesystem::exists("gap.edf"));

    // Notes that make a data record larger than readers take.
    const QString tooLong(61440, QLatin1Char('x'));
    EXPECT_EQ(WriteEdf("notes.edf", Measurement(RunSamples(1), tooLong)),
              ExportResult::NotesTooLong);
    EXPECT_FALSE(std::filesystem::exists("notes.edf"));

    // A missing folder is reported as NoFolder and nothing is created.
    EXPECT_EQ(WriteEdf("no-folder/run.edf", Measurement(RunSamples(5), QString())),
              ExportResult::NoFolder);
    // A folder in the file's place is not touched.
    std::filesystem::create_directory("folder.edf");
    EXPECT_EQ(WriteEdf("folder.edf", Measurement(RunSamples(5), QString())),
              ExportResult::TargetNotAFile);
    EXPECT_TRUE(std::filesystem::is_directory("folder.edf"));
}

// Each marker comes back at its sample with its label, each phase that
// holds samples from its marker for its length, whatever record of the
// file the marker falls in; the notes stay where they were.
TEST_F(EdfExportTest, MarkersAndPhasesReadBackAsAnnotations) {
    // EDFlib times are in units of 100 ns, and a duration of -1 s means there is none.
    constexpr long long second = EDFLIB_TIME_DIMENSION;
    constexpr long long none = -EDFLIB_TIME_DIMENSION;
    using Annotation = EdfFile::Annotation;
    struct Case {
        const char* name;
        int samples;
        QString notes;
        EventMarkers markers;
        std::vector<Annotation> expected;
    };
    // Each marker gives a label annotation with no duration and a "fáze:" annotation that lasts
    // until the next marker or the end. For 1201 samples and markers at 0 and 350, that is 3.5 s
    // and 851 samples, 8.51 s. When two markers share sample 5, only the later one's phase is
    // written, since the first holds no samples. An empty label becomes "značka".
    const std::vector<Case> cases = {
        {"rest and squeeze",
         1201,
         QStringLiteral("kašel"),
         {{0, QStringLiteral("klid")}, {350, QStringLiteral("stah")}},
         {{0, none, "kašel"},
          {0, none, "klid"},
          {0, 35 * second / 10, "fáze: klid"},
          {35 * second / 10, none, "stah"},
          {35 * second / 10, 851 * second / 100, "fáze: stah"}}},
        {"last sample, and two on one sample",
         100,
         QString(),
         {{5, QStringLiteral("tlačení")}, {5, QStringLiteral("kašel")}, {99, QStringLiteral("")}},
         {{5 * second / 100, none, "tlačení"},
          {5 * second / 100, none, "kašel"},
          {5 * second / 100, 94 * second / 100, "fáze: kašel"},
          {99 * second / 100, none, "značka"},
          {99 * second / 100, second / 100, "fáze: značka"}}},
        // 12000 samples take two records: the second marker lies in the
        // second one.
        {"in a later record",
         12000,
         QString(),
         {{1, QStringLiteral("klid")}, {9000, QStringLiteral("stah")}},
         {{second / 100, none, "klid"},
          {second / 100, 8999 * second / 100, "fáze: klid"},
          {90 * second, none, "stah"},
          {90 * second, 30 * second, "fáze: stah"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportedMeasurement measurement = Measurement(RunSamples(c.samples), c.notes);
        measurement.markers = c.markers;
        ASSERT_EQ(WriteEdf("marked.edf", measurement), ExportResult::Written);
        EdfFile file("marked.edf");
        ASSERT_TRUE(file.opened);
        // The list must match exactly, in this order, with the notes first.
        EXPECT_EQ(file.Annotations(), c.expected);
        const std::vector<double> values = file.Physical(0);
        ASSERT_EQ(values.size(), std::size_t(c.samples));
        for (std::size_t t = 0; t < values.size(); ++t) {
            // Signal A holds t % 256, so the samples must stay in place around the marker records.
            ASSERT_EQ(values[t], t % 256) << "sample " << t;
        }
    }
}

// Markers that no record can hold are refused with their own reason.
TEST_F(EdfExportTest, MoreMarkersThanARecordHoldsAreRefused) {
    ExportedMeasurement measurement = Measurement(RunSamples(10), QString());
    for (int i = 0; i < 1000; ++i) {
        // There are 1000 markers on one sample, each with 30 two-byte characters, so no record can
        // hold them.
        measurement.markers.push_back({3, QString(30, u'ž')});
    }
    EXPECT_EQ(WriteEdf("crowded.edf", measurement), ExportResult::TooManyMarkers);
    // A refusal leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists("crowded.edf"));
}

// A measurement without markers is written byte for byte as it was before
// markers existed: the SHA-256 of files written then, without the
// recording field, which names the program's version.
TEST_F(EdfExportTest, WithoutMarkersTheFileIsAsBefore) {
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        QString notes;
        const char* sha256;
    };
    // Each case pairs samples and notes with the expected SHA-256 of the file with its recording
    // field removed.
    const std::vector<Case> cases = {
        {"notes, one record", RunSamples(1201), QStringLiteral("poznámky:\nkašel\nklid"),
         "7177b7b1085d4bad131025b350106e855335b5a41b9c43664e1181878d91972a"},
        {"two records, no notes", RunSamples(12000), QString(),
         "8e17a95402fcb8d7427bca30706a11646bcd56c2a64fb06fbcf563adaeed0117"},
        {"one sample", RunSamples(1), QStringLiteral("x"),
         "51c8cd092cf879c4c2e78d0b52cd663666edbcfbeec43b8957c50956fcfe797f"},
        {"wide values",
         {{{0, 65535, 256, 32768, 1}}, {{65535, 0, 300, 32767, 2}}},
         QString(),
         "49be109b2426a3d0ff5a9868940fd324f342fc56c8fd69893b985e607dd30cb9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(WriteEdf("plain.edf", Measurement(c.samples, c.notes)), ExportResult::Written);
        // The recording field at byte 88, 80 bytes wide, names the program's version, so it is cut
        // out before hashing.
        const QByteArray bytes =
            QByteArray::fromStdString(ReadWholeFile("plain.edf")).remove(88, 80);
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(),
                  c.sha256);
    }
}

} // namespace
