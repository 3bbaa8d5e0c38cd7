/*
 * Resets the session to nobody logged in, with a new doctor's time axis.
 */
#include "Session.h"

void Session::SetStartValues() {
    loggedIn = false;
    patientLoaded = false;
    patientDirty = false;
    editingPatient = false;
    doctor.timeAxisSeconds = newUserTimeAxisSeconds;
}
