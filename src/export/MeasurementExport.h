#pragma once

#include "export/ExportedMeasurement.h"

#include <optional>

struct MeasurementRun;
struct Session;

// The current patient's stored measurement at this index position with
// its patient, doctor, start and notes, ready to be written out; nothing
// when its record, samples or notes cannot be read (what cannot be read is
// reported, the notes file by its path).
std::optional<ExportedMeasurement> ReadForExport(Session& session, MeasurementRun& run,
                                                 int position);
