#pragma once

#include "SerialTrace.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarn {

// quarnctl: the radio transfers and the file tools of the window on the command line, over
// the same headless core. Parses the arguments, runs one command and gives the exit code:
// 0 when it succeeded, 1 when it failed (the reason on the error stream), and CLI11's own
// non-zero code for a usage error; diff exits as diff does (0 same, 1 different, 2 trouble).
// Output that does not reach the output stream completely (a full disk, /dev/full) fails the
// command like any other trouble. An output file is written completely or not at all. Every
// completed read is also kept in the backup folder the window uses.
class QuarnCtl {
public:
    QuarnCtl(std::FILE *out, std::FILE *err) : out_(out), err_(err) {}

    int Run(int argc, const char *const *argv);

private:
    // Parses the arguments and runs the command; Run adds the check of the output stream.
    int RunCommand(int argc, const char *const *argv);
    int Read(const std::string &port, const std::string &model, const std::string &output);
    int Write(const std::string &port, const std::string &model, const std::string &input,
              const std::string &changedFrom);
    int ExportCsv(const std::string &input, const std::string &output);
    // The channels in use as a printable HTML page (the window's channel card).
    int ExportHtml(const std::string &input, const std::string &output);
    int ImportCsv(const std::string &csv, const std::string &base, const std::string &model,
                  const std::string &output);
    int Check(const std::string &input);
    // Exits as diff does: 0 same image, 1 different, 2 trouble.
    int Diff(const std::string &older, const std::string &newer);

    // Listens on the port and prints each received line decoded (JSON: one object a line)
    // until the seconds are up (none: until Ctrl+C); sends nothing to the radio.
    int Monitor(const std::string &port, std::optional<double> seconds, bool json);

    // With a path, writes the run's serial trace there and says where it went; the exit code
    // of the run, or 1 when the trace could not be written.
    int SaveTrace(const std::string &path, int code);

    int Fail(const std::string &message);
    // A line on the output, its control characters escaped.
    void Say(const std::string &message);
    // Text on the output as it is; a failed or short write is remembered for Run.
    void Print(const std::string &text);
    // A note on standard error (nothing for an empty text): what a command that succeeded
    // still has to say.
    void Warn(const std::string &message);

    std::FILE *out_;
    std::FILE *err_;
    // The errno of the first write to out_ that failed; 0 while all went well.
    int outputError_ = 0;
    // The serial trace of a read or write run with --trace; null without.
    std::unique_ptr<SerialTrace> trace_;
};

} // namespace quarn
