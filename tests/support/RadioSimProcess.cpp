/*
 * Runs the simulator as a child process on POSIX systems and reads what it leaves in its log and
 * dump files. The constructor spawns it with pipes on stdin and stdout and returns once the pty
 * path has arrived. After that stdout serves to notice the end: Stop signals the child,
 * WaitForExit waits for end of file on the pipe, and Reap collects the exit status, which clears
 * running_ and sets exitCode_. The functions after the #endif only read files and serve Windows
 * too.
 */
#include "RadioSimProcess.h"
#include "RadioSimFiles.h"

#include <stdexcept>

// Starting and stopping the simulator, and waiting on its log, are the system's own: here with
// POSIX calls; on Windows through the host's broker (RadioSimProcessWin32.cpp).
#ifndef _WIN32
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

namespace quarn::test {

using namespace radiosim_files;

#ifndef _WIN32
namespace {

// Folds a wait status into one number: exit(3) gives 3, death by SIGKILL (9) gives 137, and
// anything else -1.
int ExitCode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

std::string RadioSimProcess::ExecutablePath() {
    const char *fromEnvironment = std::getenv("QUARN_RADIOSIM");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return QUARN_RADIOSIM_FALLBACK;
}

RadioSimProcess::RadioSimProcess(std::vector<std::string> args, Milliseconds startTimeout) {
    logPath_ = FindOption(args, "--log").value_or(dir_.File("radiosim.log"));
    dumpPath_ = FindOption(args, "--dump").value_or(dir_.File("radiosim.dump"));
    if (!FindOption(args, "--log")) {
        args.insert(args.end(), {"--log", logPath_});
    }
    if (!FindOption(args, "--dump")) {
        args.insert(args.end(), {"--dump", dumpPath_});
    }
    // The child's stdin is a pipe that only this process writes to: if the test dies without
    // stopping the simulator, the pipe ends and the simulator stops too.
    args.push_back("--stop-on-stdin-eof");

    std::string executable = ExecutablePath();
    // argv points into executable and args, so neither may change until posix_spawn has returned.
    std::vector<char *> argv;
    argv.push_back(executable.data());
    for (std::string &arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int out[2];
    int in[2];
    // Close-on-exec keeps the four original ends out of the child, where only the dup2 copies stay
    // open. Otherwise it would hold the write end of its own stdin and never see that pipe end.
    if (pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    if (pipe2(in, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    // Reports failure by its return value, not through errno, and does not search PATH.
    int rc = posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv.data(), environ);
    // The child's ends are closed next: while this process held out[1], stdout_ would not reach
    // end of file when the child exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    stdout_ = out[0];
    stdin_ = in[1];
    if (rc != 0) {
        ::close(stdout_);
        ::close(stdin_);
        stdout_ = stdin_ = -1;
        throw std::runtime_error("cannot start " + executable + ": " + std::strerror(rc));
    }
    running_ = true;

    // The first line is "PTY <path>".
    std::string firstLine;
    auto deadline = Clock::now() + startTimeout;
    while (firstLine.find('\n') == std::string::npos) {
        pollfd fd{stdout_, POLLIN, 0};
        int ready = poll(&fd, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char chunk[256];
        ssize_t n = ready > 0 ? ::read(stdout_, chunk, sizeof chunk) : 0;
        if (n <= 0) {
            // A throwing constructor gets no destructor call, so the cleanup is done here. It
            // comes before the message because Stop sets the exitCode_ that goes into it.
            Abandon();
            throw std::runtime_error(ready == 0 ? "radiosim printed no pty path in time"
                                                : "radiosim ended before printing its pty "
                                                  "path, exit code " +
                                                      std::to_string(exitCode_));
        }
        firstLine.append(chunk, static_cast<std::size_t>(n));
    }
    firstLine.resize(firstLine.find('\n'));
    if (firstLine.rfind("PTY ", 0) != 0) {
        Abandon();
        throw std::runtime_error("unexpected first line from radiosim: " + firstLine);
    }
    ptyPath_ = firstLine.substr(4);
}

RadioSimProcess::~RadioSimProcess() {
    Abandon();
}

void RadioSimProcess::Abandon() {
    // The stop comes before the pipes are closed because WaitForExit watches stdout_.
    Stop(Milliseconds(2000));
    for (int *fd : {&stdout_, &stdin_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

void RadioSimProcess::Reap(bool block) {
    int status = 0;
    pid_t done;
    // An interrupted waitpid is tried again. With WNOHANG and a child still running it gives 0,
    // and the state stays as it is.
    do {
        done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == pid_) {
        running_ = false;
        exitCode_ = ExitCode(status);
    }
}

std::optional<int> RadioSimProcess::WaitForExit(Milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    // Waits on the pipe because waitpid takes no timeout. Reading also drains the output, so a
    // child that prints a lot does not block on a full pipe.
    while (running_) {
        pollfd fd{stdout_, POLLIN, 0};
        int ready = poll(&fd, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char chunk[256];
        ssize_t n = ::read(stdout_, chunk, sizeof chunk);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            // Its stdout closed: the process is ending; collect it.
            Reap(true);
        }
    }
    return exitCode_;
}

int RadioSimProcess::Stop(Milliseconds timeout) {
    // Once the child is reaped its pid may belong to another process, so no signal is sent.
    if (!running_) {
        return exitCode_;
    }
    kill(pid_, SIGTERM);
    if (!WaitForExit(timeout)) {
        kill(pid_, SIGKILL);
        Reap(true);
    }
    return exitCode_;
}

void RadioSimProcess::ReleaseStdin() {
    if (stdin_ >= 0) {
        ::close(stdin_);
        // Marks the end as closed, so that Abandon does not close a number that may since have
        // been reused.
        stdin_ = -1;
    }
}

bool RadioSimProcess::WaitForLog(const LogPredicate &done, Milliseconds timeout) const {
    int notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (notify < 0) {
        throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
    }
    // Watching starts before the first look, so no change between the two goes unseen.
    inotify_add_watch(notify, logPath_.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    auto deadline = Clock::now() + timeout;
    // done gets the whole log on each call, so it may see the same lines many times.
    bool met = done(LogLines());
    while (!met) {
        pollfd fd{notify, POLLIN, 0};
        int ready = poll(&fd, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready > 0) {
            char events[4096];
            // Empties the queue so that the next poll sleeps; IN_NONBLOCK makes the last read fail
            // instead of waiting.
            while (::read(notify, events, sizeof events) > 0) {
            }
        }
        met = done(LogLines());
        if (ready <= 0) {
            break; // timed out (or poll failed): the last look decides
        }
    }
    ::close(notify);
    return met;
}

#endif

std::vector<std::string> RadioSimProcess::RawLog() const {
    return CompleteLines(ReadWholeFile(logPath_));
}

std::vector<std::string> RadioSimProcess::LogLines() const {
    return WithPrefix(RawLog(), "> ");
}

std::vector<std::string> RadioSimProcess::ReplyLines() const {
    return WithPrefix(RawLog(), "< ");
}

bool RadioSimProcess::WaitForCommands(std::size_t count, Milliseconds timeout) const {
    // The count covers the whole log: with three commands already there, waiting for two returns
    // at once.
    return WaitForLog(
        [count](const std::vector<std::string> &lines) { return lines.size() >= count; }, timeout);
}

std::string RadioSimProcess::DumpedState() const {
    return ReadWholeFile(dumpPath_);
}

std::map<std::string, std::string> RadioSimProcess::DumpedValues() const {
    std::map<std::string, std::string> values;
    for (const std::string &line : CompleteLines(DumpedState())) {
        std::size_t equals = line.find('=');
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". A repeated key keeps
        // its last value, and a final line without a newline is dropped by CompleteLines.
        if (!line.empty() && line.front() != '#' && equals != std::string::npos) {
            values[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return values;
}

} // namespace quarn::test
