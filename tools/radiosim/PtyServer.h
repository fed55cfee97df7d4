#pragma once

#include "FaultInjector.h"
#include "Responder.h"

#include <ctime>
#include <string>
#include <vector>

namespace quarn::radiosim {

// Serves a responder (the virtual radio, or a trace being replayed) on a pseudo-terminal: cuts
// the received bytes into CR-ended lines, answers each line after a short turnaround, paces the
// reply at the line's baud rate, injects the configured faults and logs both directions. Owned
// by main.
//
// The server keeps a descriptor of the slave side open itself. While no client has the slave
// open, the master would otherwise report a hang-up (and reads would fail with EIO) and a poll
// on it would return at once; with the slave held, clients can come and go and the server
// sleeps in poll until bytes arrive.
class PtyServer {
public:
    struct Config {
        long baud = 9600; // 0: unpaced
        int turnaroundMs = 2;
        FaultConfig faults;
        std::string logPath;
        std::string linkPath;
        // Lines printed on the port one after another, each ended by CR, every
        // printIntervalMs, over and over, as the radio's TNC prints the packets it hears.
        std::vector<std::string> printLines;
        int printIntervalMs = 1000;
    };

    enum class End {
        Stopped, // the stop descriptor became readable (a signal arrived)
        HungUp,  // the hang-up fault took place
        Failed,  // the pty failed
    };

    PtyServer(Responder &responder, Config config);
    ~PtyServer();
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    // Creates the pty (and the link and the log). On failure returns false with a message.
    bool Open(std::string &error);
    const std::string &SlavePath() const { return slavePath_; }

    // Serves until stopFd is readable, parentFd (when not -1) reaches end of file, or a fault
    // ends the service.
    End Serve(int stopFd, int parentFd = -1);
    // Closes the master, which hangs up every client, and removes the link.
    void Close();

private:
    enum class LineResult { Continue, HangUp, Interrupted };

    LineResult HandleLine(const std::string &line, bool overlong);
    // Sends the bytes as they are (the reply's CR included), in the configured pieces.
    bool SendReply(const std::string &bytes);
    bool WritePaced(const std::string &piece, timespec &next);
    bool WriteAll(const char *data, std::size_t size);
    bool SleepUntil(const timespec &deadline);
    bool SleepFor(int milliseconds);
    bool StopRequested() const;
    // The printed lines: how long poll may sleep until the next is due (-1: none is), and the
    // printing of the one that is due.
    int PrintTimeoutMs() const;
    bool PrintDueLine();
    void Log(const char *prefix, const std::string &text);

    Responder &responder_;
    Config config_;
    FaultInjector faults_;
    int master_ = -1;
    int heldSlave_ = -1;
    int log_ = -1;
    int stopFd_ = -1;
    std::string slavePath_;
    bool linked_ = false;
    std::size_t nextPrint_ = 0;
    timespec printDue_{};
};

} // namespace quarn::radiosim
