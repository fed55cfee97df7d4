#pragma once

#include "ChangeMarks.h"
#include "RadioModel.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quarn {

// How a download or upload ended, as the transfer procedure saw it: enough to tell the user
// what was done, how far it got and what that means for the image and the radio.
struct TransferOutcome {
    enum class End {
        NotStarted, // refused before the first command (Write All from an incomplete image)
        Finished,
        Cancelled,
        Failed, // a failure text other than "Cancel", a refusal or an error object
    };
    End Ending = End::NotStarted;
    bool Upload = false;
    bool All = false;
    int Steps = 0; // steps completed
    int Total = 0;
    std::chrono::milliseconds Took{0};
    // The marks before and after; a changed-only write clears the marks of what it sent.
    ChangeMarkCount MarksBefore;
    ChangeMarkCount MarksAfter;
    // The model the radio named before any section; nothing when the transfer ended before
    // it was asked.
    std::optional<RadioModelId> RadioModel;
    // The radio is not the model the image is for: the transfer stopped before any section.
    bool ModelDiffers = false;

    // An upload's phases: the backup of the radio before it, the writes, the check after.
    // Steps and Total count the writes only; the other phases' steps are counted here.
    enum class Phase { Backup, Write, Check, Done };
    Phase Reached = Phase::Write;
    int BackupSteps = 0;
    int CheckSteps = 0;
    // The backup of the radio before the write: its file, or why none was kept.
    std::string BeforeWriteBackup;
    std::string BackupProblem;
    bool BackupUnchanged = false; // the same as the newest such backup, which stands for it
    // The check after the write ran to its end; what the radio keeps otherwise than written.
    bool Checked = false;
    std::vector<std::string> Differences;
};

// "Backup of the radio before writing kept in <path>.", or why there is none; empty when the
// upload kept none and was not asked to.
std::string BeforeWriteBackupText(const TransferOutcome &outcome);
// "Checked: the radio holds what was written." or the differences; empty without a check.
std::string WriteCheckText(const TransferOutcome &outcome);

// The status bar's sentence at a transfer's end. The procedure's own message (a failure's
// message, the note of settings an upload left out) keeps its words; what happened, how far
// and what it means for the entries is added to it.
std::string TransferSummary(const TransferOutcome &outcome, const std::string &procedureText);

// Added to a complete read whose closing "DL" the radio did not take (why: "it refused
// \"DL 5\""): the read is kept, but the radio may still be in the transfer's dual mode.
std::string DualNotPutBackText(const std::string &why);

// The progress window's line under its caption: the section, the step and, once a step is
// done, the time left at the pace so far: "Memory channels: step 12 of 282, about 0:25 left".
std::string ProgressDetail(const std::string &section, int position, int maximum,
                           std::chrono::milliseconds elapsed);
// The same line with the time left as measured by the caller (none: not said).
std::string ProgressDetail(const std::string &section, int position, int maximum,
                           std::optional<std::chrono::milliseconds> left);

// "29.8 s": a duration as the summaries show it.
std::string SecondsText(std::chrono::milliseconds took);

} // namespace quarn
