/*
 * Maps the errno of a failed open or lock to an OpenFailure; 0 gives None and any number not
 * listed gives Other.
 */
#include "OpenFailure.h"

#include <cerrno>

OpenFailure OpenFailureOf(int error) {
    switch (error) {
    case 0:
        return OpenFailure::None;
    case ENOENT:
        return OpenFailure::Missing;
    case EWOULDBLOCK:
        return OpenFailure::Busy;
    case ELOOP:
        return OpenFailure::Link;
    case ENOTDIR:
    case EISDIR:
    case ENXIO:
        return OpenFailure::WrongKind;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFailure::Denied;
    default:
        return OpenFailure::Other;
    }
}
