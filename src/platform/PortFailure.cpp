/*
 * Translates errno values into PortFault at two stages, opening a port's device and first asking
 * for its modem lines, and names the values for messages. The two tables differ: ENOENT, ENOTDIR
 * and the denials are mapped only at open, so the line check sends them to Other.
 */
#include "PortFailure.h"

#include <cerrno>

PortFault PortFaultOfOpen(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return PortFault::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return PortFault::Denied;
    // Both EBUSY and EWOULDBLOCK are read as a port that another program holds.
    case EBUSY:
    case EWOULDBLOCK:
        return PortFault::Busy;
    case ENXIO:
    case ENODEV:
    case EIO:
        return PortFault::NotPresent;
    case ENOTTY:
    case EINVAL:
    case EISDIR:
        return PortFault::NoModemLines;
    default:
        return PortFault::Other;
    }
}

PortFault PortFaultOfLineCheck(int error) {
    switch (error) {
    case ENOTTY:
    case EINVAL:
        return PortFault::NoModemLines;
    case ENXIO:
    case ENODEV:
    case EIO:
        // An 8250 port that the kernel names but never found answers EIO.
        return PortFault::NotPresent;
    default:
        return PortFault::Other;
    }
}

std::string ErrorName(int error) {
    struct Named {
        int error;
        const char* name;
    };
    static constexpr Named names[] = {
        {ENOENT, "ENOENT"},
        {EACCES, "EACCES"},
        {EPERM, "EPERM"},
        {EBUSY, "EBUSY"},
        {EWOULDBLOCK, "EWOULDBLOCK"},
        {ENXIO, "ENXIO"},
        {ENODEV, "ENODEV"},
        {EIO, "EIO"},
        {ENOTTY, "ENOTTY"},
        {EINVAL, "EINVAL"},
        {EISDIR, "EISDIR"},
        {ENOTDIR, "ENOTDIR"},
        {EROFS, "EROFS"},
        {EBADF, "EBADF"},
        {EINTR, "EINTR"},
        {ELOOP, "ELOOP"},
    };
    for (const Named& named : names) {
        if (named.error == error) {
            return named.name;
        }
    }
    // Numbers not in the table come out as plain text, for example "errno 9999".
    return "errno " + std::to_string(error);
}
