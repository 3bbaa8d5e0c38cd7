#include "PasswordForm.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

#ifdef VASKOLIN_ONE_ROUND_PASSWORD_FORM
// Set for the users file's fuzzer alone, which compiles this file once more
// for itself: it fuzzes the reading of the file, and a real derivation
// would slow it to a few inputs a second. No program is built with it.
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
#error "one-round password forms are for the users file's fuzzer alone"
#endif
constexpr int iterations = 1;
#else
// The current recommendation for PBKDF2-HMAC-SHA256; about 0.15 s a login.
constexpr int iterations = 600000;
#endif
constexpr std::string_view programName = "Vaskolin";
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789./";
constexpr std::size_t formLength = PasswordForm::capacity;
constexpr int bitsPerCharacter = 6;

static_assert(alphabet.size() == 64 && formLength == 10);

} // namespace

PasswordForm StoredPasswordForm(std::string_view login, std::string_view typedPassword) {
    const std::string salt = std::string(programName) + std::string(login);
    std::array<unsigned char, 8> key{};
    if (PKCS5_PBKDF2_HMAC(typedPassword.data(), int(typedPassword.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), int(salt.size()),
                          iterations, EVP_sha256(), int(key.size()), key.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    std::uint64_t bits = 0;
    for (const unsigned char byte : key) {
        bits = bits << 8 | byte;
    }
    // The top 60 of the 64 bits, six at a time from the most significant.
    std::string form;
    for (std::size_t i = 0; i < formLength; ++i) {
        const int shift = 64 - bitsPerCharacter * int(i + 1);
        form += alphabet[(bits >> shift) & 63];
    }
    return PasswordForm(form);
}

bool SamePasswordForm(const PasswordForm& a, const PasswordForm& b) {
    std::array<std::uint8_t, PasswordForm::width> left{};
    std::array<std::uint8_t, PasswordForm::width> right{};
    a.WriteField(left.data());
    b.WriteField(right.data());
    return CRYPTO_memcmp(left.data(), right.data(), left.size()) == 0;
}
