// Writes the fuzz targets' seed corpus with the program's own writers:
// sound files as the program stores them, and the damaged forms a crash or
// a bad disk leaves (empty, cut short, longer than whole records or than
// any run). Run by hand after a change of a stored format:
//     fuzz_seed_corpus tests/fuzz/corpus
// Seeds are named "seed-*"; other files (inputs the fuzzers found) are kept.

#include "FuzzedStore.h"
#include "StoredMeasurements.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "graph/CurveColoursFile.h"
#include "graph/PrintOptionsFile.h"
#include "maintenance/BackupTimes.h"
#include "model/AppState.h"
#include "model/ReportError.h"
#include "store/DataPaths.h"
#include "store/KeptCalibration.h"
#include "store/MeasurementStore.h"
#include "store/NotesFile.h"
#include "store/PatientsFile.h"
#include "store/PortSetting.h"
#include "store/RecoveryFile.h"
#include "store/SampleFile.h"
#include "store/UsersFile.h"

#include <QTimeZone>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path corpus;

void Put(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(corpus / target);
    WriteWholeFile(corpus / target / ("seed-" + name), bytes);
}

// The usual damaged forms of a file of fixed-size records.
void PutDamaged(const std::string& target, const std::string& sound, std::size_t recordSize) {
    Put(target, "empty", "");
    Put(target, "cut-short", sound.substr(0, sound.size() - recordSize / 2));
    Put(target, "over-long", sound + sound.substr(0, 5));
}

// Only a login that a record holds derives the password's stored form,
// which takes long on purpose (and far longer with the fuzzer's
// sanitizers); one seed holds such a login, so that the fuzzer spends its
// time on the file rather than on the derivation.
void UsersSeeds() {
    TempWorkDir dir;
    fs::create_directory("data");
    UserRecord bara = MakeUser("bara");
    bara.password = TajneFormOf("bara");
    Require(SaveUser(bara).Succeeded(), "Bara is stored");
    Require(SaveUser(MakeUser("cyril", "heslo", "Černý", 12)).Succeeded(), "Cyril is stored");
    const std::string twoUsers = ReadWholeFile(DataPaths::usersFile);
    Put("users_file", "two-users", twoUsers);
    PutDamaged("users_file", twoUsers, UserRecord::size);

    // Anna with another password's form, then with her own but a damaged
    // time axis.
    UserRecord anna = MakeUser("anna", "", "Dvořáková", 0);
    anna.password = TajneFormOf("bara");
    const std::string wrongForm = RecordBytes(anna);
    anna.password = TajneFormOf("anna");
    Put("users_file", "anna-after-wrong-form", twoUsers + wrongForm + RecordBytes(anna));
    // Anna's form of "tajne" as the fuzzer's one-round derivation gives it
    // (Python's hashlib.pbkdf2_hmac with one iteration), so that the
    // fuzzer, too, starts from a login that succeeds.
    anna.password = PasswordForm("BWD7N0zYGK");
    Put("users_file", "anna-one-round-form", twoUsers + RecordBytes(anna));
}

void PatientsSeeds() {
    TempWorkDir dir;
    Session session;
    LogInDoctorZero(session);
    for (const char* birthNumber : {"750101-1234", "800202-2345"}) {
        session.patient = MakePatient(birthNumber);
        session.patientLoaded = true;
        const PatientSave saved =
            SavePatient(session, session.patient, QStringLiteral("poznámky:\n"));
        Require(saved.stored && !saved.notesFailed, "the patient is stored");
    }
    const std::string twoPatients = ReadWholeFile(patientsFile);
    Put("patients_file", "two-patients", twoPatients);
    PutDamaged("patients_file", twoPatients, PatientRecord::size);

    PatientRecord damaged = MakePatient("750101-1234");
    damaged.dirNumber.Set("../1");
    Put("patients_file", "damaged-number", PatientBytes(damaged));
}

// A patient's stored runs of these sample counts, a day apart.
class StoredRuns : public StoredMeasurementsFixture {
public:
    explicit StoredRuns(std::initializer_list<int> counts) {
        MeasurementStore store(state.session, state.run);
        int day = 1;
        for (const int count : counts) {
            state.run.curve = MakeRun(count, DateTimeAt(QDate(2003, 3, day++), QTime(14, 7, 9)));
            state.run.saved = false;
            ReportFailures(store.StoreCurrentMeasurement(QStringLiteral("poznámky:\n")).Failures());
        }
    }
    std::string File(const std::string& name) const { return ReadWholeFile(Path(name)); }
};

std::string SamplesOfRun(int count) {
    return SampleFile::Bytes(*MakeRun(count));
}

void MeasurementSeeds() {
    const StoredRuns runs({3, 0, 2});
    const std::string index = runs.File("mer.per");
    Put("measurement_index", "three-records", index);
    PutDamaged("measurement_index", index, MeasurementRecord::size);
    Put("measurement_index", "damaged-number",
        IndexRecordBytes("05.03.2003", "14:07", "12345678") +
            IndexRecordBytes("31.12.2099", "23:59", "123456789"));

    const std::string samples = runs.File("0.mer");
    Put("sample_file", "three-samples", samples);
    Put("sample_file", "empty", runs.File("1.mer"));
    Put("sample_file", "cut-short", samples.substr(0, samples.size() - 5));
    Put("sample_file", "over-long", samples + "\x01");
    // The longest run a doctor can record, and one sample more.
    const int longestRun = int(SampleFile::longestRunSamples);
    Put("sample_file", "longest-run", SamplesOfRun(longestRun));
    Put("sample_file", "longer-than-any-run", SamplesOfRun(longestRun + 1));
}

void NotesSeeds() {
    TempWorkDir dir;
    WriteNotesFile("notes.mem", QStringLiteral("poznámky:\nŘádek s diakritikou: žluťoučký kůň\n"));
    Put("notes_file", "written", ReadWholeFile("notes.mem"));
    Put("notes_file", "empty", "");
    Put("notes_file", "mixed-line-ends", "jedna\rdva\ntri\r\n\r\r\nctyri\r");
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte.push_back(char(byte));
    }
    Put("notes_file", "every-byte", everyByte);
}

// The colours a doctor chose, and the usual damaged forms.
void CurveColoursSeeds() {
    TempWorkDir dir;
    Session session;
    LogInDoctorZero(session);
    CurveColours colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = QColor::fromHsv(int(i) * 30, 255, 200);
    }
    WriteCurveColours(session.doctor, colours);
    const std::string chosen = ReadWholeFile("data/0/barvy.per");
    Put("curve_colours", "chosen", chosen);
    Put("curve_colours", "empty", "");
    Put("curve_colours", "cut-short", chosen.substr(0, chosen.size() - 1));
    Put("curve_colours", "over-long", chosen + '\0');
    Put("curve_colours", "nonzero-fourth-bytes", std::string(chosen.size(), '\xff'));
}

// Print settings a doctor changed, and the usual damaged forms.
void PrintOptionsSeeds() {
    TempWorkDir dir;
    Session session;
    LogInDoctorZero(session);
    PrintOptions options;
    options.curves = {true, false, true, false, true, true};
    options.span = ReportSpan::WholeRun;
    options.scale = PrintScale::Fixed;
    options.millisecondsPerCentimetre = 2000;
    options.orientation = PrintOrientation::Portrait;
    options.headerFields = allHeaderFields;
    Require(PrintOptionsFile::Write(session.doctor, options).Succeeded(),
            "the print settings are stored");
    const std::string chosen = ReadWholeFile("data/0/tisk.per");
    Put("print_options", "chosen", chosen);
    Put("print_options", "empty", "");
    Put("print_options", "cut-short", chosen.substr(0, chosen.size() - 1));
    Put("print_options", "over-long", chosen + '\0');
    Put("print_options", "all-ones", std::string(chosen.size(), '\xff'));
}

// A moment as the program writes it, others of the ISO forms and what is
// not a moment.
void BackupTimesSeeds() {
    TempWorkDir dir;
    fs::create_directory("data");
    Require(WriteMoment(lastBackupFile, QDateTime(QDate(2026, 12, 16), QTime(2, 30), Qt::UTC)),
            "the moment of the backup is stored");
    Put("backup_times", "written", ReadWholeFile(lastBackupFile));
    Put("backup_times", "empty", "");
    Put("backup_times", "with-offset-and-milliseconds", "2026-12-16T03:30:00.250+01:00");
    Put("backup_times", "without-zone", " 2026-12-16T02:30:00 \r\n");
    Put("backup_times", "last-moment-of-year-9999", "9999-12-31T23:59:59-14:00\n");
    Put("backup_times", "over-long", "2026-12-16T02:30:00Z" + std::string(60, ' '));
    Put("backup_times", "no-moment", "vcera v noci");
}

void PortSeeds() {
    TempWorkDir dir;
    fs::create_directory("data");
    for (const std::string_view port : {std::string_view("COM3"), PortSetting::noPort}) {
        Require(PortSetting::WritePortSetting(port).Succeeded(), "the port is stored");
        Put("port_setting", port == PortSetting::noPort ? "no-port" : "com3",
            ReadWholeFile(PortSetting::file));
    }
    Put("port_setting", "empty", "");
    Put("port_setting", "cut-short", "COM");
    Put("port_setting", "over-long", "COM12");
    Put("port_setting", "unknown-port", "COM5");
}

void LastLoginSeeds() {
    TempWorkDir dir;
    fs::create_directory("data");
    for (const char* login : {"anna", "abcdefgh"}) {
        Require(WriteLastLogin(login).Succeeded(), "the last login is stored");
        Put("last_login", login, ReadWholeFile(DataPaths::lastLoginFile));
    }
    Put("last_login", "empty", "");
    Put("last_login", "over-long", "abcdefghijkl");
    Put("last_login", "with-nul", std::string("an\0na", 5));
}

// A run of three samples for a patient, and one without a patient cut in
// its third sample; a header cut short and one with another mark.
void RecoverySeeds() {
    TempWorkDir dir;
    fs::create_directory("data");
    Session session;
    session.loggedIn = true;
    session.doctor.login.Set("anna");
    session.doctor.directory.Set("0");
    session.patientLoaded = true;
    session.patient.dirNumber.Set("3");
    session.patient.birthNumber.Set("801231-1234");
    for (const bool withPatient : {true, false}) {
        session.patientLoaded = withPatient;
        RecoveryRecorder recorder;
        Require(recorder.Start("data/obnova.per", RecoveryHeader::For(session, 45000.25)),
                "the recovery file is started");
        for (std::uint16_t time = 0; time < 3; ++time) {
            recorder.Append({std::uint16_t(10 + time), 20, 30, 40, 255, time});
        }
        recorder.Finish();
        const std::string run = ReadWholeFile("data/obnova.per");
        if (withPatient) {
            Put("recovery_file", "three-samples", run);
            Put("recovery_file", "cut-in-header", run.substr(0, RecoveryHeader::size - 1));
            Put("recovery_file", "other-mark", "VASKOBN2" + run.substr(8));
        } else {
            Put("recovery_file", "torn-without-patient", run.substr(0, run.size() - 5));
        }
    }
    Put("recovery_file", "empty", "");
}

void KeptCalibrationSeeds() {
    TempWorkDir dir;
    Session session;
    LogInDoctorZero(session);
    const QDateTime taken(QDate(2026, 12, 16), QTime(14, 5), QTimeZone::utc());
    Require(
        KeptCalibration::Write(session.doctor, {{12, 0, 255, 7, 131}, taken, "COM1"}).Succeeded(),
        "a calibration is kept");
    const std::string kept = ReadWholeFile("data/0/kalibrace.per");
    Put("kept_calibration", "taken", kept);
    Put("kept_calibration", "empty", "");
    Put("kept_calibration", "cut-short", kept.substr(0, kept.size() - 1));
    Put("kept_calibration", "over-long", kept + 'x');
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    corpus = fs::absolute(argv[1]);
    // A writer that shows a message has not written a sound seed.
    MessageRecorder recorder;
    UsersSeeds();
    PatientsSeeds();
    MeasurementSeeds();
    NotesSeeds();
    CurveColoursSeeds();
    PrintOptionsSeeds();
    BackupTimesSeeds();
    PortSeeds();
    LastLoginSeeds();
    RecoverySeeds();
    KeptCalibrationSeeds();
    for (const QString& text : recorder.service.Texts()) {
        std::fprintf(stderr, "a writer failed: %s\n", qPrintable(text));
    }
    return recorder.service.shown.empty() ? 0 : 1;
}
