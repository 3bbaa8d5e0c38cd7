#pragma once

#include "model/Outcome.h"
#include "model/UserRecord.h"

#include <QDateTime>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The calibration a doctor took last, kept in his directory as
// kalibrace.per so that the next start of the program can offer it again.
// Little-endian, field by field: the mark "VKAL", the format's version
// (2 bytes, 1), the five offsets of channels A to E (4 bytes each, 0 to
// 255), the moment it was taken as seconds since 1 January 1970 UTC
// (8 bytes), the port it was taken on as its name's length (1 byte) and
// the name in Windows-1250. A cleared calibration is kept as five zero
// offsets, which is nothing to offer.
namespace KeptCalibration {

inline constexpr std::string_view fileName = "kalibrace.per";

struct Calibration {
    std::array<std::int32_t, 5> offsets{};
    QDateTime takenAt;    // UTC
    std::string portName; // Windows-1250, as the port setting holds it

    friend bool operator==(const Calibration&, const Calibration&) = default;
};

std::string Bytes(const Calibration& calibration);
// No value for anything but one whole calibration of this version.
std::optional<Calibration> FromBytes(std::string_view bytes);

// The doctor's kept calibration; no value inside when he has none kept.
// Error 4 when the file is damaged, error 2 when it cannot be read: the
// caller then goes on as if none were kept.
Result<std::optional<Calibration>> Read(const UserRecord& doctor);

// Replaces the doctor's kept calibration, crash-safe; error 1 when it
// cannot be written or stored (an offset outside 0 to 255, a port name too
// long), which then keeps what the file held.
Outcome Write(const UserRecord& doctor, const Calibration& calibration);

} // namespace KeptCalibration
