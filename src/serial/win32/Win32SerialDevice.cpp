/*
 * Drives a Windows serial port with overlapped I/O, so that a read can wait for data, a deadline
 * and a wake-up at once while another thread writes. read() loops over the driver's queue:
 * readPiece() fetches queued bytes, and when there are none the loop either sleeps until the
 * packet's end byte is reported or waits for a single byte, asking ReadRules when to stop. Reading
 * and writing have one event each, which allows one reader and one writer at a time. dcbMutex_
 * guards the DCB updates that setSettings() and the reader both make.
 */
#include "Win32SerialDevice.h"

#include "ReadRules.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <mutex>

namespace quarn {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from now until a time point, rounded up so that a wait never ends too early;
// never INFINITE.
DWORD MillisecondsUntil(Clock::time_point until, Clock::time_point now) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<DWORD>(std::clamp<long long>(left, 0, INFINITE - 1));
}

std::wstring Widen(const std::string &text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) {
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                              length);
    }
    return wide;
}

HANDLE Handle(void *handle) {
    return static_cast<HANDLE>(handle);
}

// Checks the fields that setSettings() narrows to a byte or casts into a DCB bit field, where an
// out-of-range value would turn into another one. The speed is left for the driver to judge.
bool ValidFrame(const LineSettings &settings) {
    return settings.dataBits >= 5 && settings.dataBits <= 8 && settings.parity <= TParity::space &&
           settings.stopBits <= TStopBits::s2 && settings.dtrControl <= TDtrControl::dtrHandshake &&
           settings.rtsControl <= TRtsControl::rtsToggle;
}

// Wine's serial ports take an event character but never report EV_RXFLAG.
bool DeliversEventCharacter() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version and Windows' own does not, so finding it means that
    // the reader must not sleep on EV_RXFLAG.
    return ntdll == nullptr || ::GetProcAddress(ntdll, "wine_get_version") == nullptr;
}

} // namespace

Win32SerialDevice::~Win32SerialDevice() {
    close();
}

// COM3 becomes \\.\COM3, since without the prefix only COM1 to COM9 open by name. "COM" without
// digits, CNCA0 and a path that already has the prefix stay as they are.
std::string Win32SerialDevice::DeviceName(const std::string &path) {
    const bool bareCom = path.size() > 3 && (path[0] == 'C' || path[0] == 'c') &&
                         (path[1] == 'O' || path[1] == 'o') && (path[2] == 'M' || path[2] == 'm') &&
                         std::all_of(path.begin() + 3, path.end(),
                                     [](unsigned char c) { return std::isdigit(c) != 0; });
    return bareCom ? "\\\\.\\" + path : path;
}

int Win32SerialDevice::open(const std::string &path) {
    close();
    const std::wstring name = Widen(DeviceName(path));
    // Share mode 0 keeps the port to this handle. The overlapped flag is needed because on a
    // synchronous handle a write would wait behind a pending read.
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return static_cast<int>(::GetLastError());
    }
    // Manual-reset, because the wait in readPiece() would use up an auto-reset event and could
    // leave GetOverlappedResult() waiting for it.
    HANDLE readEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE writeEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (readEvent == nullptr || writeEvent == nullptr) {
        // Taken before CloseHandle() can change it. It must not be returned as 0, which would tell
        // the caller that the port is open.
        const DWORD error = ::GetLastError();
        for (HANDLE each : {readEvent, writeEvent, handle}) {
            if (each != nullptr) {
                ::CloseHandle(each);
            }
        }
        return static_cast<int>(error != 0 ? error : ERROR_NOT_ENOUGH_MEMORY);
    }

    // Refused by things that are not serial ports; the settings calls report those.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    TDtrControl dtr = TDtrControl::dtrEnable;
    TRtsControl rts = TRtsControl::rtsEnable;
    if (::GetCommState(handle, &dcb)) {
        // The driver is to pass bytes through untouched: the flags below, when set, let it act on
        // XON and XOFF, replace bad characters or drop null bytes.
        dcb.fBinary = TRUE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fAbortOnError = FALSE;
        dcb.fDsrSensitivity = FALSE;
        ::SetCommState(handle, &dcb);
        dtr = static_cast<TDtrControl>(std::min<unsigned>(dcb.fDtrControl, 2));
        rts = static_cast<TRtsControl>(std::min<unsigned>(dcb.fRtsControl, 3));
    }
    // All zero: a ReadFile ends once every byte it asked for has come; read() times itself.
    COMMTIMEOUTS timeouts{};
    ::SetCommTimeouts(handle, &timeouts);

    // Members are set only once nothing can fail any more, so an error return leaves the device
    // closed.
    handle_ = handle;
    readEvent_ = readEvent;
    writeEvent_ = writeEvent;
    dtrControl_ = dtr;
    rtsControl_ = rts;
    toggleByWrite_ = false;
    interval_ = 0;
    multiplier_ = 0;
    constant_ = 0;
    packetEnd_ = -1;
    baud_ = dcb.BaudRate;
    // Decided afresh at each open, since useEventCharacter() switches it off for a port that
    // refuses.
    eventCharacters_ = DeliversEventCharacter();
    eventCharacter_ = -1;
    return 0;
}

// Clears each handle it closes, so a second call does nothing and isOpen() turns false. It takes
// no lock: no read or write may still be running on the handles.
void Win32SerialDevice::close() {
    for (void **each : {&handle_, &readEvent_, &writeEvent_}) {
        if (*each != nullptr) {
            ::CloseHandle(Handle(*each));
            *each = nullptr;
        }
    }
}

bool Win32SerialDevice::isOpen() const {
    return handle_ != nullptr;
}

int Win32SerialDevice::getSettings(LineSettings &settings) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(Handle(handle_), &dcb)) {
        return static_cast<int>(::GetLastError());
    }
    settings.baud = dcb.BaudRate;
    settings.dataBits = dcb.ByteSize;
    settings.parity = static_cast<TParity>(std::min<unsigned>(dcb.Parity, 4));
    settings.stopBits = static_cast<TStopBits>(std::min<unsigned>(dcb.StopBits, 2));
    // Taken from the members, not from the DCB: when a port refuses the modes, its DCB keeps the
    // old ones while setSettings() remembers those asked for.
    settings.dtrControl = dtrControl_;
    settings.rtsControl = rtsControl_;
    return 0;
}

int Win32SerialDevice::setSettings(const LineSettings &settings) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    if (!ValidFrame(settings)) {
        return ERROR_INVALID_PARAMETER;
    }
    // The reader may set its event character meanwhile; the frame goes in beside it.
    std::lock_guard lock(dcbMutex_);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(Handle(handle_), &dcb)) {
        return static_cast<int>(::GetLastError());
    }
    const DWORD dtrBefore = dcb.fDtrControl;
    const DWORD rtsBefore = dcb.fRtsControl;
    dcb.BaudRate = settings.baud;
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    dcb.Parity = static_cast<BYTE>(settings.parity);
    dcb.fParity = settings.parity != TParity::none;
    dcb.StopBits = static_cast<BYTE>(settings.stopBits);
    dcb.fDtrControl = static_cast<DWORD>(settings.dtrControl);
    dcb.fRtsControl = static_cast<DWORD>(settings.rtsControl);
    bool modesTaken = true;
    if (!::SetCommState(Handle(handle_), &dcb)) {
        const DWORD error = ::GetLastError();
        // A port without the asked-for line modes still takes the frame with the modes it had.
        const bool modesChanged = dcb.fDtrControl != dtrBefore || dcb.fRtsControl != rtsBefore;
        dcb.fDtrControl = dtrBefore;
        dcb.fRtsControl = rtsBefore;
        // Without a mode change a second try would be the same call again. The error reported is
        // that of the first try, which concerns what was asked for.
        if (!modesChanged || !::SetCommState(Handle(handle_), &dcb)) {
            return static_cast<int>(error);
        }
        modesTaken = false;
    }
    dtrControl_ = settings.dtrControl;
    rtsControl_ = settings.rtsControl;
    baud_ = settings.baud;
    // The port did not take toggle mode, so write() raises and drops RTS around the data itself.
    toggleByWrite_ = !modesTaken && settings.rtsControl == TRtsControl::rtsToggle;
    if (!modesTaken) {
        // Drive the lines by hand where the modes say how; a port without modem lines refuses.
        if (settings.dtrControl != TDtrControl::dtrHandshake) {
            escape(settings.dtrControl == TDtrControl::dtrEnable ? SETDTR : CLRDTR);
        }
        if (settings.rtsControl != TRtsControl::rtsHandshake) {
            escape(settings.rtsControl == TRtsControl::rtsEnable ? SETRTS : CLRRTS);
        }
    }
    return 0;
}

int Win32SerialDevice::getTimeouts(ReadTimeouts &timeouts) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    timeouts.intervalMs = interval_;
    timeouts.totalMultiplierMs = multiplier_;
    timeouts.totalConstantMs = constant_;
    return 0;
}

// The times stay in this class and do not reach the driver, whose COMMTIMEOUTS remain zero. read()
// picks them up when it starts, so a change counts from the next read.
int Win32SerialDevice::setTimeouts(const ReadTimeouts &timeouts) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    interval_ = timeouts.intervalMs;
    multiplier_ = timeouts.totalMultiplierMs;
    constant_ = timeouts.totalConstantMs;
    return 0;
}

int Win32SerialDevice::setQueueSizes(std::uint32_t receive, std::uint32_t transmit) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    return ::SetupComm(Handle(handle_), receive, transmit) ? 0 : static_cast<int>(::GetLastError());
}

// Values outside 0 to 255, such as 256, become -1, which useEventCharacter() takes as no end byte.
void Win32SerialDevice::setPacketEnd(int byte) {
    packetEnd_ = byte >= 0 && byte <= 255 ? byte : -1;
}

std::uint32_t Win32SerialDevice::queuedBytes() {
    DWORD errors = 0;
    COMSTAT status{};
    // A failing port looks empty here; the wait or read that follows is left to meet the error.
    if (!::ClearCommError(Handle(handle_), &errors, &status)) {
        return 0;
    }
    return status.cbInQue;
}

// Runs a single overlapped read to its end, be it by data, deadline or wake-up. The OVERLAPPED
// lives on this stack and the driver writes to it and to the caller's buffer, so no path may
// return while the read is pending.
Win32SerialDevice::Piece Win32SerialDevice::readPiece(char *into, std::uint32_t want, void *wake,
                                                      std::optional<Clock::time_point> until) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = Handle(readEvent_);
    DWORD count = 0;
    // A read that completes at once signals the event too, so both outcomes go through the same
    // wait and GetOverlappedResult().
    if (!::ReadFile(Handle(handle_), into, want, nullptr, &overlapped)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_IO_PENDING) {
            return {0, error, false};
        }
    }
    // The read comes first because the lowest signalled index is returned: data that has arrived
    // wins over a wake-up, which stays signalled for the next round.
    const HANDLE handles[2] = {Handle(readEvent_), Handle(wake)};
    DWORD timeout = INFINITE;
    if (until) {
        timeout = MillisecondsUntil(*until, Clock::now());
    }
    const DWORD ready = ::WaitForMultipleObjects(wake != nullptr ? 2 : 1, handles, FALSE, timeout);
    const DWORD waitError = ready == WAIT_FAILED ? ::GetLastError() : 0;
    const bool cancelled = ready != WAIT_OBJECT_0;
    if (cancelled) {
        ::CancelIoEx(Handle(handle_), &overlapped);
    }
    // Waits until the cancelled read has ended, and hands over the bytes that did come.
    DWORD error = 0;
    if (!::GetOverlappedResult(Handle(handle_), &overlapped, &count, TRUE)) {
        error = ::GetLastError();
        // The abort is expected after our own cancel, and a timeout just means that nothing came;
        // an abort without that cancel is still an error.
        if ((error == ERROR_OPERATION_ABORTED && cancelled) || error == ERROR_TIMEOUT) {
            error = 0;
        }
    }
    if (error == 0 && waitError != 0) {
        error = waitError;
    }
    return {count, error, ready == WAIT_OBJECT_0 + 1};
}

// False tells read() to do without line waiting, either because no end byte is set or because the
// port cannot report it.
bool Win32SerialDevice::useEventCharacter(int end) {
    if (end < 0 || !eventCharacters_) {
        return false;
    }
    if (end == eventCharacter_) {
        return true;
    }
    std::lock_guard lock(dcbMutex_);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(Handle(handle_), &dcb)) {
        return false;
    }
    dcb.EvtChar = static_cast<char>(end);
    // A refusal lasts until the next open(), so later reads do not try again.
    if (!::SetCommState(Handle(handle_), &dcb) || !::SetCommMask(Handle(handle_), EV_RXFLAG)) {
        eventCharacters_ = false;
        return false;
    }
    eventCharacter_ = end;
    return true;
}

// Sleeps until the end byte is reported, the wake-up comes or the deadline passes. It takes no
// data: count is 0, and read() looks at the queue again afterwards.
Win32SerialDevice::Piece Win32SerialDevice::waitEventCharacter(void *wake,
                                                               Clock::time_point until) {
    OVERLAPPED overlapped{};
    overlapped.hEvent = Handle(readEvent_);
    ::ResetEvent(overlapped.hEvent);
    DWORD events = 0;
    if (::WaitCommEvent(Handle(handle_), &events, &overlapped)) {
        return {};
    }
    if (const DWORD error = ::GetLastError(); error != ERROR_IO_PENDING) {
        return {0, error, false};
    }
    const HANDLE handles[2] = {Handle(readEvent_), Handle(wake)};
    const DWORD ready = ::WaitForMultipleObjects(wake != nullptr ? 2 : 1, handles, FALSE,
                                                 MillisecondsUntil(until, Clock::now()));
    const DWORD waitError = ready == WAIT_FAILED ? ::GetLastError() : 0;
    // The driver must be done with overlapped before it goes out of scope, so a pending wait is
    // cancelled here and then collected.
    if (ready != WAIT_OBJECT_0) {
        ::CancelIoEx(Handle(handle_), &overlapped);
    }
    DWORD count = 0;
    ::GetOverlappedResult(Handle(handle_), &overlapped, &count, TRUE);
    return {0, waitError, ready == WAIT_OBJECT_0 + 1};
}

ReadResult Win32SerialDevice::waitOnly(std::size_t size, void *wake) {
    // Nothing to read: wait for the total time or the wake-up, so that a reader asking for
    // zero bytes does not spin.
    const std::uint64_t total = std::uint64_t{multiplier_} * size + constant_;
    // With both zero the wait has no time limit. A multiplier of 5 with a constant of 0 is timed,
    // and as its total for size 0 is 0, it returns at once.
    const bool timed = multiplier_ != 0 || constant_ != 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(total);
    for (;;) {
        DWORD timeout = INFINITE;
        if (timed) {
            const auto now = Clock::now();
            if (now >= deadline) {
                return {};
            }
            timeout = MillisecondsUntil(deadline, now);
        }
        if (wake == nullptr) {
            ::Sleep(timeout);
            continue;
        }
        const DWORD ready = ::WaitForSingleObject(Handle(wake), timeout);
        if (ready == WAIT_FAILED) {
            return {0, static_cast<int>(::GetLastError())};
        }
        if (ready == WAIT_OBJECT_0) {
            return {};
        }
    }
}

ReadResult Win32SerialDevice::read(char *buffer, std::size_t size, const WakeEvent &wake) {
    if (handle_ == nullptr) {
        return {0, ERROR_INVALID_HANDLE};
    }
    void *wakeHandle = wake.valid() ? wake.native() : nullptr;
    if (size == 0) {
        return waitOnly(size, wakeHandle);
    }
    ReadRules rules(interval_, multiplier_, constant_, size);
    const bool lineWait = useEventCharacter(packetEnd_);
    // While the end byte is awaited, when the bytes queued without it are looked at.
    const std::uint32_t baud = std::max<std::uint32_t>(baud_, 1);
    // Ten bits a character and 1000000 microseconds a second: at 9600 baud each of the
    // kLineWaitCharacters counts for about 1042 microseconds.
    const auto lineBound =
        std::chrono::microseconds(std::uint64_t{10000000} * kLineWaitCharacters / baud);
    Clock::time_point lookAt = Clock::now() + lineBound;
    std::size_t got = 0;

    while (got < size) {
        // No value means no time limit; readPiece() then waits without a timeout.
        const std::optional<Clock::time_point> until = rules.Until();
        const auto now = Clock::now();
        if (until && now >= *until) {
            break;
        }
        const std::uint32_t queued = queuedBytes();
        if (lineWait && queued == 0 && now < lookAt) {
            // Nothing queued: sleep until the end byte comes, the time rules end the read or
            // the queue is looked at.
            const Piece event =
                waitEventCharacter(wakeHandle, until ? std::min(*until, lookAt) : lookAt);
            if (event.error != 0) {
                if (got > 0) {
                    break;
                }
                return {0, static_cast<int>(event.error)};
            }
            if (event.woken) {
                break;
            }
            continue;
        }
        if (lineWait && queued == 0) {
            lookAt = now + lineBound; // looked: nothing came
            continue;
        }
        // What the driver holds comes at once; while it holds nothing, one byte is the wait.
        const std::size_t room = std::min<std::size_t>(size - got, 1u << 30);
        // With 40 bytes queued and room for 16 this asks for 16. With none queued it asks for 1,
        // so that the read completes at the first byte to arrive; a larger request would wait
        // until it was filled.
        const std::uint32_t want =
            static_cast<std::uint32_t>(std::clamp<std::size_t>(queued, 1, room));
        const Piece piece = readPiece(buffer + got, want, wakeHandle, until);
        // Counted before the error is looked at, since a failed read may still have delivered
        // bytes.
        if (piece.count > 0) {
            const char *fresh = buffer + got;
            got += piece.count;
            if (rules.Took(fresh, piece.count, packetEnd_)) {
                break;
            }
        }
        if (piece.error != 0) {
            // Hand over what came before the failure; the next read meets it again.
            if (got > 0) {
                break;
            }
            return {0, static_cast<int>(piece.error)};
        }
        if (piece.woken) {
            break;
        }
    }
    return {got, 0};
}

int Win32SerialDevice::write(const char *data, std::size_t size) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    const bool toggle = toggleByWrite_ && escape(SETRTS) == 0;
    int error = 0;
    std::size_t sent = 0;
    while (sent < size) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = Handle(writeEvent_);
        // A DWORD is narrower than a 64-bit size_t, so very large buffers go out in chunks of at
        // most 1 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - sent, 1u << 30));
        if (!::WriteFile(Handle(handle_), data + sent, chunk, nullptr, &overlapped) &&
            ::GetLastError() != ERROR_IO_PENDING) {
            error = static_cast<int>(::GetLastError());
            break;
        }
        DWORD count = 0;
        if (!::GetOverlappedResult(Handle(handle_), &overlapped, &count, TRUE)) {
            error = static_cast<int>(::GetLastError());
            break;
        }
        if (count == 0) {
            error = ERROR_WRITE_FAULT; // the driver took nothing and would take nothing again
            break;
        }
        sent += count;
    }
    // Runs after a failed write as well. The flush waits for the queued bytes to leave, because
    // dropping RTS earlier would cut off the end of the data.
    if (toggle) {
        ::FlushFileBuffers(Handle(handle_));
        escape(CLRRTS);
    }
    return error;
}

int Win32SerialDevice::purge() {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    // Clears the queues without aborting the reader's pending read, as tcflush() does.
    return ::PurgeComm(Handle(handle_), PURGE_RXCLEAR | PURGE_TXCLEAR)
               ? 0
               : static_cast<int>(::GetLastError());
}

int Win32SerialDevice::modemStatus(ModemStatus &status) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    DWORD bits = 0;
    if (!::GetCommModemStatus(Handle(handle_), &bits)) {
        return static_cast<int>(::GetLastError());
    }
    status.cts = (bits & MS_CTS_ON) != 0;
    status.dsr = (bits & MS_DSR_ON) != 0;
    status.ring = (bits & MS_RING_ON) != 0;
    status.rlsd = (bits & MS_RLSD_ON) != 0;
    return 0;
}

// Moves the line alone; dtrControl_, and so getSettings(), goes on showing the configured mode.
int Win32SerialDevice::setDtr(bool on) {
    return escape(on ? SETDTR : CLRDTR);
}

int Win32SerialDevice::setRts(bool on) {
    return escape(on ? SETRTS : CLRRTS);
}

// Line changes made outside the DCB come through here, which keeps the check for a closed port in
// one place.
int Win32SerialDevice::escape(unsigned function) {
    if (handle_ == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    return ::EscapeCommFunction(Handle(handle_), function) ? 0 : static_cast<int>(::GetLastError());
}

} // namespace quarn
