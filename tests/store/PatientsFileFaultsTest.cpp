/*
 * Tests how finding, registering, saving and deleting patients behave when the store's files are
 * missing, damaged, locked, unwritable or too large for the disk. The fixture stores two patients
 * with notes and a measurement each and presets the twin to the file's content. Each test can then
 * compare a Snapshot of every file under data/0 taken before and after a refused operation.
 * Failures are checked through their error codes, and most refusals must leave every file exactly
 * as it was.
 */
#include "FileSizeLimit.h"
#include "PermissionChecks.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "model/Exceptions.h"
#include "model/Session.h"
#include "platform/FileHandle.h"
#include "store/PatientsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

namespace fs = std::filesystem;

// Expected failure code lists, compared with what Codes makes of a result's failures.
const std::vector<ErrorCode> cannotWrite{ErrorCode::CannotWriteToDisk};
const std::vector<ErrorCode> diskAccessError{ErrorCode::DiskAccess};
const std::vector<ErrorCode> databaseAccessError{ErrorCode::DatabaseAccess};

// Two stored patients, numbers 0 and 1, each with notes and a measurement.
class PatientsFileFaultsTest : public testing::Test {
protected:
    void SetUp() override {
        LogInDoctorZero(session);
        // Registered in order, so 111111-1111 takes directory number 0 and 222222-2222 number 1.
        for (const char* number : {"111111-1111", "222222-2222"}) {
            session.patient = MakePatient(number);
            session.patientLoaded = true;
            ASSERT_TRUE(Stored(SavePatient(session, session.patient, QStringLiteral("pozn"))));
        }
        WriteWholeFile("data/0/0/mer.per", "measurement of 0");
        WriteWholeFile("data/0/1/mer.per", "measurement of 1");
        original = ReadWholeFile(patientsFile);
        // Two records of 150 bytes each; later tests cut or compare the file at offset 150 to
        // address one record.
        ASSERT_EQ(original.size(), 300u);
        // The twin as the next save will make it, so that a save refused
        // after its backup step shows as no change at all.
        WriteWholeFile(patientsTwin, original);
        // Left unloaded so each test starts with no patient open.
        session.patientLoaded = false;
    }

    // Every file under the doctor's directory with its content.
    std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> files;
        // Directories are marked rather than read, so a created or removed directory also changes
        // the snapshot.
        for (const auto& entry : fs::recursive_directory_iterator("data/0")) {
            files[entry.path().string()] =
                entry.is_directory() ? std::string("<dir>") : ReadWholeFile(entry.path());
        }
        return files;
    }

    // A new patient as the page registers him.
    PatientSave RegisterNew(const char* birthNumber) {
        session.patient = MakePatient(birthNumber);
        session.patientLoaded = true;
        return SavePatient(session, session.patient, QStringLiteral("nové"));
    }

    TempWorkDir dir;
    Session session;
    std::string original;
};

TEST_F(PatientsFileFaultsTest, MissingDoctorDirectoryIsMadeAndTheLookupFails) {
    fs::remove_all("data/0");
    const Result<PatientRecord> afterMaking = FindPatient(session, "111111-1111");
    EXPECT_FALSE(afterMaking.HasValue());
    EXPECT_EQ(Codes(afterMaking.Failures()), databaseAccessError);
    EXPECT_TRUE(fs::is_directory("data/0"));

    // Where it cannot even be made, that is said first.
    fs::remove_all("data/0");
    PermissionChecks checks;
    // Owner read and execute only, so data stays listable but nothing can be created in it.
    fs::permissions("data", fs::perms::owner_read | fs::perms::owner_exec);
    const Result<PatientRecord> unmade = FindPatient(session, "111111-1111");
    EXPECT_FALSE(unmade.HasValue());
    EXPECT_EQ(Codes(unmade.Failures()),
              (std::vector<ErrorCode>{ErrorCode::CannotWriteToDisk, ErrorCode::DatabaseAccess}));
    EXPECT_FALSE(session.patientLoaded);
}

TEST_F(PatientsFileFaultsTest, MissingOrEmptyFileKnowsNobodyAndTakesTheFirstPatient) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        fs::remove(patientsFile);
        if (!missing) {
            WriteWholeFile(patientsFile, "");
        }
        EXPECT_TRUE(NotFound(FindPatient(session, "111111-1111")));
        // Numbers come from directories as well as records: the missing pass finds directories 0
        // and 1 and takes 2, and since directory 2 stays behind, the empty pass takes 3.
        ASSERT_TRUE(Stored(RegisterNew("333333-3333")));
        // The directories 0 and 1 are still there and keep their numbers.
        EXPECT_EQ(DirNumbers(ReadPatients()), std::vector<std::string>{missing ? "2" : "3"});
    }
}

TEST_F(PatientsFileFaultsTest, DamagedEndKeepsTheWholeRecordsAndTakesNoNewOne) {
    // Forty extra bytes make the length 340, no multiple of the record size, leaving a partial
    // record after the two whole ones.
    const std::string damaged = original + std::string(40, 'x');
    WriteWholeFile(patientsFile, damaged);

    EXPECT_TRUE(Found(FindPatient(session, "222222-2222")));

    session.patientLoaded = false;
    // An unknown patient is reported not as not found but as a database access failure, and nobody
    // is loaded.
    const Result<PatientRecord> unknown = FindPatient(session, "333333-3333");
    EXPECT_FALSE(unknown.HasValue());
    EXPECT_EQ(Codes(unknown.Failures()), databaseAccessError);
    EXPECT_FALSE(session.patientLoaded);

    // Registration is refused the same way and takes no number: neither directory 2 nor its notes
    // appear, and the file keeps its damaged bytes.
    const PatientSave refused = RegisterNew("333333-3333");
    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(Codes(refused.failures), databaseAccessError);
    EXPECT_EQ(ReadWholeFile(patientsFile), damaged);
    EXPECT_FALSE(fs::exists("data/0/2"));
    EXPECT_FALSE(fs::exists("data/0/2.mem"));

    // A known patient is still updated in place, the damaged end untouched.
    ASSERT_TRUE(Found(FindPatient(session, "111111-1111")));
    session.patient.city.Set("Praha");
    EXPECT_TRUE(Stored(SavePatient(session, session.patient, QStringLiteral("pozn"))));
    EXPECT_EQ(ReadPatients()[0].city, "Praha");
    // Bytes from 150 on, the second record and the 40-byte tail, are compared to show the rewrite
    // touched only record 0.
    EXPECT_EQ(ReadWholeFile(patientsFile).substr(150), damaged.substr(150));
}

TEST_F(PatientsFileFaultsTest, FileHeldElsewhereChangesNothing) {
    // Opened exclusively, so the store's own accesses to the patients file fail while this handle
    // stays open.
    FileHandle holder =
        FileHandle::Open(patientsFile, FileHandle::Access::Read, FileHandle::Creation::MustExist,
                         FileHandle::Sharing::Exclusive);
    ASSERT_TRUE(holder.IsOpen());
    const auto before = Snapshot();

    const Result<PatientRecord> found = FindPatient(session, "111111-1111");
    EXPECT_FALSE(found.HasValue());
    EXPECT_EQ(Codes(found.Failures()), diskAccessError);

    const PatientSave refused = RegisterNew("333333-3333");
    EXPECT_FALSE(refused.stored);
    // Registration reports two disk access failures, and Snapshot shows that no file under data/0
    // changed.
    EXPECT_EQ(Codes(refused.failures),
              (std::vector<ErrorCode>{ErrorCode::DiskAccess, ErrorCode::DiskAccess}));
    EXPECT_EQ(Snapshot(), before);

    // The record cannot go, so nothing of the patient's goes and he stays
    // loaded.
    session.patient = ReadPatients()[1];
    session.patientLoaded = true;
    EXPECT_EQ(Codes(DeletePatient(session, "222222-2222")), diskAccessError);
    EXPECT_TRUE(session.patientLoaded);
    // Closed before reading back, since the exclusive handle would otherwise block that read too.
    holder.Close();
    EXPECT_EQ(ReadWholeFile(patientsFile), original);
    EXPECT_EQ(ReadWholeFile("data/0/0/mer.per"), "measurement of 0");
    EXPECT_EQ(ReadWholeFile("data/0/0.mem"), "pozn");
}

TEST_F(PatientsFileFaultsTest, RecordWithoutTerminatorsMatchesNobodyAndStaysAsItIs) {
    // 150 '7' bytes fill a whole record with no NUL anywhere; it is inserted as the second record.
    const std::string noNuls(150, '7');
    WriteWholeFile(patientsFile, original.substr(0, 150) + noNuls + original.substr(150));
    // Eleven sevens match no patient, while the real patient after the damaged record is still
    // found; neither search reports a failure.
    for (const char* sought : {"77777777777", "222222-2222"}) {
        SCOPED_TRACE(sought);
        session.patientLoaded = false;
        const Result<PatientRecord> found = FindPatient(session, sought);
        EXPECT_TRUE(Succeeded(found.Failures()));
        EXPECT_EQ(found.HasValue(), sought == std::string("222222-2222"));
    }
    ASSERT_TRUE(Stored(RegisterNew("333333-3333")));
    // Registration appends after the three records and leaves the first 450 bytes, the damaged
    // record included, unchanged.
    EXPECT_EQ(ReadWholeFile(patientsFile).substr(0, 450),
              original.substr(0, 150) + noNuls + original.substr(150));
    // Index 3 is the appended record; it gets 2, the lowest number free after 0 and 1.
    EXPECT_EQ(ReadPatients()[3].dirNumber, "2");
}

TEST_F(PatientsFileFaultsTest, NumberThatIsNotANumberIsNeverAPath) {
    // "777777777" fills the field without a NUL: nine digits, one too many.
    for (const char* badNumber : {"", "abc", "..", "../1", "-1", " 1", "777777777"}) {
        SCOPED_TRACE(badNumber);
        PatientRecord damagedPatient = MakePatient("333333-3333");
        damagedPatient.dirNumber.Set(badNumber);
        PatientRecord::Bytes bytes = damagedPatient.ToBytes();
        // The raw characters are also copied over the directory number field at byte 141, so the
        // stored bytes hold them exactly.
        std::copy_n(badNumber, std::strlen(badNumber), bytes.begin() + 141);
        const std::string damaged = original + std::string(bytes.begin(), bytes.end());
        WriteWholeFile(patientsFile, damaged);
        // The twin gets the same bytes, so a save that backs up the file before refusing still
        // matches the snapshot.
        WriteWholeFile(patientsTwin, damaged);
        const auto before = Snapshot();
        session.patientLoaded = false;

        const Result<PatientRecord> found = FindPatient(session, "333333-3333");
        EXPECT_FALSE(found.HasValue());
        EXPECT_EQ(Codes(found.Failures()), databaseAccessError);
        EXPECT_FALSE(session.patientLoaded);
        const PatientSave refused = RegisterNew("333333-3333");
        EXPECT_FALSE(refused.stored);
        EXPECT_EQ(Codes(refused.failures), databaseAccessError);
        session.patient = PatientRecord::FromBytes(bytes);
        session.patientLoaded = true;
        // Delete refuses as well and keeps him loaded; with the snapshot check this shows the bad
        // number was never used to reach a file or directory.
        EXPECT_EQ(Codes(DeletePatient(session, "333333-3333")), databaseAccessError);

        EXPECT_TRUE(session.patientLoaded);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(PatientsFileFaultsTest, NewPatientWhoseDirectoryCannotBeMadeIsNotStored) {
    PermissionChecks checks;
    // data/0 is made read-only, so directory 2 for the new patient cannot be created.
    fs::permissions("data/0", fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = Snapshot();

    const PatientSave refused = RegisterNew("333333-3333");

    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(Codes(refused.failures), cannotWrite);
    // The record is not added either: the file keeps its two records.
    EXPECT_EQ(ReadWholeFile(patientsFile), original);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PatientsFileFaultsTest, DiskFullWhileSavingLeavesTheFileAsItWas) {
    const auto before = Snapshot();
    PatientSave refused;
    {
        // A 400-byte cap: the two records fit, but appending a third would reach 450.
        FileSizeLimit limit(original.size() + 100);
        refused = RegisterNew("333333-3333");
    }
    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(Codes(refused.failures), cannotWrite);
    EXPECT_EQ(ReadWholeFile(patientsFile), original);
    EXPECT_EQ(ReadWholeFile(patientsTwin), original);
    // His number was not given: no directory, no notes, free for the next.
    EXPECT_EQ(Snapshot().size(), before.size());
    EXPECT_FALSE(fs::exists("data/0/2"));
    EXPECT_NE(session.patient.dirNumber, "2");

    // With the limit lifted the same registration succeeds and takes number 2.
    ASSERT_TRUE(Stored(RegisterNew("333333-3333")));
    EXPECT_EQ(DirNumbers(ReadPatients()), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(PatientsFileFaultsTest, DiskFullWhileChangingAPatientLeavesBothFilesAsTheyWere) {
    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    PatientRecord changed = session.patient;
    changed.city.Set("Jinde");
    const auto before = Snapshot();
    PatientSave refused;
    {
        // 299 bytes, one short of the 300-byte file, so writing the whole file fails.
        FileSizeLimit limit(original.size() - 1);
        refused = SavePatient(session, changed, QStringLiteral("pozn"));
    }
    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(Codes(refused.failures), cannotWrite);
    EXPECT_EQ(Snapshot(), before);

    ASSERT_TRUE(Stored(SavePatient(session, changed, QStringLiteral("pozn"))));
    // After a successful change the twin holds the file as it was before, and the file itself
    // differs.
    EXPECT_EQ(ReadWholeFile(patientsTwin), original);
    EXPECT_NE(ReadWholeFile(patientsFile), original);
}

TEST_F(PatientsFileFaultsTest, NotesThatCannotBeWrittenOrReadAreToldAndLoseNothingElse) {
    // A directory in place of the notes file makes writing and reading his notes fail.
    fs::remove("data/0/1.mem");
    fs::create_directory("data/0/1.mem");
    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    session.patient.city.Set("Praha");
    const PatientSave known = SavePatient(session, session.patient, QStringLiteral("x"));
    // The record is still stored; the notes failure is flagged on its own and adds no failure
    // code.
    EXPECT_TRUE(known.stored);
    EXPECT_TRUE(known.notesFailed);
    EXPECT_TRUE(Succeeded(known.failures));
    EXPECT_EQ(ReadPatients()[1].city, "Praha");
    EXPECT_EQ(ReadWholeFile("data/0/0.mem"), "pozn");
    EXPECT_EQ(ReadWholeFile("data/0/1/mer.per"), "measurement of 1");
    // Unreadable notes throw EReadError rather than reading as absent.
    EXPECT_THROW(ReadPatientNotes(session), EReadError);

    PermissionChecks checks;
    ASSERT_TRUE(Found(FindPatient(session, "111111-1111")));
    // An ordinary notes file with no permissions at all fails the read the same way.
    fs::permissions("data/0/0.mem", fs::perms::none);
    EXPECT_THROW(ReadPatientNotes(session), EReadError);
}

TEST_F(PatientsFileFaultsTest, PatientDirectoryThatCannotBeEnteredStillLosesNotesAndRecord) {
    fs::remove_all("data/0/1");
    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    // With directory 1 gone the delete reports a database access failure, yet it still removes his
    // notes and record and unloads him, leaving patient 0 untouched.
    EXPECT_EQ(Codes(DeletePatient(session, "222222-2222")), databaseAccessError);
    EXPECT_FALSE(session.patientLoaded);
    EXPECT_FALSE(fs::exists("data/0/1.mem"));
    EXPECT_EQ(ReadWholeFile(patientsFile), original.substr(0, 150));
    EXPECT_EQ(ReadWholeFile("data/0/0/mer.per"), "measurement of 0");
}

// A kill between keeping the twin and replacing the file leaves the twin a
// second name of the patients file; the next delete still deletes, and
// the twin is a copy of its own again.
TEST_F(PatientsFileFaultsTest, ATwinLeftAsASecondNameOfTheFileStopsNoDelete) {
    fs::remove(patientsTwin);
    fs::create_hard_link(patientsFile, patientsTwin);
    ASSERT_TRUE(Found(FindPatient(session, "222222-2222")));
    EXPECT_TRUE(Succeeded(DeletePatient(session, "222222-2222")));
    EXPECT_EQ(ReadWholeFile(patientsFile), original.substr(0, 150));
    EXPECT_EQ(ReadWholeFile(patientsTwin), original);
    EXPECT_FALSE(fs::exists("data/0/1"));
    // A link count of 1 shows the patients file and the twin are separate files again, the file
    // holding one record and the twin both.
    EXPECT_EQ(fs::hard_link_count(patientsFile), 1u);
}

} // namespace
