#pragma once

#include "RecordingMessageService.h"
#include "admin/DoctorLookup.h"
#include "maintenance/StoreCheck.h"
#include "measurement/MeasurementStore.h"
#include "model/MeasurementRun.h"
#include "model/Session.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <random>
#include <string>
#include <vector>

// What a busy clinic does to the store, at random, until it is killed.
[[noreturn]] inline void WriteAtRandom(unsigned seed) {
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
                static_cast<void>(store.StoreCurrentMeasurement(QStringLiteral("m")));
            } catch (...) {
            }
        } else if (action < 9) {
            static_cast<void>(store.DeleteMeasurement(0));
        } else {
            DeletePatient(session, birthNumber);
        }
    }
}

inline std::string FindingsText(const std::vector<StoreFinding>& findings) {
    std::string text;
    for (const StoreFinding& finding : findings) {
        text += FindingText(finding).toStdString() + "\n";
    }
    return text;
}
