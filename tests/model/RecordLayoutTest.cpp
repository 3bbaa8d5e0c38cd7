/*
 * Checks the fixed binary layouts of user and patient records. Each text field is a FixedText of
 * set width holding code-page text and a zero terminator, the fields laid end to end, and
 * ToBytes/FromBytes must reproduce the bytes exactly. Letters fills each field to its full length,
 * so a field that starts a byte off or runs over its terminator breaks ExpectField. The FixedText
 * tests cover cutting overlong text to width minus one, refusing text outside the code page,
 * reading a field without terminator to its full width, and ignoring bytes after a terminator.
 */
#include "model/PatientRecord.h"
#include "model/UserRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A text of n distinct letters, so that a field shifted by one byte shows.
std::string Letters(char first, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        // The step wraps after 26 but adds to first, so from 'd' the text runs past 'z' into the
        // ASCII characters after it, still nonzero single bytes.
        text.push_back(char(first + i % 26));
    }
    return text;
}

template <std::size_t N>
void ExpectField(const std::array<std::uint8_t, N>& bytes, std::size_t offset, std::size_t width,
                 const std::string& text) {
    // Stops before any read past the array when a width is wrong.
    ASSERT_LE(offset + width, N);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + offset, text.size()), text)
        << "field at " << offset;
    // Then the terminator right after the text, and zeros through the rest of the width.
    EXPECT_EQ(bytes[offset + text.size()], 0) << "terminator of the field at " << offset;
    for (std::size_t i = text.size() + 1; i < width; ++i) {
        EXPECT_EQ(bytes[offset + i], 0) << "byte after the terminator at " << offset + i;
    }
}

} // namespace

TEST(UserRecord, FullWidthFieldsLandAtTheirOffsets) {
    UserRecord user;
    user.login.Set(Letters('a', 8));
    user.password.Set(Letters('b', 10));
    user.firstName.Set(Letters('c', 20));
    user.surname.Set(Letters('d', 30));
    user.directory.Set("99999999999");
    // Distinct bytes make the byte order visible: the int follows the last text field at offset
    // 84, least significant byte first.
    user.timeAxisSeconds = 0x01020304;

    const auto bytes = user.ToBytes();
    // Each width is the text length plus one for the terminator, and each offset is the one before
    // plus its width: 0+9, 9+11, 20+21, 41+31, 72+12 = 84.
    ExpectField(bytes, 0, 9, Letters('a', 8));
    ExpectField(bytes, 9, 11, Letters('b', 10));
    ExpectField(bytes, 20, 21, Letters('c', 20));
    ExpectField(bytes, 41, 31, Letters('d', 30));
    ExpectField(bytes, 72, 12, "99999999999");
    EXPECT_EQ(bytes[84], 0x04);
    EXPECT_EQ(bytes[85], 0x03);
    EXPECT_EQ(bytes[86], 0x02);
    EXPECT_EQ(bytes[87], 0x01);

    const UserRecord back = UserRecord::FromBytes(bytes);
    EXPECT_EQ(back.ToBytes(), bytes);
    EXPECT_EQ(back.surname.View(), Letters('d', 30));
}

TEST(UserRecord, NegativeTimeAxisIsStoredAsTwosComplement) {
    UserRecord user;
    user.timeAxisSeconds = -2;
    const auto bytes = user.ToBytes();
    // -2 is 0xFFFFFFFE as a 32-bit value, so the lowest byte is 0xFE and the highest 0xFF.
    EXPECT_EQ(bytes[84], 0xFE);
    EXPECT_EQ(bytes[87], 0xFF);
    EXPECT_EQ(UserRecord::FromBytes(bytes).timeAxisSeconds, -2);
}

TEST(PatientRecord, FullWidthFieldsLandAtTheirOffsets) {
    PatientRecord patient;
    patient.birthNumber.Set("123456-7890");
    patient.insurer.Set(Letters('a', 10));
    patient.namePrefix.Set(Letters('b', 5));
    patient.firstName.Set(Letters('c', 20));
    patient.surname.Set(Letters('d', 30));
    patient.street.Set(Letters('e', 20));
    patient.city.Set(Letters('f', 20));
    patient.houseNumber.Set(Letters('g', 10));
    patient.postcode.Set(Letters('h', 6));
    patient.dirNumber.Set("99999999");

    const auto bytes = patient.ToBytes();
    // The offsets again add up field by field, the last field at 141 with width 9 ending at byte
    // 149.
    ExpectField(bytes, 0, 12, "123456-7890");
    ExpectField(bytes, 12, 11, Letters('a', 10));
    ExpectField(bytes, 23, 6, Letters('b', 5));
    ExpectField(bytes, 29, 21, Letters('c', 20));
    ExpectField(bytes, 50, 31, Letters('d', 30));
    ExpectField(bytes, 81, 21, Letters('e', 20));
    ExpectField(bytes, 102, 21, Letters('f', 20));
    ExpectField(bytes, 123, 11, Letters('g', 10));
    ExpectField(bytes, 134, 7, Letters('h', 6));
    ExpectField(bytes, 141, 9, "99999999");
    EXPECT_EQ(PatientRecord::FromBytes(bytes).ToBytes(), bytes);
}

TEST(FixedText, TextLongerThanTheFieldIsCutToLeaveRoomForTheTerminator) {
    FixedText<9> login;
    login.Set("abcdefghijk");
    // A FixedText<9> holds at most eight characters plus the terminator.
    EXPECT_EQ(login.View(), "abcdefgh");
    // SetText cuts the converted text to the same eight characters and still reports success.
    EXPECT_TRUE(login.SetText(QStringLiteral("Šťastný1x")));
    EXPECT_EQ(login.Text(), QStringLiteral("Šťastný1"));
}

TEST(FixedText, TextTheCodePageCannotHoldLeavesTheFieldUnchanged) {
    FixedText<21> name;
    name.Set("Jan");
    // SetText returns false and keeps the old value, rather than storing the part the code page
    // can hold.
    EXPECT_FALSE(name.SetText(QStringLiteral("Jürgen ♥")));
    EXPECT_EQ(name.View(), "Jan");
}

TEST(FixedText, FieldWithoutTerminatorReadsUpToItsWidthAndWritesBackUnchanged) {
    UserRecord::Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // With every byte a letter there is no terminator anywhere: each field then reads its full
        // width (login 9, password 11, directory 12), and ToBytes must write the same bytes back
        // without forcing a zero in.
        bytes[i] = std::uint8_t('A' + i % 26);
    }
    const UserRecord user = UserRecord::FromBytes(bytes);
    EXPECT_EQ(user.login.View(), "ABCDEFGHI");
    EXPECT_EQ(user.password.View().size(), 11u);
    EXPECT_EQ(user.directory.View().size(), 12u);
    EXPECT_EQ(user.ToBytes(), bytes);
}

TEST(FixedText, BytesAfterTheTerminatorAreIgnored) {
    PatientRecord::Bytes bytes{};
    const std::string field = std::string("12", 2) + '\0' + "junk";
    // Offset 141 is where dirNumber lies; the bytes after its terminator are no part of its text.
    std::copy(field.begin(), field.end(), bytes.begin() + 141);
    const PatientRecord patient = PatientRecord::FromBytes(bytes);
    EXPECT_EQ(patient.dirNumber.View(), "12");
}
