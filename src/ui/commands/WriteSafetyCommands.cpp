/*
 * Guards writes to the radio with a backup before and a check after, and offers undoing the last
 * write and comparing with the radio. Configure gives these rules to the window's transfer and to
 * each one made by TransferOf, which works on a separate image. Undo and compare run such a
 * transfer through run_ and go on only if it finished. A completed compare leaves the radio's
 * image in radio_, the base for taking values from the radio or writing values to it.
 */
#include "WriteSafetyCommands.h"

#include "BackupCommands.h"
#include "ImageBackup.h"
#include "RadioCompareWindow.h"
#include "RadioImage.h"
#include "TransferPorts.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSettings>

#include <algorithm>
#include <ctime>

namespace quarn {

namespace {

QSettings Settings() {
    return QSettings("Bovanti", "Quarn");
}

QString Key(const char *name) {
    return QStringLiteral("Settings/") + QString::fromLatin1(name);
}

void AddToStatus(StatusLine &status, const std::string &text) {
    const std::string before = status.Text();
    status.SetText(before.empty() ? text : before + " " + text);
}

} // namespace

WriteSafetyCommands::WriteSafetyCommands(RadioImage &image, RadioTransfer &transfer,
                                         CommandExchange &exchange, TransferProgress &progress,
                                         StatusLine &status, Runner run, QWidget *parent)
    : image_(image), transfer_(transfer), exchange_(exchange), progress_(progress),
      status_(status), run_(std::move(run)), parent_(parent) {
    // The menu items are made later, in AddActions, so the saved settings decide here.
    Configure(transfer_);
}

WriteSafetyCommands::~WriteSafetyCommands() = default;

// On unless the user has switched it off: a missing key reads as true. The check after writing
// follows the same rule.
bool WriteSafetyCommands::BackUpBeforeWriteSetting() {
    return Settings().value(Key(BackupSettings::kBackUpBeforeWriteKey), true).toBool();
}

bool WriteSafetyCommands::CheckAfterWriteSetting() {
    return Settings().value(Key(BackupSettings::kCheckAfterWriteKey), true).toBool();
}

void WriteSafetyCommands::Configure(RadioTransfer &transfer) {
    // Once the menu item exists, its state counts and the settings are not read again.
    transfer.BackUpBeforeWrite = backUp_ ? backUp_->isChecked() : BackUpBeforeWriteSetting();
    transfer.CheckAfterWrite = check_ ? check_->isChecked() : CheckAfterWriteSetting();
    // Loads the newest kept read for the model of the image passed in, which need not be the
    // window's image.
    transfer.LastRead = [](RadioImage &into) {
        return LoadNewestRead(BackupCommands::Folder(), into.RadioModel, into);
    };
    // Folder and count are looked up when the backup is made, so a changed setting applies to the
    // next write. A missing folder comes back as an error text and no backup is tried.
    transfer.KeepBeforeWrite = [](RadioImage &before) {
        const std::string folder = BackupCommands::Folder();
        if (folder.empty()) {
            BackupResult none;
            none.Error = "there is no folder for backups";
            return none;
        }
        return BackUpImage(before, folder, BackupCommands::Count(), std::time(nullptr),
                           BackupKind::BeforeWrite);
    };
}

void WriteSafetyCommands::AddActions(QMenu *radio, QAction *before) {
    radio->insertSeparator(before);
    auto add = [&](const QString &text, const char *name) {
        auto *action = new QAction(text, parent_);
        action->setObjectName(name);
        // Each item goes directly in front of the same action, so the items end up in the order of
        // these calls.
        radio->insertAction(before, action);
        return action;
    };
    backUp_ = add(QObject::tr("Back up the radio before writing"), "BackUpBeforeWrite1");
    backUp_->setCheckable(true);
    // Set before the toggled signal is connected; otherwise building the menu would already write
    // the setting.
    backUp_->setChecked(BackUpBeforeWriteSetting());
    check_ = add(QObject::tr("Check after writing"), "CheckAfterWrite1");
    check_->setCheckable(true);
    check_->setChecked(CheckAfterWriteSetting());
    radio->insertSeparator(before);
    undo_ = add(QObject::tr("Undo last write"), "UndoLastWrite1");
    compare_ = add(QObject::tr("Compare with radio"), "CompareWithRadio1");
    // A click updates the setting and the window's transfer together. Transfers made later by
    // TransferOf read the item's state in Configure.
    QObject::connect(backUp_, &QAction::toggled, parent_, [this](bool on) {
        Settings().setValue(Key(BackupSettings::kBackUpBeforeWriteKey), on);
        transfer_.BackUpBeforeWrite = on;
    });
    QObject::connect(check_, &QAction::toggled, parent_, [this](bool on) {
        Settings().setValue(Key(BackupSettings::kCheckAfterWriteKey), on);
        transfer_.CheckAfterWrite = on;
    });
    QObject::connect(undo_, &QAction::triggered, parent_, [this] { UndoLastWrite(); });
    QObject::connect(compare_, &QAction::triggered, parent_, [this] { CompareWithRadio(); });
    UpdateState(true);
}

std::vector<QAction *> WriteSafetyCommands::TransferActions() const {
    return {backUp_, check_, undo_, compare_};
}

void WriteSafetyCommands::UpdateState(bool idle) {
    // Covers calls made before AddActions, when there are no items to switch.
    if (!undo_)
        return;
    for (QAction *action : TransferActions())
        action->setEnabled(idle);
    const std::string folder = BackupCommands::Folder();
    // Narrows what the loop has just set: undo also needs a backup folder and, for the window's
    // model, a backup made before a write.
    undo_->setEnabled(idle && !folder.empty() &&
                      NewestBackup(folder, ModelLetter(image_.RadioModel), BackupKind::BeforeWrite)
                          .has_value());
}

// Makes a transfer for an image other than the window's, over the same exchange, progress and
// status. The transfer works on the caller's image, which must outlive it. The empty
// SwitchToFirstTab keeps the window's tab where it is.
std::unique_ptr<RadioTransfer> WriteSafetyCommands::TransferOf(RadioImage &image) {
    auto transfer = std::make_unique<RadioTransfer>(image, exchange_, progress_, status_);
    Configure(*transfer);
    transfer->SwitchToFirstTab = [] {};
    transfer->Clock = transfer_.Clock;
    return transfer;
}

void WriteSafetyCommands::UndoLastWrite() {
    const std::string folder = BackupCommands::Folder();
    const auto newest =
        folder.empty() ? std::nullopt
                       : NewestBackup(folder, ModelLetter(image_.RadioModel), BackupKind::BeforeWrite);
    if (!newest) {
        status_.SetText("There is no backup of a " + RadioTransfer::ModelName(image_.RadioModel) +
                        " before a write to undo.");
        return;
    }
    RadioImage backup;
    // The model is set before the defaults and the load, so that both work on an image of the
    // window's model.
    backup.RadioModel = image_.RadioModel;
    backup.Editor.Controls.Model = image_.RadioModel;
    backup.ResetToDefaults();
    if (std::string why = LoadImageFile(newest->Path, backup); !why.empty()) {
        status_.SetText("Could not load the backup " + newest->Path + ": " + why +
                        ". Nothing was written.");
        return;
    }
    backup.Editor.TabSet1 = EditorPanelState::NoTab;
    // Old marks go first, so that after MarkEntries the marks stand for just the entries to send
    // back.
    ClearChangeMarks(backup);
    // The radio holds the window's values where the write sent them; only what the backup
    // holds otherwise goes back.
    std::vector<ImageEntry> entries;
    // One change can cover several entries, so they are gathered into one flat list. If the window
    // and the backup differ in three entries, those three are marked and sent, with the backup's
    // values.
    for (const EntryChange &change : EntryChanges(image_, backup))
        entries.insert(entries.end(), change.Entries.begin(), change.Entries.end());
    const std::string when = newest->Name.Date + " " + newest->Name.Time;
    // Leaves before a transfer is made, so the radio is not contacted for nothing.
    if (entries.empty()) {
        status_.SetText("The radio already holds what the backup before the write of " + when +
                        " holds: nothing to undo.");
        return;
    }
    MarkEntries(backup, entries);
    auto transfer = TransferOf(backup);
    // The function refers to local objects and the outcome is read right after it, so run_ must
    // not return before the transfer has ended.
    run_(*transfer, [&] { transfer->UploadToRadio(false); });
    // After a failed or cancelled write the window's marks are left alone and the status keeps
    // what the transfer said.
    if (transfer->LastOutcome().Ending != TransferOutcome::End::Finished)
        return;
    // The window keeps the user's values; they differ from the radio now, so they are marked
    // for the next changed-only write.
    MarkEntries(image_, entries);
    AddToStatus(status_, "Undo last write: the radio holds again what it held before the write "
                         "of " +
                             when + "; the window keeps its values, marked where they differ.");
    // With backups switched on, the undo's own write can leave a newer backup, so the item's state
    // is worked out again.
    UpdateState(true);
}

TRadioCompareWindow *WriteSafetyCommands::CompareWindow() {
    // The window and its two callbacks are set up once; later comparisons use the same window
    // again.
    if (!window_) {
        window_ = new TRadioCompareWindow(parent_);
        window_->TakeRadioValues = [this](const std::vector<ImageEntry> &e) { TakeRadioValues(e); };
        window_->WriteWindowValues = [this](const std::vector<ImageEntry> &e) {
            WriteWindowValues(e);
        };
    }
    return window_;
}

void WriteSafetyCommands::CompareWithRadio() {
    // The radio is read into an image of its own, so the window's values are not touched by the
    // comparison.
    auto radio = std::make_unique<RadioImage>();
    radio->RadioModel = image_.RadioModel;
    radio->Editor.Controls.Model = image_.RadioModel;
    radio->ResetToDefaults();
    auto transfer = TransferOf(*radio);
    // Every completed read is kept, this one too.
    transfer->DownloadCompleted = [&] {
        // A backup that worked is not mentioned; a failed one is added to the status but does not
        // stop the comparison.
        const BackupResult kept = BackUpImage(*radio, BackupCommands::Folder(),
                                              BackupCommands::Count(), std::time(nullptr));
        if (kept.Result == BackupResult::Outcome::Failed)
            AddToStatus(status_, BackupReport(kept));
    };
    run_(*transfer, [&] { transfer->DownloadFromRadio(); });
    // An unfinished read leaves radio_ and the compare window as the last completed comparison set
    // them.
    if (transfer->LastOutcome().Ending != TransferOutcome::End::Finished)
        return;
    radio->Editor.TabSet1 = EditorPanelState::NoTab;
    // Kept after this call because both callbacks of the compare window work from it.
    radio_ = std::move(radio);
    // The radio's image is the first argument and the window's the second, as in the other calls
    // of Show.
    CompareWindow()->Show(EntryChanges(*radio_, image_));
}

void WriteSafetyCommands::TakeRadioValues(const std::vector<ImageEntry> &entries) {
    // Without a completed comparison there are no radio values to take.
    if (!radio_ || entries.empty())
        return;
    {
        // One undo action spans the whole loop, and the block ends it before the unsaved flag and
        // the editor are updated.
        UndoHistory::Action action(image_.History, "Take the radio's values");
        // The last argument is false because the entry now equals the radio's and needs no mark
        // for writing.
        for (const ImageEntry &entry : entries)
            TakeEntry(*radio_, image_, entry, false);
    }
    image_.UnsavedChanges = true;
    image_.ShowEditorEntry();
    status_.SetText("The window took the radio's values of " + std::to_string(entries.size()) +
                    (entries.size() == 1 ? " entry." : " entries."));
    // Compares again, so entries that now agree leave the list.
    CompareWindow()->Show(EntryChanges(*radio_, image_));
}

void WriteSafetyCommands::WriteWindowValues(const std::vector<ImageEntry> &entries) {
    if (!radio_ || entries.empty())
        return;
    // Starts from the radio's values and takes over just the chosen entries, marked for writing.
    // If five entries differ and two are chosen, the other three keep the radio's values in this
    // image.
    RadioImage write;
    CopyImage(*radio_, write);
    for (const ImageEntry &entry : entries)
        TakeEntry(image_, write, entry, true);
    auto transfer = TransferOf(write);
    run_(*transfer, [&] { transfer->UploadToRadio(false); });
    // radio_, the marks and the compare window are brought up to date only after a finished write.
    if (transfer->LastOutcome().Ending != TransferOutcome::End::Finished)
        return;
    // What the radio holds now (the check put what it keeps into the written image); the
    // window's entries that reached it as they are need no mark.
    for (const ImageEntry &entry : entries)
        TakeEntry(write, *radio_, entry, false);
    // Must follow the update of radio_ above; compared with the old values, the entries just
    // written would still count as different.
    const std::vector<ImageEntry> still = DifferingEntries(image_, *radio_);
    // Taking an entry from the image into itself keeps its value and clears its mark. If four
    // entries were sent and the radio keeps one of them differently, three lose their marks and
    // the fourth is left as it was.
    for (const ImageEntry &entry : entries)
        if (std::find(still.begin(), still.end(), entry) == still.end())
            TakeEntry(image_, image_, entry, false);
    CompareWindow()->Show(EntryChanges(*radio_, image_));
    // This write, too, may have left a backup that can now be undone.
    UpdateState(true);
}

} // namespace quarn
