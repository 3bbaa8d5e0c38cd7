/*
 * Drives a clinic's writes to the store from a seeded generator in a loop that never returns, so
 * it runs in a forked child until the parent kills it, and formats check findings for assertion
 * messages. Each step either registers a new doctor or picks a known login, builds a logged-in
 * session for that doctor and saves a patient, stores a measurement, deletes a measurement or
 * deletes a patient. The same seed gives the same sequence of choices. FindingsText joins the
 * findings a test got into one text.
 */
#pragma once

#include "RecordingMessageService.h"
#include "admin/DoctorLookup.h"
#include "maintenance/StoreCheck.h"
#include "model/MeasurementRun.h"
#include "model/Session.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <random>
#include <string>
#include <vector>

// What a busy clinic does to the store, at random, until it is killed.
// What a write came to is not asked: the store it leaves is what counts.
[[noreturn]] inline void WriteAtRandom(unsigned seed) {
    MessageRecorder messages;
    std::mt19937 random(seed);
    // Gives an int from 0 up to below minus one, e.g. pick(5) gives 0 to 4; below must be above
    // zero or the modulo divides by zero.
    const auto pick = [&](int below) { return int(random() % unsigned(below)); };
    std::vector<std::string> logins = {"novak"};
    for (int step = 0;; ++step) {
        // 0 registers a doctor, one step in ten; 1 to 3 save a patient, 4 to 6 store a
        // measurement, 7 and 8 delete measurement 0, and 9 deletes the patient.
        const int action = pick(10);
        if (action == 0) {
            UserRecord doctor;
            // Appended, not added: GCC 12 at -O3 sees a false overlap in
            // "d" + std::to_string(step) (-Wrestrict).
            std::string login = "d";
            // The step number makes each login new, e.g. "d17".
            login += std::to_string(step);
            doctor.login.Set(login);
            doctor.timeAxisSeconds = 6;
            static_cast<void>(SaveUser(doctor));
            // The login is kept even when SaveUser failed; FindDoctor then finds nobody and the
            // step is skipped below.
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
        // Builds "85010N-000M" with N from 0 to 4 and M from 0 to 3, e.g. "850103-0002", so only
        // twenty patients keep coming back.
        std::string birthNumber = "85010";
        birthNumber += std::to_string(pick(5));
        birthNumber += "-000";
        birthNumber += std::to_string(pick(4));
        const bool known = FindPatient(session, birthNumber).HasValue();
        MeasurementRun run;
        MeasurementStore store(session, run);
        // A patient not yet at this doctor is always saved first, so a measurement is stored or a
        // deletion made only for a patient that was found.
        if (action < 4 || !known) {
            PatientRecord patient = session.patient;
            patient.birthNumber.Set(birthNumber);
            patient.city.Set("Brno" + std::to_string(step));
            static_cast<void>(SavePatient(session, patient, QStringLiteral("pozn %1").arg(step)));
        } else if (action < 7) {
            run.curve = std::make_unique<PressureCurve>(38000.5);
            for (int t = 0; t < 300; ++t) {
                run.curve->Append(std::uint16_t(t), std::uint16_t(step), 2, 3, 4, 5);
            }
            try {
                // A throwing store is swallowed so that the writing goes on until the kill.
                static_cast<void>(store.StoreCurrentMeasurement(QStringLiteral("m")));
            } catch (...) {
            }
        } else if (action < 9) {
            static_cast<void>(store.DeleteMeasurement(0));
        } else {
            static_cast<void>(DeletePatient(session, birthNumber));
        }
    }
}

// One line per finding, and an empty text when there are none, so a test can compare the result
// with "".
inline std::string FindingsText(const std::vector<StoreFinding>& findings) {
    std::string text;
    for (const StoreFinding& finding : findings) {
        text += FindingText(finding).toStdString() + "\n";
    }
    return text;
}
