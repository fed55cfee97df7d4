#pragma once

#include "TempDir.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quarn::test {

// Runs the virtual radio (tools/radiosim) as a child process for one test: starts it with the
// given arguments plus a log and a dump file in a private temporary directory, waits for the
// pty path it prints, and stops it again (SIGTERM) when asked or when destroyed. The executable
// is $QUARN_RADIOSIM, else the one this build made. The simulator also ends when the test
// process dies without stopping it (--stop-on-stdin-eof on a pipe held here). Owned by the
// test.
//
// On Windows (under wine) the simulator is a program of the host system: a broker there
// (tests/support/radiosim-broker, named by $QUARN_RADIOSIM_BROKER as host:port) starts it,
// maps a free COM port onto its pty and stops it when asked or when the connection ends.
// PtyPath() is then that port's device, e.g. \\.\COM100, and Pid() the host's process id.
class RadioSimProcess {
public:
    using Milliseconds = std::chrono::milliseconds;
    // Sees the commands received so far, oldest first.
    using LogPredicate = std::function<bool(const std::vector<std::string> &commands)>;

    // args: radiosim options, e.g. {"--model", "E", "--fill", "20", "--unpaced"}. A "--log" or
    // "--dump" given here replaces the private one. Throws std::runtime_error when the
    // simulator cannot be started or prints no pty path before the timeout.
    explicit RadioSimProcess(std::vector<std::string> args = {},
                             Milliseconds startTimeout = Milliseconds(10000));
    ~RadioSimProcess();
    RadioSimProcess(const RadioSimProcess &) = delete;
    RadioSimProcess &operator=(const RadioSimProcess &) = delete;

    // The pty slave to open, e.g. /dev/pts/3 (on Windows the COM port mapped onto it).
    const std::string &PtyPath() const { return ptyPath_; }
    pid_t Pid() const { return pid_; }
    bool Running() const { return running_; }

    // Command lines the simulator received, without the log's "> " prefix.
    std::vector<std::string> LogLines() const;
    // Reply lines it sent, without the "< " prefix.
    std::vector<std::string> ReplyLines() const;
    // The whole log, prefixes included.
    std::vector<std::string> RawLog() const;
    // Waits until done(LogLines()) holds; false when the timeout passes first. Sleeps on file
    // change notifications, not on a timer.
    bool WaitForLog(const LogPredicate &done, Milliseconds timeout) const;
    // Waits until at least count command lines have been received.
    bool WaitForCommands(std::size_t count, Milliseconds timeout) const;

    // SIGTERM and wait (SIGKILL when it has not ended within the timeout). Returns the exit
    // code, or 128 + signal when it was killed. Calling it again returns the same code.
    int Stop(Milliseconds timeout = Milliseconds(5000));
    // Waits for the simulator to end by itself (after --hangup-after); the exit code, or
    // nullopt when it is still running at the timeout.
    std::optional<int> WaitForExit(Milliseconds timeout);

    // Closes the simulator's stdin pipe, as the death of the test process would; the simulator
    // then stops by itself (dumping its state).
    void ReleaseStdin();

    const std::string &LogPath() const { return logPath_; }
    const std::string &DumpPath() const { return dumpPath_; }
    // The dump written when the simulator ended ("" when there is none yet).
    std::string DumpedState() const;
    // The dump's key=value lines as a map (comments left out).
    std::map<std::string, std::string> DumpedValues() const;

    // The executable that is started.
    static std::string ExecutablePath();

private:
    void Reap(bool block);
    // Stops the simulator and closes the pipes (destructor, failed start).
    void Abandon();

    TempDir dir_;
    std::string logPath_;
    std::string dumpPath_;
    std::string ptyPath_;
    pid_t pid_ = -1;
#ifdef _WIN32
    // The connection to the broker, held for as long as this object lives.
    std::uintptr_t broker_ = ~std::uintptr_t(0);
    // Sends one request line and gives the broker's answer line.
    std::string Ask(const std::string &request, Milliseconds timeout);
#else
    int stdout_ = -1; // read end of the child's stdout: end of file means it has exited
    int stdin_ = -1;  // write end of the child's stdin, held for as long as this object lives
#endif
    bool running_ = false;
    int exitCode_ = -1;
};

} // namespace quarn::test
