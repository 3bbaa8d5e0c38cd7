#pragma once

#include "model/Outcome.h"

#include <string>
#include <string_view>

// The doctors who must choose a password of their own at their next login,
// because the administrator set one for them. The users file keeps its
// record layout, so the marks live in data/zmenahesla.per of their own:
// "VSKH", the format's version as a 32-bit little-endian number (1), then
// the logins, each in a 9-byte field ending in NUL. The file is replaced
// whole on each change, under the users file's lock.
namespace PasswordChangeMarks {

inline const std::string fileName = "zmenahesla.per";
inline const std::string file = "data/" + fileName;

// Whether the doctor must choose his own password; false, with error 4,
// when the file is damaged.
Result<bool> IsDue(std::string_view login);

// Marks the doctor, or takes his mark away.
[[nodiscard]] Outcome SetDue(std::string_view login, bool due);

} // namespace PasswordChangeMarks
