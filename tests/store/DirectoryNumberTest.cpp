/*
 * Checks with a table that only one to eight plain decimal digits parse as a directory number, and
 * that IsDirectoryNumber agrees with whether DirectoryNumberIn yields a value.
 */
#include "store/DirectoryNumber.h"

#include <gtest/gtest.h>

#include <optional>

TEST(DirectoryNumber, OnlyOneToEightDecimalDigitsNameANumber) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"0", 0u},         {"7", 7u},    {"007", 7u}, {"99999999", 99999999u},
        {"123456789", {}}, {"", {}},     {"-1", {}},  {"1a", {}},
        {" 1", {}},        {"../1", {}}, {"+5", {}},  {"4294967296", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DirectoryNumberIn(c.text), c.number) << '"' << c.text << '"';
        EXPECT_EQ(IsDirectoryNumber(c.text), c.number.has_value()) << '"' << c.text << '"';
    }
}
