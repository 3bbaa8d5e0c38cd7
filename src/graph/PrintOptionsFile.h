#pragma once

#include "PrintOptions.h"
#include "model/Outcome.h"
#include "model/UserRecord.h"

#include <string_view>

// A doctor's print settings, kept in his directory as tisk.per.
// Little-endian, field by field: the mark "VTSK", the format's version
// (2 bytes, 1), the chosen curves (1 byte, bit 0 for channel A to bit 5
// for the average), the span (1 byte: 0 the visible window, 1 the whole
// run, 2 between the cursors), the scale (1 byte: 0 as displayed, 1 fit to
// the page, 2 fixed), the milliseconds and the values per centimetre of the
// fixed scale (4 bytes each), the grid (1 byte, 0 or 1), the orientation
// (1 byte: 0 landscape, 1 portrait) and the header's fields (1 byte of
// bits, see PrintHeaderField).
namespace PrintOptionsFile {

inline constexpr std::string_view fileName = "tisk.per";

// The doctor's print settings; the defaults when he has set none. Error 4
// when the file is damaged, error 2 when it cannot be read; the caller
// then goes on with the defaults.
Result<PrintOptions> Read(const UserRecord& doctor);

// Replaces the doctor's print settings, crash-safe; error 1 when the file
// cannot be written, which then keeps what it held.
Outcome Write(const UserRecord& doctor, const PrintOptions& options);

} // namespace PrintOptionsFile
