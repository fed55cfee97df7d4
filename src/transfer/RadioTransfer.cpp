#include "RadioTransfer.h"

#include "Errors.h"
#include "InputFile.h"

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
    return otherFailure;
}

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

void RadioTransfer::CheckRadioIdentity() {
    if (exchange_.QueryCommand("ID\r", 4, 5, "") == kRadioName)
        return;
    exchange_.ExecuteCommand("TC 1\r");
    if (exchange_.QueryCommand("ID\r", 4, 5, "") != kRadioName)
        throw FailureText("Mode");
}

void RadioTransfer::RunPrologue(const std::string &dlDefault) {
    CheckRadioIdentity();
    exchange_.CheckReplies = true;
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

bool RadioTransfer::RestoreRadio() {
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
    exchange_.TransferInProgress = true;
    exchange_.CheckReplies = false;
    dlToRestore_.clear();
    image_.RadioSettings.ForgetHandedOver();
    ++depth_;
    auto restore = [&] {
        // A value waiting for the closing command that never went keeps its mark; say so,
        // since the window shows it as if it were on the radio.
        for (const std::string &caption : image_.RadioSettings.HandedOver())
            status_.SetText(status_.Text() + (status_.Text().empty() ? "" : " ") + "The " +
                            caption + " setting was not written.");
        image_.RadioSettings.ForgetHandedOver();
        // Whatever its end, a transfer changed entries and marks in ways undo cannot take back.
        image_.History.Clear();
        --depth_;
        exchange_.TransferInProgress = saved;
        exchange_.CheckReplies = savedChecks;
        progress_.Hide();
        ShowStoredEntry(upload);
        outcome.Steps = progress_.Position();
        outcome.Took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock() - started);
        outcome.MarksAfter = ChangeMarkCount::Of(image_);
        outcome_ = outcome;
    };
    outcome.Ending = TransferOutcome::End::Failed;
    try {
        body();
    } catch (const RadioRefusal &refusal) {
        const bool restored = RestoreRadio();
        status_.SetText(std::string(otherFailure) + " The radio refused \"" +
                        refusal.ShortCommand() + "\"." + (restored ? "" : kDlNotRestored));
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
        RunTransfer("Downloading data", "Read error.", false, [this, &finished] {
            RunPrologue("0");
            if (BeforeSections)
                BeforeSections(exchange_);
            if (SwitchToFirstTab)
                SwitchToFirstTab();
            else
                image_.Editor.TabSet1 = EditorPanelState::ChannelsTab;
            for (auto &section : image_.TransferSections()) {
                progress_.SetSection(section.Name);
                section.ReadFromRadio(exchange_);
            }
            RunEpilogue();
            // Values the program does not know were kept as they are; say so once.
            status_.SetText(image_.UnknownValuesNote(true));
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
    } else if (!wasComplete)
        image_.Origin = ImageOrigin::PartialDownload;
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
    RunTransfer("Uploading data", "Write error.", true, [this, all] {
        RunPrologue("");
        for (auto &section : image_.TransferSections()) {
            progress_.SetSection(section.Name);
            section.WriteToRadio(exchange_, all);
        }
        RunEpilogue();
        // Settings whose values the radio cannot take were left out; say which.
        status_.SetText(image_.UploadNote());
    });
}

} // namespace quarn
