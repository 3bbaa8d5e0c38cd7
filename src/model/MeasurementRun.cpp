#include "MeasurementRun.h"

void MeasurementRun::SetStartValues() {
    curve.reset();
    saved = true;
    inProgress = false;
    priorityMode = 1;
    calibration.fill(0);
}
