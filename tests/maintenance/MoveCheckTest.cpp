/*
 * Tests moving a patient from one doctor to another through the store's own move and its check and
 * repair. The fixture builds a store whose doctor has one patient with a measurement, registers a
 * second doctor, and keeps her files and notes as they were. A move that finishes, one stopped
 * after each of its steps, and one killed at random moments must each end, after a repair, with
 * her whole at exactly one doctor and a store without findings. A mark that names a doctor who is
 * not registered is left unrepaired, with the reason given.
 */
#include "maintenance/StoreCheck.h"

#include "KilledAtRandomMoments.h"
#include "RecordingMessageService.h"
#include "StoppedMove.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"
#include "store/PatientMove.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Kind = StoreFinding::Kind;

// The birth number the fixture and HasHerWhole use to find the one patient.
const std::string birthNumber = "111111-1111";

// Novák (folder 0) with his patient and her measurement, and Svoboda
// (folder 1), to whom she moves.
class MoveCheckTest : public testing::Test {
protected:
    void SetUp() override {
        MakeStoreOfOneRun(state, 300);
        from = state.session.doctor;
        to.login.Set("svoboda");
        ASSERT_TRUE(Succeeded(SaveUser(to)));
        // Only this copy of the record gets folder "1", the folder the second doctor's files are
        // expected in.
        to.directory.Set("1");
        // Her folder's tree plus her notes file under the key "notes", the same shape HasHerWhole
        // builds to compare with.
        patientFiles = TreeOf("data/0/0");
        patientFiles["notes"] = ReadWholeFile("data/0/0.mem");
    }

    static bool Has(const std::vector<StoreFinding>& findings, Kind kind) {
        return std::any_of(findings.begin(), findings.end(),
                           [&](const StoreFinding& f) { return f.kind == kind; });
    }

    // Whether the doctor has her record, and her files are the ones she
    // had before the move.
    bool HasHerWhole(const UserRecord& doctor) {
        Session session;
        session.doctor = doctor;
        session.loggedIn = true;
        // A fresh session that holds only the doctor and the logged-in flag is enough to search
        // that doctor's patients.
        const Result<PatientRecord> found = FindPatient(session, birthNumber);
        if (!found.HasValue()) {
            return false;
        }
        const std::string directory = *PatientDirectoryPath(doctor, found.Value());
        auto files = TreeOf(directory);
        files["notes"] = ReadWholeFile(directory + ".mem");
        return files == patientFiles;
    }

    MessageRecorder rec;
    TempWorkDir dir;
    AppState state;
    UserRecord from;
    UserRecord to;
    std::map<std::string, std::string> patientFiles;
};

TEST_F(MoveCheckTest, AFinishedMoveLeavesASoundStore) {
    ASSERT_TRUE(MovePatient(from, to, birthNumber).Moved());
    EXPECT_TRUE(CheckStore().empty());
    EXPECT_TRUE(HasHerWhole(to));
}

TEST_F(MoveCheckTest, AMoveStoppedAtAnyStepIsFoundAndTheRepairFinishesIt) {
    for (const MoveStep stop : everyMoveStep) {
        SCOPED_TRACE(testing::Message() << "stopped after step " << int(stop));
        TempWorkDir fresh;
        // SetUp is run again by hand inside the fresh work folder, so each stop begins from a new
        // store.
        SetUp();
        StopMoveAfter(stop, from, to, birthNumber);

        const std::vector<StoreFinding> findings = CheckStore();
        EXPECT_TRUE(Has(findings, Kind::UnfinishedMove));
        // Two doctors are found holding her only when the move stopped right after her record was
        // added at the new doctor.
        EXPECT_EQ(Has(findings, Kind::PatientAtTwoDoctors), stop == MoveStep::RecordAdded);

        const StoreRepair repair = RepairStore(findings);
        EXPECT_TRUE(repair.left.empty());
        EXPECT_TRUE(CheckStore().empty());
        EXPECT_TRUE(HasHerWhole(to));
        EXPECT_FALSE(HasHerWhole(from));
        // After the repair the old doctor's patient file is empty and the new one's holds exactly
        // one record.
        EXPECT_EQ(ReadWholeFile("data/0/pac.per").size(), 0u);
        EXPECT_EQ(ReadWholeFile("data/1/pac.per").size(), PatientRecord::size);
    }
}

TEST_F(MoveCheckTest, AMoveKilledAtRandomMomentsIsRepairedWithThePatientNeitherLostNorDoubled) {
    // _exit ends the child without running the test's destructors or exit handlers.
    KillAtRandomMoments(
        [&](unsigned) {
            static_cast<void>(MovePatient(from, to, birthNumber));
            _exit(0);
        },
        [&](unsigned kill) {
            SCOPED_TRACE(testing::Message() << "after kill " << kill);
            // Before any repair she must still be whole at at least one of the two doctors.
            ASSERT_TRUE(HasHerWhole(from) || HasHerWhole(to));
            const StoreRepair repair = RepairStore(CheckStore());
            for (const UnrepairedFinding& left : repair.left) {
                ADD_FAILURE() << FindingText(left.finding).toStdString() << " ("
                              << left.reason.toStdString() << ")";
            }
            ASSERT_TRUE(repair.left.empty());
            ASSERT_TRUE(CheckStore().empty());
            // After the repair she is whole at exactly one doctor, never at both or neither.
            ASSERT_NE(HasHerWhole(from), HasHerWhole(to));
            ASSERT_EQ(ReadWholeFile("data/0/pac.per").size() +
                          ReadWholeFile("data/1/pac.per").size(),
                      PatientRecord::size);
            // She goes back for the next kill.
            if (HasHerWhole(to)) {
                // Moving her back means every kill starts from the same store, with her at the
                // first doctor.
                ASSERT_TRUE(MovePatient(to, from, birthNumber).Moved());
            }
        },
        std::chrono::milliseconds(80), std::chrono::seconds(8));
}

TEST_F(MoveCheckTest, APatientOfTwoDoctorsWithoutAMoveIsNoFinding) {
    StopMoveAfter(MoveStep::RecordAdded, from, to, birthNumber);
    const std::vector<StoreFinding> findings = CheckStore();
    // The unfinished move and the patient held by two doctors; the second of them is the one
    // checked below.
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(FindingText(findings[1]),
              QStringLiteral("Pacient 111111-1111 je v evidenci dvou lékařů, novak a svoboda: "
                             "data/1/0"));

    // Each doctor keeps his own patients: two may have the same one.
    fs::remove(moveMarkFile);
    // Without the mark, the same patient at two doctors is not a finding.
    EXPECT_TRUE(CheckStore().empty());
    EXPECT_TRUE(HasHerWhole(from));
    EXPECT_TRUE(HasHerWhole(to));
}

TEST_F(MoveCheckTest, AMarkNamingADoctorNoLongerThereIsLeftWithTheReason) {
    // The mark's lines are her birth number, the login she moves from and the login she moves to,
    // here "nikdo", which no registered doctor has.
    WriteWholeFile(moveMarkFile, birthNumber + "\nnovak\nnikdo\n");
    fs::permissions(moveMarkFile, fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<StoreFinding> findings = CheckStore();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(FindingText(findings[0]),
              QStringLiteral("Přesun pacienta k jinému lékaři nebyl dokončen: data/presun.per"));

    const StoreRepair repair = RepairStore(findings);
    // The repair does not carry out the move: the finding is left with its reason, she stays with
    // the first doctor, and the mark file stays in place.
    ASSERT_EQ(repair.left.size(), 1u);
    EXPECT_TRUE(repair.left[0].reason.contains(QStringLiteral("už není v evidenci")));
    EXPECT_TRUE(HasHerWhole(from));
    EXPECT_TRUE(fs::exists(moveMarkFile));
}

} // namespace
