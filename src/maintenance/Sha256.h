#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A SHA-256 digest computed piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(const void* bytes, std::size_t count);
    // The digest as 64 lowercase hexadecimal digits; ends the computation.
    std::string Hex();

private:
    struct Context;
    std::unique_ptr<Context> context;
};
