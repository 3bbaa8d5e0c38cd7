#pragma once

// Why a file or directory of the record store could not be opened.
enum class OpenFailure {
    None,      // it is open
    Missing,   // nothing has this name
    Busy,      // another opener holds its lock
    Link,      // a symbolic link stands where a file or directory should be
    WrongKind, // a directory, a device, a pipe... where a file should be, or the reverse
    Denied,    // its permissions, or a read-only disk, keep the program out
    Other,     // anything else the system refused (a full disk, an I/O error)
};

// The failure that a system error number stands for.
OpenFailure OpenFailureOf(int error);
