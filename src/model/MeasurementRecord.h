#pragma once

#include "model/FixedText.h"

#include <QString>

#include <array>
#include <cstdint>

// One entry of a patient's measurement index mer.per: the date and time the
// recording started and the number that names its sample and notes files.
struct MeasurementRecord {
    static constexpr std::size_t size = 26;
    using Bytes = std::array<std::uint8_t, size>;

    FixedText<11> dateText;  // "dd.mm.yyyy"
    FixedText<6> timeText;   // "hh:mm"
    FixedText<9> fileNumber; // 1 to 8 decimal digits in a sound record

    Bytes ToBytes() const;
    static MeasurementRecord FromBytes(const Bytes& bytes);

    // How the measurement is listed: "05.03.2003 - 14:07".
    QString EntryText() const;
};
