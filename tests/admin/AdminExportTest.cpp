/*
 * Runs the admin program's export command against a data folder holding one doctor, one patient
 * and two stored measurements, and checks what it writes, prints, logs and returns. Each test
 * builds its expected output from the same Curve helper and library formatters (CurveCsv,
 * CurveCsvWithMarkers, PhaseCsv) that the stored data came from, so mismatches point at selection
 * or plumbing rather than formatting. Run returns the exit code and fills out and err for each
 * call. Wrong arguments must give WrongUse, missing or unreadable data must give Failed, and
 * neither may leave an output file behind.
 */
#include "AdminRunTest.h"
#include "EdfAnnotations.h"
#include "FileSizeLimit.h"
#include "StoreChecks.h"
#include "admin/DoctorLookup.h"
#include "export/CsvExport.h"
#include "export/PhaseCsv.h"
#include "model/MeasurementRun.h"
#include "model/Session.h"
#include "store/AuditLog.h"
#include "store/MarkerFile.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <edflib.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A curve whose channels all hold `base` plus the time index.
std::unique_ptr<PressureCurve> Curve(int samples, int base) {
    // Every value is cast to std::uint16_t, so base plus samples must stay below 65536; with base
    // 100 and 50 samples the largest is 149.
    auto curve = std::make_unique<PressureCurve>(45000.5);
    for (int t = 0; t < samples; ++t) {
        const auto v = std::uint16_t(base + t);
        // The time index t goes in first and the same value fills all five following channels, so
        // any channel read back shows base + t.
        curve->Append(std::uint16_t(t), v, v, v, v, v);
    }
    return curve;
}

// Doctor "novak" with patient 855215-1234 and two stored measurements, the
// older with values from 10, the newer from 100; the doctor logged in last.
class AdminExportTest : public AdminRunTest {
protected:
    AdminExportTest() {
        std::filesystem::create_directory("data");
        UserRecord doctor;
        doctor.login.Set("novak");
        doctor.firstName.Set("Petr");
        doctor.surname.Set("Nov\xE1k");
        doctor.timeAxisSeconds = 6;
        EXPECT_TRUE(Succeeded(SaveUser(doctor)));
        // Recording novak as the last login lets exports that omit --doctor find him.
        EXPECT_TRUE(Succeeded(WriteLastLogin("novak")));
        Session session;
        session.SetStartValues();
        // FindDoctor is dereferenced unchecked, so this relies on SaveUser above having succeeded.
        session.doctor = *FindDoctor("novak");
        session.loggedIn = true;
        PatientRecord patient;
        patient.birthNumber.Set("855215-1234");
        patient.surname.Set("Nov\xE1kov\xE1");
        patient.firstName.Set("Jana");
        EXPECT_TRUE(Stored(SavePatient(session, patient, QString())));
        EXPECT_TRUE(Found(FindPatient(session, "855215-1234")));
        // Base 10 is stored first and 100 second, which makes the base 100 curve the newest
        // measurement.
        for (int base : {10, 100}) {
            MeasurementRun run;
            run.curve = Curve(50, base);
            EXPECT_TRUE(MeasurementStore(session, run)
                            .StoreCurrentMeasurement(QStringLiteral("poznámky:\n"))
                            .HasValue());
        }
    }
};

// Rebuilding the same curve and passing it through CurveCsv keeps the expected text in step with
// the CSV writer instead of hard-coding it.
std::string ExpectedCsv(int base) {
    return CurveCsv(*Curve(50, base));
}

TEST_F(AdminExportTest, ExportsTheChosenMeasurementAsCsv) {
    // With no --measurement the newest run, base 100, is exported, and the doctor comes from the
    // last login.
    ASSERT_EQ(Run({"export", "--csv", "newest.csv", "--patient", "855215-1234"}), Done)
        << err.str();
    EXPECT_EQ(ReadWholeFile("newest.csv"), ExpectedCsv(100));
    EXPECT_NE(out.str().find("newest.csv"), std::string::npos);

    // Measurement numbers count back from the newest starting at 1, so 2 selects the older run
    // with base 10.
    ASSERT_EQ(Run({"export", "--csv", "older.csv", "--patient", "855215-1234", "--doctor", "novak",
                   "--measurement", "2"}),
              Done)
        << err.str();
    EXPECT_EQ(ReadWholeFile("older.csv"), ExpectedCsv(10));

    // Each export is logged with the measurement that went out.
    std::vector<std::string> exports;
    // A failed log read gives an empty list, so the comparison below fails instead of the test
    // stopping.
    for (const AuditEntry& entry : AuditLog().Read().value_or(std::vector<AuditEntry>{})) {
        if (entry.action == QStringLiteral("export")) {
            const QString line = entry.Line();
            // Drops everything up to the first tab so the comparison does not depend on that
            // leading field.
            exports.push_back(line.mid(line.indexOf(QLatin1Char('\t')) + 1).toStdString());
        }
    }
    // The log names the stored index, not the number on the command line: the default newest is
    // index 1, and --measurement 2 is index 0.
    EXPECT_EQ(exports,
              (std::vector<std::string>{
                  "vaskolin-admin\texport\tdoctor=novak\tpatient=855215-1234\tmeasurement=1",
                  "vaskolin-admin\texport\tdoctor=novak\tpatient=855215-1234\tmeasurement=0",
              }));
}

TEST_F(AdminExportTest, ExportsEdfFromAnotherFolderWithTheDataFolderNamed) {
    std::filesystem::create_directory("elsewhere");
    const std::filesystem::path data = std::filesystem::absolute("data");
    // The relative --data default would now miss the fixture's folder, so the data folder has to
    // be passed explicitly.
    std::filesystem::current_path("elsewhere");
    ASSERT_EQ(Run({"export", "--edf", "run.edf", "--patient", "855215-1234", "--data",
                   QString::fromStdString(data.string())}),
              Done)
        << err.str();
    // The output lands where the user stood, not in the data folder.
    const std::string file = (work.Path() / "elsewhere" / "run.edf").string();
    edf_hdr_struct header{};
    // Annotations are skipped because this test checks only the header and the samples.
    ASSERT_EQ(edfopen_file_readonly(file.c_str(), &header, EDFLIB_DO_NOT_READ_ANNOTATIONS), 0);
    EXPECT_STREQ(header.patientcode, "855215-1234");
    EXPECT_STREQ(header.patient_name, "Novakova Jana");
    std::vector<int> values(50);
    // Reads the first 50 digital samples of signal 0; for the newest curve they run from 100 to
    // 149.
    edfread_digital_samples(header.handle, 0, 50, values.data());
    edfclose_file(header.handle);
    EXPECT_EQ(values.front(), 100);
    EXPECT_EQ(values.back(), 149);
}

TEST_F(AdminExportTest, WrongUseIsRefusedWithCodeTwo) {
    // Covers no command, a command without its file, a missing output or patient, two output kinds
    // at once, a missing value, an unknown option, a repeated option, malformed birth numbers, a
    // bad or empty login, measurement 0 or non-numeric, --phases naming the same file as --csv,
    // and --phases without --csv.
    const std::vector<QStringList> cases = {
        {},
        {"backup"},
        {"export"},
        {"export", "--csv", "a.csv"},
        {"export", "--csv", "a.csv", "--edf", "a.edf", "--patient", "855215-1234"},
        {"export", "--csv", "a.csv", "--patient"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--colour", "red"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--patient", "855215-1234"},
        {"export", "--csv", "a.csv", "--patient", "../../../etc"},
        {"export", "--csv", "a.csv", "--patient", "8552151234"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--doctor", "ninechars"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--doctor", ""},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--measurement", "0"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--measurement", "two"},
        // An option is never the value of the one before it.
        {"export", "--csv", "--doctor", "--patient", "855215-1234"},
        {"export", "--csv", "a.csv", "--doctor", "--patient", "855215-1234"},
        {"export", "--csv", "a.csv", "--phases", "a.csv", "--patient", "855215-1234"},
        {"export", "--phases", "a.csv", "--patient", "855215-1234"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(Run(arguments), WrongUse);
        EXPECT_FALSE(err.str().empty());
        // A refusal prints only to standard error.
        EXPECT_TRUE(out.str().empty());
    }
    EXPECT_FALSE(std::filesystem::exists("a.csv"));
    // Checks that "--doctor" was not taken as the output file name.
    EXPECT_FALSE(std::filesystem::exists("--doctor"));
}

TEST_F(AdminExportTest, WhatCannotBeFoundFailsWithCodeOne) {
    std::filesystem::create_directory("other");
    // The cases are an unknown doctor, an unknown patient, measurement 3 of two, an existing
    // folder with no data, and a folder that does not exist.
    const std::vector<QStringList> cases = {
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--doctor", "nobody"},
        {"export", "--csv", "a.csv", "--patient", "010101-0001"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--measurement", "3"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--data", "other"},
        {"export", "--csv", "a.csv", "--patient", "855215-1234", "--data", "missing/data"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(Run(arguments), Failed);
        EXPECT_FALSE(err.str().empty());
        EXPECT_FALSE(std::filesystem::exists("a.csv"));
    }
    // Without --doctor the last login is taken; with none there is nobody.
    std::filesystem::remove("data/last.per");
    EXPECT_EQ(Run({"export", "--csv", "a.csv", "--patient", "855215-1234"}), Failed);
    // The error must point the user at the --doctor option.
    EXPECT_NE(err.str().find("--doctor"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("a.csv"));
}

// Notes that the store cannot read (too long for notes, or no regular file)
// fail the export by the notes file's name, and the file is not written.
TEST_F(AdminExportTest, UnreadableNotesFailTheExportByName) {
    fs::path patient;
    // The fixture stores novak's patient in data/0; the one subdirectory found there is that
    // patient's folder.
    for (const auto& entry : fs::directory_iterator("data/0")) {
        if (entry.is_directory()) {
            patient = entry.path();
        }
    }
    ASSERT_FALSE(patient.empty());
    const std::vector<std::string> notes = {(patient / "0.mem").string(),
                                            (patient / "1.mem").string()};
    WriteWholeFile("pointed-at", "poznámky");
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cases = {
        {"longer than 1 MiB",
         [](const std::string& path) { WriteWholeFile(path, std::string((1 << 20) + 1, 'x')); }},
        {"folder", [](const std::string& path) { fs::create_directory(path); }},
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link",
         [](const std::string& path) { fs::create_symlink(fs::absolute("pointed-at"), path); }},
    };
    for (const auto& [name, plant] : cases) {
        SCOPED_TRACE(name);
        for (const std::string& path : notes) {
            // remove_all clears what the previous case planted, which may be a folder, before
            // planting the next kind.
            fs::remove_all(path);
            plant(path);
        }
        for (const char* kind : {"--csv", "--edf"}) {
            // Clearing the shown messages makes the single-message check below count only this
            // run.
            messages.service.shown.clear();
            EXPECT_EQ(Run({"export", kind, "a.out", "--patient", "855215-1234"}), Failed);
            EXPECT_NE(err.str().find("nelze"), std::string::npos) << err.str();
            const std::vector<QString> texts = messages.service.Texts();
            ASSERT_EQ(texts.size(), 1u);
            // The message must end with the newest measurement's notes path, which identifies the
            // file at fault.
            EXPECT_TRUE(texts.front().endsWith(QString::fromStdString(notes[1])))
                << texts.front().toStdString();
            EXPECT_FALSE(fs::exists("a.out"));
        }
    }
}

// A full disk fails the export, says so and leaves no part of the file; a
// folder shared with the group keeps its mode through an export.
TEST_F(AdminExportTest, ExportsLeaveTheFolderAsItWas) {
    fs::create_directory("shared");
    // 02775 sets the setgid bit with group write, the mode of a group-shared folder.
    ASSERT_EQ(::chmod("shared", 02775), 0);
    for (const char* kind : {"--csv", "--edf"}) {
        SCOPED_TRACE(kind);
        int code = Done;
        {
            // The limit lasts only for this block, so the second export below runs without it.
            const FileSizeLimit full(1000);
            code = Run({"export", kind, "shared/run", "--patient", "855215-1234"});
        }
        EXPECT_EQ(code, Failed);
        EXPECT_EQ(out.str().find("Zapsáno"), std::string::npos);
        EXPECT_NE(err.str().find("nelze zapsat"), std::string::npos) << err.str();
        // An empty folder shows that the failed write left neither the output nor any temporary
        // file.
        EXPECT_TRUE(fs::is_empty("shared"));

        ASSERT_EQ(Run({"export", kind, "shared/run", "--patient", "855215-1234"}), Done)
            << err.str();
        EXPECT_TRUE(fs::exists("shared/run"));
        struct stat status {};
        ASSERT_EQ(::stat("shared", &status), 0);
        // Masking with 07777 keeps the setgid bit in the comparison, so a lost group mode would be
        // caught.
        EXPECT_EQ(status.st_mode & 07777, 02775u);
        fs::remove("shared/run");
    }
}

// The newest measurement's markers go out in the run's CSV and in the EDF+
// file, and --phases writes the figures of their phases; a measurement
// without markers has a phase file of its header alone.
TEST_F(AdminExportTest, MarkersGoOutAndPhasesOnRequest) {
    fs::path patient;
    for (const auto& entry : fs::directory_iterator("data/0")) {
        if (entry.is_directory()) {
            patient = entry.path();
        }
    }
    const EventMarkers markers{{0, QStringLiteral("klid")}, {20, QStringLiteral("stah")}};
    // Markers are written beside 1.mer, the newest measurement, so exports that take the newest
    // measurement pick them up.
    ASSERT_TRUE(Succeeded(
        MarkerFile::Write(MarkerFile::PathBeside((patient / "1.mer").string()), markers)));

    ASSERT_EQ(
        Run({"export", "--csv", "run.csv", "--phases", "faze.csv", "--patient", "855215-1234"}),
        Done)
        << err.str();
    EXPECT_EQ(ReadWholeFile("run.csv"), CurveCsvWithMarkers(*Curve(50, 100), markers));
    // The phase file is built from the same curve and markers, so only the export's selection is
    // under test.
    EXPECT_EQ(ReadWholeFile("faze.csv"), PhaseCsv(*Curve(50, 100), markers));
    EXPECT_NE(out.str().find("faze.csv"), std::string::npos);

    ASSERT_EQ(Run({"export", "--edf", "run.edf", "--patient", "855215-1234"}), Done) << err.str();
    const auto annotations = EdfAnnotationsOf("run.edf");
    ASSERT_TRUE(annotations);
    constexpr long long second = EDFLIB_TIME_DIMENSION;
    // Each marker appears as its own annotation with duration -second, followed by a phase
    // annotation. These figures imply 100 samples per second: marker 20 starts at second/5, the
    // klid phase lasts second/5, and stah runs from sample 20 to the curve's end at sample 50,
    // which is 3*second/10.
    EXPECT_EQ(*annotations,
              (std::vector<EdfAnnotation>{{0, -second, "klid"},
                                          {0, second / 5, "fáze: klid"},
                                          {second / 5, -second, "stah"},
                                          {second / 5, 3 * second / 10, "fáze: stah"}}));

    ASSERT_EQ(Run({"export", "--csv", "older.csv", "--phases", "older-faze.csv", "--patient",
                   "855215-1234", "--measurement", "2"}),
              Done)
        << err.str();
    EXPECT_EQ(ReadWholeFile("older.csv"), ExpectedCsv(10));
    // The older measurement has no markers, so its CSV is the plain one and its phase file gets an
    // empty marker list.
    EXPECT_EQ(ReadWholeFile("older-faze.csv"), PhaseCsv(*Curve(50, 10), {}));
}

TEST_F(AdminExportTest, HelpGoesToStandardOutput) {
    EXPECT_EQ(Run({"--help"}), Done);
    // The help text is checked for the export usage line, and nothing may go to standard error.
    EXPECT_NE(out.str().find("vaskolin-admin export"), std::string::npos);
    EXPECT_TRUE(err.str().empty());
}

} // namespace
