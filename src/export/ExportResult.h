#pragma once

#include "platform/ExportFile.h"

// How writing a measurement to a file of the user's choosing ended.
enum class ExportResult {
    Written,
    NoSamples,
    UnevenSamples,
    NotesTooLong,
    TooManyMarkers,
    NoFolder,
    TargetIsLink,
    TargetNotAFile,
    CannotWrite,
};

// Why the export file could not be opened, as a result.
ExportResult ResultOf(ExportFile::Obstacle obstacle);

// The Czech message that tells the doctor why a file was not written;
// empty for a written file.
const char* ExportFailureText(ExportResult result);
