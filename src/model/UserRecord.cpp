/*
 * Converts a doctor to and from its 88 stored bytes: five text fields at offsets derived from
 * their widths, then a little-endian 32-bit time axis.
 */
#include "UserRecord.h"

#include "LittleEndian.h"

namespace {
constexpr std::size_t loginAt = 0;
constexpr std::size_t passwordAt = loginAt + decltype(UserRecord::login)::width;
constexpr std::size_t firstNameAt = passwordAt + decltype(UserRecord::password)::width;
constexpr std::size_t surnameAt = firstNameAt + decltype(UserRecord::firstName)::width;
constexpr std::size_t directoryAt = surnameAt + decltype(UserRecord::surname)::width;
constexpr std::size_t timeAxisAt = directoryAt + decltype(UserRecord::directory)::width;
// The assertions pin the derived offsets to the stored layout, so changing a field's width fails
// to compile instead of shifting the fields in the file.
static_assert(passwordAt == 9 && firstNameAt == 20 && surnameAt == 41 && directoryAt == 72 &&
              timeAxisAt == 84);
static_assert(timeAxisAt + 4 == UserRecord::size);
} // namespace

UserRecord::Bytes UserRecord::ToBytes() const {
    Bytes bytes{};
    login.WriteField(bytes.data() + loginAt);
    password.WriteField(bytes.data() + passwordAt);
    firstName.WriteField(bytes.data() + firstNameAt);
    surname.WriteField(bytes.data() + surnameAt);
    directory.WriteField(bytes.data() + directoryAt);
    WriteInt32LE(bytes.data() + timeAxisAt, timeAxisSeconds);
    return bytes;
}

UserRecord UserRecord::FromBytes(const Bytes& bytes) {
    UserRecord record;
    record.login.ReadField(bytes.data() + loginAt);
    record.password.ReadField(bytes.data() + passwordAt);
    record.firstName.ReadField(bytes.data() + firstNameAt);
    record.surname.ReadField(bytes.data() + surnameAt);
    record.directory.ReadField(bytes.data() + directoryAt);
    // Taken as stored, with no check against the 1 to 99 range.
    record.timeAxisSeconds = ReadInt32LE(bytes.data() + timeAxisAt);
    return record;
}
