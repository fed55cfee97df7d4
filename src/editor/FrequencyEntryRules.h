#pragma once

#include "RadioImage.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// The rules that shape the memory editor's frequency and offset texts: the spin buttons, the
// band limits applied when an edit is left, the standard step and offset of a double click,
// the rule that a changed masked edit cannot be left half typed, and putting a VFO's record
// into the channel being edited. They work on the radio image's editor controls, so they serve
// the channel, VFO and call-channel lists alike. The main window owns one.
class FrequencyEntryRules {
public:
    explicit FrequencyEntryRules(RadioImage &image);

    // The record of VFO 1-4 (the entries "118", "144", "S144", "440"); nothing when it is not
    // known. Taken from the image's VFO list unless replaced.
    std::function<std::optional<std::string>(int vfo)> VfoRecord;

    // The twelve spin handlers.
    void RxSpinButtonUpClick() { SpinRx(true, false); }
    void RxSpinButtonDownClick() { SpinRx(false, false); }
    void RxUnitSpinButtonUpClick() { SpinRx(true, true); }
    void RxUnitSpinButtonDownClick() { SpinRx(false, true); }
    void TxSpinButtonUpClick() { SpinTx(true, false); }
    void TxSpinButtonDownClick() { SpinTx(false, false); }
    void TxUnitSpinButtonUpClick() { SpinTx(true, true); }
    void TxUnitSpinButtonDownClick() { SpinTx(false, true); }
    void OffsetSpinButtonUpClick() { SpinOffset(true, false); }
    void OffsetSpinButtonDownClick() { SpinOffset(false, false); }
    void OffsetUnitSpinButtonUpClick() { SpinOffset(true, true); }
    void OffsetUnitSpinButtonDownClick() { SpinOffset(false, true); }

    // Leaving the receive or transmit edit.
    void RxFreqEditExit() { ValidateRxFrequency(); }
    void TxFreqEditExit() { ValidateTxFrequency(); }
    // Holds the receive frequency in the radio's bands; a value below 100 MHz empties the edit.
    // A value moved into a band takes the band's nearest frequency of the receive step.
    void ValidateRxFrequency();
    // Holds the transmit frequency in the band of the receive frequency, on the band's nearest
    // frequency of the transmit step.
    void ValidateTxFrequency();

    // Standard step of a double click on a step list: tag 0 the receive list (judged by the
    // receive frequency), tag 1 the transmit list (by the transmit frequency).
    void RxStepComboBoxDblClick(int tag);
    // Standard offset for the receive frequency's band.
    void OffsetFreqEditDblClick();

    // "VFO &1" to "VFO &4": the current channel takes VFO n's record, an empty name and no
    // transmit record; one undo step. Nothing without a current channel or a known record.
    void VFO11Click(int n);

    // The entry mask the offset edit needs for its text: one integer digit, or two for an
    // offset of 10 MHz or more, so such an offset is shown and kept whole.
    static std::string OffsetEditMask(std::string_view text, char separator);
    // An edit whose text the user changed cannot be left while a required digit ("0" in the
    // classic mask) is blank; an untouched edit can always be left.
    static bool MayLeaveMaskedEdit(std::string_view classicMask, std::string_view text,
                                   bool userChanged);

private:
    void SpinRx(bool up, bool unit);
    void SpinTx(bool up, bool unit);
    void SpinOffset(bool up, bool unit);
    std::string EdgeText(Hertz edge) const;
    EditorControls &Controls() { return image_.Editor.Controls; }
    void Changed();

    RadioImage &image_;
};

} // namespace quarn
