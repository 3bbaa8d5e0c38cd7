// The EDF+ file as an independent reader takes it: MNE-Python (Debian's
// python3-mne) reads it with every warning made an error. Skipped where
// MNE is not installed.
#include "TempWorkDir.h"
#include "export/EdfExport.h"
#include "export/ExportedMeasurement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// The interpreter path is fixed, so MneInstalled and ReadWithMne always run the same Python.
const QString python = QStringLiteral("/usr/bin/python3");

// Prints what MNE read as JSON; any warning ends it with an error.
const char* const readScript = R"(
import json, sys, warnings
import mne
warnings.simplefilter("error")
raw = mne.io.read_raw_edf(sys.argv[1], preload=True, verbose="WARNING")
info = raw.info
# MNE 1.3 keeps the patient subfields it read among the reader's extras.
subject = raw._raw_extras[0].get("subject_info") or {}
birthday = subject.get("birthday")
print(json.dumps({
    "channels": raw.ch_names,
    "sfreq": info["sfreq"],
    "data": [[round(v) for v in channel] for channel in raw.get_data()],
    "annotations": [[a["onset"], a["duration"], a["description"]] for a in raw.annotations],
    "sex": subject.get("sex"),
    "name": subject.get("name"),
    "birthday": [birthday.year, birthday.month, birthday.day] if birthday else None,
    "start": info["meas_date"].strftime("%Y-%m-%d %H:%M:%S"),
}))
)";

// Runs `python3 -c "import mne"`. It is true only if the process finishes within 60 s, was not
// killed and exits with code 0. A missing interpreter fails to start, so waitForFinished returns
// false and the test is skipped.
bool MneInstalled() {
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QStringLiteral("import mne")});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// read holds the JSON object the script printed. errors holds everything on stderr, where the
// traceback from a warning turned into an error ends up.
struct MneReading {
    QJsonObject read;
    QString errors;
};

// The script goes in through -c and the path becomes sys.argv[1]. The wait's result is ignored:
// after a timeout or a crash, stdout holds no complete JSON, object() is empty, and the caller's
// isEmpty check fails.
MneReading ReadWithMne(const QString& path) {
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(readScript), path});
    process.waitForFinished(120000);
    MneReading reading;
    reading.errors = QString::fromUtf8(process.readAllStandardError());
    reading.read = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    return reading;
}

TEST(EdfReadByMne, ReadsEverySampleTheNotesMarkersAndThePatientWithoutWarning) {
    if (!MneInstalled()) {
        GTEST_SKIP() << "MNE-Python (python3-mne) is not installed";
    }
    TempWorkDir work;
    // samples is the curve's length; maximum is the largest value a channel may take, so values
    // wrap at maximum + 1.
    struct Case {
        const char* name;
        int samples;
        int maximum;
        QString notes;
        EventMarkers markers;
        // Onset, duration and text of each marker and phase.
        std::multiset<std::tuple<double, double, QString>> marked;
    };
    // At 100 Hz, 1201 samples make 12.01 s. Marker onsets are in samples: 350 gives 3.5 s. Each
    // marker yields a zero-length note plus a "fáze:" phase that lasts to the next marker or the
    // end, so the last phase lasts 12.01 − 3.5 = 8.51 s.
    const std::vector<Case> cases = {
        {"run of 12.01 s",
         1201,
         255,
         QStringLiteral("poznámky:\nklidový tlak v normě, bez bolesti"),
         {},
         {}},
        {"full 16-bit values", 250, 65535, QStringLiteral("široký rozsah"), {}, {}},
        {"markers",
         1201,
         255,
         QStringLiteral("stah"),
         {{0, QStringLiteral("klid")}, {350, QStringLiteral("tlačení")}},
         {{0.0, 0.0, QStringLiteral("klid")},
          {0.0, 3.5, QStringLiteral("fáze: klid")},
          {3.5, 0.0, QStringLiteral("tlačení")},
          {3.5, 8.51, QStringLiteral("fáze: tlačení")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportedMeasurement measurement;
        measurement.patient.surname.SetText(QStringLiteral("Dvořáková"));
        measurement.patient.firstName.SetText(QStringLiteral("Marie"));
        measurement.patient.birthNumber.Set("485512-123");
        measurement.doctor.surname.SetText(QStringLiteral("Černý"));
        measurement.start = QDateTime(QDate(2026, 12, 16), QTime(22, 48));
        measurement.notes = c.notes;
        measurement.markers = c.markers;
        measurement.curve = std::make_unique<PressureCurve>();
        // Channel k holds (t·k) mod (maximum + 1). For example, t = 100, k = 3 and maximum 255
        // give 300 mod 256 = 44, so the channels differ and wrap at different times.
        for (int t = 0; t < c.samples; ++t) {
            const auto v = [&](int k) { return std::uint16_t((t * k) % (c.maximum + 1)); };
            measurement.curve->Append(std::uint16_t(t), v(1), v(3), v(7), v(11), v(13));
        }
        // The relative name resolves in the temporary working directory, which is where the reader
        // below looks too.
        ASSERT_EQ(WriteEdf("mne.edf", measurement), ExportResult::Written);

        const MneReading reading = ReadWithMne(QStringLiteral("mne.edf"));
        // Empty stderr means MNE raised no warning at all.
        EXPECT_EQ(reading.errors, QString());
        const QJsonObject& read = reading.read;
        ASSERT_FALSE(read.isEmpty());
        EXPECT_EQ(read["channels"].toArray(),
                  QJsonArray({"Tlak A", "Tlak B", "Tlak C", "Tlak D", "Tlak E"}));
        EXPECT_EQ(read["sfreq"].toDouble(), 100.0);
        const QJsonArray data = read["data"].toArray();
        ASSERT_EQ(data.size(), 5);
        for (int channel = 0; channel < 5; ++channel) {
            const QJsonArray values = data[channel].toArray();
            ASSERT_EQ(values.size(), c.samples);
            for (int t = 0; t < c.samples; ++t) {
                const CurveSample& sample = (*measurement.curve)[std::size_t(t)];
                // The script rounds MNE's values. Equality with the stored raw values means the
                // file's scaling maps each sample back to itself.
                ASSERT_EQ(values[t].toInt(), sample.values[std::size_t(channel)])
                    << "channel " << channel << ", sample " << t;
            }
        }
        // The expected note text drops a leading "poznámky:\n" heading; notes without it are
        // expected whole.
        const QString noted = c.notes.startsWith(QStringLiteral("poznámky:\n"))
                                  ? c.notes.mid(QStringLiteral("poznámky:\n").size())
                                  : c.notes;
        // A multiset compares the annotations regardless of order, while still counting identical
        // entries.
        std::multiset<std::tuple<double, double, QString>> annotations;
        for (const QJsonValue& annotation : read["annotations"].toArray()) {
            const QJsonArray a = annotation.toArray();
            annotations.insert({a[0].toDouble(), a[1].toDouble(), a[2].toString()});
        }
        std::multiset<std::tuple<double, double, QString>> expected = c.marked;
        // The notes are expected as one annotation at onset 0 with zero duration, next to any
        // markers.
        expected.insert({0.0, 0.0, noted});
        EXPECT_EQ(annotations, expected);
        // Female, born 1948: a nine-digit number.
        EXPECT_EQ(read["sex"].toString(), QStringLiteral("F"));
        // The patient name is expected in ASCII, surname and first name joined by an underscore;
        // the doctor's name does not appear.
        EXPECT_EQ(read["name"].toString(), QStringLiteral("Dvorakova_Marie"));
        EXPECT_EQ(read["birthday"].toArray(), QJsonArray({1948, 5, 12}));
        // The start time is checked to the second against the measurement's start.
        EXPECT_EQ(read["start"].toString(), QStringLiteral("2026-12-16 22:48:00"));
    }
}

} // namespace
