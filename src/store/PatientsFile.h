#pragma once

#include "core/PatientRecord.h"
#include "core/UserRecord.h"

#include <optional>
#include <string>

// The patient's own directory inside the doctor's directory, where his
// measurements are kept; nothing when the doctor's directory field or the
// patient's number is damaged, so that such a patient never names a path.
std::optional<std::string> PatientDirectoryPath(const UserRecord& user,
                                                const PatientRecord& patient);
