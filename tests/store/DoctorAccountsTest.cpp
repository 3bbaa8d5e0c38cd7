/*
 * Tests the doctor-account operations: listing with patient counts, renaming, resetting and
 * choosing passwords, the password-change marks file, and deletion. Each test starts from a
 * fixture holding two doctors saved through the users file, where the first has two patients saved
 * through a logged-in session. Several tests compare files byte for byte before and after, to show
 * that a refused or partial operation left nothing changed.
 */
#include "store/DoctorAccounts.h"
#include "OutcomeCodes.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "store/PasswordChangeMarks.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Anna (data/0) with two patients, Bara (data/1) with none.
class DoctorAccountsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(EnsureDirectory("data").HasValue());
        for (const char* login : {"anna", "bara"}) {
            // Comparing against std::string is needed because comparing the const char* directly
            // with a literal would only compare pointers.
            UserRecord doctor =
                MakeUser(login, "x", login == std::string("anna") ? "Nová" : "Malá");
            doctor.password = StoredPasswordForm(login, "stare");
            ASSERT_TRUE(Succeeded(SaveUser(doctor)));
        }
        // The records are read back rather than kept as built, so that they carry the directory
        // and fields the users file actually assigned.
        anna = ReadUsers()[0];
        bara = ReadUsers()[1];
        for (const char* birthNumber : {"805512-1234", "700101-0001"}) {
            Session session;
            session.doctor = anna;
            session.loggedIn = true;
            // The session must be marked as logged in with anna as its doctor for the patients to
            // be stored under her directory.
            ASSERT_TRUE(
                Stored(SavePatient(session, MakePatient(birthNumber), QStringLiteral("x"))));
        }
    }

    TempWorkDir workDir;
    UserRecord anna;
    UserRecord bara;
};

TEST_F(DoctorAccountsTest, ListsEveryDoctorWithHisNumberOfPatients) {
    const auto listed = ListDoctors();
    ASSERT_TRUE(listed.HasValue());
    EXPECT_TRUE(Succeeded(listed.Failures()));
    ASSERT_EQ(listed.Value().size(), 2u);
    EXPECT_EQ(listed.Value()[0].doctor.login.View(), "anna");
    // Counts come from each doctor's own patients file: two for anna, and zero for bara, who has
    // never stored any.
    EXPECT_EQ(listed.Value()[0].patients, 2u);
    EXPECT_EQ(listed.Value()[1].doctor.login.View(), "bara");
    EXPECT_EQ(listed.Value()[1].patients, 0u);
}

TEST_F(DoctorAccountsTest, DamagedPatientsFileCountsNoPatientsAndIsSaid) {
    const std::string bytes = ReadWholeFile("data/0/pac.per");
    // Cutting the last ten bytes leaves a patients file that can no longer be read as whole, which
    // CountPatients reports as DatabaseAccess.
    WriteWholeFile("data/0/pac.per", bytes.substr(0, bytes.size() - 10));
    const auto counted = CountPatients(anna);
    EXPECT_EQ(Codes(counted.Failures()), std::vector{ErrorCode::DatabaseAccess});
    // A doctor whose patients cannot all be counted is not deleted.
    const DoctorDeletion deletion = DeleteDoctor(anna);
    EXPECT_FALSE(deletion.Deleted());
    EXPECT_EQ(ReadUsers().size(), 2u);
}

TEST_F(DoctorAccountsTest, RenameRewritesOnlyTheNamesInPlace) {
    ASSERT_TRUE(Succeeded(RenameDoctor(bara, QStringLiteral("Barbora"), QStringLiteral("Černá"))));
    const std::vector<UserRecord> users = ReadUsers();
    ASSERT_EQ(users.size(), 2u);
    // Anna's record must be byte-identical, which shows the rename touched only bara's record and
    // did not rewrite others.
    EXPECT_EQ(RecordBytes(users[0]), RecordBytes(anna));
    EXPECT_EQ(users[1].firstName.Text(), QStringLiteral("Barbora"));
    EXPECT_EQ(users[1].surname.Text(), QStringLiteral("Černá"));
    EXPECT_EQ(users[1].password.View(), bara.password.View());
    EXPECT_EQ(users[1].directory.View(), bara.directory.View());
    EXPECT_EQ(users[1].timeAxisSeconds, bara.timeAxisSeconds);
}

TEST_F(DoctorAccountsTest, ResetPasswordThenTheDoctorChoosesHisOwn) {
    ASSERT_TRUE(Succeeded(ResetDoctorPassword(anna, "docasne")));
    // After the reset, the old password no longer logs in, only the temporary one does, and only
    // the reset doctor gets a due mark.
    EXPECT_FALSE(LoginUser("anna", "stare").user);
    LoginAnswer login = LoginUser("anna", "docasne");
    ASSERT_TRUE(login.user);
    EXPECT_TRUE(PasswordChangeMarks::IsDue("anna").Value());
    EXPECT_FALSE(PasswordChangeMarks::IsDue("bara").Value());

    const Result<UserRecord> chosen = ChooseOwnPassword(*login.user, "vlastni");
    ASSERT_TRUE(chosen.HasValue());
    EXPECT_TRUE(Succeeded(chosen.Failures()));
    EXPECT_FALSE(PasswordChangeMarks::IsDue("anna").Value());
    EXPECT_FALSE(LoginUser("anna", "docasne").user);
    login = LoginUser("anna", "vlastni");
    ASSERT_TRUE(login.user);
    // The record returned by ChooseOwnPassword carries the same stored password that a fresh login
    // reads from the file.
    EXPECT_EQ(login.user->password.View(), chosen.Value().password.View());
    // The users file keeps its 88-byte records.
    EXPECT_EQ(fs::file_size(DataPaths::usersFile), 2 * UserRecord::size);
}

TEST_F(DoctorAccountsTest, MarksOfSeveralDoctorsComeAndGoOneByOne) {
    ASSERT_TRUE(Succeeded(PasswordChangeMarks::SetDue("anna", true)));
    ASSERT_TRUE(Succeeded(PasswordChangeMarks::SetDue("bara", true)));
    ASSERT_TRUE(Succeeded(PasswordChangeMarks::SetDue("anna", true)));
    // The marks file has an 8-byte head plus one 9-byte entry per marked doctor. Marking anna a
    // second time adds no entry, so two doctors give 8 + 18 = 26 bytes.
    EXPECT_EQ(fs::file_size(PasswordChangeMarks::file), 8u + 2 * 9);
    ASSERT_TRUE(Succeeded(PasswordChangeMarks::SetDue("anna", false)));
    EXPECT_FALSE(PasswordChangeMarks::IsDue("anna").Value());
    EXPECT_TRUE(PasswordChangeMarks::IsDue("bara").Value());
}

TEST_F(DoctorAccountsTest, DamagedMarksFileIsSaidAndReplacedByTheNextChange) {
    // A valid-looking head followed by an incomplete entry makes the file unreadable.
    WriteWholeFile(PasswordChangeMarks::file, "VSKH\x01\x00\x00\x00"
                                              "anna");
    const Result<bool> due = PasswordChangeMarks::IsDue("anna");
    EXPECT_EQ(Codes(due.Failures()), std::vector{ErrorCode::DatabaseAccess});
    ASSERT_TRUE(Succeeded(PasswordChangeMarks::SetDue("bara", true)));
    EXPECT_TRUE(PasswordChangeMarks::IsDue("bara").Value());
    // The next SetDue rewrites the file from scratch, so the damaged entry is gone and reading
    // anna's mark no longer fails.
    EXPECT_TRUE(Succeeded(PasswordChangeMarks::IsDue("anna").Failures()));
}

TEST_F(DoctorAccountsTest, DeleteIsRefusedWhileTheDoctorHasPatients) {
    const std::string usersBefore = ReadWholeFile(DataPaths::usersFile);
    const DoctorDeletion refused = DeleteDoctor(anna);
    EXPECT_EQ(refused.patientsLeft, 2u);
    EXPECT_FALSE(refused.Deleted());
    // A refused deletion must leave the users file byte for byte as it was and keep the doctor's
    // patients file.
    EXPECT_EQ(ReadWholeFile(DataPaths::usersFile), usersBefore);
    EXPECT_TRUE(fs::exists("data/0/pac.per"));
}

TEST_F(DoctorAccountsTest, DoctorWithoutPatientsIsDeletedWithHisDirectoryAndMark) {
    // The reset first gives bara a due mark, so the test can show that deletion also clears it.
    ASSERT_TRUE(Succeeded(ResetDoctorPassword(bara, "docasne")));
    const DoctorDeletion deletion = DeleteDoctor(bara);
    EXPECT_TRUE(deletion.Deleted()) << CodesText(deletion.failures);
    EXPECT_EQ(Logins(ReadUsers()), std::vector<std::string>{"anna"});
    EXPECT_FALSE(fs::exists("data/1"));
    EXPECT_FALSE(PasswordChangeMarks::IsDue("bara").Value());
}

} // namespace
