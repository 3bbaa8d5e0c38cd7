#pragma once

#include "FixedText.h"

#include <array>
#include <cstdint>

// One patient: a record of a doctor's patients file and the open patient
// in memory. Every field is text.
struct PatientRecord {
    static constexpr std::size_t size = 150;
    using Bytes = std::array<std::uint8_t, size>;

    FixedText<12> birthNumber;
    FixedText<11> insurer;
    FixedText<6> namePrefix;
    FixedText<21> firstName;
    FixedText<31> surname;
    FixedText<21> street;
    FixedText<21> city;
    FixedText<11> houseNumber;
    FixedText<7> postcode;
    FixedText<9> dirNumber;

    Bytes ToBytes() const;
    static PatientRecord FromBytes(const Bytes& bytes);
};
