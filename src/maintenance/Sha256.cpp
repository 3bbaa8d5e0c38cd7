/*
 * Computes a SHA-256 digest through OpenSSL's EVP interface: the constructor starts it and throws
 * when it cannot, Add feeds bytes in any number of pieces, and Hex finishes it and spells it out.
 */
#include "Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

struct Sha256::Context {
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
};

Sha256::Sha256() : context(std::make_unique<Context>()) {
    if (context->digest == nullptr ||
        EVP_DigestInit_ex(context->digest, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 unavailable");
    }
}

Sha256::~Sha256() = default;

void Sha256::Add(const void* bytes, std::size_t count) {
    EVP_DigestUpdate(context->digest, bytes, count);
}

std::string Sha256::Hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context->digest, digest.data(), &length);
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    // Each byte gives two digits, high half first: 0xA7 gives "a7", so SHA-256's 32 bytes give 64.
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xF];
    }
    return hex;
}
