// A backup taken while another process works on the store: registrations,
// patient saves and deletions, measurement saves and deletions, through
// the store's own functions. Each backup must be a moment of the store at
// which no write was half done: restored, it passes the consistency check,
// with every record's folder and files there.

#include "maintenance/Backup.h"
#include "maintenance/Restore.h"
#include "maintenance/StoreCheck.h"

#include "RecordingMessageService.h"
#include "StoreOfOneRun.h"
#include "StoreTree.h"
#include "TempWorkDir.h"
#include "admin/DoctorLookup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What a busy clinic does to the store, at random, until it is killed.
[[noreturn]] void WriteAtRandom(unsigned seed) {
    MessageRecorder messages;
    std::mt19937 random(seed);
    const auto pick = [&](int below) { return int(random() % unsigned(below)); };
    std::vector<std::string> logins = {"novak"};
    for (int step = 0;; ++step) {
        const int action = pick(10);
        if (action == 0) {
            UserRecord doctor;
            doctor.login.Set("d" + std::to_string(step));
            doctor.timeAxisSeconds = 6;
            SaveUser(doctor);
            logins.push_back(std::string(doctor.login.View()));
            continue;
        }
        const auto doctor = FindDoctor(logins[std::size_t(pick(int(logins.size())))]);
        if (!doctor) {
            continue;
        }
        Session session;
        session.SetStartValues();
        session.loggedIn = true;
        session.doctor = *doctor;
        const std::string birthNumber =
            "85010" + std::to_string(pick(5)) + "-000" + std::to_string(pick(4));
        const bool known = FindPatient(session, birthNumber);
        MeasurementRun run;
        MeasurementStore store(session, run);
        if (action < 4 || !known) {
            PatientRecord patient = session.patient;
            patient.birthNumber.Set(birthNumber);
            patient.city.Set("Brno" + std::to_string(step));
            // A notes file that cannot be written throws, after the store
            // has undone what it wrote; the clinic goes on.
            try {
                SavePatient(session, patient, QStringLiteral("pozn %1").arg(step));
            } catch (...) {
            }
        } else if (action < 7) {
            run.curve = std::make_unique<PressureCurve>(38000.5);
            for (int t = 0; t < 300; ++t) {
                run.curve->Append(std::uint16_t(t), std::uint16_t(step), 2, 3, 4, 5);
            }
            try {
                store.StoreCurrentMeasurement(QStringLiteral("m"));
            } catch (...) {
            }
        } else if (action < 9) {
            store.DeleteMeasurement(0);
        } else {
            DeletePatient(session, birthNumber);
        }
    }
}

std::string FindingsText(const std::vector<StoreFinding>& findings) {
    std::string text;
    for (const StoreFinding& finding : findings) {
        text += FindingText(finding).toStdString() + "\n";
    }
    return text;
}

TEST(BackupWhileWritingTest, EveryBackupRestoresToAStoreWithoutFaults) {
    TempWorkDir work;
    {
        MessageRecorder messages;
        AppState state;
        MakeStoreOfOneRun(state, 300);
    }
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        WriteAtRandom(seed);
    }
    std::vector<std::string> archives;
    QString refusal;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 50));
        archives.push_back(
            fs::absolute("zaloha-" + std::to_string(archives.size()) + ".tar.zst").string());
        const MaintenanceOutcome backup = BackUpStore(archives.back());
        if (!backup.done) {
            refusal = backup.message;
            break;
        }
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();

    std::map<std::string, std::string> first;
    for (std::size_t i = 0; i < archives.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "backup " << i);
        const fs::path folder = "obnova-" + std::to_string(i);
        fs::create_directory(folder);
        fs::current_path(folder);
        const MaintenanceOutcome restore = RestoreStore(archives[i]);
        const std::vector<StoreFinding> findings = CheckStore();
        fs::current_path("..");
        ASSERT_TRUE(restore.done) << restore.message.toStdString();
        EXPECT_TRUE(findings.empty()) << FindingsText(findings);
        if (i == 0) {
            first = DataTreeOf(folder / "data");
        } else if (i + 1 == archives.size()) {
            EXPECT_NE(DataTreeOf(folder / "data"), first) << "the writer wrote nothing";
        }
    }
}

} // namespace
