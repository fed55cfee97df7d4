#pragma once

#include "MemoryRecord.h"
#include "RadioModel.h"

#include <string>

namespace quarn {

// The values of the memory editor's controls, one field per control, with the rules that tie
// them together. Owned by the radio image; the window mirrors it and calls the setters for user
// edits. Setting a value in code runs the same rules a user action would.
struct EditorControls {
    // Characters a user may type into MemoryNameEdit.
    static constexpr std::size_t kTypedNameLength = 8;

    // Inputs that shape the rules and the texts.
    RadioModelId Model = kModelA;
    char Separator = '.';

    // Masked edits hold their text exactly as shown: literal separator, blanks for missing digits.
    std::string RxFreqEdit;
    std::string TxFreqEdit;
    std::string OffsetFreqEdit;
    std::string MemoryNameEdit;
    std::string DTMFEdit;
    std::string DTMFNameEdit;
    // Program VFO limits: three-digit masked edits.
    std::string LowerVFOEdit;
    std::string UpperVFOEdit;

    // Item indexes; -1 is no choice.
    int RxStepComboBox = -1;
    int TxStepComboBox = -1;
    int ToneComboBox = -1;
    int CTSSComboBox = -1;
    int AMFMRadioGroup = -1;
    int PowerComboBox = -1; // 0 "High", 1 "Low", 2 "EL"
    bool PowerComboBoxEnabled = true;

    bool ReverseCheckBox = false;
    bool ToneCheckBox = false;
    bool CTSSCheckBox = false;
    bool LockoutCheckBox = false;

    // Layout the rules decide.
    bool AMFMRadioGroupVisible = false;
    bool OffsetControlsVisible = false;
    bool TxControlsVisible = false;

    EditorControls();

    // OffsetRadioGroup: 0 "Split Channel", 1 "Simplex", 2 "+Shift", 3 "-Shift".
    int OffsetRadioGroup() const { return offsetChoice_; }
    // Lays out the offset and transmit controls on a change. Choosing "Split Channel" for an
    // entry without a transmit frequency of its own starts the transmit edit and step from the
    // receive edit and step, never from what another entry left in the hidden controls.
    void SetOffsetChoice(int item);
    void SetToneChecked(bool checked);    // ticking tone unticks CTCSS
    void SetCtssChecked(bool checked);    // ticking CTCSS unticks tone
    void SetRxFreqText(std::string text); // re-evaluates the AM/FM visibility
    void SetTxFreqText(std::string text); // the entry's own transmit frequency from now on
    void SetOffsetText(std::string text);
    // A name typed into MemoryNameEdit: taken unless it grows past kTypedNameLength. A longer
    // name from the radio or a file is shown whole and may be shortened, not lengthened.
    bool EditMemoryName(std::string text);
    // A code typed into DTMFEdit, a name typed into DTMFNameEdit: fitted to what the radio
    // keeps (kDtmfCodeFit, kDtmfNameFit) and stored. Returns what the fit changed, as a hint;
    // empty when the text was taken as typed.
    std::string EditDtmfCode(const std::string &text);
    std::string EditDtmfName(const std::string &text);
    void UpdateAmFmVisibility();

    // The texts of the empty masked edits.
    std::string EmptyFrequencyText() const;
    std::string EmptyOffsetText() const;
    // A value's text as its masked edit shows it.
    std::string FrequencyMaskText(const std::string &text) const;
    std::string OffsetMaskText(const std::string &text) const;

    // The record binding. A list without a choice builds the empty editor's item (step 0 for
    // model A, 3 for model E; tone 88.5 Hz; FM), so a record always has its fixed layout.
    std::string BuildRxRecord() const;
    std::string BuildTxRecord() const;
    // Puts a record into the controls. A non-digit in a one- or two-digit field raises
    // ConversionError there; the controls set before it keep their new values.
    void ShowRecord(std::string_view record, std::string_view txRecord);
    void ClearEditor();

    // Whether the controls that build the receive record (everything but the transmit
    // frequency and step and the name), or those that build the transmit record (the shift
    // choice, the transmit frequency and step), hold what the other controls hold.
    bool SameReceive(const EditorControls &other) const;
    bool SameTransmit(const EditorControls &other) const;

private:
    void StartTransmitFromReceive();

    int offsetChoice_ = -1;
    // The transmit controls hold the shown entry's own transmit record, or what the user put
    // there; otherwise they hold nothing of this entry.
    bool txOwn_ = false;
};

} // namespace quarn
