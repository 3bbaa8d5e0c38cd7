/*
 * Reads the sex and birth date out of a birth number. Once HasBirthNumberForm accepts the text,
 * the month and day digits are read and the women's and extra offsets are taken off the month.
 * YearOf then picks the century from the length and the recording date. The result is dropped when
 * the offsets and the year disagree or the date cannot exist.
 */
#include "BirthNumber.h"

#include "model/BirthNumberForm.h"

namespace {
int TwoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The text "yymmdd-xxx" is 10 characters with its hyphen, so this length marks a nine digit
// number.
constexpr std::size_t nineDigitLength = 10;
constexpr int womenMonthOffset = 50;
constexpr int extraMonthOffset = 20;
constexpr int firstYearWithExtraOffset = 2004;
constexpr int firstShortYearOfTheNineteenHundreds = 54;

std::optional<int> YearOf(int shortYear, int month, int day, bool nineDigits,
                          const QDate& recordedOn) {
    if (shortYear >= firstShortYearOfTheNineteenHundreds) {
        // No nine digit numbers were issued from 1954 on.
        return nineDigits ? std::nullopt : std::optional(1900 + shortYear);
    }
    if (nineDigits) {
        return 1900 + shortYear;
    }
    const QDate inThisCentury(2000 + shortYear, month, day);
    // Example: "536215-1234" recorded in 2020 is a woman born in month 12. The date 2053-12-15
    // would lie after the recording, so the year is 1953. Without a known recording date the 2000s
    // are kept.
    if (recordedOn.isValid() && inThisCentury.isValid() && inThisCentury > recordedOn) {
        return 1900 + shortYear;
    }
    return 2000 + shortYear;
}
} // namespace

std::optional<BirthDetails> BirthDetailsOf(std::string_view birthNumber, const QDate& recordedOn) {
    if (!HasBirthNumberForm(birthNumber)) {
        return std::nullopt;
    }
    int month = TwoDigits(birthNumber, 2);
    const int day = TwoDigits(birthNumber, 4);
    BirthDetails details;
    if (month > womenMonthOffset) {
        details.sex = Sex::Female;
        month -= womenMonthOffset;
    }
    const bool extraOffset = month > extraMonthOffset;
    if (extraOffset) {
        month -= extraMonthOffset;
    }
    const std::optional<int> year = YearOf(TwoDigits(birthNumber, 0), month, day,
                                           birthNumber.size() == nineDigitLength, recordedOn);
    // The extra 20 exists only from 2004 on, so a month of 32 with the year 1998 yields nothing.
    if (!year || (extraOffset && *year < firstYearWithExtraOffset)) {
        return std::nullopt;
    }
    details.birthDate = QDate(*year, month, day);
    if (!details.birthDate.isValid()) {
        return std::nullopt;
    }
    return details;
}
