#pragma once

#include "FixedText.h"

#include <array>
#include <cstdint>

// The length of a doctor's runs: 1 to 99 seconds, 6 for a new doctor and
// while nobody is logged in.
inline constexpr std::int32_t minimumTimeAxisSeconds = 1;
inline constexpr std::int32_t maximumTimeAxisSeconds = 99;
inline constexpr std::int32_t newUserTimeAxisSeconds = 6;

// One doctor: a record of the users file and the logged-in user in memory.
struct UserRecord {
    static constexpr std::size_t size = 88;
    using Bytes = std::array<std::uint8_t, size>;

    FixedText<9> login;
    FixedText<11> password; // only ever the stored (derived) form
    FixedText<21> firstName;
    FixedText<31> surname;
    FixedText<12> directory;
    std::int32_t timeAxisSeconds = 0;

    Bytes ToBytes() const;
    static UserRecord FromBytes(const Bytes& bytes);
};
