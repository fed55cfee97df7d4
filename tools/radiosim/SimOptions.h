#pragma once

#include "FaultInjector.h"
#include "RadioState.h"

#include <string>
#include <vector>

namespace quarn::radiosim {

// The simulator's command-line settings. Filled by ParseOptions from main's arguments.
struct SimOptions {
    Model model = Model::A;
    std::string statePath;  // start from this state file
    std::string dumpPath;   // write the state here on exit
    std::string logPath;    // log of received lines and sent replies
    std::string linkPath;   // symbolic link to the pty's slave
    std::string replayPath; // answer from this serial trace instead of the radio's state
    int fill = 0;           // channels to fill with generated records
    bool needTc = false;
    bool stopOnStdinEof = false; // the parent holds stdin's writing end; its end stops us
    long baud = 9600;            // output pace, 10 bits per byte; 0 means unpaced
    int turnaroundMs = 2;
    FaultConfig faults;
    std::string printLinesPath; // print this file's lines on the port, over and over
    int printIntervalMs = 1000; // one line every so many milliseconds
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    SimOptions options;
    std::string error; // empty when the arguments were good
};

// args: the arguments without the program name. Flags take their value as the next argument or
// after '=' ("--baud 1200", "--baud=1200").
ParsedOptions ParseOptions(const std::vector<std::string> &args);
std::string UsageText();

} // namespace quarn::radiosim
