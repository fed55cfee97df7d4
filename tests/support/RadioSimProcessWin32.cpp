// The virtual radio for a Windows test program running under wine: the simulator is a program of
// the host system, started by the broker that $QUARN_RADIOSIM_BROKER names (host:port). One
// connection per simulator; requests and answers are lines:
//   START<TAB>arg<TAB>arg...   ->  OK <COM port> <host pid>   or  ERROR <why>
//   WAIT <ms>                  ->  EXIT <code>                or  RUNNING
//   STOP <ms>                  ->  EXIT <code>
//   RELEASE                    ->  OK   (the simulator's stdin is closed)
// When the connection ends (the test process died), the broker stops the simulator as its
// --stop-on-stdin-eof would.
#include "RadioSimFiles.h"
#include "RadioSimProcess.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <cstdlib>
#include <stdexcept>

namespace quarn::test {

namespace {

using namespace radiosim_files;

// The value broker_ starts with in the header, so an object that never connected counts as closed.
constexpr std::uintptr_t kNoSocket = ~std::uintptr_t(0);

std::wstring Wide(const std::string &text) {
    // With length -1 the size includes the terminating null, which the resize drops: "abc" gives
    // 4, then 3. A failed conversion gives 0 and ends as an empty string.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

// The host's name for a file of this system: the broker starts the simulator there. Wine
// answers through an export of its kernel32.
std::string HostPath(const std::string &path) {
    using Convert = char *(CDECL *)(LPCWSTR);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto convert = kernel ? reinterpret_cast<Convert>(reinterpret_cast<void *>(
                                ::GetProcAddress(kernel, "wine_get_unix_file_name")))
                          : nullptr;
    // The export is missing on a real Windows, which makes this the check for wine.
    if (!convert) {
        throw std::runtime_error("the virtual radio runs only under wine");
    }
    char *host = convert(Wide(path).c_str());
    if (!host) {
        throw std::runtime_error("no host path for " + path);
    }
    // Copied before the free: the converted name is a block on the process heap that the caller
    // must release.
    std::string result = host;
    ::HeapFree(::GetProcessHeap(), 0, host);
    return result;
}

std::string Broker() {
    const char *address = std::getenv("QUARN_RADIOSIM_BROKER");
    if (address == nullptr || *address == '\0') {
        throw std::runtime_error("QUARN_RADIOSIM_BROKER names no broker for the virtual radio "
                                 "(scripts/windows-check starts one)");
    }
    return address;
}

SOCKET Connect(const std::string &address) {
    // Winsock is started once per process, at the first connection; a failure is remembered, and
    // later calls fail too.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) {
        throw std::runtime_error("no sockets (WSAStartup failed)");
    }
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos) {
        throw std::runtime_error("QUARN_RADIOSIM_BROKER is not host:port: " + address);
    }
    const std::string host = address.substr(0, colon), port = address.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        throw std::runtime_error("cannot resolve the broker " + address);
    }
    SOCKET s = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    // Only the first address found is tried. The list is freed after connect, which still reads
    // ai_addr.
    const bool connected = s != INVALID_SOCKET &&
                           ::connect(s, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0;
    ::freeaddrinfo(found);
    if (!connected) {
        if (s != INVALID_SOCKET) {
            ::closesocket(s);
        }
        throw std::runtime_error("cannot reach the broker at " + address);
    }
    return s;
}

} // namespace

// Gives a description, not a path to run; throws, through Broker, when no broker is named.
std::string RadioSimProcess::ExecutablePath() {
    return "radiosim (started by the broker at " + Broker() + ")";
}

// Sends one request and reads one answer line. The two are matched by order alone, so one Ask must
// finish before the next begins on the same object.
std::string RadioSimProcess::Ask(const std::string &request, Milliseconds timeout) {
    if (broker_ == kNoSocket) {
        throw std::runtime_error("the broker's connection is closed");
    }
    const auto s = static_cast<SOCKET>(broker_);
    const std::string line = request + "\n";
    // send may take only part of the line, so the rest goes out in further rounds.
    for (std::size_t sent = 0; sent < line.size();) {
        const int n = ::send(s, line.data() + sent, static_cast<int>(line.size() - sent), 0);
        if (n <= 0) {
            throw std::runtime_error("the broker's connection failed");
        }
        sent += static_cast<std::size_t>(n);
    }
    // The answer comes at once, or after the wait the request names.
    const auto deadline = Clock::now() + timeout + Milliseconds(10000);
    std::string answer;
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        // Taken anew for each byte, so the deadline bounds the whole answer. With 12345 ms left,
        // select gets 12 seconds and 345000 microseconds.
        const int left = RemainingMs(deadline);
        timeval wait{left / 1000, (left % 1000) * 1000};
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0) {
            throw std::runtime_error("the broker did not answer " + request);
        }
        char c = 0;
        // Reading single bytes stops exactly at the newline, so nothing of a later answer is taken
        // and lost.
        if (::recv(s, &c, 1, 0) != 1) {
            throw std::runtime_error("the broker ended the connection");
        }
        if (c == '\n') {
            return answer;
        }
        answer += c;
    }
}

RadioSimProcess::RadioSimProcess(std::vector<std::string> args, Milliseconds startTimeout) {
    // logPath_ and dumpPath_ keep the names valid in this process, which reads the files; only the
    // arguments get host names.
    logPath_ = FindOption(args, "--log").value_or(dir_.File("radiosim.log"));
    dumpPath_ = FindOption(args, "--dump").value_or(dir_.File("radiosim.dump"));
    // The simulator writes them under their host names.
    for (std::string &arg : args) {
        if (arg == logPath_ || arg == dumpPath_) {
            arg = HostPath(arg);
        }
    }
    if (!FindOption(args, "--log")) {
        args.insert(args.end(), {"--log", HostPath(logPath_)});
    }
    if (!FindOption(args, "--dump")) {
        args.insert(args.end(), {"--dump", HostPath(dumpPath_)});
    }
    args.push_back("--stop-on-stdin-eof");

    std::string request = "START";
    for (const std::string &arg : args) {
        // Tabs separate the arguments and a newline ends the request, so an argument holding one
        // would break the request apart.
        if (arg.find_first_of("\t\r\n") != std::string::npos) {
            throw std::runtime_error("a radiosim argument with a tab or line break: " + arg);
        }
        request += "\t" + arg;
    }
    broker_ = static_cast<std::uintptr_t>(Connect(Broker()));
    std::string answer;
    try {
        answer = Ask(request, startTimeout);
    } catch (...) {
        // No destructor runs after a throwing constructor. running_ is still false, so Stop asks
        // nothing and Abandon only closes the connection.
        Abandon();
        throw;
    }
    // "OK COM100 12345"
    const std::size_t space = answer.find(' ', 3);
    // In the example the second space is at index 9, so the port is the 6 characters from index 3
    // and the pid starts at index 10. An answer without that space is refused.
    if (answer.rfind("OK ", 0) != 0 || space == std::string::npos) {
        Abandon();
        throw std::runtime_error("the broker did not start radiosim: " + answer);
    }
    // Ports above COM9 can be opened only with this device prefix.
    ptyPath_ = "\\\\.\\" + answer.substr(3, space - 3);
    pid_ = static_cast<pid_t>(std::atoll(answer.c_str() + space + 1));
    running_ = true;
}

RadioSimProcess::~RadioSimProcess() {
    Abandon();
}

void RadioSimProcess::Abandon() {
    if (broker_ == kNoSocket) {
        return;
    }
    // Stop can throw when the connection has failed, and the destructor must not let that out; the
    // socket is closed either way.
    try {
        Stop(Milliseconds(2000));
    } catch (const std::exception &) {
        // Closing the connection stops it as well.
    }
    ::closesocket(static_cast<SOCKET>(broker_));
    broker_ = kNoSocket;
}

// The simulator is no child of this process, so there is nothing to collect; its exit code comes
// in the broker's EXIT answers.
void RadioSimProcess::Reap(bool) {}

std::optional<int> RadioSimProcess::WaitForExit(Milliseconds timeout) {
    if (!running_) {
        return exitCode_;
    }
    // Ask allows 10 seconds beyond the timeout, so a broker that waits the full time and then
    // answers RUNNING is still heard.
    const std::string answer = Ask("WAIT " + std::to_string(timeout.count()), timeout);
    if (answer.rfind("EXIT ", 0) != 0) {
        return std::nullopt;
    }
    running_ = false;
    // Skips the five characters of the prefix: "EXIT 143" gives 143.
    exitCode_ = std::atoi(answer.c_str() + 5);
    return exitCode_;
}

int RadioSimProcess::Stop(Milliseconds timeout) {
    if (!running_) {
        return exitCode_;
    }
    const std::string answer = Ask("STOP " + std::to_string(timeout.count()), timeout);
    if (answer.rfind("EXIT ", 0) == 0) {
        running_ = false;
        exitCode_ = std::atoi(answer.c_str() + 5);
    }
    return exitCode_;
}

void RadioSimProcess::ReleaseStdin() {
    if (running_) {
        // running_ stays true until WaitForExit or Stop learns the exit code.
        Ask("RELEASE", Milliseconds(0));
    }
}

bool RadioSimProcess::WaitForLog(const LogPredicate &done, Milliseconds timeout) const {
    // Woken by changes in the folder; now and then it looks anyway, in case a change of the
    // host's file reached no notification.
    const std::string folder = logPath_.substr(0, logPath_.find_last_of("/\\"));
    // Opened before the first look, so that a change in between still signals the handle. FALSE
    // leaves subfolders out. If opening fails, the loop sleeps instead.
    HANDLE change = ::FindFirstChangeNotificationW(
        Wide(folder).c_str(), FALSE, FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    const auto deadline = Clock::now() + timeout;
    bool met = done(LogLines());
    while (!met) {
        const int left = RemainingMs(deadline);
        if (left == 0) {
            break;
        }
        // With 120 ms left the waits are at most 50, 50 and 20 ms.
        const DWORD slice = static_cast<DWORD>(left < 50 ? left : 50);
        if (change != INVALID_HANDLE_VALUE) {
            // The notification is armed again before the log is reread, so a write during the
            // reading wakes the next wait.
            if (::WaitForSingleObject(change, slice) == WAIT_OBJECT_0) {
                ::FindNextChangeNotification(change);
            }
        } else {
            ::Sleep(slice);
        }
        // This look follows the last wait too, so a line that arrives in the final slice counts.
        met = done(LogLines());
    }
    if (change != INVALID_HANDLE_VALUE) {
        ::FindCloseChangeNotification(change);
    }
    return met;
}

} // namespace quarn::test
