#pragma once

#include <string_view>

struct AppState;

// The port the probe hangs on, kept for all users in data/cfg.per as the
// bare name in Windows-1250: "COM1" to "COM4", or "žádný" for none.
namespace PortSetting {

inline constexpr const char* file = "data/cfg.per";

// "žádný" in Windows-1250.
inline constexpr std::string_view noPort = "\x9E\xE1"
                                           "dn\xFD";

// Reads the stored port into state.run.portName; a missing, unreadable or
// damaged file reads as no port.
void ReadPortSetting(AppState& state);

// Stores state.run.portName. A file that cannot be written whole is removed
// and reported as error 1; the name in memory stays as it is.
void WritePortSetting(const AppState& state);

} // namespace PortSetting
