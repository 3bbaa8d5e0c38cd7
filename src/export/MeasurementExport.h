#pragma once

#include "export/ExportedMeasurement.h"
#include "model/Outcome.h"

#include <QDateTime>

struct MeasurementRecord;
struct MeasurementRun;
struct Session;

// The start of a stored measurement, to the minute its index record keeps.
QDateTime StoredStart(const MeasurementRecord& record);

// The current patient's stored measurement at this index position with
// its patient, doctor, start, notes and markers, ready to be written out;
// none when its record, samples or notes cannot be read (the failures say
// what, the notes file by its path). A damaged marker file is reported and
// the measurement goes out without markers.
[[nodiscard]] Result<ExportedMeasurement> ReadForExport(Session& session, MeasurementRun& run,
                                                        int position);
