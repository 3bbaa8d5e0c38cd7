#pragma once

#include "model/EventMarker.h"
#include "model/Outcome.h"

struct MeasurementRun;
struct Session;

// Makes the edited markers (renamed, some removed) the current run's and
// keeps them where the run is kept: beside its stored measurement once it
// is saved, else beside its recovery file. When they cannot be written the
// run keeps its markers as they were, and the failures say why.
[[nodiscard]] Outcome ReplaceRunMarkers(const Session& session, MeasurementRun& run,
                                        const EventMarkers& edited);
