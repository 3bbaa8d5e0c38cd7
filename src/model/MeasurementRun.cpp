/*
 * Resets a run and records where it was stored.
 */
#include "MeasurementRun.h"

void MeasurementRun::SetStartValues() {
    // The port name, stored number, late-sample count and recovery file are left as they are.
    curve.reset();
    markers.clear();
    saved = true;
    inProgress = false;
    priorityMode = 1;
    calibration.fill(0);
}

void MeasurementRun::RecordStored(const FixedText<9>& fileNumber) {
    storedAsNumber = fileNumber;
    saved = true;
}
