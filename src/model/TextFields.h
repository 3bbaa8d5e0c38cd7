#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Records made of fixed-width text fields only, stored one after another
// in the order given, with nothing between them. The widths must fill the
// record exactly.
template <std::size_t Size, typename... Texts>
void WriteTextFields(std::array<std::uint8_t, Size>& bytes, const Texts&... fields) {
    static_assert((Texts::width + ...) == Size);
    std::size_t at = 0;
    ((fields.WriteField(bytes.data() + at), at += Texts::width), ...);
}

template <std::size_t Size, typename... Texts>
void ReadTextFields(const std::array<std::uint8_t, Size>& bytes, Texts&... fields) {
    static_assert((Texts::width + ...) == Size);
    std::size_t at = 0;
    ((fields.ReadField(bytes.data() + at), at += Texts::width), ...);
}
