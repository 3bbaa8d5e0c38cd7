/*
 * Moves take the number and leave -1 behind, and Close sets -1 before calling close, so no number
 * is closed twice.
 */
#include "OwnedDescriptor.h"

#include <unistd.h>
#include <utility>

OwnedDescriptor::~OwnedDescriptor() {
    Close();
}

OwnedDescriptor::OwnedDescriptor(OwnedDescriptor&& other) noexcept
    : fd(std::exchange(other.fd, -1)) {}

OwnedDescriptor& OwnedDescriptor::operator=(OwnedDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

bool OwnedDescriptor::Close() {
    if (fd < 0) {
        return true;
    }
    return ::close(std::exchange(fd, -1)) == 0;
}
