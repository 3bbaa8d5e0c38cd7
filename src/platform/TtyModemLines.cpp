#include "TtyModemLines.h"

#include <cerrno>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 4> portNames = {"COM1", "COM2", "COM3", "COM4"};

// The name of the group that owns the device, empty when it cannot be told.
std::string GroupOf(const std::string& device) {
    struct stat status {};
    if (::stat(device.c_str(), &status) != 0) {
        return {};
    }
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return {};
    }
    return found->gr_name;
}

} // namespace

TtyModemLines::DeviceTable TtyModemLines::StandardDevices() {
    return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
}

TtyModemLines::TtyModemLines(DeviceTable deviceTable) : devices(std::move(deviceTable)) {}

TtyModemLines::~TtyModemLines() {
    Close();
}

const std::string* TtyModemLines::DeviceOf(std::string_view portName) const {
    for (std::size_t i = 0; i < portNames.size(); ++i) {
        if (portName == portNames[i]) {
            return &devices[i];
        }
    }
    return nullptr;
}

bool TtyModemLines::Open(std::string_view portName) {
    Close();
    fault = PortFault::None;
    faultError = 0;
    faultDevice.clear();
    faultGroup.clear();
    const std::string* device = DeviceOf(portName);
    if (device == nullptr) {
        fault = PortFault::NotChosen;
        return false;
    }
    faultDevice = *device;
    return OpenDevice(*device);
}

bool TtyModemLines::OpenDevice(const std::string& device) {
    // O_NOCTTY: the probe's port must never become the program's terminal.
    // O_NONBLOCK: opening does not wait for a carrier that the probe never
    // raises.
    const int opened = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        faultError = errno;
        fault = PortFaultOfOpen(faultError);
        if (fault == PortFault::Denied) {
            faultGroup = GroupOf(device);
        }
        return false;
    }
    // The lock keeps out a program that opened the port before us and
    // cooperates through flock, as serial programs on Linux do; TIOCEXCL
    // then refuses further opens of the tty (except by root). The flag
    // belongs to the tty, not to our descriptor, so it is set only once the
    // port is ours: set before a refused lock it would stay on the other
    // program's port.
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0) {
        faultError = errno;
        fault = PortFault::Busy;
        ::close(opened);
        return false;
    }
    if (::ioctl(opened, TIOCEXCL) != 0) {
        faultError = errno;
        fault = PortFaultOfLineCheck(faultError);
        ::close(opened);
        return false;
    }
    // The device must answer for its modem lines, or every readout would be
    // made of failed requests: read the inputs, and ask to switch on no
    // output at all, which changes nothing on a real port. A
    // pseudo-terminal refuses both.
    int lines = 0;
    int noLines = 0;
    if (::ioctl(opened, TIOCMGET, &lines) != 0 || ::ioctl(opened, TIOCMBIS, &noLines) != 0) {
        faultError = errno;
        fault = PortFaultOfLineCheck(faultError);
        ::ioctl(opened, TIOCNXCL);
        ::close(opened);
        return false;
    }
    fd = opened;
    return true;
}

void TtyModemLines::Close() {
    if (fd < 0) {
        return;
    }
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    fd = -1;
}

bool TtyModemLines::LineFailed(int error) {
    if (fault == PortFault::None) {
        fault = PortFault::LineFailed;
        faultError = error;
    }
    return false;
}

bool TtyModemLines::SwitchModemLine(int line, bool on) {
    if (fd < 0) {
        return LineFailed(EBADF);
    }
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line) != 0) {
        return LineFailed(errno);
    }
    return true;
}

bool TtyModemLines::SetRts(bool on) {
    return SwitchModemLine(TIOCM_RTS, on);
}

bool TtyModemLines::SetDtr(bool on) {
    return SwitchModemLine(TIOCM_DTR, on);
}

bool TtyModemLines::SetBreak(bool on) {
    if (fd < 0) {
        return LineFailed(EBADF);
    }
    if (::ioctl(fd, on ? TIOCSBRK : TIOCCBRK) != 0) {
        return LineFailed(errno);
    }
    return true;
}

std::optional<std::uint32_t> TtyModemLines::ReadStatus() {
    int lines = 0;
    if (fd < 0) {
        LineFailed(EBADF);
        return std::nullopt;
    }
    if (::ioctl(fd, TIOCMGET, &lines) != 0) {
        LineFailed(errno);
        return std::nullopt;
    }
    std::uint32_t status = 0;
    if ((lines & TIOCM_CTS) != 0) {
        status |= ModemStatus::cts;
    }
    if ((lines & TIOCM_DSR) != 0) {
        status |= ModemStatus::dsr;
    }
    if ((lines & TIOCM_RI) != 0) {
        status |= ModemStatus::ring;
    }
    return status;
}

PortFailure TtyModemLines::Failure() const {
    return {fault, faultError, faultDevice, faultGroup};
}

SerialDevice TtyModemLines::Describe(std::string_view portName) const {
    const std::string* device = DeviceOf(portName);
    return device == nullptr ? SerialDevice{} : DescribeSerialDevice(*device);
}
