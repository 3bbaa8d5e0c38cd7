/*
 * Converts the record files' 32-bit and 16-bit integers to and from little-endian bytes, lowest
 * byte first, by shifting, so the result is the same on any host.
 */
#pragma once

#include <cstdint>

// 32-bit integers of the record files are little-endian whatever the host.
inline void WriteInt32LE(std::uint8_t* out, std::int32_t value) {
    // Shifting the unsigned bits keeps negative values well defined: -2 is stored as FE FF FF FF.
    const auto bits = std::uint32_t(value);
    out[0] = std::uint8_t(bits);
    out[1] = std::uint8_t(bits >> 8);
    out[2] = std::uint8_t(bits >> 16);
    out[3] = std::uint8_t(bits >> 24);
}

inline std::int32_t ReadInt32LE(const std::uint8_t* in) {
    return std::int32_t(std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 |
                        std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24);
}

inline void WriteUInt16LE(std::uint8_t* out, std::uint16_t value) {
    out[0] = std::uint8_t(value);
    out[1] = std::uint8_t(value >> 8);
}

inline std::uint16_t ReadUInt16LE(const std::uint8_t* in) {
    return std::uint16_t(in[0] | in[1] << 8);
}
