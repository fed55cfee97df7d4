#include "RadioTransfer.h"

#include "Errors.h"
#include "InputFile.h"

#include <algorithm>
#include <ctime>

namespace quarn {

namespace {

const char *const kRadioName = "TH-D7";

const char *const kDlNotRestored =
    " The radio did not answer when its DL setting was put back, so it may still be in the "
    "transfer's dual mode (DL 1): read or write the radio again once it answers, or set Dual "
    "on the radio as it was.";

std::string FailureMessage(const std::string &text, const char *otherFailure,
                           const std::string &portProblem) {
    // A port that never opened explains the silence better than a lost radio.
    if (text == "Timeout" && !portProblem.empty())
        return portProblem;
    if (text == "Timeout")
        return "Lost/failed to achieve connection with radio.";
    if (text == "Cancel")
        return "Cancelled by user.";
    if (text == "Mode")
        return "Mode error.";
    // The upload's summary says why the backup before it could not be kept.
    if (text == "Backup")
        return {};
    return otherFailure;
}

// A failure text: the radio is not the model the image is for. Raised before the prologue
// changed anything, so nothing is put back.
class ModelMismatch : public FailureText {
public:
    ModelMismatch(RadioModelId radio, RadioModelId image)
        : FailureText("Model"), radio_(radio), image_(image) {}
    RadioModelId Radio() const { return radio_; }
    RadioModelId Image() const { return image_; }

private:
    RadioModelId radio_;
    RadioModelId image_;
};

} // namespace

RadioTransfer::RadioTransfer(RadioImage &image, CommandExchange &exchange,
                             TransferProgress &progress, StatusLine &status)
    : image_(image), exchange_(exchange), progress_(progress), status_(status) {}

std::string RadioTransfer::OverwriteAllQuestion(ImageOrigin origin, const std::string &note) {
    const std::string why = origin == ImageOrigin::PartialDownload
                                ? "The last Read radio stopped before it was complete, so the "
                                  "channels it did not reach are empty here."
                                : "Nothing has been read from the radio or loaded from a file, "
                                  "so the channels shown here are empty.";
    return why + "\n\nWrite radio, All will overwrite every channel of the radio with what this "
                 "window shows, and erase the radio's channels that are empty here.\n\n" +
           (note.empty() ? std::string() : note + "\n\n") + "Overwrite the radio?";
}

std::string RadioTransfer::ModelName(RadioModelId model) {
    return quarn::ModelName(model);
}

std::string RadioTransfer::ModelMismatchText(bool upload, RadioModelId radio, RadioModelId image) {
    if (upload)
        return "This file is for a " + ModelName(image) + "; the radio is a " + ModelName(radio) +
               ".";
    return "The radio is a " + ModelName(radio) + "; Quarn is set to the " + ModelName(image) + ".";
}

std::string RadioTransfer::ModelSwitchQuestion(const TransferOutcome &outcome) {
    if (!outcome.ModelDiffers || !outcome.RadioModel)
        return {};
    const RadioModelId radio = *outcome.RadioModel;
    const std::string name = ModelName(radio);
    const std::string other = ModelName(radio == kModelE ? kModelA : kModelE);
    if (!outcome.Upload)
        return "The radio is a " + name + "; Quarn is set to the " + other +
               ".\n\nSwitch Quarn to the " + name + " and read the radio again?";
    return "The radio is a " + name + "; the values here are for a " + other +
           ".\n\nSwitch Quarn to the " + name + "? The values stay as they are. A write leaves " +
           "out what the " + name + " does not have, and nothing is written until you choose " +
           "Write radio again.";
}

std::string RadioTransfer::ModelSwitchedText(RadioModelId model) {
    return "Quarn is set to the " + ModelName(model) + " now.";
}

void RadioTransfer::CheckRadioIdentity() {
    if (exchange_.QueryCommand("ID\r", 4, 5, "") == kRadioName)
        return;
    exchange_.ExecuteCommand("TC 1\r");
    if (exchange_.QueryCommand("ID\r", 4, 5, "") != kRadioName)
        throw FailureText("Mode");
}

RadioModelId RadioTransfer::AskRadioModel() {
    try {
        return exchange_.QueryCommand("TH\r", 4, 1, "").empty() ? kModelA : kModelE;
    } catch (const RadioRefusal &) {
        return kModelA;
    }
}

void RadioTransfer::MatchRadioModel() {
    const RadioModelId radio = AskRadioModel();
    radioModel_ = radio;
    if (radio == image_.RadioModel)
        return;
    if (!TakeRadioModel)
        throw ModelMismatch(radio, image_.RadioModel);
    image_.RadioModel = radio;
    image_.Editor.Controls.Model = radio;
    // The other model's sections make another count of steps. A Cancel pressed already hid
    // the window and takes effect at the first step.
    if (!progress_.Cancelled()) {
        progress_.Prepare(progress_.Caption(), image_.TransferStepCount());
        progress_.SetSection("checking the radio");
    }
}

void RadioTransfer::RunPrologue(const std::string &dlDefault) {
    CheckRadioIdentity();
    exchange_.CheckReplies = true;
    MatchRadioModel();
    exchange_.ExecuteCommand("BCN 0\r");
    exchange_.ExecuteCommand("AI 0\r");
    image_.SavedDlSetting = exchange_.QueryCommand("DL\r", 4, 1, dlDefault);
    // From here on the radio may be in DL 1 and is put back however the transfer ends.
    dlToRestore_ = image_.SavedDlSetting;
    exchange_.ExecuteCommand("DL 1\r");
}

void RadioTransfer::RunEpilogue() {
    exchange_.ExecuteCommand("DL " + image_.SavedDlSetting + "\r");
    dlToRestore_.clear();
    image_.RadioSettings.ConfirmHandedOver();
}

std::string RadioTransfer::CloseDownload() {
    // Built by appending: GCC 12 at -O3 warns falsely about "literal" + string here.
    std::string command = "\"";
    command += EscapeControlCharacters("DL " + image_.SavedDlSetting);
    command += '"';
    std::string why;
    try {
        RunEpilogue();
        return {};
    } catch (const RadioRefusal &refusal) {
        why = refusal.Reply() == "N" ? "it answered N to " + command : "it refused " + command;
    } catch (const FailureText &failure) {
        if (failure.Text() != "Timeout")
            throw;
        why = exchange_.HeardSinceCommand() ? "its answer to " + command + " did not fit"
                                            : "it did not answer " + command;
    }
    // Tried once; sending it again would get the same answer.
    dlToRestore_.clear();
    return DualNotPutBackText(why);
}

bool RadioTransfer::RestoreRadio() {
    // The closing DL is not a section's write: "N" is an answer to it.
    exchange_.NoValueFailsWrites = false;
    std::string dl;
    dl.swap(dlToRestore_);
    if (dl.empty())
        return true;
    try {
        exchange_.ExecuteCommand("DL " + dl + "\r");
    } catch (const FailureText &failure) {
        // The transfer's own failure is the one to report; a restore that was not answered
        // is worth a word, as the radio may be left in DL 1.
        return failure.Text() != "Timeout";
    } catch (...) {
    }
    return true;
}

void RadioTransfer::ShowStoredEntry(bool keepEdits) {
    try {
        // An upload keeps what was typed while it ran; a download's values win over the
        // editor's old ones.
        if (keepEdits)
            image_.CollectEditorEntry();
        image_.ShowEditorEntry();
    } catch (...) {
        // An entry that cannot be shown must not hide how the transfer ended.
    }
}

template <typename Body>
void RadioTransfer::RunTransfer(const std::string &caption, const char *otherFailure, bool upload,
                                Body body) {
    status_.SetText("");
    progress_.Prepare(caption, image_.TransferStepCount());
    progress_.SetSection("checking the radio");
    TransferOutcome outcome;
    outcome.Upload = upload;
    outcome.All = all_;
    outcome.Total = progress_.Maximum();
    outcome.MarksBefore = ChangeMarkCount::Of(image_);
    const auto started = Clock();
    const bool saved = exchange_.TransferInProgress;
    const bool savedChecks = exchange_.CheckReplies;
    const bool savedNoValue = exchange_.NoValueFailsWrites;
    exchange_.TransferInProgress = true;
    // Every reply of the transfer ends at its CR, between its commands too.
    const CommandExchange::ReplyLines replyLines(exchange_);
    exchange_.CheckReplies = false;
    exchange_.NoValueFailsWrites = false;
    dlToRestore_.clear();
    radioModel_.reset();
    image_.RadioSettings.ForgetHandedOver();
    ++depth_;
    bool refused = false;
    auto restore = [&] {
        // A value waiting for the closing command that never went keeps its mark; say so,
        // since the window shows it as if it were on the radio. After a refusal the message
        // names the command the radio did not take, and the value's mark says the rest.
        if (!refused)
            for (const std::string &caption : image_.RadioSettings.HandedOver())
                status_.SetText(status_.Text() + (status_.Text().empty() ? "" : " ") + "The " +
                                caption + " setting was not written.");
        image_.RadioSettings.ForgetHandedOver();
        // Whatever its end, a transfer changed entries and marks in ways undo cannot take back.
        image_.History.Clear();
        --depth_;
        exchange_.TransferInProgress = saved;
        exchange_.CheckReplies = savedChecks;
        exchange_.NoValueFailsWrites = savedNoValue;
        progress_.Hide();
        ShowStoredEntry(upload);
        // The summary counts the writes; the backup and the check have their own counts.
        const int phases = outcome.BackupSteps + outcome.CheckSteps;
        outcome.Total = progress_.Maximum() - phases;
        outcome.Steps = std::clamp(progress_.Position() - outcome.BackupSteps, 0, outcome.Total);
        outcome.RadioModel = radioModel_;
        outcome.Took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock() - started);
        outcome.MarksAfter = ChangeMarkCount::Of(image_);
        outcome_ = outcome;
    };
    outcome.Ending = TransferOutcome::End::Failed;
    try {
        body(outcome);
    } catch (const RadioRefusal &refusal) {
        const bool restored = RestoreRadio();
        const std::string taken =
            refusal.Reply() == "N"
                ? " The radio did not take \"" + refusal.ShortCommand() + "\": it answered N."
                : " The radio refused \"" + refusal.ShortCommand() + "\".";
        status_.SetText(otherFailure + taken + (restored ? "" : kDlNotRestored));
        refused = true;
        restore();
        return;
    } catch (const ModelMismatch &mismatch) {
        // Nothing was changed on the radio yet, so there is nothing to put back.
        status_.SetText(ModelMismatchText(upload, mismatch.Radio(), mismatch.Image()));
        outcome.ModelDiffers = true;
        restore();
        return;
    } catch (const FailureText &failure) {
        // A timeout with nothing heard means the radio is gone. A reply that did not fit its
        // command is waited out as a timeout too, but the radio still answers: put DL back.
        const bool answering = failure.Text() != "Timeout" || exchange_.HeardSinceCommand();
        bool restored = true;
        if (answering)
            restored = RestoreRadio();
        else
            dlToRestore_.clear();
        status_.SetText(FailureMessage(failure.Text(), otherFailure, exchange_.PortProblem()) +
                        (restored ? "" : kDlNotRestored));
        if (failure.Text() == "Cancel")
            outcome.Ending = TransferOutcome::End::Cancelled;
        restore();
        return;
    } catch (const ConversionError &error) {
        if (upload) {
            RestoreRadio();
            restore();
            throw;
        }
        // During a read a value that does not convert is a reply that does not fit its
        // command: nothing of that entry was stored.
        const std::string command = exchange_.PendingCommand();
        const bool restored = RestoreRadio();
        status_.SetText(std::string(otherFailure) + " The radio's reply to \"" +
                        EscapeControlCharacters(command) +
                        "\" does not fit: " + EscapeControlCharacters(error.what()) + "." +
                        (restored ? "" : kDlNotRestored));
        restore();
        return;
    } catch (...) {
        RestoreRadio();
        restore();
        throw;
    }
    outcome.Ending = TransferOutcome::End::Finished;
    restore();
}

void RadioTransfer::DownloadFromRadio() {
    all_ = true;
    const bool wasComplete = image_.Complete();
    bool finished = false;
    try {
        RunTransfer("Downloading data", "Read error.", false, [this, &finished](TransferOutcome &) {
            RunPrologue("0");
            if (SwitchToFirstTab)
                SwitchToFirstTab();
            else
                image_.Editor.TabSet1 = EditorPanelState::ChannelsTab;
            for (auto &section : image_.TransferSections()) {
                progress_.SetSection(section.Name);
                section.ReadFromRadio(exchange_, {});
            }
            // Every section is read: what the closing command meets no longer changes that.
            const std::string dual = CloseDownload();
            // Values the program does not know were kept as they are; say so once.
            const std::string unknown = image_.UnknownValuesNote(true);
            status_.SetText(unknown + (unknown.empty() || dual.empty() ? "" : " ") + dual);
            finished = true;
        });
    } catch (...) {
        if (!wasComplete)
            image_.Origin = ImageOrigin::PartialDownload;
        throw;
    }
    if (finished) {
        image_.Origin = ImageOrigin::Downloaded;
        if (DownloadCompleted)
            DownloadCompleted();
    } else if (!wasComplete && !outcome_.ModelDiffers) {
        // (A radio of the other model stops the read before anything is stored.)
        image_.Origin = ImageOrigin::PartialDownload;
    }
}

void RadioTransfer::ReadPhase(RadioImage &into, const std::vector<ReadSelection> &steps,
                              const std::string &phase) {
    ReadSelected(into, exchange_, steps,
                 [&](const std::string &section) { progress_.SetSection(phase + " " + section); });
}

void RadioTransfer::BackUpRadio(const std::vector<ReadSelection> &steps,
                                TransferOutcome &outcome) {
    RadioImage before;
    before.RadioModel = image_.RadioModel;
    before.Editor.Controls.Model = image_.RadioModel;
    before.ResetToDefaults();
    // What the write does not change is taken from the last read of this model; without one
    // the whole radio is read.
    const bool base = LastRead && LastRead(before);
    before.Editor.TabSet1 = EditorPanelState::NoTab;
    before.SavedDlSetting = image_.SavedDlSetting;
    if (!base) {
        const int whole = before.TransferStepCount();
        if (!progress_.Cancelled())
            progress_.Prepare(progress_.Caption(),
                              progress_.Maximum() - outcome.BackupSteps + whole);
        outcome.BackupSteps = whole;
    }
    ReadPhase(before, base ? steps : std::vector<ReadSelection>{},
              "Backing up the radio\u2026");
    if (!KeepBeforeWrite)
        return;
    const BackupResult kept = KeepBeforeWrite(before);
    if (kept.Result == BackupResult::Outcome::Failed) {
        // Writing on without it would lose what the radio holds: stop before the first write.
        outcome.BackupProblem = kept.Error;
        throw FailureText("Backup");
    }
    outcome.BeforeWriteBackup = kept.Path;
    outcome.BackupUnchanged = kept.Result == BackupResult::Outcome::Unchanged;
}

void RadioTransfer::CheckWrittenValues(const std::vector<ReadSelection> &steps,
                                       TransferOutcome &outcome) {
    RadioImage written, radio;
    CopyImage(image_, written);
    CopyImage(image_, radio);
    ReadPhase(radio, steps, "Checking\u2026");
    const WriteCheckResult check = CheckWrite(written, radio);
    // The image holds what the radio keeps, marked, so nothing claims a value the radio
    // does not have and a changed-only write sends the written value again.
    for (const ImageEntry &entry : check.Entries)
        TakeEntry(radio, image_, entry, true);
    outcome.Differences = check.Lines;
    outcome.Checked = true;
}

void RadioTransfer::UploadToRadio(bool all) {
    all_ = all;
    if (all && !image_.Complete() && !(ConfirmOverwriteAll && ConfirmOverwriteAll(image_.Origin))) {
        status_.SetText("Nothing was written to the radio.");
        outcome_ = TransferOutcome{};
        outcome_.Upload = true;
        outcome_.All = true;
        return;
    }
    RunTransfer("Uploading data", "Write error.", true, [this, all](TransferOutcome &outcome) {
        // The values are checked before the first command: what the editor holds must be a
        // value (a limit that is not a number stops the write here, with nothing sent), and
        // each section leaves out, and names, what the radio cannot be sent as it is.
        image_.CollectEditorEntry();
        // An entry still in the editor is marked only now; the summary counts it as changed.
        outcome.MarksBefore = ChangeMarkCount::Of(image_);
        RunPrologue("");
        // What the write sends (for the model the radio named), taken before it clears the
        // marks: the backup reads it first and the check reads it back.
        const std::vector<ReadSelection> steps = WrittenSteps(image_, all);
        const int selected = SelectedStepCount(steps);
        outcome.BackupSteps = BackUpBeforeWrite ? selected : 0;
        outcome.CheckSteps = CheckAfterWrite ? selected : 0;
        // One bar over every phase. A Cancel pressed already takes effect at the first step.
        if (outcome.BackupSteps + outcome.CheckSteps > 0 && !progress_.Cancelled())
            progress_.Prepare(progress_.Caption(), image_.TransferStepCount() +
                                                       outcome.BackupSteps + outcome.CheckSteps);
        if (BackUpBeforeWrite) {
            outcome.Reached = TransferOutcome::Phase::Backup;
            BackUpRadio(steps, outcome);
        }
        outcome.Reached = TransferOutcome::Phase::Write;
        // From here on a write must be taken: "N" is not an answer to it.
        exchange_.NoValueFailsWrites = true;
        for (auto &section : image_.TransferSections()) {
            progress_.SetSection("Writing\u2026 " + section.Name);
            section.WriteToRadio(exchange_, all);
        }
        exchange_.NoValueFailsWrites = false;
        if (CheckAfterWrite && selected > 0) {
            outcome.Reached = TransferOutcome::Phase::Check;
            CheckWrittenValues(steps, outcome);
        }
        RunEpilogue();
        outcome.Reached = TransferOutcome::Phase::Done;
        // Settings whose values the radio cannot take were left out; say which.
        status_.SetText(image_.UploadNote());
    });
}

} // namespace quarn
