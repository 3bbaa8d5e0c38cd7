#pragma once

#include <QDate>

#include <optional>
#include <string_view>

// What a Czech birth number says of its holder. Its first six digits are
// the birth date as yymmdd, with 50 added to the month for women and, for
// numbers issued from 2004 on, 20 more when a day's numbers ran out. Nine
// digit numbers were issued before 1954 and are of the 1900s; a ten digit
// number with a year below 54 is of the 2000s, unless that date would lie
// after the recording it comes with, when it is of the 1900s as well.
enum class Sex { Female, Male };

struct BirthDetails {
    Sex sex = Sex::Male;
    QDate birthDate;
};

// The sex and birth date of the holder of "yymmdd-xxxx" or "yymmdd-xxx"
// on a recording of this date (none: the date is not known); nothing for
// any other text or a date that cannot be.
std::optional<BirthDetails> BirthDetailsOf(std::string_view birthNumber, const QDate& recordedOn);
