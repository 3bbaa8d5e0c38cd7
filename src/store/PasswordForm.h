#pragma once

#include "model/FixedText.h"

#include <string_view>

// A password is never kept as typed. Its stored form is ten characters of
// the alphabet A-Z a-z 0-9 . / that encode 60 bits of PBKDF2-HMAC-SHA256 of
// the typed Windows-1250 bytes, salted with the program's name and the
// login, so the same password gives different forms for different doctors.
using PasswordForm = FixedText<11>;

PasswordForm StoredPasswordForm(std::string_view login, std::string_view typedPassword);

// Compares two stored forms in a time that does not depend on where they
// differ.
bool SamePasswordForm(const PasswordForm& a, const PasswordForm& b);
