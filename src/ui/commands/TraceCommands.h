#pragma once

#include "SerialTrace.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace quarn {

class CommandExchange;
class StatusLine;
class TComThread;

// Radio, "Save serial trace...": from start-up the window records every line sent to the
// radio and everything received from it (the command exchange feeds the trace), and this
// command saves that record to a file the user names, for a report about a radio that answers
// differently. Owned by the main window, after the exchange, which it unhooks when it goes.
class TraceCommands {
public:
    TraceCommands(CommandExchange &exchange, const TComThread &port, StatusLine &status,
                  QWidget *parent);
    ~TraceCommands();
    TraceCommands(const TraceCommands &) = delete;
    TraceCommands &operator=(const TraceCommands &) = delete;

    // Names the port the window has just opened (or tried to) in the trace.
    void PortOpened();
    // Asks for a file name and saves the trace there; the status bar says what was saved or
    // why not.
    void SaveSerialTrace1Click();

    // The name offered for a trace saved at that time: quarn-trace-YYYYMMDD-HHMMSS.txt.
    static std::string DefaultFileName(std::time_t when);

    // Lets tests answer the file dialog: given the offered path, the chosen one or none. Unset,
    // the window's file dialog asks.
    std::function<std::optional<std::string>(const std::string &offered)> AskFileName;

    // The path of the window's current file, which a saved trace never replaces; unset or
    // empty for none.
    std::function<std::string()> CurrentFile;

    SerialTrace &Trace() { return trace_; }

private:
    std::optional<std::string> RunDialog(const std::string &offered);

    CommandExchange &exchange_;
    const TComThread &port_;
    StatusLine &status_;
    QWidget *parent_;
    SerialTrace trace_;
};

} // namespace quarn
