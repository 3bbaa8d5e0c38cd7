#pragma once

#include "model/Outcome.h"
#include "model/UserRecord.h"

#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

// The labels a doctor gave the keys 1 to 9 that drop a marker during a run,
// kept in his directory as znacky.per. Little-endian, field by field: the
// mark "VZNK", the format's version (2 bytes, 1), then for each key in turn
// the label's length in bytes (1 byte) and the label in Windows-1250. An
// empty label leaves its key without a marker.
namespace MarkerKeyLabels {

inline constexpr std::string_view fileName = "znacky.per";
inline constexpr std::size_t keyCount = 9;
using Labels = std::array<QString, keyCount>;

// What a doctor who has set no labels gets: rest, squeeze, push, cough.
Labels Defaults();

// The doctor's labels; the defaults when he has set none. Error 4 when the
// file is damaged or any label cannot be one, error 2 when it cannot be
// read; the caller then goes on with the defaults.
Result<Labels> Read(const UserRecord& doctor);

// Replaces the doctor's labels, crash-safe; error 1 when a label cannot be
// stored (see MarkerFile::IsStorableLabel) or the file cannot be written,
// which then keeps what it held.
Outcome Write(const UserRecord& doctor, const Labels& labels);

} // namespace MarkerKeyLabels
