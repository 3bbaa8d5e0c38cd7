/*
 * Checks that OwnedDescriptor closes its descriptor when its owner ends or is assigned over, and
 * that moving passes the descriptor on without closing it; /dev/null gives each case a real
 * descriptor.
 */
#include "platform/OwnedDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

bool IsOpenInProcess(int fd) {
    // F_GETFD fails with -1 only when the number names no open descriptor in this process.
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(OwnedDescriptor, ClosesWhenItsOwnerGoesAway) {
    const int fd = OpenNull();
    { OwnedDescriptor owned(fd); }
    EXPECT_FALSE(IsOpenInProcess(fd));
}

TEST(OwnedDescriptor, MovingHandsOverTheDescriptorWithoutClosingIt) {
    const int fd = OpenNull();
    OwnedDescriptor moved;
    {
        OwnedDescriptor first(fd);
        OwnedDescriptor second(std::move(first));
        moved = std::move(second);
    }
    EXPECT_TRUE(IsOpenInProcess(fd));
    EXPECT_EQ(moved.Get(), fd);
    EXPECT_TRUE(moved.Close());
    EXPECT_FALSE(IsOpenInProcess(fd));
    EXPECT_FALSE(moved.IsOpen());
    // A second Close on an owner that is already closed still reports success.
    EXPECT_TRUE(moved.Close());
}

TEST(OwnedDescriptor, AssigningOverAnOpenOneClosesTheOldOne) {
    const int old = OpenNull();
    const int fresh = OpenNull();
    OwnedDescriptor owned(old);
    owned = OwnedDescriptor(fresh);
    EXPECT_FALSE(IsOpenInProcess(old));
    EXPECT_TRUE(IsOpenInProcess(fresh));
}

} // namespace
