/*
 * Checks that the store keeps to its data tree. It must follow no symbolic link planted where its
 * files or folders are, and leave files outside untouched. It must also set owner-only permissions
 * on what it writes, report files it cannot read, and sweep leftovers of interrupted writes.
 * Finally, it must refuse a new patient whose notes cannot be written. StoreTree builds a small
 * tree for each case, and the tests compare the outside folder with the snapshot taken when the
 * tree was built.
 */
#include "PermissionChecks.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "model/Exceptions.h"
#include "platform/FileHandle.h"
#include "store/FilePrimitives.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const ErrorCode diskAccessError = ErrorCode::DiskAccess;
const ErrorCode databaseAccessError = ErrorCode::DatabaseAccess;

// Anna (directory 0) with one patient (directory 0, notes 0.mem), and
// beside the data tree a folder that the store must never touch.
class StoreTree {
public:
    StoreTree() {
        EXPECT_TRUE(EnsureDirectory("data").HasValue());
        UserRecord anna = MakeUser("anna");
        anna.password = TajneFormOf("anna");
        EXPECT_TRUE(Succeeded(SaveUser(anna)));
        EXPECT_TRUE(Succeeded(WriteLastLogin("anna")));
        LogInDoctorZero(session);
        session.patient = MakePatient("111111-1111");
        EXPECT_TRUE(Stored(SavePatient(session, session.patient, QStringLiteral("pozn"))));
        // An empty file in the patient's directory, so that directory is not empty when it is
        // linked or deleted.
        WriteWholeFile("data/0/0/mer.per", "");
        fs::create_directories("outside/folder");
        WriteWholeFile("outside/secret", "root:x:0:0\nsecond line\n");
        WriteWholeFile("outside/folder/keep", "kept");
        // Records the store would take for its own if it followed a link.
        WriteWholeFile("outside/users", ReadWholeFile(DataPaths::usersFile));
        WriteWholeFile("outside/patients", ReadWholeFile(patientsFile));
        // A snapshot of everything outside, which no case may change.
        outsideBefore = Outside();
    }

    std::map<std::string, std::string> Outside() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator("outside")) {
            // Directories map to a marker, so a folder that is created or removed also shows as a
            // difference.
            files[entry.path().string()] =
                entry.is_directory() ? std::string("<dir>") : ReadWholeFile(entry.path());
        }
        return files;
    }

    // Puts a link to something outside the tree where a store file or
    // directory is.
    void PlantLink(const std::string& at, const std::string& target) {
        fs::remove_all(at);
        // Whatever the store had at that place, file or directory, is removed first, and the link
        // points at an absolute path under the tree's directory.
        fs::create_symlink(dir.Path() / target, at);
    }

    TempWorkDir dir;
    Session session;
    std::map<std::string, std::string> outsideBefore;
};

// The patient's lookup, which must fail: what it came to.
Outcome Unfound(Session& session) {
    const Result<PatientRecord> found = FindPatient(session, "111111-1111");
    EXPECT_FALSE(found.HasValue());
    return found.Failures();
}

struct LinkCase {
    const char* what;
    const char* linkAt;
    const char* target;
    // What the store came to, for the user to be told.
    std::function<Outcome(StoreTree&)> act;
    std::vector<ErrorCode> codes;
};

TEST(StoreIntegrity, NoLinkInTheTreeIsFollowed) {
    // Lookups and deletes through a linked directory or file fail with databaseAccess. Writes into
    // a linked users or patients file report diskAccess, then databaseAccess. A linked notes file
    // makes the read throw EReadError and the write set notesFailed, with no codes in either case.
    const std::vector<LinkCase> cases = {
        {"patient directory, patient deleted",
         "data/0/0",
         "outside/folder",
         [](StoreTree& t) { return DeletePatient(t.session, "111111-1111"); },
         {databaseAccessError}},
        {"doctor directory, patient looked up",
         "data/0",
         "outside/folder",
         [](StoreTree& t) { return Unfound(t.session); },
         {databaseAccessError}},
        {"doctor directory, doctor deleted",
         "data/0",
         "outside/folder",
         [](StoreTree& t) { return DeleteUser(t.session.doctor, "anna"); },
         {databaseAccessError}},
        {"users file, login",
         "data/drs.per",
         "outside/users",
         [](StoreTree&) {
             const LoginAnswer answer = LoginUser("anna", "tajne");
             EXPECT_FALSE(answer.judged);
             return answer.failures;
         },
         {databaseAccessError}},
        {"users file, registration",
         "data/drs.per",
         "outside/users",
         [](StoreTree&) { return SaveUser(MakeUser("bara")); },
         {diskAccessError, databaseAccessError}},
        {"patients file, lookup",
         "data/0/pac.per",
         "outside/patients",
         [](StoreTree& t) { return Unfound(t.session); },
         {databaseAccessError}},
        {"patients file, save",
         "data/0/pac.per",
         "outside/patients",
         [](StoreTree& t) {
             const PatientSave saved =
                 SavePatient(t.session, MakePatient("222222-2222"), QString());
             EXPECT_FALSE(saved.stored);
             return saved.failures;
         },
         {diskAccessError, databaseAccessError}},
        {"last login",
         "data/last.per",
         "outside/secret",
         [](StoreTree&) {
             const Result<FixedText<9>> login = ReadLastLogin();
             // A refused last-login file reads as an empty login alongside the failure.
             EXPECT_EQ(login.Value().View(), "");
             return login.Failures();
         },
         {databaseAccessError}},
        {"notes, read",
         "data/0/0.mem",
         "outside/secret",
         [](StoreTree& t) {
             EXPECT_THROW(ReadPatientNotes(t.session), EReadError);
             return Outcome();
         },
         {}},
        {"notes, written",
         "data/0/0.mem",
         "outside/secret",
         [](StoreTree& t) {
             const PatientSave saved =
                 SavePatient(t.session, t.session.patient, QStringLiteral("nové"));
             EXPECT_TRUE(saved.notesFailed);
             return saved.failures;
         },
         {}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each case, so no earlier link or change carries over.
        StoreTree tree;
        tree.PlantLink(c.linkAt, c.target);
        EXPECT_EQ(Codes(c.act(tree)), c.codes);
        EXPECT_EQ(tree.Outside(), tree.outsideBefore);
        // The link is neither followed nor removed: it must still be a link after the act.
        EXPECT_TRUE(fs::is_symlink(c.linkAt));
    }
}

TEST(StoreIntegrity, DeletesTakeTheRecordFirstAndLeaveNoLinkTargetHarmed) {
    StoreTree tree;
    // A link inside the patient's directory, which the delete must remove without entering it.
    tree.PlantLink("data/0/0/link", "outside/folder");
    EXPECT_TRUE(Succeeded(DeletePatient(tree.session, "111111-1111")));
    // The record goes first, and then the patient's directory and notes file are gone while the
    // link's target folder stays intact.
    EXPECT_TRUE(ReadPatients().empty());
    EXPECT_FALSE(fs::exists("data/0/0"));
    EXPECT_FALSE(fs::exists("data/0/0.mem"));
    EXPECT_EQ(tree.Outside(), tree.outsideBefore);
}

TEST(StoreIntegrity, WritesLeaveFilesOwnerOnlyWhateverTheyWereAndTheUmask) {
    // Runs under umask 0 and 0277, after every existing file is opened to 0666 and every directory
    // to full access. Whatever the start and the mask, writes must leave directories at 0700 and
    // files at 0600.
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        SCOPED_TRACE(mask);
        StoreTree tree;
        for (const auto& entry : fs::recursive_directory_iterator("data")) {
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
        }
        fs::permissions("data", fs::perms::all);
        const mode_t previous = umask(mask);
        EXPECT_TRUE(Succeeded(SaveUser(MakeUser("anna"))));
        // Saving bara adds doctor directory 1, which the checks below include.
        EXPECT_TRUE(Succeeded(SaveUser(MakeUser("bara"))));
        EXPECT_TRUE(Succeeded(WriteLastLogin("bara")));
        EXPECT_TRUE(
            Stored(SavePatient(tree.session, tree.session.patient, QStringLiteral("změna"))));
        umask(previous);
        for (const char* directory : {"data", "data/0", "data/1"}) {
            EXPECT_EQ(PermissionBits(directory), 0700u) << directory;
        }
        for (const char* file : {"data/drs.per", "data/drszal.per", "data/last.per",
                                 "data/0/pac.per", "data/0/paczal.per", "data/0/0.mem"}) {
            EXPECT_EQ(PermissionBits(file), 0600u) << file;
        }
    }
}

TEST(StoreIntegrity, AFileThatIsThereButCannotBeReadIsSaidSo) {
    StoreTree tree;
    {
        // Inside this block the users file cannot be read, which must come back as diskAccess with
        // no judgement of the password.
        PermissionChecks asOrdinaryUser;
        fs::permissions(DataPaths::usersFile, fs::perms::none);
        const LoginAnswer unreadable = LoginUser("anna", "tajne");
        EXPECT_FALSE(unreadable.judged);
        EXPECT_EQ(Codes(unreadable.failures), std::vector<ErrorCode>{diskAccessError});
    }
    fs::remove(DataPaths::usersFile);
    // A directory standing at the users file's name is reported as databaseAccess instead.
    fs::create_directory(DataPaths::usersFile);
    const LoginAnswer notAFile = LoginUser("anna", "tajne");
    EXPECT_FALSE(notAFile.judged);
    EXPECT_EQ(Codes(notAFile.failures), std::vector<ErrorCode>{databaseAccessError});
}

TEST(StoreIntegrity, LeftoversOfInterruptedWritesGoWhileWritesInProgressStay) {
    StoreTree tree;
    // Leftovers are a store file's name plus a dot and six letters or digits, in data or a
    // doctor's directory.
    const std::vector<std::string> leftovers = {"data/drs.per.fkNViB", "data/last.per.000000",
                                                "data/0/pac.per.a1B2c3", "data/0/0.mem.QwErTy"};
    // These survive the startup sweep: a five-character suffix, a dash, a file in a patient's
    // directory, and the temporary of a file that is held exclusively.
    const std::vector<std::string> kept = {"data/0/pac.per.a1B2c", "data/0/pac.per-a1B2c3",
                                           "data/0/0/5.mem.a1B2c3", "data/0/paczal.per.Zz9Zz9"};
    for (const std::string& name : leftovers) {
        WriteWholeFile(name, "half");
    }
    for (const std::string& name : kept) {
        WriteWholeFile(name, "half");
    }
    // A writer of paczal.per is at work: its temporary file is its own.
    FileHandle writer =
        FileHandle::Open("data/0/paczal.per", FileHandle::Access::Read,
                         FileHandle::Creation::MustExist, FileHandle::Sharing::Exclusive);
    RemoveLeftoversOfInterruptedWrites();
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(fs::exists(name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(name)) << name;
    }
    writer.Close();

    // The next write of a file sweeps its own directory, a patient's too.
    WriteWholeFile("data/0/0/merzal.per.a1B2c4", "half");
    // Writing merzal.per in data/0/0 sweeps that directory, removing merzal.per.a1B2c4 and also
    // the 5.mem.a1B2c3 that the startup sweep kept.
    EXPECT_TRUE(CopyStoreFile("data/0/0/merzal.per", "data/0/0/mer.per"));
    EXPECT_EQ(DirectoryNames("data/0/0"), (std::vector<std::string>{"mer.per", "merzal.per"}));
}

TEST(StoreIntegrity, ANewPatientWhoseNotesCannotBeWrittenIsNotStored) {
    StoreTree tree;
    const std::string before = ReadWholeFile(patientsFile);
    // A directory at the notes path of the new patient, number 1, makes the notes write fail.
    fs::create_directory("data/0/1.mem");
    const PatientSave saved =
        SavePatient(tree.session, MakePatient("222222-2222"), QStringLiteral("x"));
    EXPECT_FALSE(saved.stored);
    EXPECT_TRUE(saved.notesFailed);
    // The failure is carried by notesFailed rather than by codes, and the patients file and
    // patient directories are left as before.
    EXPECT_TRUE(Succeeded(saved.failures));
    EXPECT_EQ(ReadWholeFile(patientsFile), before);
    EXPECT_FALSE(fs::exists("data/0/1"));
}

} // namespace
