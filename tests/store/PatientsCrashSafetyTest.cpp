/*
 * Kills patient-saving work at random moments and checks what the files left behind still hold.
 * Each test hands KillAtRandomMoments two callables: a worker that stores, edits or deletes
 * patients forever from a seed, and a checker that runs after each kill with its index. The first
 * test demands whole records, valid and unique directory numbers, untouched patients kept byte for
 * byte and no changing patient stored twice. The second demands that a delete still works whatever
 * a killed save left, the twin included.
 */
#include "KilledAtRandomMoments.h"
#include "StoreChecks.h"
#include "StoredPatients.h"
#include "TempWorkDir.h"
#include "model/Session.h"
#include "store/DirectoryNumber.h"
#include "store/PatientsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>

namespace {

namespace fs = std::filesystem;

// The only birth numbers the churn touches; the five patients stored before it must never change.
const std::vector<std::string> changingPatients = {"900000-0000", "900000-0001", "900000-0002"};

// Registers, edits and deletes the changing patients until it is killed.
// What a write came to is not asked: the files left at the kill are what
// the test judges.
[[noreturn]] void ChurnPatients(Session& session, unsigned seed) {
    // Seeded, so each run follows its own sequence of writes and the same seed repeats it.
    std::mt19937 random(seed);
    for (int round = 1;; ++round) {
        const std::string& birthNumber = changingPatients[random() % changingPatients.size()];
        // Cleared so FindPatient decides afresh whether the chosen patient is stored; a found
        // patient becomes session.patient, which the edit branch then changes.
        session.patientLoaded = false;
        if (!FindPatient(session, birthNumber).HasValue()) {
            session.patient = MakePatient(birthNumber);
            static_cast<void>(SavePatient(session, session.patient, QStringLiteral("nový")));
        } else if (random() % 2 == 0) {
            // The round number makes each edit store a different city, so successive saves really
            // rewrite the record.
            session.patient.city.Set("Mesto" + std::to_string(round));
            static_cast<void>(
                SavePatient(session, session.patient, QStringLiteral("změna %1").arg(round)));
        } else {
            static_cast<void>(DeletePatient(session, birthNumber));
        }
    }
}

TEST(PatientsCrashSafety, KilledSaverLeavesWholeRecordsAndEveryUntouchedPatient) {
    TempWorkDir dir;
    Session session;
    LogInDoctorZero(session);
    // Each untouched patient's record as its exact bytes, taken from the file right after it was
    // stored.
    std::vector<std::string> untouched;
    for (int i = 0; i < 5; ++i) {
        session.patient = MakePatient(std::string("10000") + std::to_string(i) + "-0000");
        ASSERT_TRUE(Stored(SavePatient(session, session.patient, QStringLiteral("stálý"))));
        untouched.push_back(PatientBytes(ReadPatients().back()));
    }

    // The first callable is the work that gets killed; the second runs after each kill and
    // inspects the files left on disk.
    KillAtRandomMoments(
        [&](unsigned seed) { ChurnPatients(session, seed); },
        [&](unsigned kill) {
            const std::string bytes = ReadWholeFile(patientsFile);
            // A kill inside a write must leave no partial record; a length that is no multiple of
            // the record size fails here.
            ASSERT_EQ(bytes.size() % PatientRecord::size, 0u) << "after kill " << kill;
            const auto patients = ReadPatients();
            std::set<std::string> numbers;
            for (const PatientRecord& patient : patients) {
                ASSERT_TRUE(IsDirectoryNumber(patient.dirNumber.View())) << "after kill " << kill;
                // insert returns false for a number already seen, so two records sharing one
                // directory fail here.
                ASSERT_TRUE(numbers.insert(std::string(patient.dirNumber.View())).second)
                    << "number shared after kill " << kill;
            }
            for (const std::string& record : untouched) {
                // Searched in the raw bytes, so each untouched record must survive whole and
                // unchanged, wherever it now sits.
                ASSERT_NE(bytes.find(record), std::string::npos) << "after kill " << kill;
            }
            for (const std::string& birthNumber : changingPatients) {
                // A changing patient may be absent after a kill inside his registration or delete,
                // but never stored twice.
                ASSERT_LE(std::count_if(
                              patients.begin(), patients.end(),
                              [&](const PatientRecord& p) { return p.birthNumber == birthNumber; }),
                          1)
                    << "after kill " << kill;
            }
            // Directory 0 belongs to the first untouched patient, so his notes must still hold
            // exactly the bytes written when he was stored.
            ASSERT_EQ(ReadWholeFile("data/0/0.mem"), "st\xE1l\xFD");
        });
}

// Saves one patient again and again until it is killed.
[[noreturn]] void EditPatient(Session& session, unsigned seed) {
    // Starting at the seed gives different runs different cities; the modulo keeps them within
    // Mesto0 through Mesto999.
    for (unsigned round = seed;; ++round) {
        session.patient.city.Set("Mesto" + std::to_string(round % 1000));
        static_cast<void>(SavePatient(session, session.patient, QStringLiteral("změna")));
    }
}

// Whatever a kill inside a save leaves, the twin a second name of the
// patients file among it, the next delete of a patient deletes him.
TEST(PatientsCrashSafety, AfterAKilledSaveTheNextDeleteDeletes) {
    TempWorkDir dir;
    Session session;
    LogInDoctorZero(session);
    const std::string deleted = "200000-0000";
    for (const std::string& birthNumber : {std::string("100000-0000"), deleted}) {
        session.patient = MakePatient(birthNumber);
        ASSERT_TRUE(Stored(SavePatient(session, session.patient, QStringLiteral("stálý"))));
    }
    ASSERT_TRUE(Found(FindPatient(session, "100000-0000")));
    int linked = 0;
    KillAtRandomMoments(
        [&](unsigned seed) { EditPatient(session, seed); },
        [&](unsigned kill) {
            // Counts the kills that left the twin as a second name of the patients file, the state
            // the delete below must cope with.
            linked += fs::equivalent(patientsFile, patientsTwin) ? 1 : 0;
            // A copy, so the delete and re-registration below leave the killed worker's session as
            // it stood for the next run.
            Session deleting = session;
            ASSERT_TRUE(Found(FindPatient(deleting, deleted))) << "after kill " << kill;
            ASSERT_TRUE(Succeeded(DeletePatient(deleting, deleted))) << "after kill " << kill;
            ASSERT_TRUE(NotFound(FindPatient(deleting, deleted))) << "after kill " << kill;
            // Stored again so the check after the next kill finds him to delete.
            deleting.patient = MakePatient(deleted);
            ASSERT_TRUE(Stored(SavePatient(deleting, deleting.patient, QStringLiteral("stálý"))));
        });
    RecordProperty("twinLinkedStates", linked);
    std::cout << "twin left a second name of the patients file after " << linked << " kills\n";
}

} // namespace
