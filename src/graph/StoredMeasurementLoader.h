#pragma once

#include "GraphPage.h"

struct MeasurementRun;
struct Session;

// How the graph page reads a stored measurement of the session's patient:
// its samples by the index record at the list's position, then its markers
// by the file number that record names. What goes wrong is reported as it
// comes; a measurement whose markers cannot be read is shown without them.
GraphPage::MeasurementLoader StoredMeasurementLoader(Session& session, const MeasurementRun& run);
