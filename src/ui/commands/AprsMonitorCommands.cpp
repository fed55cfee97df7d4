/*
 * Connects the APRS monitor, its views and its commands to the settings in the image. Received
 * bytes go to monitor_, whose updates are passed on to the views once Attach has set them. Call
 * sign, own position and distance unit are read from image_.AprsSettings when needed, so there is
 * no second copy here to keep current. File names come from a dialog, or from dialogs_ when that
 * is set.
 */
#include "AprsMonitorCommands.h"

#include "AprsViews.h"
#include "InputFile.h"
#include "Geo.h"
#include "RadioImage.h"
#include "TransferPorts.h"

#include <QFileDialog>
#include <QWidget>

namespace quarn {

namespace {

// Returns nothing when the user cancels. The suffix is added by the dialog to a name typed without
// one.
std::optional<std::string> AskFile(QWidget *parent, const QString &caption, const char *name,
                                   const QString &filter, const QString &suffix,
                                   QFileDialog::AcceptMode mode, bool confirmOverwrite) {
    QFileDialog dialog(parent, caption);
    dialog.setObjectName(name);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({filter, QObject::tr("All files (*)")});
    dialog.setDefaultSuffix(suffix);
    if (!confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

AprsMonitorCommands::AprsMonitorCommands(RadioImage &image, StatusLine &status, QWidget *window)
    : QObject(window), image_(image), status_(status), window_(window) {
    // The outer lambda looks up CurrentFile on each call, so it may be set after construction;
    // until then the answer is an empty string.
    commands_.CurrentFile = [this] { return CurrentFile ? CurrentFile() : std::string(); };
    commands_.OwnPosition = [this] { return Viewpoint().own; };
    commands_.Unit = [this] { return Viewpoint().unit; };
    monitor_.Changed = [this](const aprs::HeardStations::Update &update) {
        if (views_)
            views_->Changed(update);
    };
    monitor_.LogFailed = [this](const std::string &message) {
        status_.SetText(message);
        // The views are told as well, so that they show the log's state as it is after the
        // failure.
        LogStateChanged();
    };
    RefreshViewpoint();
}

void AprsMonitorCommands::Received(const std::string &bytes) {
    // My Call as the APRS page holds it now (a read or an edit may have changed it).
    const AprsSettingsBlock &block = image_.AprsSettings;
    // Set before the bytes are handled, so that they are judged by the current call sign.
    monitor_.Heard.SetMyCall(block.Text(block.FieldIndex("MyCallEdit")));
    monitor_.Received(bytes);
}

// Built afresh from the settings fields on each call, so an edit shows in the next result.
AprsViewpoint AprsMonitorCommands::Viewpoint() const {
    const AprsSettingsBlock &block = image_.AprsSettings;
    AprsViewpoint viewpoint;
    viewpoint.unit = aprs::DistanceUnitFromIndex(block.Number(block.FieldIndex("UnitRadioGroup")));
    viewpoint.own = aprs::ParseMyPositionFields(
        block.Text(block.FieldIndex("LatDegEdit")), block.Text(block.FieldIndex("LatMinEdit")),
        block.Number(block.FieldIndex("NSRadioGroup")), block.Text(block.FieldIndex("LongDegEdit")),
        block.Text(block.FieldIndex("LongMinEdit")), block.Number(block.FieldIndex("EWRadioGroup")));
    return viewpoint;
}

// The call sign goes to the monitor even without views; the viewpoint is sent just when there are
// some.
void AprsMonitorCommands::RefreshViewpoint() {
    const AprsSettingsBlock &block = image_.AprsSettings;
    monitor_.Heard.SetMyCall(block.Text(block.FieldIndex("MyCallEdit")));
    if (views_)
        views_->SetViewpoint(Viewpoint());
}

void AprsMonitorCommands::Attach(AprsViews *views) {
    // Set first, because RefreshViewpoint and LogStateChanged below skip the views while this is
    // null and the new views would start without a viewpoint or log state.
    views_ = views;
    views->Attach(monitor_);
    views->ChooseLogFile = [this] {
        commands_.ChooseLogFile();
        // Called whether or not a file was chosen; after a cancel it just shows the present state
        // again.
        LogStateChanged();
    };
    views->StopLogging = [this] {
        commands_.StopLogging();
        LogStateChanged();
    };
    views->Export = [this](aprs::ExportFormat format) {
        // Settings may have changed since the views were last shown, so they are brought up to
        // date before the export.
        RefreshViewpoint();
        commands_.Export(format);
    };
    views->AboutToShow = [this] { RefreshViewpoint(); };
    RefreshViewpoint();
    LogStateChanged();
}

void AprsMonitorCommands::LogStateChanged() {
    // A file name may hold line breaks and other control characters, so the path is escaped before
    // it is shown.
    if (views_)
        views_->SetLogState(monitor_.Log.Active(),
                            QString::fromStdString(EscapeControlCharacters(monitor_.Log.Path())));
}

std::optional<std::string> AprsMonitorCommands::AskLogFileName() {
    if (dialogs_)
        return dialogs_->AskLogFileName();
    // The log is appended to: choosing a file that exists asks nothing.
    return AskFile(window_, tr("Log received lines to"), "AprsLogDialog",
                   tr("Log files (*.log *.txt)"), "log", QFileDialog::AcceptSave, false);
}

// Unlike the log, an export asks before it replaces an existing file, hence the final true. A
// format named CSV with extension csv would give the filter "CSV files (*.csv)".
std::optional<std::string> AprsMonitorCommands::AskExportFileName(aprs::ExportFormat format) {
    if (dialogs_)
        return dialogs_->AskExportFileName(format);
    const QString name = QString::fromLatin1(aprs::FormatName(format));
    const QString suffix = QString::fromLatin1(aprs::FormatExtension(format));
    return AskFile(window_, tr("Export heard stations as %1").arg(name), "HeardExportDialog",
                   tr("%1 files (*.%2)").arg(name, suffix), suffix, QFileDialog::AcceptSave, true);
}

void AprsMonitorCommands::SetStatusText(const std::string &text) {
    status_.SetText(text);
}

} // namespace quarn
