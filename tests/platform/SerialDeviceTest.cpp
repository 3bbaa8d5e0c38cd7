#include "platform/SerialDevice.h"
#include "PseudoTerminal.h"
#include "TempWorkDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A device tree of our own in the layout of /sys, in which /dev/null (a
// character device that is no terminal) stands for a serial port: its
// entry in the tty class leads to the devices each case builds.
class FakeDeviceTree {
public:
    explicit FakeDeviceTree(const fs::path& root) : sys(root / "sys") {
        fs::create_directories(sys / "class/tty/null");
    }

    // A device at `path` under sys/devices on the bus `bus`, served by
    // `driver` (none when empty).
    fs::path Device(const std::string& path, const std::string& bus, const std::string& driver) {
        const fs::path device = sys / "devices" / path;
        fs::create_directories(device);
        fs::create_symlink("../../../bus/" + bus, device / "subsystem");
        if (!driver.empty()) {
            fs::create_symlink("../../../bus/" + bus + "/drivers/" + driver, device / "driver");
        }
        return device;
    }

    // The port's tty entry leads to `device`; its UART type is `type`.
    void Port(const fs::path& device, const std::string& type) {
        fs::create_directory_symlink(device, sys / "class/tty/null/device");
        std::ofstream(sys / "class/tty/null/type") << type << "\n";
    }

    std::string Root() const { return sys.string(); }

private:
    fs::path sys;
};

TEST(SerialDevice, TellsTheKindAndDriverFromTheDeviceTree) {
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, std::string, std::string>> devices; // outermost first
        std::string type;
        SerialDevice::Kind kind;
        std::string driver;
        bool noChip;
    };
    const Case cases[] = {
        {"a UART on the mainboard, behind the serial core's port devices",
         {{"pnp0/00:01", "pnp", "serial"},
          {"pnp0/00:01/00:01:0", "serial-base", "ctrl"},
          {"pnp0/00:01/00:01:0/00:01:0.0", "serial-base", "port"}},
         "4",
         SerialDevice::Kind::Uart,
         "serial",
         false},
        {"a PCIe card's UART",
         {{"pci0000:00/0000:03:00.0", "pci", "exar_serial"},
          {"pci0000:00/0000:03:00.0/serial8250:0", "serial-base", "ctrl"},
          {"pci0000:00/0000:03:00.0/serial8250:0/serial8250:0.0", "serial-base", "port"}},
         "4",
         SerialDevice::Kind::PciUart,
         "exar_serial",
         false},
        {"a USB adapter with its driver",
         {{"pci0000:00/0000:00:14.0/usb1/1-1", "usb", "usb"},
          {"pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0", "usb", "ftdi_sio"},
          {"pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/ttyUSB0", "usb-serial", "ftdi_sio"}},
         "",
         SerialDevice::Kind::UsbAdapter,
         "ftdi_sio",
         false},
        {"a USB modem-class adapter",
         {{"pci0000:00/0000:00:14.0/usb1/1-2", "usb", "usb"},
          {"pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "usb", "cdc_acm"}},
         "",
         SerialDevice::Kind::UsbAdapter,
         "cdc_acm",
         false},
        {"a name the kernel keeps without a chip behind it",
         {{"platform/serial8250", "platform", "serial8250"},
          {"platform/serial8250/serial8250:0", "serial-base", "ctrl"},
          {"platform/serial8250/serial8250:0/serial8250:0.3", "serial-base", "port"}},
         "0",
         SerialDevice::Kind::Uart,
         "serial8250",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir work;
        FakeDeviceTree tree(work.Path());
        fs::path innermost;
        for (const auto& [path, bus, driver] : c.devices) {
            innermost = tree.Device(path, bus, driver);
        }
        tree.Port(innermost, c.type);
        const SerialDevice device = DescribeSerialDevice("/dev/null", tree.Root());
        EXPECT_EQ(device.kind, c.kind);
        EXPECT_EQ(device.driver, c.driver);
        EXPECT_EQ(device.noChip, c.noChip);
        EXPECT_EQ(device.path, "/dev/null");
        EXPECT_EQ(device.resolvedPath, "/dev/null");
    }
}

TEST(SerialDevice, TellsWhatIsNoSerialPortAtAll) {
    TempWorkDir work;
    FakeDeviceTree tree(work.Path());
    // A tty with no device behind it in the tree, such as a console.
    EXPECT_EQ(DescribeSerialDevice("/dev/null", tree.Root()).kind, SerialDevice::Kind::Other);

    const fs::path file = work.Path() / "plain";
    std::ofstream(file) << "x";
    EXPECT_EQ(DescribeSerialDevice(file.string(), tree.Root()).kind, SerialDevice::Kind::Other);

    EXPECT_EQ(DescribeSerialDevice((work.Path() / "none").string(), tree.Root()).kind,
              SerialDevice::Kind::Missing);

    // A link such as a udev rule makes: both ends are named.
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slavePath.empty());
    const fs::path link = work.Path() / "ttyS3";
    fs::create_symlink(pty.slavePath, link);
    const SerialDevice device = DescribeSerialDevice(link.string(), tree.Root());
    EXPECT_EQ(device.kind, SerialDevice::Kind::PseudoTerminal);
    EXPECT_EQ(device.path, link.string());
    EXPECT_EQ(device.resolvedPath, pty.slavePath);
}

} // namespace
