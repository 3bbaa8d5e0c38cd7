#pragma once

#include "model/UserRecord.h"

#include <QColor>

#include <array>
#include <optional>

// The colours a doctor gave the twelve curves of the graph page, kept in
// his directory as barvy.per: twelve 4-byte entries in the curves' order,
// each red, green, blue and a zero byte.
using CurveColours = std::array<QColor, 12>;

// The doctor's colours; nothing when he has not chosen any yet, or the file
// is not twelve whole entries.
std::optional<CurveColours> ReadCurveColours(const UserRecord& doctor);

// Replaces the doctor's colours file; false when it cannot be written.
bool WriteCurveColours(const UserRecord& doctor, const CurveColours& colours);
