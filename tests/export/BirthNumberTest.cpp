#include "export/BirthNumber.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BirthNumber, SexAndBirthDate) {
    struct Case {
        const char* number;
        Sex sex;
        QDate birthDate;
    };
    const std::vector<Case> cases = {
        {"850215-1234", Sex::Male, QDate(1985, 2, 15)},
        {"855215-1234", Sex::Female, QDate(1985, 2, 15)},
        {"540101-0007", Sex::Male, QDate(1954, 1, 1)},
        // Ten digits and a year below 54: born in this century.
        {"030512-1236", Sex::Male, QDate(2003, 5, 12)},
        {"536231-0009", Sex::Female, QDate(2053, 12, 31)},
        {"085512-1234", Sex::Female, QDate(2008, 5, 12)},
        // 20 more on the month once a day's numbers ran out, from 2004 on.
        {"042512-1234", Sex::Male, QDate(2004, 5, 12)},
        {"087229-4321", Sex::Female, QDate(2008, 2, 29)},
        // Nine digits: issued before 1954.
        {"320630-123", Sex::Male, QDate(1932, 6, 30)},
        {"325630-123", Sex::Female, QDate(1932, 6, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const auto details = BirthDetailsOf(c.number);
        ASSERT_TRUE(details);
        EXPECT_EQ(details->sex, c.sex);
        EXPECT_EQ(details->birthDate, c.birthDate);
    }
}

TEST(BirthNumber, NumbersThatSayNothing) {
    for (const char* number : {
             "",
             "8502151234",   // no hyphen, as the program never stores it
             "850215-12345", // too long
             "85021a-1234",
             "851315-1234", // month 13
             "850230-1234", // 30 February
             "107229-4321", // 29 February 2010
             "852215-1234", // 20 more before 2004
             "857215-1234", // the same for a woman
             "650101-123",  // nine digits after 1953
             "850215-****", // blanks of the entry field
         }) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(BirthDetailsOf(number));
    }
}

} // namespace
