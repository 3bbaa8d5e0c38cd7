#pragma once

#include <string_view>

// The two forms a birth number is typed and stored in: six digits, a
// hyphen and four digits, or, for patients born before 1954, six digits, a
// hyphen and three digits.
bool HasBirthNumberForm(std::string_view text);
