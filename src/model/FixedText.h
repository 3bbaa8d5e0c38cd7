#pragma once

#include "Cp1250.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A fixed-width text field of a record: Windows-1250 bytes ended by a NUL
// inside the field, so text set by the program holds at most Width - 1
// characters. The bytes after the NUL are kept zero. A damaged field read
// from a file that has no NUL keeps all Width bytes, so that writing the
// record back stores the same bytes again.
template <std::size_t Width> class FixedText {
    static_assert(Width >= 1);

public:
    static constexpr std::size_t width = Width;
    static constexpr std::size_t capacity = Width - 1;

    FixedText() = default;
    explicit FixedText(std::string_view bytes) { Set(bytes); }

    // Keeps the first capacity bytes, up to an embedded NUL.
    void Set(std::string_view bytes) {
        bytes = bytes.substr(0, std::min(bytes.find('\0'), capacity));
        buffer.fill(0);
        std::copy(bytes.begin(), bytes.end(), buffer.begin());
    }

    // False (and nothing changed) when the text holds a character that
    // Windows-1250 cannot hold; longer text is cut to the field's capacity.
    bool SetText(const QString& text) {
        auto bytes = Cp1250::Encode(text);
        if (!bytes) {
            return false;
        }
        Set(*bytes);
        return true;
    }

    std::string_view View() const {
        const auto end = std::find(buffer.begin(), buffer.end(), '\0');
        return std::string_view(buffer.data(), std::size_t(end - buffer.begin()));
    }
    QString Text() const { return Cp1250::Decode(View()); }
    bool Empty() const { return buffer[0] == '\0'; }
    void Clear() { buffer.fill(0); }

    // A field read from a file: its bytes up to the first NUL, never past
    // the field's width.
    void ReadField(const std::uint8_t* field) {
        buffer.fill(0);
        for (std::size_t i = 0; i < Width && field[i] != 0; ++i) {
            buffer[i] = char(field[i]);
        }
    }
    void WriteField(std::uint8_t* field) const {
        std::copy(buffer.begin(), buffer.begin() + Width, field);
    }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.View() == b.View(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.View() == b; }

private:
    // One byte more than the field, so the text always ends in a NUL here.
    std::array<char, Width + 1> buffer{};
};
