#pragma once

#include "model/Outcome.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct UserRecord;

// The small files in which each doctor keeps settings of his own in his
// directory (the curves' colours, the marker keys' labels, the kept
// calibration, the print options): each read whole, and replaced whole
// once the new bytes are on the disk, readable by its owner only.
namespace DoctorSettingFile {

// The file's bytes, at most `largest` + 1 of them, so that a longer file
// shows as too long; none when the doctor keeps no such file. Error 4
// when the doctor has no directory, or a link or anything but a file
// stands in the file's place; error 2 when it cannot be read.
Result<std::optional<std::string>> Read(const UserRecord& doctor, std::string_view name,
                                        std::size_t largest);

// Puts these bytes in the file's place; false when they could not be put
// on the disk, and the file is then as it was.
bool Write(const UserRecord& doctor, std::string_view name, std::string_view bytes);

} // namespace DoctorSettingFile
