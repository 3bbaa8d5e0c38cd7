#pragma once

#include <string>

// Why a serial port could not be had, or why a line operation on it
// failed.
enum class PortFault {
    None,         // nothing failed
    NotChosen,    // no port is chosen, or the name is none of COM1 to COM4
    Missing,      // no device has the port's path
    Denied,       // the device's permissions keep the user out
    Busy,         // another program holds the port
    NoModemLines, // the device is not a serial port with modem lines
    NotPresent,   // the system knows the name, but no port answers behind it
    LineFailed,   // a line switch or status read failed on the open port
    Other,        // anything else the system refused
};

struct PortFailure {
    PortFault fault = PortFault::None;
    // The system's error number, 0 where there is none.
    int error = 0;
    // The device path of the port, where the name has one.
    std::string device;
    // For Denied: the group the device belongs to, where it can be told.
    std::string group;
};

// The failure that a system error number stands for when a port's device
// is opened, or when its modem lines are first asked for.
PortFault PortFaultOfOpen(int error);
PortFault PortFaultOfLineCheck(int error);

// The error's symbolic name ("EIO"), or its number as text.
std::string ErrorName(int error);
