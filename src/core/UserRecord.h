#pragma once

#include "FixedText.h"

#include <array>
#include <cstdint>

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
