#include "AppState.h"

void Session::SetStartValues() {
    loggedIn = false;
    patientLoaded = false;
    patientDirty = false;
    editingPatient = false;
    doctor.timeAxisSeconds = newUserTimeAxisSeconds;
}

void MeasurementRun::SetStartValues() {
    curve.reset();
    saved = true;
    inProgress = false;
    priorityMode = 1;
    calibration.fill(0);
}

void AppState::SetStartValues() {
    session.SetStartValues();
    run.SetStartValues();
}
