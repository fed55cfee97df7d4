#pragma once

#include "BackupFiles.h"
#include "CommandExchange.h"
#include "RadioImage.h"
#include "TransferPorts.h"
#include "TransferProgress.h"
#include "TransferSummary.h"
#include "WriteCheck.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarn {

// The download and upload procedures: the frame of progress window, transfer mark, identity
// check, prologue and epilogue around the sections' own transfers, and the one place where
// failure texts become status-bar messages. Owned by the main window.
class RadioTransfer {
public:
    RadioTransfer(RadioImage &image, CommandExchange &exchange, TransferProgress &progress,
                  StatusLine &status);

    // Turns the editor's list tab to its first tab (memory channels) before the sections are
    // read. Without an editor attached, the image's tab state is set directly.
    std::function<void()> SwitchToFirstTab;

    // Asked before Write radio, All from an image that is not complete (nothing read or loaded,
    // or a download that stopped early): true writes anyway. Without it such a write is refused.
    std::function<bool(ImageOrigin origin)> ConfirmOverwriteAll;

    // Both procedures ask the radio for its model right after the identity check, before the
    // prologue changes anything. When it is not the image's model, a transfer stops there
    // (false: the window, where the user chose the model, and a model given on the command
    // line) or the image takes the radio's model (true: quarnctl when no model was given).
    bool TakeRadioModel = false;

    // "TH-D7A" or "TH-D7E".
    static std::string ModelName(RadioModelId model);
    // The message of a transfer that stopped because the radio is the other model: "This file
    // is for a TH-D7E; the radio is a TH-D7A." (upload), "The radio is a TH-D7E; Quarn is set
    // to the TH-D7A." (download).
    static std::string ModelMismatchText(bool upload, RadioModelId radio, RadioModelId image);
    // The window's question after such a transfer: switch to the radio's model, and after a
    // read, read again. Empty when the outcome is not such a stop.
    static std::string ModelSwitchQuestion(const TransferOutcome &outcome);
    // What the status bar adds once the window switched after a write stopped that way.
    static std::string ModelSwitchedText(RadioModelId model);

    // The question ConfirmOverwriteAll asks, in plain words; a note (what the write changes
    // against the newest backup) stands as its own paragraph before the question itself.
    static std::string OverwriteAllQuestion(ImageOrigin origin, const std::string &note = {});

    // An upload first reads from the radio the values it is about to change and keeps the
    // radio as it was (BackUpBeforeWrite), and after its last write reads back what it wrote
    // and compares (CheckAfterWrite): each difference is named, and the image takes what the
    // radio keeps, marked, so that a changed-only write sends it again. The window and
    // quarnctl turn both on as their settings say (on unless the user turned them off).
    bool BackUpBeforeWrite = false;
    bool CheckAfterWrite = false;
    // Fills the image with the last complete read of a radio of its model; false when there
    // is none, and the backup before a write then reads everything.
    std::function<bool(RadioImage &image)> LastRead;
    // Keeps the radio as it was before the write. The result's Path is the backup; a failure
    // stops the upload before anything is written.
    std::function<BackupResult(RadioImage &before)> KeepBeforeWrite;

    // Called when a download has read every section, after the transfer's frame has ended:
    // the window keeps the image as a backup here.
    std::function<void()> DownloadCompleted;

    // Raises the failure text "Mode" unless the radio names itself TH-D7, with "TC 1" tried once.
    void CheckRadioIdentity();
    // Asks the radio which model it is: "TH" (Tone Hold, 1750 Hz) exists on model E only, and
    // model A refuses it or has no value for it. Needs the identity check first.
    RadioModelId AskRadioModel();
    // Both end with the status bar empty on success or holding the failure's message. An
    // error object (a write failure, a refused command, a conversion error) restores the
    // transfer state and goes on to the caller.
    void DownloadFromRadio();
    void UploadToRadio(bool all);

    // True while a procedure runs (including one started from inside another's wait); the
    // window disables the commands that must not start then.
    bool Busy() const { return depth_ > 0; }

    // How the last procedure ended; TransferSummary turns it into the window's sentence.
    const TransferOutcome &LastOutcome() const { return outcome_; }
    // The clock that times a procedure; tests set their own.
    std::function<std::chrono::steady_clock::time_point()> Clock = [] {
        return std::chrono::steady_clock::now();
    };

private:
    template <typename Body>
    void RunTransfer(const std::string &caption, const char *otherFailure, bool upload, Body body);
    void RunPrologue(const std::string &dlDefault);
    // Asks the radio's model and stops the transfer, or takes it, when it is not the image's.
    void MatchRadioModel();
    void RunEpilogue();
    // The epilogue of a read that is complete: a closing "DL" the radio does not take
    // leaves the read as it is; the result says so, empty when the radio took it.
    std::string CloseDownload();
    // Sends the DL value the transfer found, once, when DL 1 may be in force. False when the
    // radio did not answer it, so it may still be in the transfer's mode.
    bool RestoreRadio();
    void ShowStoredEntry(bool keepEdits);
    // The upload's backup before its first write and its check after the last.
    void BackUpRadio(const std::vector<ReadSelection> &steps, TransferOutcome &outcome);
    void CheckWrittenValues(const std::vector<ReadSelection> &steps, TransferOutcome &outcome);
    // Reads the selected steps into the image, each section under the phase's name.
    void ReadPhase(RadioImage &into, const std::vector<ReadSelection> &steps,
                   const std::string &phase);
    void ShowStoredEntry();

    RadioImage &image_;
    CommandExchange &exchange_;
    TransferProgress &progress_;
    StatusLine &status_;
    int depth_ = 0;
    // The radio's own DL value while "DL 1" may be in force; empty when nothing needs restoring.
    std::string dlToRestore_;
    TransferOutcome outcome_;
    bool all_ = true; // the running upload's choice
    // The model the running transfer's radio named.
    std::optional<RadioModelId> radioModel_;
};

} // namespace quarn
