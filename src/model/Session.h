#pragma once

#include "FixedText.h"
#include "PatientRecord.h"
#include "UserRecord.h"

// Who is working and on whom: the logged-in doctor and the open patient.
struct Session {
    UserRecord doctor;
    PatientRecord patient;
    bool loggedIn = false;
    bool patientLoaded = false;
    // The patient's details in the fields differ from the stored ones.
    bool patientDirty = false;
    // The patient's details are being entered or changed; the patients page
    // may not be left until that is confirmed or cancelled.
    bool editingPatient = false;
    // The file number of the stored measurement chosen last.
    FixedText<9> selectedMeasurementNumber;

    // A fresh program: nobody logged in, a new doctor's time axis.
    void SetStartValues();
};
