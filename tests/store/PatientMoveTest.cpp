/*
 * Checks moving a patient's record, notes file and measurement directory from one doctor's data to
 * another's, and finishing a move stopped part way. The fixture stores patients through
 * SavePatient, fills the moved patient's directory with files of arbitrary bytes, and snapshots
 * them. WholeAt compares a doctor's copy with that snapshot field by field and file by file.
 * MovePatient and MoveAllPatients are checked for their results, for refusals that write nothing,
 * and for the move mark, which must be gone after each finished move. StopMoveAfter and FinishMove
 * show that a move stopped after each step can still be completed.
 */
#include "store/PatientMove.h"
#include "StoppedMove.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "model/Session.h"
#include "store/PatientsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

const std::string movedBirthNumber = "805512-1234";

// A doctor record with only the login and data directory set.
UserRecord Doctor(const char* login, const char* directory) {
    UserRecord doctor;
    doctor.login.Set(login);
    doctor.directory.Set(directory);
    return doctor;
}

// The files of a patient by name, his notes file as "notes".
std::map<std::string, std::string> PatientFiles(const std::string& directory) {
    // Only the top level of the directory is read. The notes file is the sibling named after the
    // directory, with .mem added.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(directory)) {
        files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    }
    files["notes"] = ReadWholeFile(directory + ".mem");
    return files;
}

// Anna (data/0) has the patient who moves, with two measurements and
// notes whose bytes no notes box would write; Boris (data/1) has two
// patients, so the moved one gets a number of his own there.
class PatientMoveTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureDirectory("data").HasValue());
        ASSERT_TRUE(EnsureDirectory("data/0").HasValue());
        ASSERT_TRUE(EnsureDirectory("data/1").HasValue());
        // Boris gets his two patients first, so the moved patient needs a new directory number
        // there.
        Store(boris, "700101-0001");
        Store(boris, "700101-0002");
        Store(anna, "600101-0003");
        moved = MakePatient(movedBirthNumber, "Novák", "Jan");
        moved.insurer.Set("207");
        moved.namePrefix.Set("Ing.");
        Store(anna, moved);
        // The moved patient's directory at Anna, from the number his save gave him.
        const std::string directory = *PatientDirectoryPath(anna, movedRecordAtAnna);
        // Two 26-byte index records and a one-record twin. Their bytes are arbitrary and are
        // checked only for being copied.
        WriteWholeFile(directory + "/mer.per", std::string(26, '\x01') + std::string(26, '\x02'));
        WriteWholeFile(directory + "/merzal.per", std::string(26, '\x01'));
        WriteWholeFile(directory + "/1.mer", std::string("\x00\xff\x10\x20", 4));
        WriteWholeFile(directory + "/1.mem", "pozn\xe1mka\n");
        WriteWholeFile(directory + "/2.mer", std::string(70000, '\x7f'));
        WriteWholeFile(directory + ".mem", "lone LF\nand CR\rend");
        // The snapshot that every later check compares against.
        original = PatientFiles(directory);
    }

    void Store(const UserRecord& doctor, const std::string& birthNumber) {
        Store(doctor, MakePatient(birthNumber));
    }
    void Store(const UserRecord& doctor, const PatientRecord& patient) {
        Session session;
        session.doctor = doctor;
        session.loggedIn = true;
        session.patient = patient;
        // Each save uses its own logged-in session. SavePatient fills in the directory number,
        // which is kept for the moved patient.
        ASSERT_TRUE(Stored(SavePatient(session, patient, QStringLiteral("x"))));
        if (patient.birthNumber == movedBirthNumber) {
            movedRecordAtAnna = patient;
            movedRecordAtAnna.dirNumber = session.patient.dirNumber;
        }
    }

    // The moved patient as the doctor has him; nothing when he has not.
    std::optional<PatientRecord> At(const UserRecord& doctor) {
        Session session;
        session.doctor = doctor;
        session.loggedIn = true;
        const Result<PatientRecord> found = FindPatient(session, movedBirthNumber);
        // Even when the patient is absent, the lookup must report no failure.
        EXPECT_TRUE(found.Failures().Succeeded());
        return found.HasValue() ? std::optional(found.Value()) : std::nullopt;
    }

    // Whether the doctor has him with every field and every file byte for
    // byte.
    testing::AssertionResult WholeAt(const UserRecord& doctor) {
        const auto found = At(doctor);
        if (!found) {
            return testing::AssertionFailure() << "no record at " << doctor.login.View();
        }
        PatientRecord expected = moved;
        // The directory number is the one field that may differ between doctors.
        expected.dirNumber = found->dirNumber;
        if (PatientBytes(*found) != PatientBytes(expected)) {
            return testing::AssertionFailure() << "record differs at " << doctor.login.View();
        }
        if (PatientFiles(*PatientDirectoryPath(doctor, *found)) != original) {
            return testing::AssertionFailure() << "files differ at " << doctor.login.View();
        }
        return testing::AssertionSuccess();
    }

    const UserRecord anna = Doctor("anna", "0");
    const UserRecord boris = Doctor("boris", "1");
    PatientRecord moved;
    PatientRecord movedRecordAtAnna;
    std::map<std::string, std::string> original;
    TempWorkDir dir;
};

TEST_F(PatientMoveTest, MovesRecordNotesAndMeasurementsByteForByte) {
    const PatientMoveResult result = MovePatient(anna, boris, movedBirthNumber);
    ASSERT_TRUE(result.Moved()) << CodesText(result.failures);

    EXPECT_TRUE(WholeAt(boris));
    // Boris already has two patients, so the moved one becomes number 2.
    EXPECT_EQ(At(boris)->dirNumber.View(), "2");
    EXPECT_FALSE(At(anna));
    // Both his directory and his notes file at Anna are gone.
    EXPECT_FALSE(fs::exists("data/0/" + std::string(movedRecordAtAnna.dirNumber.View())));
    EXPECT_FALSE(fs::exists("data/0/" + std::string(movedRecordAtAnna.dirNumber.View()) + ".mem"));
    EXPECT_EQ(ReadPatients("data/1/pac.per").size(), 3u);
    EXPECT_EQ(ReadPatients("data/0/pac.per").size(), 1u);
    EXPECT_FALSE(fs::exists(moveMarkFile));
}

TEST_F(PatientMoveTest, MovesAThousandMeasurements) {
    const std::string directory = *PatientDirectoryPath(anna, movedRecordAtAnna);
    // Numbers 3 to 1000 each get a sample file of n modulo 97 bytes and a notes file holding the
    // number, 1996 more files in all.
    for (int n = 3; n <= 1000; ++n) {
        WriteWholeFile(directory + "/" + std::to_string(n) + ".mer", std::string(n % 97, char(n)));
        WriteWholeFile(directory + "/" + std::to_string(n) + ".mem", std::to_string(n));
    }
    original = PatientFiles(directory);

    ASSERT_TRUE(MovePatient(anna, boris, movedBirthNumber).Moved());
    EXPECT_TRUE(WholeAt(boris));
    EXPECT_FALSE(At(anna));
}

TEST_F(PatientMoveTest, MovesAllPatientsButThoseTheTargetHas) {
    // Patient 600101-0004 is stored at both doctors, so it alone stays at Anna.
    Store(anna, "600101-0004");
    Store(boris, "600101-0004");

    const AllPatientsMove all = MoveAllPatients(anna, boris);
    EXPECT_TRUE(all.failures.Succeeded()) << CodesText(all.failures);
    // 600101-0003 and the moved patient go. The shared patient is listed as refused, not as a
    // failure.
    EXPECT_EQ(all.moved, 2u);
    EXPECT_EQ(all.refused, std::vector<std::string>{"600101-0004"});
    EXPECT_TRUE(WholeAt(boris));
    // A patient without measurements moves with his empty directory.
    Session atBoris;
    atBoris.doctor = boris;
    const Result<PatientRecord> found = FindPatient(atBoris, "600101-0003");
    ASSERT_TRUE(found.HasValue());
    // 600101-0003 had no files and arrives with an empty directory.
    EXPECT_TRUE(fs::is_empty(*PatientDirectoryPath(boris, found.Value())));
    const std::vector<PatientRecord> left = ReadPatients("data/0/pac.per");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].birthNumber.View(), "600101-0004");
    EXPECT_FALSE(fs::exists(moveMarkFile));
}

TEST_F(PatientMoveTest, RefusesWithoutWritingAnything) {
    // Boris now has a different record under the moved patient's birth number, which makes a third
    // patient there.
    Store(boris, MakePatient(movedBirthNumber, "Jiný"));
    const std::string borisPatients = ReadWholeFile("data/1/pac.per");

    struct Case {
        const char* name;
        UserRecord from;
        UserRecord to;
        std::string birthNumber;
        MoveRefusal refusal;
    };
    // Each refusal must leave Anna's copy whole, Boris's patient file byte for byte as it was, no
    // mark, and no directory 3, the number Boris's next patient would take.
    const Case cases[] = {
        {"already at target", anna, boris, movedBirthNumber, MoveRefusal::AlreadyAtTarget},
        {"not at source", anna, boris, "990101-9999", MoveRefusal::NotAtSource},
        {"same doctor", anna, anna, movedBirthNumber, MoveRefusal::SameDoctor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PatientMoveResult result = MovePatient(c.from, c.to, c.birthNumber);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_FALSE(result.Moved());
        EXPECT_TRUE(WholeAt(anna));
        EXPECT_EQ(ReadWholeFile("data/1/pac.per"), borisPatients);
        EXPECT_FALSE(fs::exists(moveMarkFile));
        EXPECT_FALSE(fs::exists("data/1/3"));
    }

    // The refusal names both doctors.
    const PatientMoveResult result = MovePatient(anna, boris, movedBirthNumber);
    // The already-at-target case gives exactly one failure, PatientAtBothDoctors, with both logins
    // joined by an arrow as its argument.
    ASSERT_EQ(result.failures.Failures().size(), 1u);
    EXPECT_EQ(result.failures.Failures()[0].code, ErrorCode::PatientAtBothDoctors);
    EXPECT_EQ(result.failures.Failures()[0].argument, QStringLiteral("anna → boris"));
}

TEST_F(PatientMoveTest, RefusedWhileAnotherMoveIsUnfinishedButNotForAnEmptyMark) {
    // A mark holds the birth number, the source login and the target login, one per line.
    WriteWholeFile(moveMarkFile, "700101-0001\nboris\nanna\n");
    EXPECT_EQ(MovePatient(anna, boris, movedBirthNumber).refusal,
              MoveRefusal::AnotherMoveUnfinished);
    EXPECT_TRUE(WholeAt(anna));

    // A mark left empty by a move stopped while writing it: nothing moved.
    WriteWholeFile(moveMarkFile, "");
    // An empty mark reads as no mark with no failure, so the move goes ahead.
    const Result<MoveMark> empty = ReadMoveMark();
    EXPECT_FALSE(empty.HasValue());
    EXPECT_TRUE(empty.Failures().Succeeded());
    EXPECT_TRUE(MovePatient(anna, boris, movedBirthNumber).Moved());
}

TEST_F(PatientMoveTest, StoppedAfterAnyStepLeavesHimWholeAndTheRepairFinishesTheMove) {
    // For each step, a new work directory and a second run of SetUp give the same starting files.
    for (const MoveStep stop : everyMoveStep) {
        SCOPED_TRACE(testing::Message() << "stopped after step " << int(stop));
        TempWorkDir fresh;
        SetUp();
        StopMoveAfter(stop, anna, boris, movedBirthNumber);

        // Wherever the move stops, one of the two doctors holds the patient whole, and the mark
        // names the move.
        EXPECT_TRUE(WholeAt(anna) || WholeAt(boris));
        const Result<MoveMark> mark = ReadMoveMark();
        ASSERT_TRUE(mark.HasValue());
        EXPECT_EQ(mark.Value(), (MoveMark{movedBirthNumber, "anna", "boris"}));

        // FinishMove completes the move from the mark, whichever step it stopped after.
        const PatientMoveResult repair = FinishMove(mark.Value(), anna, boris);
        EXPECT_TRUE(repair.Moved()) << CodesText(repair.failures);
        EXPECT_TRUE(WholeAt(boris));
        EXPECT_FALSE(At(anna));
        EXPECT_EQ(ReadPatients("data/1/pac.per").size(), 3u);
        EXPECT_FALSE(fs::exists(moveMarkFile));
    }
}

TEST_F(PatientMoveTest, DamagedMarkIsReportedNotTrusted) {
    // Each of these is DatabaseAccess, not a mark to act on: a missing line, a path as the birth
    // number, a login too long, or an extra line.
    for (const std::string& text :
         {std::string("805512-1234\nanna\n"), std::string("../etc\nanna\nboris\n"),
          std::string("805512-1234\nanna\nmuch_too_long\n"),
          std::string("805512-1234\nanna\nboris\nmore\n")}) {
        SCOPED_TRACE(text);
        WriteWholeFile(moveMarkFile, text);
        const Result<MoveMark> mark = ReadMoveMark();
        EXPECT_FALSE(mark.HasValue());
        EXPECT_EQ(Codes(mark.Failures()), std::vector{ErrorCode::DatabaseAccess});
    }
}

} // namespace
