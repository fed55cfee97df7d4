#pragma once

#include "MemoryRecord.h"

#include <string>

namespace quarn {

// The hints the memory editor gives where a field's rule changed or refused what the user
// typed, or where a value is allowed but probably not meant. Each returns the sentence to
// show, or an empty text when there is nothing to say. No rule here changes a value.
struct EntryHints {
    // A frequency field was left and the band rule replaced `typed` with `now` (Rx: the
    // radio's bands; Tx: the band of the receive frequency `rx`). With the field's step item
    // (stepIndex), the hint says that `now` is the band's nearest frequency on that step.
    static std::string BandMove(bool transmit, const std::string &typed, const std::string &now,
                                Hertz rx, char separator, int stepIndex = -1);
    // The frequency in `text` is not a whole number of steps of the chosen step list item.
    static std::string OffStep(const std::string &text, int stepIndex, char separator);
    // A name field took `maximum` characters and refused what was typed past them.
    static std::string NameCut(int maximum);
    // Characters typed into a text the radio holds as bytes that no byte holds (above
    // U+00FF), each taken as "?": `typed` is the typed text in UTF-8.
    static std::string NotHeld(const std::string &typed);
};

} // namespace quarn
