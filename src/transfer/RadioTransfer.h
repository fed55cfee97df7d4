#pragma once

#include "CommandExchange.h"
#include "RadioImage.h"
#include "TransferPorts.h"
#include "TransferProgress.h"
#include "TransferSummary.h"

#include <chrono>

#include <functional>
#include <string>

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

    // Called by a download once the radio has named itself and before any section is read,
    // for a caller that asks the radio which model it is (it may raise an error to stop).
    std::function<void(RadioLink &link)> BeforeSections;

    // The question ConfirmOverwriteAll asks, in plain words.
    static std::string OverwriteAllQuestion(ImageOrigin origin);

    // Raises the failure text "Mode" unless the radio names itself TH-D7, with "TC 1" tried once.
    void CheckRadioIdentity();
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
    void RunEpilogue();
    // Sends the DL value the transfer found, once, when DL 1 may be in force. False when the
    // radio did not answer it, so it may still be in the transfer's mode.
    bool RestoreRadio();
    void ShowStoredEntry(bool keepEdits);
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
};

} // namespace quarn
