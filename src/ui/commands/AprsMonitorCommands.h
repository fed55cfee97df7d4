#pragma once

#include "AprsHeardView.h"
#include "AprsMonitor.h"
#include "HeardExport.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QWidget;

namespace quarn {

class AprsViews;
class RadioImage;
class StatusLine;

// The window's side of the APRS monitor: it keeps the heard stations of the session (whether
// the terminal page was built or not), feeds them with what the radio's TNC prints outside
// transfers, measures them from the APRS page's My Position in its Unit, and runs the log and
// export commands with the window's file dialogs. Owned by the main window.
class AprsMonitorCommands : public QObject, public aprs::HeardCommandHost {
    Q_OBJECT
public:
    AprsMonitorCommands(RadioImage &image, StatusLine &status, QWidget *window);

    // The current save file, which no log or export may write.
    std::function<std::string()> CurrentFile;

    // Bytes received while no transfer runs.
    void Received(const std::string &bytes);
    // Shows the monitor in these views from now on.
    void Attach(AprsViews *views);

    // My Position and Unit of the APRS page, and the page's My Call as the messages' addressee.
    AprsViewpoint Viewpoint() const;
    // Takes them again (the APRS page may have changed them).
    void RefreshViewpoint();

    aprs::AprsMonitor &Monitor() { return monitor_; }
    aprs::HeardCommands &Commands() { return commands_; }
    // Lets tests answer the file dialogs; null restores the real ones.
    void SetDialogs(aprs::HeardCommandHost *dialogs) { dialogs_ = dialogs; }

    // HeardCommandHost
    std::optional<std::string> AskLogFileName() override;
    std::optional<std::string> AskExportFileName(aprs::ExportFormat format) override;
    void SetStatusText(const std::string &text) override;

private:
    void LogStateChanged();

    RadioImage &image_;
    StatusLine &status_;
    QWidget *window_;
    aprs::AprsMonitor monitor_;
    aprs::HeardCommands commands_{monitor_, *this};
    QPointer<AprsViews> views_;
    aprs::HeardCommandHost *dialogs_ = nullptr;
};

} // namespace quarn
