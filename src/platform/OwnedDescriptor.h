#pragma once

// An open file descriptor that closes itself when its owner goes away.
// It moves with its owner and is never copied, so that exactly one owner
// closes it. -1 means none.
class OwnedDescriptor {
public:
    OwnedDescriptor() = default;
    explicit OwnedDescriptor(int descriptor) : fd(descriptor) {}
    ~OwnedDescriptor();
    OwnedDescriptor(OwnedDescriptor&& other) noexcept;
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept;
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

    int Get() const { return fd; }
    bool IsOpen() const { return fd >= 0; }

    // Closes the descriptor; false when the system reported an error on
    // closing (a network file system may report a failed write only then).
    // True when none was open.
    bool Close();

private:
    int fd = -1;
};
