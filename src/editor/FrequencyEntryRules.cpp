/*
 * Turns spins, edit exits, double clicks and VFO puts into new texts, step choices and channel
 * records on the radio image. Frequency and offset handlers read the edit's text as whole Hertz,
 * calculate on that, and write the result back through the edit's mask. Receive and transmit spins
 * end in the same validation as leaving the edit, so both ways of entry meet the same band limits.
 * The transmit limits depend on the receive text, so that one has to be in place first.
 */
#include "FrequencyEntryRules.h"

#include "Errors.h"
#include "FrequencyBands.h"

namespace quarn {

namespace {

// Adding half a hertz before the cast rounds to the nearest one; the cast alone would cut off
// whatever a binary fraction falls short by. 0.05 gives 50000. This rounding is right for zero and
// positive values only.
constexpr Hertz MHz(double mhz) {
    return static_cast<Hertz>(mhz * 1000000.0 + 0.5);
}

// Text that does not parse counts as 0 Hz, so callers see it as a frequency below both bands.
Hertz ReadMHz(const std::string &text, char separator) {
    return ParseMHz(text, separator).value_or(0);
}

constexpr Hertz kOffsetWrap = MHz(30);

} // namespace

FrequencyEntryRules::FrequencyEntryRules(RadioImage &image) : image_(image) {
    // The default lookup captures this, so it works only while this object stays alive at its
    // address. VFO numbers start at 1, list indexes at 0.
    VfoRecord = [this](int vfo) -> std::optional<std::string> {
        return image_.Vfos.At(vfo - 1).Record;
    };
}

void FrequencyEntryRules::Changed() {
    if (image_.Observer)
        image_.Observer->EditorChanged();
}

std::string FrequencyEntryRules::EdgeText(Hertz edge) const {
    const EditorControls &c = image_.Editor.Controls;
    return c.FrequencyMaskText(FormatFrequencyMHz(edge, c.Separator));
}

void FrequencyEntryRules::SpinRx(bool up, bool unit) {
    EditorControls &c = Controls();
    const Hertz step = unit ? MHz(1) : StepHertzOf(c.RxStepComboBox);
    // A blank edit spins from 0: one unit up gives 1 MHz, which the validation below finds under
    // 100 MHz and empties again.
    const Hertz value = ReadMHz(c.RxFreqEdit, c.Separator) + (up ? step : -step);
    c.SetRxFreqText(c.FrequencyMaskText(FormatFrequencyMHz(value, c.Separator)));
    ValidateRxFrequency();
}

void FrequencyEntryRules::SpinTx(bool up, bool unit) {
    EditorControls &c = Controls();
    const Hertz step = unit ? MHz(1) : StepHertzOf(c.TxStepComboBox);
    const Hertz value = ReadMHz(c.TxFreqEdit, c.Separator) + (up ? step : -step);
    c.SetTxFreqText(c.FrequencyMaskText(FormatFrequencyMHz(value, c.Separator)));
    ValidateTxFrequency();
}

void FrequencyEntryRules::SpinOffset(bool up, bool unit) {
    EditorControls &c = Controls();
    const Hertz step = unit ? MHz(1) : MHz(0.05);
    Hertz value = ReadMHz(c.OffsetFreqEdit, c.Separator) + (up ? step : -step);
    // Keeps the offset from 0 up to, but not including, 30 MHz: 0.00 down one step is -0.05 and
    // becomes 29.95, and 29.95 up one step is 30.00 and becomes 0.00. A single correction is
    // enough when the old value was in range, as no step exceeds 1 MHz.
    if (value < 0)
        value += kOffsetWrap;
    if (value >= kOffsetWrap)
        value -= kOffsetWrap;
    c.SetOffsetText(c.OffsetMaskText(FormatFixedMHz(value, 2, c.Separator)));
    Changed();
}

void FrequencyEntryRules::ValidateRxFrequency() {
    EditorControls &c = Controls();
    const Hertz f = ReadMHz(c.RxFreqEdit, c.Separator);
    // A frequency moved into a band lands on the band's nearest frequency of the channel's
    // step, so the edit never shows a value the step cannot reach.
    const Hertz step = StepHertzOf(c.RxStepComboBox);
    // Stays unset when the typed frequency is accepted, and the edit is then not rewritten.
    // Between the bands 250 MHz decides: a lower value drops to the top of VHF, 250 MHz or more
    // rises to the bottom of UHF.
    std::optional<std::string> text;
    if (f < MHz(100))
        text = c.EmptyFrequencyText();
    else if (f < kVhfBand.Low)
        text = EdgeText(kVhfBand.FirstOnStep(step));
    else if (f <= kVhfBand.End)
        ;
    else if (f < MHz(250))
        text = EdgeText(kVhfBand.LastOnStep(step));
    else if (f < kUhfBand.Low)
        text = EdgeText(kUhfBand.FirstOnStep(step));
    else if (f < kUhfBand.End)
        ;
    else
        text = EdgeText(kUhfBand.LastOnStep(step));
    if (text)
        c.SetRxFreqText(*text);
    Changed();
}

void FrequencyEntryRules::ValidateTxFrequency() {
    EditorControls &c = Controls();
    const Hertz rx = ReadMHz(c.RxFreqEdit, c.Separator);
    const Hertz tx = ReadMHz(c.TxFreqEdit, c.Separator);
    // Without a transmit band for the receive frequency there is nothing to hold to, and the text
    // stays as typed. With one, a blank transmit edit reads as 0 and so takes the band's first
    // frequency on the step.
    if (const std::optional<FrequencyBand> band = TransmitBandOf(rx)) {
        const Hertz step = StepHertzOf(c.TxStepComboBox);
        if (tx < band->Low)
            c.SetTxFreqText(EdgeText(band->FirstOnStep(step)));
        else if (tx >= band->End)
            c.SetTxFreqText(EdgeText(band->LastOnStep(step)));
    }
    Changed();
}

void FrequencyEntryRules::RxStepComboBoxDblClick(int tag) {
    EditorControls &c = Controls();
    const Hertz f = ReadMHz(tag == 0 ? c.RxFreqEdit : c.TxFreqEdit, c.Separator);
    // A reference, so the assignments below change the chosen list in the editor itself. Outside
    // the two ranges the step stays as it was.
    int &box = tag == 0 ? c.RxStepComboBox : c.TxStepComboBox;
    if (f >= MHz(136) && f < MHz(174))
        box = image_.RadioModel == kModelE ? 3 : 0;
    else if (f >= MHz(400) && f < MHz(480))
        box = 6;
    Changed();
}

void FrequencyEntryRules::OffsetFreqEditDblClick() {
    EditorControls &c = Controls();
    const Hertz f = ReadMHz(c.RxFreqEdit, c.Separator);
    const std::string sep(1, c.Separator);
    if (f >= MHz(136) && f < MHz(174))
        c.SetOffsetText(c.OffsetMaskText("0" + sep + "60"));
    else if (f >= MHz(400) && f < MHz(480))
        c.SetOffsetText(
            c.OffsetMaskText(image_.RadioModel == kModelE ? "1" + sep + "60" : "5" + sep + "00"));
    Changed();
}

void FrequencyEntryRules::VFO11Click(int n) {
    ChannelTable &channels = image_.Channels;
    if (channels.CurrentIndex < 0 || n < 1 || n > 4 || !VfoRecord)
        return;
    const std::optional<std::string> record = VfoRecord(n);
    if (!record)
        return;
    UndoHistory::Action action(image_.History, "VFO into channel");
    // A VFO record has no lockout field; the channel takes the full form the editor builds
    // from it, inside this step, so Undo takes back the whole put at once.
    std::string rx = *record, tx;
    try {
        // Works on a copy of the controls, so the live editor keeps its contents until the channel
        // is stored and shown below. If showing the record fails, rx still holds the raw record
        // and tx is empty.
        EditorControls shown = image_.Editor.Controls;
        shown.ShowRecord(rx, "");
        rx = shown.BuildRxRecord();
        tx = shown.BuildTxRecord();
    } catch (const ConversionError &) {
        // Stored as it is; the channel then shows why it cannot be edited.
    }
    channels.AssignIfChanged(channels.CurrentIndex, rx, "", tx);
    channels.ShowInEditor(channels.CurrentIndex);
    channels.UpdateGridRow(channels.CurrentIndex);
}

std::string FrequencyEntryRules::OffsetEditMask(std::string_view text, char separator) {
    const std::size_t sep = text.find(separator);
    // Without a separator the whole text counts as integer digits. "10.00" gives the mask
    // "00.##;1; " and "0.60" gives "0.##;1; ".
    const std::string_view whole = text.substr(0, sep);
    const std::string s(1, separator);
    return whole.size() > 1 ? "00" + s + "##;1; " : "0" + s + "##;1; ";
}

bool FrequencyEntryRules::MayLeaveMaskedEdit(std::string_view classicMask, std::string_view text,
                                             bool userChanged) {
    if (!userChanged)
        return true;
    // Only the part before the first semicolon describes characters; the fields after it must not
    // be matched against the text.
    const std::string_view mask = classicMask.substr(0, classicMask.find(';'));
    std::size_t pos = 0;
    for (std::size_t i = 0; i < mask.size(); ++i, ++pos) {
        // i walks the mask and pos the text; they drift apart by one at each escape. In "\-0" the
        // digit is at mask index 2 but is checked at text position 1.
        if (mask[i] == '\\') { // an escaped literal takes one position
            ++i;
            continue;
        }
        if (mask[i] != '0')
            continue;
        // Text shorter than the mask counts as blank here, so a missing required digit holds the
        // user in the edit just as a space does.
        if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
            return false;
    }
    return true;
}

} // namespace quarn
