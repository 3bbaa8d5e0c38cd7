#pragma once

#include "model/Outcome.h"

#include <string_view>

// The port the probe hangs on, kept for all users in data/cfg.per as the
// bare name in Windows-1250: "COM1" to "COM4", or "žádný" for none.
namespace PortSetting {

inline constexpr const char* file = "data/cfg.per";

// "žádný" in Windows-1250.
inline constexpr std::string_view noPort = "\x9E\xE1"
                                           "dn\xFD";

// The stored port, "COM1" to "COM4"; a missing, unreadable or damaged file
// reads as no port.
std::string_view ReadPortSetting();

// Stores the port name. A file that cannot be written whole is removed and
// fails as error 1; the caller's name stays as it is.
[[nodiscard]] Outcome WritePortSetting(std::string_view portName);

} // namespace PortSetting
