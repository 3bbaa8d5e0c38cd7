/*
 * Checks that killing the process mid-write never leaves a torn store. A child process runs
 * StoreChurn, which does random registrations, patient changes and measurement writes until it is
 * killed. After each kill, CheckWholeTree walks from the users file down through each doctor's
 * patients file to each patient's measurement index. It checks that every record names a directory
 * or file that exists and is whole. Sample files and notes carry values derived from their own
 * size or round, so a partial or mixed write shows up as a mismatch.
 */
#include "KilledAtRandomMoments.h"
#include "OutcomeCodes.h"
#include "RecordingMessageService.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "UsersFileHelpers.h"
#include "model/AppState.h"
#include "model/Exceptions.h"
#include "model/MeasurementRecord.h"
#include "store/DirectoryNumber.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/RecordFile.h"
#include "store/SampleFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace fs = std::filesystem;

// Doctors that are repeatedly registered and deleted, while anna stays as doctor 0.
const std::vector<std::string> changingDoctors = {"v0", "v1"};
const std::vector<std::string> changingPatients = {"900000-0000", "900000-0001", "900000-0002"};

// Notes that show whether they were written whole: "P17-17" and not
// "P17-1" or nothing.
QString NotesOf(char kind, int round) {
    // The round is inserted twice, so for example kind 'P' and round 17 give "P17-17".
    return QStringLiteral("%1%2-%2").arg(QLatin1Char(kind)).arg(round);
}

bool AreWholeNotes(const std::string& bytes, char kind) {
    // For "P17-17" the dash is at 3, and substr(1, 2) "17" equals substr(4) "17". "P17-1" compares
    // "17" with "1" and fails, and text of two bytes or fewer fails the size test.
    const auto dash = bytes.find('-');
    return bytes.size() > 2 && bytes[0] == kind && dash != std::string::npos &&
           bytes.substr(1, dash - 1) == bytes.substr(dash + 1);
}

// A run of 1 to 50 samples whose values follow from their time, so that a
// torn or mixed sample file shows.
std::unique_ptr<PressureCurve> RunOf(int count) {
    auto curve = std::make_unique<PressureCurve>(38000.5);
    for (int t = 0; t < count; ++t) {
        // Sample t carries t and then v = 7t through v + 4, so t = 2 gives 2, 14, 15, 16, 17, 18.
        const auto v = std::uint16_t(t * 7);
        curve->Append(std::uint16_t(t), v, std::uint16_t(v + 1), std::uint16_t(v + 2),
                      std::uint16_t(v + 3), std::uint16_t(v + 4));
    }
    return curve;
}

// Does one of the store's writes at random: a changing doctor registered
// (with a patient and a measurement of his own) or deleted, a patient of
// doctor 0 registered, changed with new notes or deleted, a measurement of
// one of his patients stored or deleted.
class StoreChurn {
public:
    // Each child gets its own seed, so the sequence of steps follows from the seed reported on
    // failure.
    explicit StoreChurn(unsigned seed) : random(seed) {
        state.SetStartValues();
        state.session.loggedIn = true;
    }

    // Only a kill ends the loop. An EFCreateError abandons just that round's step, while any other
    // exception leaves Run.
    [[noreturn]] void Run() {
        for (int round = 1;; ++round) {
            try {
                Step(round);
            } catch (const EFCreateError&) {
                // A failed write is reported and changes nothing stored.
            }
        }
    }

private:
    void Step(int round) {
        // Values 2 and 3 both pick measurements, so measurement steps come about twice as often as
        // each of the other kinds.
        switch (random() % 4) {
        case 0:
            return ChurnDoctor(round);
        case 1:
            return ChurnPatient(round);
        default:
            return ChurnMeasurement(round);
        }
    }

    // Toggles the chosen doctor: if he is present he is deleted, otherwise he is registered and
    // given a patient and a measurement.
    void ChurnDoctor(int round) {
        const std::string& login = changingDoctors[random() % changingDoctors.size()];
        const auto users = ReadUsers();
        const auto found = std::find_if(users.begin(), users.end(),
                                        [&](const UserRecord& u) { return u.login == login; });
        if (found != users.end()) {
            static_cast<void>(DeleteUser(*found, login));
            return;
        }
        static_cast<void>(SaveUser(MakeUser(login)));
        // The record is read back so that the session doctor carries the directory SaveUser
        // assigned.
        for (const UserRecord& user : ReadUsers()) {
            if (user.login == login) {
                state.session.doctor = user;
                OpenOrRegister("111111-1111", round);
                StoreMeasurement(round);
            }
        }
    }

    void ChurnPatient(int round) {
        LogInDoctorZero(state.session);
        const std::string& birthNumber = changingPatients[random() % changingPatients.size()];
        // Each step starts with no patient marked loaded, so StoreMeasurement acts only on a
        // patient found or stored during this step.
        state.session.patientLoaded = false;
        if (!FindPatient(state.session, birthNumber).HasValue()) {
            OpenOrRegister(birthNumber, round);
        } else if (random() % 2 == 0) {
            state.session.patient.city.Set("Mesto" + std::to_string(round));
            static_cast<void>(
                SavePatient(state.session, state.session.patient, NotesOf('P', round)));
        } else {
            static_cast<void>(DeletePatient(state.session, birthNumber));
        }
    }

    void ChurnMeasurement(int round) {
        LogInDoctorZero(state.session);
        state.session.patientLoaded = false;
        if (!FindPatient(state.session, changingPatients[random() % changingPatients.size()])
                 .HasValue()) {
            return;
        }
        MeasurementStore store(state.session, state.run);
        // The store is killed at random moments: whatever a step comes to is
        // judged by the files it leaves.
        const Result<QStringList> entries = store.ListEntries();
        // Half the time, when at least one entry is listed, a random one is deleted; otherwise a
        // new measurement is stored.
        if (entries.HasValue() && !entries.Value().empty() && random() % 2 == 0) {
            static_cast<void>(
                store.DeleteMeasurement(int(random() % std::uint32_t(entries.Value().size()))));
        } else {
            StoreMeasurement(round);
        }
    }

    void OpenOrRegister(const std::string& birthNumber, int round) {
        if (FindPatient(state.session, birthNumber).HasValue()) {
            return;
        }
        state.session.patient = MakePatient(birthNumber);
        // The patient counts as loaded only if SavePatient reports it stored, which
        // StoreMeasurement then requires.
        state.session.patientLoaded =
            SavePatient(state.session, state.session.patient, NotesOf('P', round)).stored;
    }

    void StoreMeasurement(int round) {
        if (!state.session.patientLoaded) {
            return;
        }
        // Between 1 and 50 samples, marked unsaved so that the store writes them.
        state.run.curve = RunOf(1 + int(random() % 50));
        state.run.saved = false;
        static_cast<void>(MeasurementStore(state.session, state.run)
                              .StoreCurrentMeasurement(NotesOf('M', round)));
    }

    std::mt19937 random;
    AppState state;
};

// Every record's files are there and whole; no record file is torn.
void CheckMeasurements(const std::string& directory) {
    if (!fs::exists(directory + "/mer.per")) {
        return;
    }
    const std::string index = ReadWholeFile(directory + "/mer.per");
    // A remainder would mean a record was appended only in part.
    ASSERT_EQ(index.size() % MeasurementRecord::size, 0u) << directory;
    for (const MeasurementRecord& record : RecordsOfBytes<MeasurementRecord>(index)) {
        ASSERT_TRUE(IsDirectoryNumber(record.fileNumber.View())) << directory;
        const std::string stem = directory + "/" + std::string(record.fileNumber.View());
        const std::string samples = ReadWholeFile(stem + ".mer");
        ASSERT_GT(samples.size(), 0u) << stem;
        ASSERT_EQ(samples.size() % SampleFile::recordSize, 0u) << stem;
        // Because samples derive from their time, a whole file must equal the first n samples of
        // RunOf exactly, where n follows from the file's size.
        auto expected = RunOf(int(samples.size() / SampleFile::recordSize));
        ASSERT_EQ(samples, SampleFile::Bytes(*expected)) << stem;
        ASSERT_TRUE(AreWholeNotes(ReadWholeFile(stem + ".mem"), 'M')) << stem;
    }
}

void CheckPatients(const std::string& doctorDirectory) {
    if (!fs::exists(doctorDirectory + "/pac.per")) {
        return;
    }
    const std::string bytes = ReadWholeFile(doctorDirectory + "/pac.per");
    ASSERT_EQ(bytes.size() % PatientRecord::size, 0u) << doctorDirectory;
    for (const PatientRecord& patient : RecordsOfBytes<PatientRecord>(bytes)) {
        ASSERT_TRUE(IsDirectoryNumber(patient.dirNumber.View())) << doctorDirectory;
        const std::string directory = doctorDirectory + "/" + std::string(patient.dirNumber.View());
        ASSERT_TRUE(fs::is_directory(directory)) << directory;
        ASSERT_TRUE(AreWholeNotes(ReadWholeFile(directory + ".mem"), 'P')) << directory;
        CheckMeasurements(directory);
        // An ASSERT inside CheckMeasurements returns only from that function, so this stops the
        // loop too.
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

void CheckWholeTree() {
    const std::string users = ReadWholeFile(DataPaths::usersFile);
    // The users file must hold whole records, and every user's directory must exist.
    ASSERT_EQ(users.size() % UserRecord::size, 0u);
    for (const UserRecord& user : ReadUsers()) {
        const std::string directory = "data/" + std::string(user.directory.View());
        ASSERT_TRUE(fs::is_directory(directory)) << directory;
        CheckPatients(directory);
        if (testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

TEST(WholeTreeCrashSafety, AKillAtAnyMomentLeavesEveryRecordWithItsWholeFiles) {
    TempWorkDir dir;
    // Any message box shown by a store step is recorded and answered with its default button.
    MessageRecorder rec;
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    ASSERT_TRUE(Succeeded(SaveUser(MakeUser("anna"))));
    // Anna must hold directory 0, the doctor whose patients the churn changes.
    ASSERT_EQ(ReadUsers().front().directory.View(), "0");

    // Every step waits for the disk, so each writer lives long enough for
    // several of them.
    KillAtRandomMoments([&](unsigned seed) { StoreChurn(seed).Run(); },
                        [&](unsigned kill) {
                            // Each check is labelled with the number of the kill it follows.
                            SCOPED_TRACE(testing::Message() << "after kill " << kill);
                            CheckWholeTree();
                        },
                        std::chrono::milliseconds(300), std::chrono::seconds(12));
}

} // namespace
