#include "PtyServer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quarn::radiosim {

namespace {

// Bounds the memory one unfinished line can take; longer lines are answered with "?".
constexpr std::size_t kMaxLine = 1024;
constexpr char kEtx = 3;

// The monotonic clock does not jump when the system time is set, and SleepUntil measures its
// deadlines on the same clock.
timespec Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

// Carries whole seconds over so that tv_nsec stays below one second, as clock_nanosleep requires:
// 900000000 + 200000000 ns becomes one second more and 100000000 ns.
void AddNanoseconds(timespec &t, long long ns) {
    long long total = static_cast<long long>(t.tv_nsec) + ns;
    t.tv_sec += static_cast<time_t>(total / 1000000000LL);
    t.tv_nsec = static_cast<long>(total % 1000000000LL);
}

bool Before(const timespec &a, const timespec &b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Reads errno, so it belongs directly after the call that failed.
std::string SystemError(const char *what) {
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

// faults_ is built from config_, not from the parameter, which has been moved from by then. This
// relies on config_ being declared before faults_.
PtyServer::PtyServer(Responder &responder, Config config)
    : responder_(responder), config_(std::move(config)), faults_(config_.faults) {}

// Close leaves the log open, so the destructor closes it separately.
PtyServer::~PtyServer() {
    Close();
    if (log_ >= 0) {
        ::close(log_);
    }
}

bool PtyServer::Open(std::string &error) {
    // Descriptors go straight into members, so after a failure further down the destructor still
    // releases what was opened. O_NOCTTY keeps the pty from becoming the server's controlling
    // terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = SystemError("cannot create a pseudo-terminal");
        return false;
    }
    const char *name = ptsname(master_);
    if (name == nullptr) {
        error = SystemError("ptsname");
        return false;
    }
    slavePath_ = name;

    // Raw line: no echo, no CR/LF translation, no signals from control characters. A client
    // sets its own termios on the slave; this is what it finds before that.
    termios tio{};
    if (tcgetattr(master_, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(master_, TCSANOW, &tio);
    }
    heldSlave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (heldSlave_ < 0) {
        error = SystemError("cannot open the pty slave");
        return false;
    }
    int flags = fcntl(master_, F_GETFL);
    // WriteAll depends on this: a full pty buffer has to give EAGAIN, so that it can wait for room
    // and for the stop at the same time.
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);

    if (!config_.linkPath.empty()) {
        struct stat st {};
        // lstat examines the link itself, so a stale link whose target is gone is still found and
        // replaced. Something other than a link stays in place and makes symlink fail.
        if (lstat(config_.linkPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            ::unlink(config_.linkPath.c_str());
        }
        if (symlink(slavePath_.c_str(), config_.linkPath.c_str()) != 0) {
            error = SystemError(("cannot create the link " + config_.linkPath).c_str());
            return false;
        }
        // Set once the link exists, so that Close does not remove a path this server did not
        // create.
        linked_ = true;
    }
    if (!config_.logPath.empty()) {
        log_ = ::open(config_.logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC,
                      0644);
        if (log_ < 0) {
            error = SystemError(("cannot open the log " + config_.logPath).c_str());
            return false;
        }
    }
    return true;
}

void PtyServer::Close() {
    // Descriptors are reset to -1, so the destructor's call after an explicit Close does nothing
    // more.
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    if (heldSlave_ >= 0) {
        ::close(heldSlave_);
        heldSlave_ = -1;
    }
    if (linked_) {
        ::unlink(config_.linkPath.c_str());
        linked_ = false;
    }
}

PtyServer::End PtyServer::Serve(int stopFd, int parentFd) {
    stopFd_ = stopFd;
    printDue_ = Now();
    AddNanoseconds(printDue_, static_cast<long long>(config_.printIntervalMs) * 1000000LL);
    std::string line;
    bool overlong = false;
    char buffer[512];
    while (true) {
        pollfd fds[3] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}, {parentFd, POLLIN, 0}};
        const int ready = poll(fds, parentFd >= 0 ? 3 : 2, PrintTimeoutMs());
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return End::Failed;
        }
        if (ready == 0) {
            if (!PrintDueLine()) {
                return StopRequested() ? End::Stopped : End::Failed;
            }
            continue;
        }
        if (fds[1].revents != 0) {
            return End::Stopped;
        }
        if (parentFd >= 0 && fds[2].revents != 0) {
            ssize_t n = ::read(parentFd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                return End::Stopped; // the parent is gone
            }
            continue; // bytes from the parent mean nothing
        }
        if ((fds[0].revents & POLLIN) == 0) {
            // Only a hang-up or an error can be reported here; with the slave held open that
            // does not happen, and polling again would spin.
            return fds[0].revents != 0 ? End::Failed : End::Stopped;
        }
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return End::Failed;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            if (c == '\r') {
                LineResult result = HandleLine(line, overlong);
                line.clear();
                overlong = false;
                if (result == LineResult::HangUp) {
                    return End::HungUp;
                }
                if (result == LineResult::Interrupted) {
                    return End::Stopped;
                }
            } else if (c == '\n') {
                // Line feeds are not part of the radio's framing.
            } else if (c == kEtx) {
                // Ctrl+C from a terminal abandons the line being typed.
                Log("> ", "^C");
                line.clear();
                overlong = false;
            } else if (line.size() < kMaxLine) {
                line += c;
            } else {
                overlong = true;
            }
        }
    }
}

PtyServer::LineResult PtyServer::HandleLine(const std::string &line, bool overlong) {
    Log("> ", line);
    if (line.empty()) {
        return LineResult::Continue; // a bare CR is not a command
    }
    FaultInjector::Action action = faults_.OnCommand();
    if (action == FaultInjector::Action::HangUp) {
        return LineResult::HangUp;
    }
    if (action == FaultInjector::Action::StaySilent) {
        return LineResult::Continue;
    }
    std::string reply =
        overlong || faults_.RefusalDue(line) ? std::string("?\r") : responder_.Answer(line);
    if (reply.empty()) {
        return LineResult::Continue; // a replayed radio that said nothing
    }
    // The faults shape the reply's text; its final CR stays.
    const bool ended = !reply.empty() && reply.back() == '\r';
    std::string text = ended ? reply.substr(0, reply.size() - 1) : reply;
    if (action == FaultInjector::Action::AnswerGarbled) {
        text = FaultInjector::Garble(text, static_cast<unsigned>(faults_.CommandCount()));
    } else if (faults_.DamageDue(line)) {
        text = FaultInjector::DamageField(text);
    }
    if (!SleepFor(config_.turnaroundMs)) {
        return LineResult::Interrupted;
    }
    // Logged before sending, so a client that has read the reply finds it in the log; one log
    // line for each line of the reply.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\r', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        Log("< ", text.substr(start, end - start));
        start = end + 1;
    }
    if (!SendReply(ended ? text + "\r" : text)) {
        return LineResult::Interrupted;
    }
    if (faults_.ExtraLineDue()) {
        Log("< ", FaultInjector::kExtraLine);
        if (!SendReply(std::string(FaultInjector::kExtraLine) + "\r")) {
            return LineResult::Interrupted;
        }
    }
    return LineResult::Continue;
}

bool PtyServer::SendReply(const std::string &bytes) {
    std::vector<std::string> pieces = faults_.Split(bytes);
    // Shared by all pieces, so the byte pacing continues from one piece to the next.
    timespec next = Now();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && !SleepFor(faults_.GapMs())) {
            return false;
        }
        if (!WritePaced(pieces[i], next)) {
            return false;
        }
    }
    return true;
}

// Sends byte by byte against deadlines; at 9600 baud they lie 10000000000 / 9600 = 1041666 ns
// apart. On return, next is the earliest time for the following byte.
bool PtyServer::WritePaced(const std::string &piece, timespec &next) {
    if (config_.baud <= 0) {
        return WriteAll(piece.data(), piece.size());
    }
    // Each byte leaves at its own deadline: ten bits (start, eight data, stop) per byte.
    const long long byteNs = 10LL * 1000000000LL / config_.baud;
    timespec now = Now();
    // Without this, the bytes after a gap between pieces would go out in a burst to catch up with
    // deadlines already past.
    if (Before(next, now)) {
        next = now; // the line was idle; pacing starts afresh
    }
    for (char c : piece) {
        if (!SleepUntil(next) || !WriteAll(&c, 1)) {
            return false;
        }
        // Steps from the deadline, not from the current time, so a late wake-up does not slow down
        // the rest of the reply.
        AddNanoseconds(next, byteNs);
    }
    return true;
}

// Repeats after partial writes. When it returns false, part of the data may already have gone out.
bool PtyServer::WriteAll(const char *data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(master_, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            // The client is not reading; wait for room or for the stop.
            pollfd fds[2] = {{master_, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 && errno != EINTR) {
                return false;
            }
            // poll ignores a negative descriptor, so without a stop descriptor this stays 0.
            if (fds[1].revents != 0) {
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

bool PtyServer::SleepUntil(const timespec &deadline) {
    while (true) {
        // clock_nanosleep returns the error number instead of setting errno. The deadline is
        // absolute, so resuming after a signal does not lengthen the wait.
        int rc = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr);
        if (rc == 0) {
            return true;
        }
        if (rc != EINTR) {
            return true;
        }
        if (StopRequested()) {
            return false;
        }
    }
}

bool PtyServer::SleepFor(int milliseconds) {
    if (milliseconds <= 0) {
        // Even without a delay the stop is looked at, so unpaced replies can be interrupted
        // between pieces.
        return !StopRequested();
    }
    timespec deadline = Now();
    AddNanoseconds(deadline, static_cast<long long>(milliseconds) * 1000000LL);
    return SleepUntil(deadline);
}

int PtyServer::PrintTimeoutMs() const {
    if (config_.printLines.empty()) {
        return -1;
    }
    const timespec now = Now();
    if (!Before(now, printDue_)) {
        return 0;
    }
    const long long ns = (static_cast<long long>(printDue_.tv_sec) - now.tv_sec) * 1000000000LL +
                         (printDue_.tv_nsec - now.tv_nsec);
    return static_cast<int>((ns + 999999) / 1000000);
}

bool PtyServer::PrintDueLine() {
    if (config_.printLines.empty() || Before(Now(), printDue_)) {
        return true;
    }
    AddNanoseconds(printDue_, static_cast<long long>(config_.printIntervalMs) * 1000000LL);
    // Behind by more than one interval (a slow reader): start counting afresh from now.
    if (Before(printDue_, Now())) {
        printDue_ = Now();
        AddNanoseconds(printDue_, static_cast<long long>(config_.printIntervalMs) * 1000000LL);
    }
    const std::string &text = config_.printLines[nextPrint_];
    nextPrint_ = (nextPrint_ + 1) % config_.printLines.size();
    // The TNC does not wait for anyone: with no room on the line (nobody reads it), the line
    // is lost, as a packet heard while the terminal is away.
    pollfd out{master_, POLLOUT, 0};
    if (poll(&out, 1, 0) <= 0 || (out.revents & POLLOUT) == 0) {
        return true;
    }
    Log("< ", text);
    timespec next = Now();
    return WritePaced(text + "\r", next);
}

// Asks without waiting and without reading, so the descriptor stays readable for Serve's own poll.
bool PtyServer::StopRequested() const {
    if (stopFd_ < 0) {
        return false;
    }
    pollfd fd{stopFd_, POLLIN, 0};
    return poll(&fd, 1, 0) > 0;
}

void PtyServer::Log(const char *prefix, const std::string &text) {
    if (log_ < 0) {
        return;
    }
    // One write per line: a reader of the file never sees half a line.
    std::string entry = prefix + text + "\n";
    // A failed log write is ignored, so it does not disturb the service.
    [[maybe_unused]] ssize_t written = ::write(log_, entry.data(), entry.size());
}

} // namespace quarn::radiosim
