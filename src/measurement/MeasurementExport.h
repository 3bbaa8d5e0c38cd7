#pragma once

#include "export/ExportedMeasurement.h"

#include <optional>

struct MeasurementRun;
struct Session;

// The current patient's stored measurement at this index position with
// its patient, doctor, start and notes, ready to be written out; nothing
// when its record or samples cannot be read (the store reports damage).
std::optional<ExportedMeasurement> ReadForExport(Session& session, MeasurementRun& run,
                                                 int position);
