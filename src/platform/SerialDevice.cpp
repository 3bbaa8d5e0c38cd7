#include "SerialDevice.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The major numbers of pseudo-terminal slaves (UNIX98_PTY_SLAVE_MAJOR and
// the seven after it).
constexpr unsigned firstPtyMajor = 136;
constexpr unsigned lastPtyMajor = 143;

std::string RealPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The last part of where a link in the device tree points, empty when it
// is not a link.
std::string LinkTarget(const std::string& link) {
    std::string target(256, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || std::size_t(length) >= target.size()) {
        return {};
    }
    target.resize(std::size_t(length));
    return BaseName(target);
}

std::string FirstLine(const std::string& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

// Walks from the tty's device up the device tree to the first device on a
// bus that tells the kind: USB, PCI, or the mainboard's (PNP, platform,
// ACPI). The serial core's own port devices in between are skipped.
void DescribeParents(const std::string& ttyClassDirectory, SerialDevice& device) {
    std::string node = RealPath(ttyClassDirectory + "/device");
    for (int depth = 0; !node.empty() && depth < 8; ++depth) {
        const std::string bus = LinkTarget(node + "/subsystem");
        const std::string driver = LinkTarget(node + "/driver");
        if (device.driver.empty() && !driver.empty() && bus != "serial-base") {
            device.driver = driver;
        }
        if (bus == "usb" || bus == "usb-serial") {
            device.kind = SerialDevice::Kind::UsbAdapter;
            return;
        }
        if (bus == "pci") {
            device.kind = SerialDevice::Kind::PciUart;
            return;
        }
        if (bus == "pnp" || bus == "platform" || bus == "acpi") {
            device.kind = SerialDevice::Kind::Uart;
            return;
        }
        const auto slash = node.rfind('/');
        node = slash == 0 || slash == std::string::npos ? std::string() : node.substr(0, slash);
    }
}

} // namespace

SerialDevice DescribeSerialDevice(const std::string& path, const std::string& sysRoot) {
    SerialDevice device;
    device.path = path;
    device.resolvedPath = RealPath(path);
    struct stat status {};
    if (device.resolvedPath.empty() || ::stat(device.resolvedPath.c_str(), &status) != 0) {
        device.kind = SerialDevice::Kind::Missing;
        return device;
    }
    device.kind = SerialDevice::Kind::Other;
    if (!S_ISCHR(status.st_mode)) {
        return device;
    }
    const unsigned majorNumber = major(status.st_rdev);
    if (majorNumber >= firstPtyMajor && majorNumber <= lastPtyMajor) {
        device.kind = SerialDevice::Kind::PseudoTerminal;
        return device;
    }
    const std::string ttyClass = sysRoot + "/class/tty/" + BaseName(device.resolvedPath);
    DescribeParents(ttyClass, device);
    // A UART the kernel could not find reads as type 0 (unknown).
    const std::string type = FirstLine(ttyClass + "/type");
    device.noChip = type == "0" && (device.kind == SerialDevice::Kind::Uart ||
                                    device.kind == SerialDevice::Kind::PciUart);
    return device;
}
