#pragma once

#include <QDate>

#include <optional>
#include <string_view>

// What a Czech birth number says of its holder. Its first six digits are
// the birth date as yymmdd, with 50 added to the month for women and, for
// numbers issued from 2004 on, 20 more when a day's numbers ran out. Nine
// digit numbers were issued before 1954; ten digit numbers belong to years
// 1954 to 2053.
enum class Sex { Female, Male };

struct BirthDetails {
    Sex sex = Sex::Male;
    QDate birthDate;
};

// The sex and birth date of the holder of "yymmdd-xxxx" or "yymmdd-xxx";
// nothing for any other text or a date that cannot be.
std::optional<BirthDetails> BirthDetailsOf(std::string_view birthNumber);
