#pragma once

#include <cstdint>

// The failures that the program reports with a fixed message. The values
// are the codes of the message table; a value outside it is an unforeseen
// error.
enum class ErrorCode : std::uint32_t {
    UnderConstruction = 0,
    CannotWriteToDisk = 1,
    DiskAccess = 2,
    DatabaseUpdate = 3,
    DatabaseAccess = 4,
    NoActiveMeasurement = 5,
    PortUnavailable = 6,
    SamplesReadLate = 7,
    NotesUnreadable = 8,
    PatientAtBothDoctors = 9,
    AdminAccountDamaged = 10,
};
