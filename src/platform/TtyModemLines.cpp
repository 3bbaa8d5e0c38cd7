#include "TtyModemLines.h"

#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 4> portNames = {"COM1", "COM2", "COM3", "COM4"};

} // namespace

TtyModemLines::DeviceTable TtyModemLines::StandardDevices() {
    return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
}

TtyModemLines::TtyModemLines(DeviceTable deviceTable) : devices(std::move(deviceTable)) {}

TtyModemLines::~TtyModemLines() {
    Close();
}

bool TtyModemLines::Open(std::string_view portName) {
    Close();
    const std::string* device = nullptr;
    for (std::size_t i = 0; i < portNames.size(); ++i) {
        if (portName == portNames[i]) {
            device = &devices[i];
        }
    }
    if (device == nullptr) {
        return false;
    }
    // O_NOCTTY: the probe's port must never become the program's terminal.
    // O_NONBLOCK: opening does not wait for a carrier that the probe never
    // raises.
    const int opened = ::open(device->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        return false;
    }
    // The lock keeps out a program that opened the port before us and
    // cooperates through flock, as serial programs on Linux do; TIOCEXCL
    // then refuses further opens of the tty (except by root). The flag
    // belongs to the tty, not to our descriptor, so it is set only once the
    // port is ours: set before a refused lock it would stay on the other
    // program's port.
    if (::flock(opened, LOCK_EX | LOCK_NB) != 0 || ::ioctl(opened, TIOCEXCL) != 0) {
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

void TtyModemLines::SwitchModemLine(int line, bool on) {
    if (fd >= 0) {
        ::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
    }
}

void TtyModemLines::SetRts(bool on) {
    SwitchModemLine(TIOCM_RTS, on);
}

void TtyModemLines::SetDtr(bool on) {
    SwitchModemLine(TIOCM_DTR, on);
}

void TtyModemLines::SetBreak(bool on) {
    if (fd >= 0) {
        ::ioctl(fd, on ? TIOCSBRK : TIOCCBRK);
    }
}

std::uint32_t TtyModemLines::ReadStatus() {
    int lines = 0;
    if (fd < 0 || ::ioctl(fd, TIOCMGET, &lines) != 0) {
        return 0;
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
