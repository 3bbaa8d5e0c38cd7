#pragma once

#include "StoreChecks.h"
#include "TempWorkDir.h"
#include "model/AppState.h"
#include "store/FilePrimitives.h"
#include "store/MeasurementStore.h"
#include "store/PatientsFile.h"
#include "store/UsersFile.h"

#include <gtest/gtest.h>

#include <string>

// A sound store made by the program's own writers in the working
// directory: doctor "novak" (folder 0), who logged in last, with patient
// 0 and his measurement 0 of `samples` samples, each with notes. The
// state holds them as the session and the saved run.
inline void MakeStoreOfOneRun(AppState& state, int samples) {
    ASSERT_TRUE(EnsureDirectory("data").HasValue());
    UserRecord doctor;
    doctor.login.Set("novak");
    doctor.timeAxisSeconds = 6;
    EXPECT_TRUE(Succeeded(SaveUser(doctor)));
    EXPECT_TRUE(Succeeded(WriteLastLogin("novak")));
    state.session.loggedIn = true;
    state.session.doctor = doctor;
    state.session.doctor.directory.Set("0");
    state.session.patient.birthNumber.Set("111111-1111");
    ASSERT_TRUE(Stored(SavePatient(state.session, state.session.patient, QStringLiteral("pozn"))));
    state.session.patientLoaded = true;
    state.run.curve = std::make_unique<PressureCurve>(38000.5);
    for (int t = 0; t < samples; ++t) {
        state.run.curve->Append(std::uint16_t(t), std::uint16_t(t), 2, 3, 4, 5);
    }
    state.run.saved = false;
    ASSERT_TRUE(MeasurementStore(state.session, state.run).StoreCurrentMeasurement("m").HasValue());
}

// A record of another patient of doctor 0, appended as another copy of the
// program would store it, that names the folder and notes of this number.
inline void AppendPatientNaming(const std::string& number) {
    PatientRecord named;
    named.birthNumber.Set("222222-2222");
    named.dirNumber.Set(number);
    const PatientRecord::Bytes bytes = named.ToBytes();
    WriteWholeFile("data/0/pac.per",
                   ReadWholeFile("data/0/pac.per") + std::string(bytes.begin(), bytes.end()));
}
