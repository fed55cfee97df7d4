#include "RadioTransfer.h"

#include "Errors.h"

namespace quarn {

namespace {

const char *const kRadioName = "TH-D7";

std::string FailureMessage(const std::string &text, const char *otherFailure) {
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

void RadioTransfer::CheckRadioIdentity() {
    if (exchange_.QueryCommand("ID\r", 4, 5, "") == kRadioName)
        return;
    exchange_.ExecuteCommand("TC 1\r");
    if (exchange_.QueryCommand("ID\r", 4, 5, "") != kRadioName)
        throw FailureText("Mode");
}

void RadioTransfer::RunPrologue(const std::string &dlDefault) {
    CheckRadioIdentity();
    exchange_.ExecuteCommand("BCN 0\r");
    exchange_.ExecuteCommand("AI 0\r");
    image_.SavedDlSetting = exchange_.QueryCommand("DL\r", 4, 1, dlDefault);
    exchange_.ExecuteCommand("DL 1\r");
}

void RadioTransfer::RunEpilogue() {
    exchange_.ExecuteCommand("DL " + image_.SavedDlSetting + "\r");
}

template <typename Body>
void RadioTransfer::RunTransfer(const std::string &caption, const char *otherFailure, Body body) {
    status_.SetText("");
    progress_.Prepare(caption, image_.TransferStepCount());
    const bool saved = exchange_.TransferInProgress;
    exchange_.TransferInProgress = true;
    ++depth_;
    auto restore = [&] {
        --depth_;
        exchange_.TransferInProgress = saved;
        progress_.Hide();
    };
    try {
        body();
    } catch (const FailureText &failure) {
        status_.SetText(FailureMessage(failure.Text(), otherFailure));
        restore();
        return;
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void RadioTransfer::DownloadFromRadio() {
    RunTransfer("Downloading data", "Read error.", [this] {
        RunPrologue("0");
        if (SwitchToFirstTab)
            SwitchToFirstTab();
        else
            image_.Editor.TabSet1 = EditorPanelState::ChannelsTab;
        for (auto &section : image_.TransferSections())
            section.ReadFromRadio(exchange_);
        RunEpilogue();
    });
}

void RadioTransfer::UploadToRadio(bool all) {
    RunTransfer("Uploading data", "Write error.", [this, all] {
        RunPrologue("");
        for (auto &section : image_.TransferSections())
            section.WriteToRadio(exchange_, all);
        RunEpilogue();
        // Settings whose values the radio cannot take were left out; say which.
        status_.SetText(image_.UploadNote());
    });
}

} // namespace quarn
