#pragma once

#include "model/Outcome.h"

#include <QString>

#include <string>

// The clinic that a printed report names, kept for all users in
// data/ambulance.per: UTF-8 text, the clinic's name on the first line and
// its address on the lines after it. The file is its owner's only and is
// replaced whole, so a crash leaves the old details or the new ones.
namespace ClinicSetting {

inline const std::string fileName = "ambulance.per";
inline const std::string file = "data/" + fileName;

// The longest file the setting takes; a longer one is a damaged one.
inline constexpr std::size_t largestFile = 4096;

struct ClinicDetails {
    QString name;
    QString address; // lines separated by "\n"

    bool IsEmpty() const { return name.isEmpty() && address.isEmpty(); }
    friend bool operator==(const ClinicDetails&, const ClinicDetails&) = default;
};

// The stored details; empty ones when the file is missing, unreadable or
// longer than the setting takes.
ClinicDetails ReadClinicDetails();

// Stores the details. Fails as error 1 when they cannot be written whole or
// are longer than the setting takes; the stored details are then as before.
[[nodiscard]] Outcome WriteClinicDetails(const ClinicDetails& details);

} // namespace ClinicSetting
