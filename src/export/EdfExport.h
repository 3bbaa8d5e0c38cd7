#pragma once

#include "export/ExportResult.h"

#include <string>

struct ExportedMeasurement;

// Writes a measurement as an EDF+ file: the channels A to E as five
// signals of 100 samples a second holding the stored values, in the
// program's value unit ("a.u."), the patient (birth number as his code, sex
// and birth date from it, name) and the recording (start, doctor, program)
// in the header, the notes as one annotation at time 0, each marker as an
// annotation at its sample with its label and each phase that holds
// samples (from a marker to the next, or to the end) as an annotation
// with its length, "fáze: " and the marker's label. The file is
// written whole or not at all, its folder untouched (see ExportFile).
ExportResult WriteEdf(const std::string& path, const ExportedMeasurement& measurement);
