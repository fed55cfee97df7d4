/*
 * Turns a transfer's outcome and running step count into the English sentences shown to the user.
 * TransferSummary picks by how the transfer ended: the finished and stopped sentences come from
 * local helpers, and the backup and check texts are joined on around them. The backup and check
 * builders return an empty string when they have nothing to say, which Joined drops, so the parts
 * combine without tests at each call. Nothing here keeps state between calls.
 */
#include "TransferSummary.h"

#include <cctype>
#include <cstdio>

namespace quarn {

namespace {

std::string Counted(int n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The single space appears only between two non-empty parts, so calls can be nested with any of
// the parts empty.
std::string Joined(const std::string &first, const std::string &second) {
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return first + " " + second;
}

// leftOut: the upload's note names what it did not send.
std::string Finished(const TransferOutcome &o, bool leftOut) {
    const std::string took = SecondsText(o.Took);
    if (!o.Upload)
        return "Read the radio: " + Counted(o.Total, "step", "steps") + " in " + took + ".";
    if (o.All)
        return std::string(leftOut ? "Wrote the radio, all but what is named here"
                                   : "Wrote every entry and setting to the radio") +
               ": " + Counted(o.Total, "step", "steps") + " in " + took + ".";
    // A changed-only write is counted by the marks it cleared, not by its steps: 5 entry marks
    // before and 2 after, with 1 setting mark before and none after, give "Wrote 3 changed entries
    // and 1 setting".
    const int entries = o.MarksBefore.Entries - o.MarksAfter.Entries;
    const int settings = o.MarksBefore.Settings - o.MarksAfter.Settings;
    // One count alone may be zero, and the sentence then says so, as in "0 changed entries and 2
    // settings".
    if (entries <= 0 && settings <= 0)
        return "Nothing was marked as changed, so no entry or setting was written to the radio.";
    return "Wrote " + Counted(entries, "changed entry", "changed entries") + " and " +
           Counted(settings, "setting", "settings") + " to the radio in " + took + ".";
}

// What a stop after some steps means for the image (read) or the radio (write).
std::string Consequence(const TransferOutcome &o) {
    if (!o.Upload)
        return "the entries not yet read keep their earlier values.";
    if (o.All)
        return "the radio keeps its earlier values for what was not yet written.";
    return "what was not yet written keeps its change mark.";
}

std::string Stopped(const TransferOutcome &o) {
    const char *what = o.Upload ? "write" : "read";
    // Without a completed step, cancelled and failed endings share one sentence, as there is no
    // progress or consequence to report.
    if (o.Steps == 0)
        return o.Upload ? "Nothing was written to the radio." : "Nothing was read.";
    const std::string howFar =
        std::to_string(o.Steps) + " of " + std::to_string(o.Total) + " steps; " + Consequence(o);
    if (o.Ending == TransferOutcome::End::Cancelled)
        return std::string(o.Upload ? "Write" : "Read") + " cancelled after " + howFar;
    return std::string("The ") + what + " stopped after " + howFar;
}

} // namespace

std::string DualNotPutBackText(const std::string &why) {
    return "The radio's Dual setting could not be put back: " + why +
           ". The read is complete and kept; set Dual on the radio as it was.";
}

std::string ProgressDetail(const std::string &section, int position, int maximum,
                           std::chrono::milliseconds elapsed) {
    std::optional<std::chrono::milliseconds> left;
    // At position 0 there is no pace to scale and the division would be by zero. Otherwise 12 of
    // 282 steps in 1200 ms leave 1200 * 270 / 12 = 27000 ms.
    if (position > 0 && position < maximum)
        left = elapsed * (maximum - position) / position;
    // Passing the optional selects the other overload, which builds the text.
    return ProgressDetail(section, position, maximum, left);
}

std::string ProgressDetail(const std::string &section, int position, int maximum,
                           std::optional<std::chrono::milliseconds> left) {
    std::string text = section;
    // std::toupper is undefined for negative values other than EOF, and char may be signed, hence
    // the cast for bytes above 127.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    text += (text.empty() ? "Step " : ": step ") + std::to_string(position) + " of " +
            std::to_string(maximum);
    if (left && position < maximum) {
        // Whole seconds, rounded down: 65900 ms becomes 65 and prints as 1:05. Hours are not split
        // off, so 3600 seconds print as 60:00.
        const long long seconds = left->count() / 1000;
        char clock[32];
        std::snprintf(clock, sizeof clock, "%lld:%02lld", seconds / 60, seconds % 60);
        text += std::string(", about ") + clock + " left";
    }
    return text;
}

std::string SecondsText(std::chrono::milliseconds took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(took.count()) / 1000.0);
    return text;
}

std::string BeforeWriteBackupText(const TransferOutcome &o) {
    if (!o.Upload)
        return {};
    // A problem outranks the file name: when both are set, only the problem is told.
    if (!o.BackupProblem.empty())
        return "No backup of the radio before writing was kept: " + o.BackupProblem + ".";
    if (o.BeforeWriteBackup.empty())
        return {};
    if (o.BackupUnchanged)
        return "The radio before writing was the same as the backup " + o.BeforeWriteBackup +
               ", which is kept.";
    return "Backup of the radio before writing kept in " + o.BeforeWriteBackup + ".";
}

std::string WriteCheckText(const TransferOutcome &o) {
    if (!o.Upload || !o.Checked)
        return {};
    if (o.Differences.empty())
        return "Checked: the radio holds what was written.";
    std::string text = "Checked: the radio keeps " +
                       Counted(static_cast<int>(o.Differences.size()), "value", "values") +
                       " otherwise than written (written -> kept; marked, so that Write radio, "
                       "Changed only sends them again): ";
    for (std::size_t i = 0; i < o.Differences.size(); ++i)
        text += (i == 0 ? "" : "; ") + o.Differences[i];
    return text + ".";
}

std::string TransferSummary(const TransferOutcome &outcome, const std::string &procedureText) {
    const std::string backup = BeforeWriteBackupText(outcome);
    switch (outcome.Ending) {
    case TransferOutcome::End::NotStarted:
        return procedureText;
    case TransferOutcome::End::Finished:
        // The upload's note of settings left out follows what was written.
        return Joined(Joined(backup, Finished(outcome, !procedureText.empty())),
                      Joined(procedureText, WriteCheckText(outcome)));
    case TransferOutcome::End::Cancelled:
    case TransferOutcome::End::Failed:
        break;
    }
    // By the check phase the writes are done, so Stopped's step count and its words about
    // unwritten values would mislead.
    if (outcome.Upload && outcome.Reached == TransferOutcome::Phase::Check) {
        const char *how = outcome.Ending == TransferOutcome::End::Cancelled ? "was cancelled"
                                                                             : "stopped";
        return Joined(Joined(procedureText, backup),
                      std::string("Everything was written; the check after writing ") + how +
                          ", so what the radio keeps was not compared.");
    }
    return Joined(Joined(procedureText, backup), Stopped(outcome));
}

} // namespace quarn
