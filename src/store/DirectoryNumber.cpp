/*
 * Accepts only text of 1 to 8 decimal digits as a directory number, converts such text, and
 * searches upward from 0 for a free number.
 */
#include "DirectoryNumber.h"

#include <algorithm>

namespace {
constexpr std::uint32_t highestNumber = 99999999;
constexpr std::size_t mostDigits = 8;
} // namespace

bool IsDirectoryNumber(std::string_view text) {
    return !text.empty() && text.size() <= mostDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint32_t> DirectoryNumberIn(std::string_view text) {
    if (!IsDirectoryNumber(text)) {
        return std::nullopt;
    }
    std::uint32_t number = 0;
    for (const char digit : text) {
        // At most 8 digits keep the number at or below 99999999, so it cannot overflow. Leading
        // zeros are accepted, so "042" and "42" both give 42.
        number = number * 10 + std::uint32_t(digit - '0');
    }
    return number;
}

std::optional<std::uint32_t> LowestFreeNumber(const std::function<bool(std::uint32_t)>& taken) {
    for (std::uint32_t number = 0; number <= highestNumber; ++number) {
        if (!taken(number)) {
            return number;
        }
    }
    return std::nullopt;
}
