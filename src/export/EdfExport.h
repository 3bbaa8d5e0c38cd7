#pragma once

#include <string>

struct ExportedMeasurement;

// Writes a measurement as an EDF+ file: the channels A to E as five
// signals of 100 samples a second holding the stored values, the patient
// (birth number as his code, sex and birth date from it, name) and the
// recording (start, doctor, program) in the header, and the notes as
// annotations at time 0. The file is written whole or not at all, its
// folder untouched (see ExportFile).
enum class EdfResult { Written, NoSamples, UnevenSamples, NotesTooLong, CannotWrite };

// Moves the curve's cursor.
EdfResult WriteEdf(const std::string& path, const ExportedMeasurement& measurement);

// The Czech message that tells the doctor why a file was not written.
const char* EdfFailureText(EdfResult result);
