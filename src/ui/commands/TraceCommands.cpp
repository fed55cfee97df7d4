/*
 * Records the serial traffic of the session and saves it on request. The constructor hooks the
 * trace into the command exchange, which fills it from then on, and the destructor unhooks it.
 * PortOpened adds the port's details, and the save command asks for a name, refuses the window's
 * current file, writes the trace and reports its counts.
 */
#include "TraceCommands.h"

#include "ComThread.h"
#include "AtomicFile.h"
#include "CommandExchange.h"
#include "Files.h"
#include "InputFile.h"
#include "SerialPortWriter.h"
#include "TransferPorts.h"
#include "Version.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace quarn {

TraceCommands::TraceCommands(CommandExchange &exchange, const TComThread &port, StatusLine &status,
                             QWidget *parent)
    : exchange_(exchange), port_(port), status_(status), parent_(parent), trace_(VersionText()) {
    // The exchange gets a pointer to a member of this object, so this object must stay at its
    // address while it is hooked in.
    exchange_.Trace = &trace_;
}

TraceCommands::~TraceCommands() {
    // Runs before trace_ itself is destroyed, so the exchange is not left with a pointer to a dead
    // trace.
    exchange_.Trace = nullptr;
}

void TraceCommands::PortOpened() {
    // The device and line settings are recorded for a failed opening too; the note then adds the
    // reason.
    trace_.SetPort(port_.PortDevice(), LineSettingsText(port_));
    if (!port_.PortOk())
        trace_.Note("port not opened: " + port_.OpenError());
}

// Uses local time. One second before midnight on the last day of 2026 gives
// quarn-trace-20261231-235959.txt, 31 characters, well within the buffer.
std::string TraceCommands::DefaultFileName(std::time_t when) {
    std::tm local{};
    platform::LocalTime(when, local);
    char name[64];
    std::strftime(name, sizeof name, "quarn-trace-%Y%m%d-%H%M%S.txt", &local);
    return name;
}

// Nothing comes back for a cancelled dialog. The offered path is decoded for Qt and the chosen one
// encoded again, so callers deal in file system bytes.
std::optional<std::string> TraceCommands::RunDialog(const std::string &offered) {
    if (AskFileName)
        return AskFileName(offered);
    QFileDialog dialog(parent_, QObject::tr("Save serial trace"));
    dialog.setObjectName("TraceSaveDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QObject::tr("Text files (*.txt)"), QObject::tr("All files (*)")});
    dialog.setDefaultSuffix("txt");
    dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(offered)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

void TraceCommands::SaveSerialTrace1Click() {
    const std::string offered = QFile::encodeName(QDir::homePath()).toStdString() + "/" +
                                DefaultFileName(std::time(nullptr));
    const std::optional<std::string> path = RunDialog(offered);
    if (!path || path->empty()) {
        status_.SetText("Serial trace not saved: no file was chosen.");
        return;
    }
    const std::string shown = EscapeControlCharacters(*path);
    // Tested before Save, because saving is what would overwrite the current file. A missing
    // CurrentFile function counts as no file.
    if (ReplacesCurrentFile(*path, CurrentFile ? CurrentFile() : "")) {
        status_.SetText("Serial trace not saved to " + shown +
                        ": it is the current file, which the trace would replace.");
        return;
    }
    // Save returns an empty text on success, otherwise the reason.
    if (std::string error = trace_.Save(*path); !error.empty()) {
        status_.SetText("Serial trace not saved to " + shown + ": " + error + ".");
        return;
    }
    // Counts what the trace still holds; an event that is neither sent nor received adds to
    // neither number.
    std::size_t sent = 0, received = 0;
    for (const SerialTrace::Event &event : trace_.Events()) {
        sent += event.Dir == SerialTrace::Direction::Sent ? 1 : 0;
        received += event.Dir == SerialTrace::Direction::Received ? 1 : 0;
    }
    // Dropped events are missing from the two counts, so the message may say "since Quarn started"
    // only when none were dropped.
    const std::string since =
        trace_.Dropped() == 0
            ? " since Quarn started."
            : " (the newest kept; " + std::to_string(trace_.Dropped()) + " older dropped).";
    status_.SetText("Serial trace saved to " + shown + ": " + std::to_string(sent) + " sent, " +
                    std::to_string(received) + " received" + since);
}

} // namespace quarn
