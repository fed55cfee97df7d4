/*
 * Keeps the memory editor's control values consistent and converts them to and from
 * comma-separated records with fixed positions. ShowRecord unpacks a receive record and an
 * optional transmit record into the fields, largely through the setters that carry the tie-in
 * rules; BuildRxRecord and BuildTxRecord pack the fields again at the same positions. The shift
 * choice steers both directions: it decides the receive record's layout and whether a transmit
 * record exists. The private txOwn_ flag tells whether the transmit fields belong to the shown
 * entry or must be started from the receive fields.
 */
#include "EditorControls.h"

#include "TextFit.h"

#include <algorithm>

namespace quarn {

namespace {

// Places a value's text into a mask of `whole` required digits, the literal separator and
// `fraction` optional digits: digits fill from the left, unfilled positions show as blanks.
std::string FitMask(const std::string &text, int whole, int fraction, char separator)
{
    // With 3, 5 and '.', "145.5" becomes "145.5" plus four blanks, and "45.2" becomes "45 .2" plus
    // four blanks. Text without the separator counts as integer part. Longer parts are not cut.
    std::string integerPart = text;
    std::string fractionPart;
    if (auto sep = text.find(separator); sep != std::string::npos) {
        integerPart = text.substr(0, sep);
        fractionPart = text.substr(sep + 1);
    }
    if (static_cast<int>(integerPart.size()) < whole)
        integerPart.append(static_cast<std::size_t>(whole) - integerPart.size(), ' ');
    if (static_cast<int>(fractionPart.size()) < fraction)
        fractionPart.append(static_cast<std::size_t>(fraction) - fractionPart.size(), ' ');
    return integerPart + separator + fractionPart;
}

// An index outside the list becomes no choice, where ClampRadioGroup below moves it to the nearest
// item: 5 of 2 items gives -1 here and 1 there.
int ClampCombo(int index, int count) { return index >= 0 && index < count ? index : -1; }

int ClampRadioGroup(int index, int count) { return std::clamp(index, -1, count - 1); }

// The item a record gets for a list without a choice.
int ChoiceOr(int index, int count, int fallback)
{
    return index >= 0 && index < count ? index : fallback;
}

constexpr int kEmptyToneIndex = 7; // 88.5 Hz

// A frequency field of the record: zeros when the edit holds no number, or one the field
// cannot hold (negative, or more digits than its width).
std::string HertzField(std::optional<Hertz> value, int width)
{
    // The result has exactly `width` characters, so the fields after it stay in place: 145500000
    // in 11 digits is "00145500000".
    const std::string zeros(static_cast<std::size_t>(width), '0');
    if (!value || *value < 0)
        return zeros;
    std::string digits = ZeroPadded(*value, width);
    return static_cast<int>(digits.size()) == width ? digits : zeros;
}

} // namespace

EditorControls::EditorControls()
{
    RxFreqEdit = EmptyFrequencyText();
    TxFreqEdit = EmptyFrequencyText();
    OffsetFreqEdit = EmptyOffsetText();
}

std::string EditorControls::EmptyFrequencyText() const { return FitMask("", 3, 5, Separator); }

std::string EditorControls::EmptyOffsetText() const { return FitMask("", 1, 2, Separator); }

std::string EditorControls::FrequencyMaskText(const std::string &text) const
{
    return FitMask(text, 3, 5, Separator);
}

std::string EditorControls::OffsetMaskText(const std::string &text) const
{
    return FitMask(text, 1, 2, Separator);
}

// Acts only when the clamped choice differs from the present one. Setting "Split Channel" twice
// therefore does not start the transmit controls a second time, and ShowRecord has to do that
// itself.
void EditorControls::SetOffsetChoice(int item)
{
    item = ClampRadioGroup(item, 4);
    if (item == offsetChoice_)
        return;
    offsetChoice_ = item;
    OffsetControlsVisible = item == 2 || item == 3;
    TxControlsVisible = item == 0;
    if (item == 0 && !txOwn_)
        StartTransmitFromReceive();
}

void EditorControls::StartTransmitFromReceive()
{
    TxFreqEdit = RxFreqEdit;
    TxStepComboBox = RxStepComboBox;
}

// Unticking leaves the other box alone, so both may be off but these two setters never leave both
// on. The other field is written directly, which keeps the setters from calling each other.
void EditorControls::SetToneChecked(bool checked)
{
    ToneCheckBox = checked;
    if (checked)
        CTSSCheckBox = false;
}

void EditorControls::SetCtssChecked(bool checked)
{
    CTSSCheckBox = checked;
    if (checked)
        ToneCheckBox = false;
}

void EditorControls::SetRxFreqText(std::string text)
{
    RxFreqEdit = std::move(text);
    UpdateAmFmVisibility();
}

// Once txOwn_ is set, switching to another shift and back to "Split Channel" keeps this text
// instead of copying the receive frequency over it.
void EditorControls::SetTxFreqText(std::string text)
{
    TxFreqEdit = std::move(text);
    txOwn_ = true;
}

void EditorControls::SetOffsetText(std::string text) { OffsetFreqEdit = std::move(text); }

// A refused text leaves the field unchanged. With a ten-character name shown, ten or nine
// characters are taken and eleven are refused.
bool EditorControls::EditMemoryName(std::string text)
{
    if (text.size() > kTypedNameLength && text.size() > MemoryNameEdit.size())
        return false;
    MemoryNameEdit = std::move(text);
    return true;
}

std::string EditorControls::EditDtmfCode(const std::string &text)
{
    FittedText fitted = FitText(kDtmfCodeFit, text, true);
    DTMFEdit = std::move(fitted.Text);
    return fitted.Note;
}

std::string EditorControls::EditDtmfName(const std::string &text)
{
    FittedText fitted = FitText(kDtmfNameFit, text, true);
    DTMFNameEdit = std::move(fitted.Text);
    return fitted.Note;
}

// A text that gives no number counts as 0 and hides the group. Hiding leaves the AMFMRadioGroup
// value as it is, and BuildRxRecord still writes it.
void EditorControls::UpdateAmFmVisibility()
{
    Hertz rx = ParseMHz(RxFreqEdit, Separator).value_or(0);
    AMFMRadioGroupVisible = Model == kModelA && rx >= 118000000 && rx < 136000000;
}

// Counting from 1, the step lands at 13, the shift at 15, reverse at 17, tone and CTCSS numbers at
// 24 and 28, and the offset at 31. ShowRecord reads these positions, so a change in width or
// commas must be made in both.
std::string EditorControls::BuildRxRecord() const
{
    std::string r;
    r += HertzField(ParseMHz(RxFreqEdit, Separator), 11);
    r += ',';
    const int emptyStep = Model == kModelE ? 3 : 0;
    r += std::to_string(ChoiceOr(RxStepComboBox, 10, emptyStep)) + ",";
    // "Split Channel", "Simplex" and no choice all give 0, "+Shift" gives 1 and "-Shift" 2.
    // ShowRecord adds the 1 back.
    r += std::to_string(std::max(offsetChoice_ - 1, 0)) + ",";
    r += ReverseCheckBox ? "1," : "0,";
    r += ToneCheckBox ? "1," : "0,";
    r += CTSSCheckBox ? "1," : "0,";
    r += ",";
    r += ZeroPadded(ToneIndexToNumber(ChoiceOr(ToneComboBox, 38, kEmptyToneIndex)), 2) + ",";
    r += ",";
    r += ZeroPadded(ToneIndexToNumber(ChoiceOr(CTSSComboBox, 38, kEmptyToneIndex)), 2) + ",";
    // A split record has an empty offset field, which moves the last two fields forward: AM/FM
    // stands at 32 instead of 41 and lockout at 34 instead of 43.
    if (offsetChoice_ == 0) {
        r += ",";
    } else {
        r += HertzField(ParseMHz(OffsetFreqEdit, Separator), 9);
        r += ",";
    }
    r += std::to_string(ChoiceOr(AMFMRadioGroup, 2, 0)) + ",";
    r += LockoutCheckBox ? "1" : "0";
    return r;
}

// Empty for every choice but "Split Channel". Otherwise 11 digits, a comma, the step at position
// 13 and a closing comma.
std::string EditorControls::BuildTxRecord() const
{
    if (offsetChoice_ != 0)
        return {};
    const int emptyStep = Model == kModelE ? 3 : 0;
    return HertzField(ParseMHz(TxFreqEdit, Separator), 11) + "," +
           std::to_string(ChoiceOr(TxStepComboBox, 10, emptyStep)) + ",";
}

void EditorControls::ClearEditor()
{
    SetRxFreqText(EmptyFrequencyText());
    // Assigned directly because SetTxFreqText would claim the blank text as the entry's own
    // transmit frequency.
    TxFreqEdit = EmptyFrequencyText();
    txOwn_ = false;
    OffsetFreqEdit = EmptyOffsetText();
    MemoryNameEdit.clear();
    int step = Model == kModelE ? 3 : 0;
    RxStepComboBox = step;
    TxStepComboBox = step;
    ReverseCheckBox = false;
    ToneComboBox = kEmptyToneIndex;
    SetToneChecked(false);
    CTSSComboBox = kEmptyToneIndex;
    SetCtssChecked(false);
    LockoutCheckBox = false;
    SetOffsetChoice(1);
    AMFMRadioGroup = 0;
    AMFMRadioGroupVisible = false;
    DTMFEdit.clear();
    DTMFNameEdit.clear();
}

// Compares control values, not built records: a list without a choice differs from one holding the
// default item, although both build the same digit.
bool EditorControls::SameReceive(const EditorControls &o) const
{
    return RxFreqEdit == o.RxFreqEdit && RxStepComboBox == o.RxStepComboBox &&
           offsetChoice_ == o.offsetChoice_ && ReverseCheckBox == o.ReverseCheckBox &&
           ToneCheckBox == o.ToneCheckBox && CTSSCheckBox == o.CTSSCheckBox &&
           ToneComboBox == o.ToneComboBox && CTSSComboBox == o.CTSSComboBox &&
           OffsetFreqEdit == o.OffsetFreqEdit && AMFMRadioGroup == o.AMFMRadioGroup &&
           LockoutCheckBox == o.LockoutCheckBox;
}

// The shift choice is compared here as well as in SameReceive, since it decides whether there is a
// transmit record at all.
bool EditorControls::SameTransmit(const EditorControls &o) const
{
    return offsetChoice_ == o.offsetChoice_ && TxFreqEdit == o.TxFreqEdit &&
           TxStepComboBox == o.TxStepComboBox;
}

// A receive frequency of 0 means an empty entry and clears the whole editor, name and DTMF edits
// included. For other records those edits are left as they are.
void EditorControls::ShowRecord(std::string_view record, std::string_view txRecord)
{
    Hertz rx = RecordFrequency(record);
    if (rx == 0) {
        ClearEditor();
        return;
    }
    SetRxFreqText(FrequencyMaskText(FormatFrequencyMHz(rx, Separator)));
    RxStepComboBox = ClampCombo(IntegerOrThrow(RecordField(record, 13)), 10);
    ReverseCheckBox = RecordField(record, 17) == "1";
    const ToneUse tones = RecordToneUse(record);
    SetToneChecked(tones == ToneUse::Tone);
    SetCtssChecked(tones == ToneUse::Ctcss);
    ToneComboBox = ClampCombo(ToneNumberToIndex(IntegerOrThrow(RecordField(record, 24, 2))), 38);
    CTSSComboBox = ClampCombo(ToneNumberToIndex(IntegerOrThrow(RecordField(record, 28, 2))), 38);
    // What the transmit controls held belongs to the entry shown before.
    txOwn_ = false;
    // The receive edit and step are already filled and txOwn_ is already cleared at this point. A
    // change to "Split Channel" therefore copies this entry's receive values, which a transmit
    // record then replaces.
    if (IsSplitRecord(record)) {
        SetOffsetChoice(0);
        AMFMRadioGroup = ClampRadioGroup(IntegerOrThrow(RecordField(record, 32)), 2);
        LockoutCheckBox = RecordField(record, 34) == "1";
        if (!txRecord.empty()) {
            auto tx = ParseInteger(RecordField(txRecord, 1, 11));
            std::string text = tx ? FormatFrequencyMHz(*tx, Separator)
                                  : std::string("000") + Separator + "000";
            TxFreqEdit = FrequencyMaskText(text);
            TxStepComboBox = ClampCombo(IntegerOrThrow(RecordField(txRecord, 13)), 10);
            txOwn_ = true;
        } else {
            // A split channel without a transmit record (the choice was already "Split
            // Channel" for the entry before, so the choice did not start it).
            StartTransmitFromReceive();
        }
    } else {
        Hertz offset = ParseInteger(RecordField(record, 31, 9)).value_or(0);
        OffsetFreqEdit = OffsetMaskText(FormatFixedMHz(offset, 2, Separator));
        // Digit 0 becomes "Simplex", 1 "+Shift" and 2 "-Shift"; higher digits are clamped to
        // "-Shift". Item 0 cannot come from a digit, as split records take the branch above.
        SetOffsetChoice(IntegerOrThrow(RecordField(record, 15)) + 1);
        AMFMRadioGroup = ClampRadioGroup(IntegerOrThrow(RecordField(record, 41)), 2);
        LockoutCheckBox = RecordField(record, 43) == "1";
    }
}

} // namespace quarn
