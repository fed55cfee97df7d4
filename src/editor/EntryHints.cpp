/*
 * Words the memory editor's hints from the texts and step it is handed, returning an empty string
 * where a check finds nothing to tell. BandMove compares a field's text before and after the band
 * rule ran, OffStep does whole-hertz arithmetic, and NotHeld relies on the byte conversion's list
 * of characters that did not fit. The local helpers trim blanks and put the step into words.
 */
#include "EntryHints.h"

#include "FrequencyBands.h"
#include "TextBytes.h"

namespace quarn {

namespace {

// Strips spaces only. An all-blank text returns early, since substr would throw on a start of
// npos.
std::string Trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The step item's text with the user's separator ("6,25 kHz").
std::string StepText(int stepIndex, char separator) {
    // The index is not checked here: OffStep tests the range first, and Became calls this only for
    // a step with a non-zero size.
    std::string text = StepTable[static_cast<std::size_t>(stepIndex)].text;
    for (char &c : text)
        if (c == '.')
            c = separator;
    return text;
}

// How a moved frequency ends its hint: where it went, and on which step when the band edge
// was moved onto the step.
std::string Became(const std::string &after, int stepIndex, char separator) {
    if (StepHertzOf(stepIndex) == 0)
        return "; it became " + after + " MHz.";
    return "; it became " + after + " MHz, the band's nearest frequency on the " +
           StepText(stepIndex, separator) + " step.";
}

} // namespace

std::string EntryHints::BandMove(bool transmit, const std::string &typed, const std::string &now,
                                 Hertz rx, char separator, int stepIndex) {
    const std::string before = Trimmed(typed);
    const std::string after = Trimmed(now);
    // Compares text, not value, so "145" against "145.000" counts as a change.
    if (before == after || before.empty())
        return "";
    const std::string sep(1, separator);
    if (!transmit) {
        // An emptied masked edit keeps its separator, so a lone separator counts as empty too.
        if (after.empty() || after == sep)
            return "Receive frequency " + before +
                   " MHz is below 100 MHz, where the radio has no band; the field was emptied.";
        return "Receive frequency " + before + " MHz is outside the radio's bands (118" + sep +
               "000 to 173" + sep + "999 and 400" + sep + "000 to 479" + sep + "999 MHz)" +
               Became(after, stepIndex, separator);
    }
    const std::optional<FrequencyBand> band = TransmitBandOf(rx);
    if (!band)
        return "";
    std::string text = TransmitOutsideBandText(before, *band, separator);
    // The band text opens the sentence here, so its first character is overwritten with a capital;
    // this needs a text that is not empty.
    text.front() = 'T';
    return text + Became(after, stepIndex, separator);
}

std::string EntryHints::OffStep(const std::string &text, int stepIndex, char separator) {
    if (stepIndex < 0 || stepIndex >= static_cast<int>(StepTable.size()))
        return "";
    const auto hertz = ParseMHz(text, separator);
    const StepEntry &step = StepTable[static_cast<std::size_t>(stepIndex)];
    // With a step of 12500 Hz, 145.0125 MHz divides evenly and gives no hint, while 145.01 MHz
    // leaves 10000 Hz over and does.
    if (!hertz || *hertz <= 0 || *hertz % step.hertz == 0)
        return "";
    return Trimmed(text) + " MHz is not a multiple of the " + StepText(stepIndex, separator) +
           " step; the radio may not tune to it exactly. The value was kept as typed.";
}

// Tests nothing itself; the caller decides that characters were refused.
std::string EntryHints::NameCut(int maximum) {
    return "A name has at most " + std::to_string(maximum) +
           " characters; what was typed past them was not taken.";
}

std::string EntryHints::NotHeld(const std::string &typed) {
    // Converted only to learn which characters fail; the resulting bytes are not used.
    const TextAsBytes held = BytesFromUtf8(typed);
    const std::string list = UnheldList(held.Unheld, UnheldKind::Characters);
    if (list.empty())
        return {};
    return "The radio holds one byte per character (Latin-1); what it cannot hold was taken as "
           "\"?\": " +
           list + ".";
}

} // namespace quarn
