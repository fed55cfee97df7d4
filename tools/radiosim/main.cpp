// The virtual TH-D7: serves the radio's command set on a pseudo-terminal for tests, demos and
// benchmarks. See --help for the options.

#include "ChannelFill.h"
#include "SettingsFill.h"
#include "CommandHandler.h"
#include "PtyServer.h"
#include "RadioState.h"
#include "SimOptions.h"
#include "TraceReplay.h"
#include "Version.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace quarn::radiosim;

namespace {

int gStopPipe[2] = {-1, -1};

// Wakes the server's poll (and any pacing sleep, which checks the pipe on EINTR).
void OnStopSignal(int) {
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t n = write(gStopPipe[1], &byte, 1);
    errno = saved;
}

bool InstallSignals() {
    if (pipe2(gStopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: sleeps return EINTR and look at the pipe
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (sigaction(signal, &action, nullptr) != 0) {
            return false;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ReadFile(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// Reads a file into what takes its text (a state dump, a trace), saying why on standard error
// when it cannot.
template <typename Target> bool LoadFile(const std::string &path, Target &target) {
    std::string text;
    std::string error;
    if (!ReadFile(path, text)) {
        std::cerr << "radiosim: cannot read " << path << "\n";
        return false;
    }
    if (!target.Load(text, error)) {
        std::cerr << "radiosim: " << path << ", " << error << "\n";
        return false;
    }
    return true;
}

// Written beside the target and renamed over it, so a reader never sees half a dump.
bool WriteDump(const std::string &path, const std::string &text) {
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            return false;
        }
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// The lines of a file to print on the port: its lines without their line ends, blank ones
// left out.
bool ReadPrintLines(const std::string &path, std::vector<std::string> &lines) {
    std::string text;
    if (!ReadFile(path, text)) {
        std::cerr << "radiosim: cannot read " << path << "\n";
        return false;
    }
    std::string line;
    for (char c : text + "\n") {
        if (c == '\n' || c == '\r') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (lines.empty()) {
        std::cerr << "radiosim: " << path << " has no lines to print\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "radiosim: " << parsed.error << "\n\n" << UsageText();
        return 2;
    }
    const SimOptions &options = parsed.options;
    if (options.help) {
        std::cout << UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "radiosim " << quarn::VersionText() << "\n";
        return 0;
    }

    RadioState state(options.model);
    if (!options.statePath.empty() && !LoadFile(options.statePath, state))
        return 2;
    FillChannels(state, options.fill);
    if (options.fill > 0) {
        FillLists(state);
        FillSettings(state);
    }

    if (!InstallSignals()) {
        std::cerr << "radiosim: cannot install signal handlers: " << std::strerror(errno) << "\n";
        return 1;
    }
    CommandHandler handler(state, {options.needTc});
    TraceReplay replay;
    if (!options.replayPath.empty()) {
        if (!LoadFile(options.replayPath, replay))
            return 2;
        std::cerr << "radiosim: replaying " << replay.LineCount() << " command lines ("
                  << replay.CommandCount() << " different) from " << options.replayPath << "\n";
    }
    Responder &responder = options.replayPath.empty() ? static_cast<Responder &>(handler) : replay;
    PtyServer::Config config;
    config.baud = options.baud;
    config.turnaroundMs = options.turnaroundMs;
    config.faults = options.faults;
    config.logPath = options.logPath;
    config.linkPath = options.linkPath;
    if (!options.printLinesPath.empty()) {
        if (!ReadPrintLines(options.printLinesPath, config.printLines))
            return 2;
        config.printIntervalMs = options.printIntervalMs;
    }
    PtyServer server(responder, config);
    std::string error;
    if (!server.Open(error)) {
        std::cerr << "radiosim: " << error << "\n";
        return 1;
    }
    std::printf("PTY %s\n", server.SlavePath().c_str());
    std::fflush(stdout);

    PtyServer::End end = server.Serve(gStopPipe[0], options.stopOnStdinEof ? STDIN_FILENO : -1);
    int status = end == PtyServer::End::Failed ? 1 : 0;
    if (end == PtyServer::End::Failed) {
        std::cerr << "radiosim: the pseudo-terminal failed\n";
    }
    // Dumped before the pty closes: a client that sees the hang-up finds the dump in place.
    if (!options.dumpPath.empty() && !WriteDump(options.dumpPath, state.Dump())) {
        std::cerr << "radiosim: cannot write " << options.dumpPath << "\n";
        status = 1;
    }
    server.Close();
    return status;
}
