#pragma once

#include <string>
#include <string_view>

namespace quarn {

// The entry masks of the number edits, built for the user's decimal separator, and their
// translation into the input-mask notation of the window toolkit. The main window sets them up
// once at start-up.
struct EntryMasks {
    // Masks in the classic notation: "0" a required digit, "9" an optional digit, "#" an
    // optional digit or sign; ";1" keeps literals in the text; the last part is the blank.
    std::string RxFreqEdit; // also TxFreqEdit
    std::string OffsetFreqEdit;
    std::string LatMinEdit; // also LongMinEdit

    static EntryMasks ForSeparator(char separator);
};

// Translates a classic mask into the toolkit's input mask: "9" becomes a required and "0" an
// optional digit there (the other way round), literals that the toolkit treats as mask
// characters are escaped, and the blank character follows the last ";". The keep-literals
// flag has no counterpart: the toolkit's text always holds the literals.
std::string ToQtInputMask(std::string_view classicMask);

// An item text of the tone, battery-saver and interval lists for the user's separator: when
// the separator is not a point, the first point becomes a comma (whatever the separator).
std::string ItemTextForSeparator(std::string item, char separator);

} // namespace quarn
