#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Windows-1250, the code page of every stored text field and notes file.
// The five bytes that the code page leaves undefined map to the C1 control
// characters of the same value, so that every stored byte reads and writes
// back unchanged.
namespace Cp1250 {

char16_t ToUnicode(std::uint8_t byte);
std::optional<std::uint8_t> FromUnicode(char16_t character);

QString Decode(std::string_view bytes);

// Empty when the text holds a character that Windows-1250 cannot hold.
std::optional<std::string> Encode(const QString& text);

bool CanEncode(const QString& text);

// True for a character that may be typed into a text field: one that
// Windows-1250 holds and that is not a control character.
bool IsTypeable(QChar character);

} // namespace Cp1250
