#include "EntryHints.h"

namespace quarn {

namespace {

std::string Trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The band the transmit frequency is held in for a receive frequency; empty when none.
std::string TxBand(Hertz rx, char separator) {
    const std::string sep(1, separator);
    if (rx >= 118000000 && rx < 173999000)
        return "118" + sep + "000 to 173" + sep + "999 MHz";
    if (rx >= 400000000 && rx < 479000000)
        return "400" + sep + "000 to 479" + sep + "999 MHz";
    return "";
}

} // namespace

std::string EntryHints::BandMove(bool transmit, const std::string &typed, const std::string &now,
                                 Hertz rx, char separator) {
    const std::string before = Trimmed(typed);
    const std::string after = Trimmed(now);
    if (before == after || before.empty())
        return "";
    const std::string sep(1, separator);
    if (!transmit) {
        if (after.empty() || after == sep)
            return "Receive frequency " + before +
                   " MHz is below 100 MHz, where the radio has no band; the field was emptied.";
        return "Receive frequency " + before + " MHz is outside the radio's bands (118" + sep +
               "000 to 173" + sep + "999 and 400" + sep + "000 to 479" + sep +
               "999 MHz); it became " + after + " MHz.";
    }
    return "Transmit frequency " + before + " MHz is outside the band of the receive frequency (" +
           TxBand(rx, separator) + "), where the radio transmits only; it became " + after +
           " MHz.";
}

std::string EntryHints::OffStep(const std::string &text, int stepIndex, char separator) {
    if (stepIndex < 0 || stepIndex >= static_cast<int>(StepTable.size()))
        return "";
    const auto hertz = ParseMHz(text, separator);
    const StepEntry &step = StepTable[static_cast<std::size_t>(stepIndex)];
    if (!hertz || *hertz <= 0 || *hertz % step.hertz == 0)
        return "";
    std::string stepText = step.text;
    for (char &c : stepText)
        if (c == '.')
            c = separator;
    return Trimmed(text) + " MHz is not a multiple of the " + stepText +
           " step; the radio may not tune to it exactly. The value was kept as typed.";
}

std::string EntryHints::NameCut(int maximum) {
    return "A name has at most " + std::to_string(maximum) +
           " characters; what was typed past them was not taken.";
}

} // namespace quarn
