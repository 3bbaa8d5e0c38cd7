#include "export/BirthNumber.h"
#include "model/BirthNumberForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const QDate recordedIn2026(2026, 12, 16);

TEST(BirthNumber, SexAndBirthDate) {
    struct Case {
        const char* number;
        QDate recordedOn;
        Sex sex;
        QDate birthDate;
    };
    const std::vector<Case> cases = {
        {"850215-1234", recordedIn2026, Sex::Male, QDate(1985, 2, 15)},
        {"855215-1234", recordedIn2026, Sex::Female, QDate(1985, 2, 15)},
        {"540101-0007", recordedIn2026, Sex::Male, QDate(1954, 1, 1)},
        // Ten digits and a year below 54: born in this century...
        {"030512-1236", recordedIn2026, Sex::Male, QDate(2003, 5, 12)},
        {"085512-1234", recordedIn2026, Sex::Female, QDate(2008, 5, 12)},
        {"261216-1234", recordedIn2026, Sex::Male, QDate(2026, 12, 16)},
        // ...unless that lies after the recording.
        {"480512-1230", recordedIn2026, Sex::Male, QDate(1948, 5, 12)},
        {"536231-0009", recordedIn2026, Sex::Female, QDate(1953, 12, 31)},
        {"261217-1234", recordedIn2026, Sex::Male, QDate(1926, 12, 17)},
        {"536231-0009", QDate(2054, 1, 1), Sex::Female, QDate(2053, 12, 31)},
        // No recording date: the century the number belongs to.
        {"480512-1230", QDate(), Sex::Male, QDate(2048, 5, 12)},
        // 20 more on the month once a day's numbers ran out, from 2004 on.
        {"042512-1234", recordedIn2026, Sex::Male, QDate(2004, 5, 12)},
        {"087229-4321", recordedIn2026, Sex::Female, QDate(2008, 2, 29)},
        // Nine digits: issued before 1954, whatever the recording.
        {"320630-123", recordedIn2026, Sex::Male, QDate(1932, 6, 30)},
        {"325630-123", recordedIn2026, Sex::Female, QDate(1932, 6, 30)},
        {"100101-123", QDate(), Sex::Male, QDate(1910, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " recorded " + c.recordedOn.toString().toStdString());
        const auto details = BirthDetailsOf(c.number, c.recordedOn);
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
             "850215-12",    // too short
             "85021a-1234",
             "851315-1234", // month 13
             "850230-1234", // 30 February
             "107229-4321", // 29 February 2010
             "852215-1234", // 20 more before 2004
             "857215-1234", // the same for a woman
             "482512-1230", // 20 more on a number of the 1900s
             "650101-123",  // nine digits after 1953
             "000229-123",  // 29 February 1900
             "850215-****", // blanks of the entry field
             "850215-123*",
         }) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(BirthDetailsOf(number, recordedIn2026));
    }
}

TEST(BirthNumber, Forms) {
    for (const char* number : {"850215-1234", "320630-123", "000000-000"}) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(HasBirthNumberForm(number));
    }
    for (const char* number :
         {"", "8502151234", "850215-12", "850215-12345", "850215 1234", "8502151-234",
          "850215-123*", "85021a-123", "850215-123 ", "+50215-1234"}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(HasBirthNumberForm(number));
    }
}

} // namespace
