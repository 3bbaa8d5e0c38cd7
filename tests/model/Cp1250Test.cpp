/*
 * Checks the Cp1250 conversion against the system's iconv CP1250 table and against fixed Czech
 * samples. It covers the byte-to-character map, whole-string round trips, refusal of text outside
 * the code page, and which characters count as typeable. IconvCharacter opens a fresh converter
 * per byte, so a byte iconv rejects is reported as undefined without disturbing later bytes.
 */
#include "model/Cp1250.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace {

// The character that the system's iconv table gives for one Windows-1250
// byte, or nothing when the table leaves the byte undefined.
std::optional<char32_t> IconvCharacter(std::uint8_t byte) {
    iconv_t converter = iconv_open("UTF-32LE", "CP1250");
    if (converter == iconv_t(-1)) {
        ADD_FAILURE() << "iconv has no CP1250 table";
        return std::nullopt;
    }
    char in = char(byte);
    std::array<unsigned char, 4> out{};
    char* inPtr = &in;
    char* outPtr = reinterpret_cast<char*>(out.data());
    size_t inLeft = 1;
    size_t outLeft = out.size();
    // Converts the one byte into at most four UTF-32LE bytes; iconv returns size_t(-1) for a byte
    // its table leaves undefined.
    const size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1)) {
        return std::nullopt;
    }
    // Reassembles the code point from its little-endian bytes, lowest first.
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

} // namespace

TEST(Cp1250, EveryDefinedByteMatchesTheSystemTable) {
    int undefined = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const auto expected = IconvCharacter(std::uint8_t(byte));
        if (!expected) {
            ++undefined;
            continue;
        }
        EXPECT_EQ(char32_t(Cp1250::ToUnicode(std::uint8_t(byte))), *expected)
            << "byte 0x" << std::hex << byte;
    }
    // The system table must leave exactly five bytes undefined; the next test names them.
    EXPECT_EQ(undefined, 5);
}

TEST(Cp1250, UndefinedBytesReadAsTheControlCharacterOfTheSameValue) {
    // Cp1250 still maps each of these to the character of equal value, so every byte decodes to
    // something and the round trip below can hold.
    for (std::uint8_t byte : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        EXPECT_FALSE(IconvCharacter(byte).has_value());
        EXPECT_EQ(Cp1250::ToUnicode(byte), char16_t(byte));
    }
}

TEST(Cp1250, EveryByteRoundTrips) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all.push_back(char(byte));
    }
    const QString text = Cp1250::Decode(all);
    // One character per byte, the undefined bytes included.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1250::Encode(text), all);
}

TEST(Cp1250, CzechTextEncodesToItsBytes) {
    EXPECT_EQ(Cp1250::Encode(QStringLiteral("žádný")), std::string("\x9E\xE1\x64\x6E\xFD"));
    EXPECT_EQ(Cp1250::Decode("P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD"),
              QStringLiteral("Příliš žluťoučký"));
}

TEST(Cp1250, TextOutsideTheCodePageIsRefused) {
    // Encode returns no string at all for text it cannot hold fully, not a partial one.
    EXPECT_FALSE(Cp1250::Encode(QStringLiteral("Grüße aus Ελλάδα")).has_value());
    EXPECT_FALSE(Cp1250::CanEncode(QString::fromUcs4(U"\U0001F600")));
    EXPECT_TRUE(Cp1250::CanEncode(QStringLiteral("Řehoř Čapek – 5 €")));
}

// Typeable means printable and in the code page: NUL, tab and the character of an undefined byte
// fail, and so do à and α.
TEST(Cp1250, OnlyPrintableCodePageCharactersAreTypeable) {
    EXPECT_TRUE(Cp1250::IsTypeable(QChar(u'ř')));
    EXPECT_TRUE(Cp1250::IsTypeable(QChar(u' ')));
    EXPECT_FALSE(Cp1250::IsTypeable(QChar(u'\0')));
    EXPECT_FALSE(Cp1250::IsTypeable(QChar(u'\t')));
    EXPECT_FALSE(Cp1250::IsTypeable(QChar(char16_t(0x0081))));
    EXPECT_FALSE(Cp1250::IsTypeable(QChar(u'à')));
    EXPECT_FALSE(Cp1250::IsTypeable(QChar(u'α')));
}
