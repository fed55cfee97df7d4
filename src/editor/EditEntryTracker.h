#pragma once

#include <array>
#include <string_view>

namespace quarn {

// The "first click selects everything" rule of the program's text edits: entering an edit
// arms it, and the next mouse press in it selects its whole text and disarms it. The main
// window owns one for all its edits and reports focus and mouse events by the edit's name.
class EditEntryTracker {
public:
    static constexpr std::array<std::string_view, 19> EditNames{
        "MemoryNameEdit", "LowerVFOEdit",      "UpperVFOEdit",       "TxFreqEdit",
        "OffsetFreqEdit", "DTMFEdit",          "DTMFNameEdit",       "RxFreqEdit",
        "LatDegEdit",     "LatMinEdit",        "LongDegEdit",        "LongMinEdit",
        "StatusTextEdit", "UNPROTOEdit",       "SSTVCallEdit",       "SSTVMessageEdit",
        "SSTVRSVEdit",    "CommanderCallEdit", "TransporterCallEdit"};

    // Whether the named control follows the rule.
    static bool Serves(std::string_view edit);

    // RxFreqEditEnter: the edit got the focus.
    void Enter(std::string_view edit);
    // RxFreqEditMouseDown: true when this press is to select the whole text.
    bool MouseDown(std::string_view edit);

private:
    static int IndexOf(std::string_view edit);

    std::array<bool, EditNames.size()> entered_{};
};

} // namespace quarn
