#include "SerialSystem.h"

#include "Win32SerialDevice.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace quarn {

namespace {

// winerror.h of some toolchains lacks them.
constexpr int kNoSuchDevice = 433;   // ERROR_NO_SUCH_DEVICE
constexpr int kDeviceRemoved = 1617; // ERROR_DEVICE_REMOVED

} // namespace

SerialErrorKind ClassifySerialError(int nativeError) {
    switch (nativeError) {
    case 0:
        return SerialErrorKind::none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case kNoSuchDevice:
    case ERROR_DEVICE_NOT_CONNECTED:
        return SerialErrorKind::notFound;
    // A port that another program holds refuses with ERROR_ACCESS_DENIED: ports have no
    // per-user rights that could refuse it otherwise.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
        return SerialErrorKind::busy;
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_ACCESS_DISABLED_BY_POLICY:
        return SerialErrorKind::denied;
    // What the comm calls give for a file or device that is not a serial port (wine gives
    // ERROR_INVALID_HANDLE for a file).
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_HANDLE:
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_PARAMETER:
        return SerialErrorKind::notSerialDevice;
    // What the reads and writes of a USB adapter's port give once it is unplugged.
    case ERROR_GEN_FAILURE:
    case ERROR_BAD_COMMAND:
    case kDeviceRemoved:
        return SerialErrorKind::gone;
    default:
        return SerialErrorKind::other;
    }
}

std::string SystemErrorText(int nativeError) {
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(nativeError), 0, reinterpret_cast<wchar_t *>(&text), 0,
        nullptr);
    std::string result;
    if (length > 0 && text != nullptr) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                                0, nullptr, nullptr);
        if (bytes > 0) {
            result.resize(static_cast<std::size_t>(bytes));
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), result.data(), bytes,
                                  nullptr, nullptr);
        }
    }
    if (text != nullptr) {
        ::LocalFree(text);
    }
    // The system's texts end with a full stop and CR LF; the callers put them inside their own
    // sentences, as they do with strerror()'s.
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n' ||
                               result.back() == ' ' || result.back() == '.')) {
        result.pop_back();
    }
    if (result.empty()) {
        result = "system error " + std::to_string(nativeError);
    }
    return result;
}

std::unique_ptr<SerialDevice> MakeSystemSerialDevice() {
    return std::make_unique<Win32SerialDevice>();
}

bool ReadTimedOutWithoutData(int nativeError) {
    return nativeError == ERROR_TIMEOUT;
}

} // namespace quarn
