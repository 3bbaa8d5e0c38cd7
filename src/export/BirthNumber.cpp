#include "BirthNumber.h"

#include <algorithm>
#include <cctype>

namespace {
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

int TwoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

constexpr int womenMonthOffset = 50;
constexpr int extraMonthOffset = 20;
constexpr int firstYearWithExtraOffset = 2004;
constexpr int firstYearWithTenDigits = 1954;
} // namespace

std::optional<BirthDetails> BirthDetailsOf(std::string_view birthNumber) {
    if (birthNumber.size() < 10 || birthNumber.size() > 11 || birthNumber[6] != '-' ||
        !AllDigits(birthNumber.substr(0, 6)) || !AllDigits(birthNumber.substr(7))) {
        return std::nullopt;
    }
    const bool tenDigits = birthNumber.size() == 11;
    const int shortYear = TwoDigits(birthNumber, 0);
    int month = TwoDigits(birthNumber, 2);
    const int day = TwoDigits(birthNumber, 4);

    int year = 1900 + shortYear;
    if (tenDigits && year < firstYearWithTenDigits) {
        year += 100;
    } else if (!tenDigits && year >= firstYearWithTenDigits) {
        return std::nullopt;
    }
    BirthDetails details;
    if (month > womenMonthOffset) {
        details.sex = Sex::Female;
        month -= womenMonthOffset;
    }
    if (month > extraMonthOffset) {
        if (year < firstYearWithExtraOffset) {
            return std::nullopt;
        }
        month -= extraMonthOffset;
    }
    details.birthDate = QDate(year, month, day);
    if (!details.birthDate.isValid()) {
        return std::nullopt;
    }
    return details;
}
