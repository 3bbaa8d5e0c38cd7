#include "platform/TtyModemLines.h"
#include "PermissionChecks.h"
#include "PseudoTerminal.h"
#include "TempWorkDir.h"
#include "probe/PortFailureText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
        EXPECT_EQ(lines.Failure().fault, PortFault::NotChosen) << name;
        EXPECT_EQ(lines.Failure().device, "") << name;
    }
    // A name of the table does reach its device.
    EXPECT_FALSE(lines.Open("COM4"));
    EXPECT_EQ(lines.Failure().device, pty.slavePath);
}

// Each way a port cannot be had names its device and its cause.
TEST(TtyModemLines, AFailedOpenTellsTheDeviceAndTheCause) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    TempWorkDir work;
    const std::string plainFile = work.Path().string() + "/not-a-port";
    std::ofstream(plainFile) << "x";

    struct Case {
        const char* name;
        std::string device;
        PortFault fault;
        int error;
        QString cause;
    };
    const Case cases[] = {
        {"missing device", "/nonexistent/ttyS0", PortFault::Missing, ENOENT,
         QStringLiteral("zařízení neexistuje: port v počítači není, nebo USB adaptér není "
                        "připojen či pojmenován pravidlem udev. [ENOENT]")},
        {"pseudo-terminal", pty.slavePath, PortFault::NoModemLines, ENOTTY,
         QStringLiteral("zařízení není sériový port s modemovými linkami (například "
                        "pseudoterminál); sondu na něm číst nelze. [ENOTTY]")},
        {"plain file", plainFile, PortFault::NoModemLines, ENOTTY,
         QStringLiteral("zařízení není sériový port s modemovými linkami (například "
                        "pseudoterminál); sondu na něm číst nelze. [ENOTTY]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TtyModemLines lines({c.device, "", "", ""});
        EXPECT_FALSE(lines.Open("COM1"));
        EXPECT_FALSE(lines.IsOpen());
        const PortFailure failure = lines.Failure();
        EXPECT_EQ(failure.fault, c.fault);
        EXPECT_EQ(failure.error, c.error);
        EXPECT_EQ(failure.device, c.device);
        EXPECT_EQ(PortFailureText("COM1", failure),
                  QStringLiteral("Port COM1 (%1): ").arg(QString::fromStdString(c.device)) +
                      c.cause);
        // Nothing is made of a port that did not open.
        EXPECT_EQ(lines.ReadStatus(), std::nullopt);
        EXPECT_FALSE(lines.SetRts(true));
        // The open's cause stays what the user is told.
        EXPECT_EQ(lines.Failure().fault, c.fault);
    }
}

// The refused pseudo-terminal is left as it was: neither locked nor made
// exclusive, so its own program can go on using it.
TEST(TtyModemLines, APseudoTerminalIsRefusedAndLeftFree) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    TtyModemLines lines({pty.slavePath, "", "", ""});
    ASSERT_FALSE(lines.Open("COM1"));
    const int other = open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    int exclusive = -1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(other);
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
    EXPECT_EQ(lines.Failure().fault, PortFault::Busy);
    // The refused open must not have made the other program's port
    // exclusive: that would lock everyone else out of it.
    int exclusive = -1;
    ASSERT_EQ(ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    close(other);
}

// A device the user may not open names the group it belongs to, the group
// the user must join. Root's override of the permission bits is dropped
// for the case, so that they apply as they do for a clinic's account.
TEST(TtyModemLines, ADeviceTheUserMayNotOpenNamesItsGroup) {
    TempWorkDir work;
    const std::string device = work.Path().string() + "/ttyS0";
    std::ofstream(device) << "x";
    ASSERT_EQ(chmod(device.c_str(), 0), 0);
    struct stat status {};
    ASSERT_EQ(stat(device.c_str(), &status), 0);
    const group* owner = getgrgid(status.st_gid);
    ASSERT_NE(owner, nullptr);
    const std::string groupName = owner->gr_name;

    const PermissionChecks permissionChecks;
    const int probe = open(device.c_str(), O_RDWR);
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "this process opens a file without permissions (root without a way to "
                        "drop its override)";
    }
    TtyModemLines lines({device, "", "", ""});
    EXPECT_FALSE(lines.Open("COM1"));
    const PortFailure failure = lines.Failure();
    EXPECT_EQ(failure.fault, PortFault::Denied);
    EXPECT_EQ(failure.error, EACCES);
    EXPECT_EQ(failure.device, device);
    EXPECT_EQ(failure.group, groupName);
    EXPECT_EQ(PortFailureText("COM1", failure),
              QStringLiteral("Port COM1 (%1): k zařízení nemáte přístup. Správce musí přidat "
                             "uživatele do skupiny %2 (sudo usermod -aG %2 JMÉNO) a uživatel se "
                             "pak musí odhlásit a znovu přihlásit. [EACCES]")
                  .arg(QString::fromStdString(device), QString::fromStdString(groupName)));
}

// A port held by this program refuses a second opener. Needs a serial port
// with modem lines that this process may open: a pseudo-terminal, the only
// tty every machine has, is refused at the open.
TEST(TtyModemLines, ASecondOpenFailsWhileTheFirstHoldsThePort) {
    std::string device;
    for (const std::string& candidate : TtyModemLines::StandardDevices()) {
        TtyModemLines trial({candidate, "", "", ""});
        if (trial.Open("COM1")) {
            device = candidate;
            break;
        }
    }
    if (device.empty()) {
        GTEST_SKIP() << "no serial port with modem lines can be opened here";
    }
    const TtyModemLines::DeviceTable table{device, "", "", ""};
    TtyModemLines first(table);
    TtyModemLines second(table);
    ASSERT_TRUE(first.Open("COM1"));
    EXPECT_FALSE(second.Open("COM1"));
    EXPECT_EQ(second.Failure().fault, PortFault::Busy);
    EXPECT_TRUE(first.ReadStatus().has_value());

    // Reopening the held port through the same object closes it first.
    EXPECT_TRUE(first.Open("COM1"));
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.Open("COM1"));
}

} // namespace
