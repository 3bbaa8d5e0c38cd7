#pragma once

#include "model/EventMarker.h"
#include "model/PatientRecord.h"
#include "model/PressureCurve.h"
#include "model/UserRecord.h"

#include <QDateTime>
#include <QString>

#include <memory>

// A stored measurement with everything that goes out with it: whose it is,
// who recorded it, when it started, its number in the patient's store, and
// its notes (lines separated by "\n") and the markers set during the run.
struct ExportedMeasurement {
    PatientRecord patient;
    UserRecord doctor;
    QDateTime start;
    QString number;
    QString notes;
    EventMarkers markers;
    std::unique_ptr<PressureCurve> curve;
};
