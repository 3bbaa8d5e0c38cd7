#pragma once

#include "model/UserRecord.h"

#include <optional>
#include <string_view>

// The doctor with this login in the users file, without his password:
// for the administrator, who has the files anyway. Nothing when there is
// no such doctor or the file cannot be read.
std::optional<UserRecord> FindDoctor(std::string_view login);
