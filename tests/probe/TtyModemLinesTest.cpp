#include "platform/TtyModemLines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave side stands in for the serial device.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) {
            slavePath = ptsname(master);
        }
    }
    ~PseudoTerminal() {
        if (master >= 0) {
            close(master);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    std::string slavePath;

private:
    int master = -1;
};

TEST(TtyModemLines, PortNamesMapOnlyToTheFourStandardDevices) {
    EXPECT_EQ(TtyModemLines::StandardDevices(),
              (TtyModemLines::DeviceTable{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"}));
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    TtyModemLines lines({pty.slavePath, pty.slavePath, pty.slavePath, pty.slavePath});
    // None of these names is in the table, so none becomes a path, even one
    // that names the very device.
    for (const std::string name :
         {"", "COM0", "COM5", "com1", "COM1 ", "COM10", "ttyS0", "žádný", pty.slavePath.c_str()}) {
        EXPECT_FALSE(lines.Open(name)) << name;
        EXPECT_FALSE(lines.IsOpen());
    }
}

TEST(TtyModemLines, AMissingDeviceFailsToOpen) {
    TtyModemLines lines(
        {"/nonexistent/ttyS0", "/nonexistent/ttyS1", "/nonexistent/ttyS2", "/nonexistent/ttyS3"});
    EXPECT_FALSE(lines.Open("COM1"));
    EXPECT_FALSE(lines.IsOpen());
    lines.Close();
    EXPECT_EQ(lines.ReadStatus(), 0u);
}

TEST(TtyModemLines, ASecondOpenFailsWhileTheFirstHoldsThePort) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    const TtyModemLines::DeviceTable table{pty.slavePath, "/nonexistent", "/nonexistent",
                                           "/nonexistent"};
    TtyModemLines first(table);
    TtyModemLines second(table);
    ASSERT_TRUE(first.Open("COM1"));
    EXPECT_FALSE(second.Open("COM1"));
    EXPECT_FALSE(second.IsOpen());

    // Reopening the held port through the same object closes it first.
    EXPECT_TRUE(first.Open("COM1"));
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.Open("COM1"));
}

TEST(TtyModemLines, APortLockedByAnotherProgramIsRefusedAndLeftAsItWas) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    const int other = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

    TtyModemLines lines({pty.slavePath, "", "", ""});
    EXPECT_FALSE(lines.Open("COM1"));
    EXPECT_FALSE(lines.IsOpen());
    // The refused open must not have made the other program's port
    // exclusive: that would lock everyone else out of it.
    int exclusive = -1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(other);
}

TEST(TtyModemLines, LineSwitchesOnADeviceWithoutModemLinesAreHarmless) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    TtyModemLines lines({pty.slavePath, "", "", ""});
    ASSERT_TRUE(lines.Open("COM1"));
    lines.SetRts(true);
    lines.SetDtr(true);
    lines.SetBreak(true);
    lines.SetBreak(false);
    EXPECT_EQ(lines.ReadStatus(), 0u);
    EXPECT_TRUE(lines.IsOpen());
}

} // namespace
