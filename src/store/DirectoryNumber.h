#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// Users, patients and measurements own directories and files named by a
// decimal number. Text read from a store file becomes part of a path only
// when it is such a number: 1 to 8 decimal digits, nothing else.
bool IsDirectoryNumber(std::string_view text);

// The number that the text names when it is such a number.
std::optional<std::uint32_t> DirectoryNumberIn(std::string_view text);

// The lowest number from 0 to 99999999 that is not taken; nothing when
// every one is.
std::optional<std::uint32_t> LowestFreeNumber(const std::function<bool(std::uint32_t)>& taken);
