/*
 * Puts the shared state back to its start values: logged out, no current curve, nothing unsaved,
 * high priority.
 */
#include "AppState.h"

void AppState::SetStartValues() {
    loggedIn = false;
    currentGraf.reset();
    measurementSaved = true;
    patientLoaded = false;
    pageLocked = false;
    patientDirty = false;
    currentUser.timeAxisSeconds = newUserTimeAxisSeconds;
    priorityMode = 1;
    calibration.fill(0);
}
