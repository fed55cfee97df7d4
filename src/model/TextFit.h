#pragma once

#include <string>

namespace quarn {

// The forms of text the radio keeps.
enum class TextForm {
    Free,     // any characters
    Upper,    // letters in upper case: the radio keeps upper case
    DtmfCode, // DTMF digits 0-9, A-D, * and #, and blanks (the radio pauses there)
    CallSign, // up to 6 letters and digits, optionally "-" and an SSID 1-15; upper case
};

// What a text must be for the radio to keep it: its form and how many characters it holds
// (0: no limit; a call sign's form sets its own length).
struct TextFitRule {
    TextForm Form = TextForm::Free;
    int Length = 0;
    bool operator==(const TextFitRule &) const = default;
};

// The named rules of the DTMF memories and the APRS call sign.
inline constexpr TextFitRule kDtmfCodeFit{TextForm::DtmfCode, 16};
inline constexpr TextFitRule kDtmfNameFit{TextForm::Free, 8};
inline constexpr TextFitRule kCallSignFit{TextForm::CallSign, 9};

// A text fitted to a rule, with what the fit changed.
struct FittedText {
    std::string Text;
    bool Upper = false;   // lower-case letters became upper case
    bool Dropped = false; // characters the form does not take were removed
    bool Cut = false;     // characters past the length were removed
    // The sentences that say what changed; empty when the text was taken as it was.
    std::string Note;
    bool Changed() const { return Upper || Dropped || Cut; }
};

// Fits text to the rule: the one place that knows what the radio keeps, used for the user's
// edits (so the window shows what will be sent) and for every text sent to the radio. While
// typing, a call sign may end in its "-" so that the SSID can follow; a text being sent may not.
// Bytes past ASCII are left as they are in a free text and removed from the other forms.
FittedText FitText(const TextFitRule &rule, const std::string &text, bool typing = false);

} // namespace quarn
