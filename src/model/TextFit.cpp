#include "TextFit.h"

namespace quarn {

namespace {

constexpr std::size_t kCallLength = 6;
constexpr int kLastSsid = 15;

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Upper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDtmf(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'D') || c == '*' || c == '#' || c == ' ';
}

bool IsCallCharacter(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z');
}

// Adds c in the form's case; a letter counts as changed to upper case only when it is kept.
void Keep(char c, bool upper, FittedText &out) {
    if (upper && IsLower(c)) {
        c = Upper(c);
        out.Upper = true;
    }
    out.Text += c;
}

// Letters and digits up to the call's length, then the SSID's digits while they stay a
// number 1-15 (a leading 0 is no SSID).
void FitCallSign(const std::string &text, bool typing, FittedText &out) {
    const std::size_t dash = text.find('-');
    for (char c : text.substr(0, dash)) {
        if (!IsCallCharacter(Upper(c)))
            out.Dropped = true;
        else if (out.Text.size() >= kCallLength)
            out.Cut = true;
        else
            Keep(c, true, out);
    }
    if (dash == std::string::npos)
        return;
    std::string ssid;
    int value = 0;
    for (char c : text.substr(dash + 1)) {
        const int digit = c - '0';
        if (IsDigit(c) && !(ssid.empty() && digit == 0) && value * 10 + digit <= kLastSsid) {
            ssid += c;
            value = value * 10 + digit;
        } else {
            out.Dropped = true;
        }
    }
    // The "-" stays while the SSID is being typed; an SSID without a call is no call sign.
    if (out.Text.empty() || (ssid.empty() && !typing)) {
        out.Dropped = true;
        return;
    }
    out.Text += '-' + ssid;
}

} // namespace

FittedText FitText(const TextFitRule &rule, const std::string &text, bool typing) {
    FittedText out;
    if (rule.Form == TextForm::CallSign) {
        FitCallSign(text, typing, out);
    } else {
        const auto length = static_cast<std::size_t>(rule.Length > 0 ? rule.Length : 0);
        const bool upper = rule.Form != TextForm::Free;
        for (char c : text) {
            if (rule.Form == TextForm::DtmfCode && !IsDtmf(Upper(c)))
                out.Dropped = true;
            else if (length > 0 && out.Text.size() >= length)
                out.Cut = true;
            else
                Keep(c, upper, out);
        }
    }

    auto add = [&out](const std::string &sentence) {
        out.Note += (out.Note.empty() ? "" : " ") + sentence;
    };
    if (out.Upper)
        add("Changed to upper case: the radio keeps upper case.");
    if (rule.Form == TextForm::CallSign) {
        if (out.Dropped || out.Cut)
            add("A call sign is up to 6 letters and digits with an optional SSID from -1 to "
                "-15; the rest was removed.");
        return out;
    }
    if (out.Dropped)
        add("Removed what is not a DTMF digit: a code holds 0-9, A-D, *, # and blanks.");
    if (out.Cut)
        add("Cut to the " + std::to_string(rule.Length) + " characters the radio keeps.");
    return out;
}

} // namespace quarn
