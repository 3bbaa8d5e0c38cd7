#pragma once

#include <string>

// What stands behind a port's device path, as the system describes it.
struct SerialDevice {
    enum class Kind {
        Missing,        // nothing has the path
        Uart,           // a UART on the mainboard (or one the firmware lists)
        PciUart,        // a UART on a PCI or PCIe card
        UsbAdapter,     // a USB serial adapter
        PseudoTerminal, // a pseudo-terminal: no modem lines at all
        Simulated,      // the program's simulated probe
        Other,          // a character device of another kind, or a file
    };

    Kind kind = Kind::Missing;
    // The path the port name stands for, and where its links lead.
    std::string path;
    std::string resolvedPath;
    // The kernel driver that serves it ("serial", "ftdi_sio"), where known.
    std::string driver;
    // For a UART: the kernel found no chip behind the name.
    bool noChip = false;
};

// Describes the device at `path` from the device node and the tty class of
// the system's device tree under `sysRoot` (normally /sys).
SerialDevice DescribeSerialDevice(const std::string& path, const std::string& sysRoot = "/sys");
