/*
 * Checks only the shape of a birth number: digits, a hyphen at index 6, then three or four digits.
 */
#include "BirthNumberForm.h"

#include <algorithm>

namespace {
constexpr std::size_t dateDigits = 6;

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

bool HasBirthNumberForm(std::string_view text) {
    // Length 10 or 11, as in "010101-123" or "010101-1234".
    if (text.size() != dateDigits + 4 && text.size() != dateDigits + 5) {
        return false;
    }
    return text[dateDigits] == '-' && AllDigits(text.substr(0, dateDigits)) &&
           AllDigits(text.substr(dateDigits + 1));
}
