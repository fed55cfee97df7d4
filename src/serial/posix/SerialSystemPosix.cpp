/*
 * Ties the serial interface to POSIX: errno values become the error kinds that callers decide by,
 * or the system's own text, and the device handed out is a PosixSerialDevice.
 */
#include "SerialSystem.h"

#include "PosixSerialDevice.h"

#include <cerrno>
#include <system_error>

namespace quarn {

SerialErrorKind ClassifySerialError(int nativeError) {
    switch (nativeError) {
    case 0:
        return SerialErrorKind::none;
    case ENOENT:
        return SerialErrorKind::notFound;
    case EACCES:
    case EPERM:
        return SerialErrorKind::denied;
    case EBUSY:
#if EWOULDBLOCK != EAGAIN
    // Where both names have one value, a second label would be a duplicate case and would not
    // compile.
    case EWOULDBLOCK:
#endif
    case EAGAIN: // flock() of a device somebody else holds
        return SerialErrorKind::busy;
    case ENOTTY:
    case EISDIR:
    case EINVAL:
        return SerialErrorKind::notSerialDevice;
    case EIO:
    case ENXIO:
    case ENODEV:
        return SerialErrorKind::gone;
    default:
        return SerialErrorKind::other;
    }
}

std::string SystemErrorText(int nativeError) {
    return std::system_category().message(nativeError);
}

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
    return std::make_unique<PosixSerialDevice>();
}

// No error number stands for an empty, timed-out read here.
bool ReadTimedOutWithoutData(int) {
    return false;
}

} // namespace quarn
