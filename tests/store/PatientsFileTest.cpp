/*
 * Tests the ordinary life of a doctor's patients file: registering, finding, re-saving and
 * deleting patients, how directory numbers are chosen, how notes are written and read, and which
 * paths are allowed. Each test logs in doctor zero in a fresh work directory and registers
 * patients through the fixture the way the patients page does. It then checks the raw bytes of the
 * patients file, its twin, the patient directories and the notes files.
 */
#include "store/PatientsFile.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "model/Session.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Default notes for registrations whose notes don't matter; its newline is stored as CR LF.
const QString placeholderNotes = QStringLiteral("poznámky:\n");

class PatientsFileTest : public testing::Test {
protected:
    void SetUp() override { LogInDoctorZero(session); }

    // Registers a patient the way the patients page does: the record is
    // made current and flagged loaded before it is stored.
    void Register(const PatientRecord& patient, const QString& notes = placeholderNotes) {
        session.patient = patient;
        session.patientLoaded = true;
        ASSERT_TRUE(Stored(SavePatient(session, session.patient, notes)));
    }

    TempWorkDir dir;
    Session session;
};

TEST_F(PatientsFileTest, FirstPatientCreatesTheFileItsTwinHisDirectoryAndNotes) {
    // Before the file exists the lookup reports not found and loads nobody.
    EXPECT_TRUE(NotFound(FindPatient(session, "010101-0101")));
    EXPECT_FALSE(session.patientLoaded);

    // Fields stored as the page holds them, placeholders included.
    PatientRecord patient;
    patient.birthNumber.Set("010101-0101");
    patient.firstName.SetText(QStringLiteral("jméno"));
    patient.surname.SetText(QStringLiteral("příjmení"));
    patient.street.SetText(QStringLiteral("ulice"));
    patient.houseNumber.SetText(QStringLiteral("čp"));
    patient.city.SetText(QStringLiteral("město"));
    patient.postcode.SetText(QStringLiteral("psč"));
    Register(patient);
    EXPECT_EQ(session.patient.dirNumber, "0");
    EXPECT_TRUE(fs::is_directory("data/0/0"));
    // The twin is made from the file as it stood before the save, when there was nothing, so it is
    // empty.
    EXPECT_EQ(ReadWholeFile(patientsTwin), "");
    EXPECT_EQ(ReadWholeFile("data/0/0.mem"), "pozn\xE1mky:\r\n");

    // Set on the local copy only to build the expected bytes, since the saved record got number 0.
    patient.dirNumber.Set("0");
    EXPECT_EQ(ReadWholeFile(patientsFile), PatientBytes(patient));
    // The first name field starts at byte 29 and holds the encoded name followed by its NUL.
    EXPECT_EQ(ReadWholeFile(patientsFile).substr(29, 6), "jm\xE9no\0"s);
}

TEST_F(PatientsFileTest, FoundPatientBecomesCurrentAndAnUnknownOneChangesNothing) {
    Register(MakePatient("111111-1111", "Adam"));
    Register(MakePatient("222222-2222", "Šťastný", "Jiří"));
    session.patientLoaded = false;
    session.patient = MakePatient("999999-9999", "Jiný");
    const PatientRecord before = session.patient;

    // A different number, one too short, one too long and an empty one: none may match by prefix,
    // and each leaves the current patient byte for byte as it was.
    for (const char* unknown : {"333333-3333", "222222-222", "222222-22222", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_TRUE(NotFound(FindPatient(session, unknown)));
        EXPECT_FALSE(session.patientLoaded);
        EXPECT_EQ(PatientBytes(session.patient), PatientBytes(before));
    }

    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    EXPECT_TRUE(session.patientLoaded);
    EXPECT_EQ(session.patient.surname.Text(), QStringLiteral("Šťastný"));
    EXPECT_EQ(session.patient.firstName.Text(), QStringLiteral("Jiří"));
    EXPECT_EQ(session.patient.dirNumber, "1");
    // The current patient equals the second stored record byte for byte.
    EXPECT_EQ(PatientBytes(session.patient), PatientBytes(ReadPatients()[1]));
}

TEST_F(PatientsFileTest, SavingAKnownPatientAgainKeepsHisNumberAndPlace) {
    for (const char* number : {"111111-1111", "222222-2222", "333333-3333"}) {
        Register(MakePatient(number));
    }
    const std::string beforeSecondSave = ReadWholeFile(patientsFile);

    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    session.patient.surname.Set("Novy");
    session.patient.dirNumber.Set("7"); // whatever memory holds, the stored number wins
    ASSERT_TRUE(Stored(SavePatient(session, session.patient, QStringLiteral("nové\nřádky"))));

    const auto patients = ReadPatients();
    // Still three records: the known patient was rewritten at index 1, not appended.
    ASSERT_EQ(ReadWholeFile(patientsFile).size(), 3 * PatientRecord::size);
    EXPECT_EQ(DirNumbers(patients), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(patients[1].surname, "Novy");
    EXPECT_EQ(session.patient.dirNumber, "1");
    // The twin holds the file from just before this save.
    EXPECT_EQ(ReadWholeFile(patientsTwin), beforeSecondSave);
    EXPECT_EQ(ReadWholeFile(patientsFile).substr(0, 150), beforeSecondSave.substr(0, 150));
    EXPECT_EQ(ReadWholeFile(patientsFile).substr(300), beforeSecondSave.substr(300));
    // The notes are replaced by the new text, its newline again stored as CR LF.
    EXPECT_EQ(ReadWholeFile("data/0/1.mem"), "nov\xE9\r\n\xF8\xE1\x64ky");
    // The 7 held in memory never becomes a directory.
    EXPECT_FALSE(fs::exists("data/0/7"));
}

TEST_F(PatientsFileTest, NewNumbersAreTheLowestNeitherADirectoryNorARecordHolds) {
    for (const char* number : {"000000-0000", "111111-1111", "222222-2222", "333333-3333"}) {
        Register(MakePatient(number));
    }
    // A leftover directory keeps its number taken; so does a patient whose
    // directory went missing while his record stayed.
    fs::create_directory("data/0/5");
    // Removes the empty directory 2 while its record stays.
    fs::remove("data/0/2");

    ASSERT_TRUE(Found(FindPatient(session, "111111-1111")));
    EXPECT_TRUE(Succeeded(DeletePatient(session, "111111-1111")));
    EXPECT_FALSE(session.patientLoaded);

    for (const char* number : {"444444-4444", "555555-5555", "666666-6666"}) {
        Register(MakePatient(number), QStringLiteral("nový"));
    }
    // Deleting 111111-1111 freed 1, so 444444-4444 takes 1, 555555-5555 takes 4, and 666666-6666
    // skips 5, held by the leftover directory, for 6; the deleted record is cut out and new ones
    // are appended, giving 0, 2, 3, 1, 4, 6.
    EXPECT_EQ(DirNumbers(ReadPatients()), (std::vector<std::string>{"0", "2", "3", "1", "4", "6"}));
    // The reused number starts empty: the old patient's data went with him.
    EXPECT_TRUE(fs::is_empty("data/0/1"));
    EXPECT_EQ(ReadWholeFile("data/0/1.mem"), "nov\xFD");
}

TEST_F(PatientsFileTest, DeletingRemovesOnlyThePatientsDirectoryNotesAndRecord) {
    for (const char* number : {"111111-1111", "222222-2222", "333333-3333"}) {
        Register(MakePatient(number), QStringLiteral("pozn"));
    }
    // Measurements of the patient to delete and of his neighbours.
    for (const char* patientDirectory : {"data/0/0", "data/0/1", "data/0/2"}) {
        WriteWholeFile(fs::path(patientDirectory) / "mer.per", std::string(26, 'm'));
        WriteWholeFile(fs::path(patientDirectory) / "0.dat", "samples");
        fs::create_directory(fs::path(patientDirectory) / "old");
        WriteWholeFile(fs::path(patientDirectory) / "old" / "x", "x");
    }
    const std::string before = ReadWholeFile(patientsFile);

    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    EXPECT_TRUE(Succeeded(DeletePatient(session, "222222-2222")));
    EXPECT_FALSE(session.patientLoaded);
    EXPECT_FALSE(fs::exists("data/0/1"));
    EXPECT_FALSE(fs::exists("data/0/1.mem"));
    // Record 1 is cut out; the two others keep their bytes and order.
    EXPECT_EQ(ReadWholeFile(patientsFile), before.substr(0, 150) + before.substr(300));
    EXPECT_EQ(ReadWholeFile(patientsTwin), before);
    for (const char* kept : {"data/0/0", "data/0/2"}) {
        EXPECT_EQ(ReadWholeFile(fs::path(kept) / "0.dat"), "samples");
        EXPECT_EQ(ReadWholeFile(fs::path(kept) / "old" / "x"), "x");
        EXPECT_EQ(ReadWholeFile(std::string(kept) + ".mem"), "pozn");
    }
    EXPECT_TRUE(fs::exists("data/0/pac.per"));
}

TEST_F(PatientsFileTest, DeletingAPatientWhoseRecordIsGoneStillRemovesHisData) {
    Register(MakePatient("111111-1111"));
    Register(MakePatient("222222-2222"));
    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    const std::string withoutHim = ReadWholeFile(patientsFile).substr(0, 150);
    // The file is cut back to the first record while he stays loaded, so his record is already
    // gone when he is deleted.
    WriteWholeFile(patientsFile, withoutHim);

    EXPECT_TRUE(Succeeded(DeletePatient(session, "222222-2222")));
    EXPECT_FALSE(session.patientLoaded);
    EXPECT_FALSE(fs::exists("data/0/1"));
    EXPECT_FALSE(fs::exists("data/0/1.mem"));
    // The one remaining record is left unchanged.
    EXPECT_EQ(ReadWholeFile(patientsFile), withoutHim);
    EXPECT_TRUE(fs::exists("data/0/0.mem"));
}

TEST_F(PatientsFileTest, NotesAreWindows1250WithCrLfAndReadBackAsLines) {
    Register(MakePatient("111111-1111"), QStringLiteral("Žluťoučký kůň\n\núpěl\n"));
    EXPECT_EQ(ReadWholeFile("data/0/0.mem"),
              "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n\r\n\xFAp\xECl\r\n");
    EXPECT_EQ(ReadPatientNotes(session), QStringLiteral("Žluťoučký kůň\n\núpěl\n"));

    // Lines ended by a lone CR or LF, as another editor may leave them.
    WriteWholeFile("data/0/0.mem", "a\rb\nc\r\nd");
    EXPECT_EQ(ReadPatientNotes(session), QStringLiteral("a\nb\nc\nd"));

    fs::remove("data/0/0.mem");
    // A missing notes file gives nullopt, unlike an unreadable one, which throws.
    EXPECT_EQ(ReadPatientNotes(session), std::nullopt);
}

TEST_F(PatientsFileTest, PathsNeedBothNumbersToBeNumbers) {
    struct Case {
        const char* userDirectory;
        const char* dirNumber;
        std::optional<std::string> directory;
    };
    // Eight digits are accepted, as 99999999 shows; empty, dotted, slashed or signed patient
    // numbers give no path, and so does an empty or climbing doctor directory.
    const std::vector<Case> cases = {
        {"0", "0", "data/0/0"},     {"12", "99999999", "data/12/99999999"},
        {"0", "", std::nullopt},    {"0", "..", std::nullopt},
        {"0", "1/2", std::nullopt}, {"0", "-1", std::nullopt},
        {"", "3", std::nullopt},    {"../0", "3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.userDirectory) + " " + c.dirNumber);
        session.doctor.directory.Set(c.userDirectory);
        session.patient.dirNumber.Set(c.dirNumber);
        EXPECT_EQ(PatientDirectoryPath(session.doctor, session.patient), c.directory);
        const auto notes = PatientNotesPath(session.doctor, session.patient);
        // The notes path is the patient directory with .mem added, and exists exactly when the
        // directory path does.
        EXPECT_EQ(notes, c.directory ? std::optional(*c.directory + ".mem") : std::nullopt);
    }
}

} // namespace
