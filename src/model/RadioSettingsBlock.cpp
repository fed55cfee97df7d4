/*
 * Describes the radio's general settings as one table of rows and hands it to SettingsBlock, whose
 * shared code walks it for reset, transfer, load and save. Row order is thus also the order of
 * commands and save-file lines. The class splits the table by position alone: indexes 0 to 19 are
 * the main settings, 20 and 21 the model-E extras.
 */
#include "RadioSettingsBlock.h"

namespace quarn {

namespace {

// The start position counts the echoed command: in "DUP 1" the value is character 5, in "BEL 0,1"
// character 7. An "N" reply reads as "0" and clears the box.
SettingRow Flag(const char *caption, const char *query, int start, const char *write,
                const char *control, int on) {
    return {.Caption = caption,
            .Convert = Conversion::Flag,
            .Fields = {CheckField(control, caption, on)},
            .Query = query,
            .Start = start,
            .Length = 1,
            .OnN = "0",
            .Write = write};
}

// With resetStores false a reset keeps the box's value. OnlyModel skips the row in transfers with
// model A, yet its save-file line is read and written for both models.
SettingRow Extra(const char *caption, const char *query, int start, const char *write,
                 const char *control) {
    return {.Caption = caption,
            .Convert = Conversion::FlagNumber,
            .Fields = {CheckField(control, caption, 0, /*resetStores=*/false)},
            .Query = query,
            .Start = start,
            .Length = 1,
            .OnN = "0",
            .Write = write,
            .OnlyModel = kModelE};
}

// A new main row goes before the extras and needs kMainRows and kRows raised; otherwise the last
// main row slides into the extras' range and the final row is never walked.
std::vector<SettingRow> Rows() {
    // Contrast 8 is sent as "CNT 08"; a reply of "17" shows as 16 and is kept as the radio's own
    // value.
    return {
        IndexRow("Band", "BC", 4, "BC ", GroupField("BandRadioGroup", "Band", {"A", "B"}, 2, 0)),
        {.Caption = "Dual",
         .Convert = Conversion::Dual,
         .Fields = {CheckField("DualCheckBox", "Dual", 1)}},
        Flag("Duplex", "DUP", 5, "DUP ", "DuplexCheckBox", 0),
        Flag("A Tone Alert", "BEL 0", 7, "BEL 0,", "AAlertCheckBox", 0),
        Flag("B Tone Alert", "BEL 1", 7, "BEL 1,", "BAlertCheckBox", 0),
        Flag("Lock", "LK", 4, "LK ", "LockCheckBox", 0),
        Flag("Lamp", "LMP", 5, "LMP ", "LampCheckBox", 0),
        Flag("Beat Shift", "NSFT", 6, "NSFT ", "BeatShiftCheckBox", 0),
        IndexRow("Beep", "BEP", 5, "BEP ",
                 GroupField("BeepRadioGroup", "Beep", {"Off", "Key", "Key + Data", "All"}, 4, 3)),
        {.Caption = "Power On Message",
         .Convert = Conversion::Text,
         // The radio keeps 8 characters: a read gives back no more.
         .Fields = {WithFit(TextField("PowerOnMessageEdit", "Power On Message", 0, "Hello!!"),
                            {TextForm::Free, 8})},
         .Query = "MES",
         .Start = 5,
         .Length = 8,
         .OnN = "HELLO",
         .Write = "MES "},
        {.Caption = "Contrast",
         .Convert = Conversion::Integer,
         .Fields = {SpinField("ContrastSpinEdit", "Contrast", 1, 16, 1, 8)},
         .Query = "CNT",
         .Start = 5,
         .Length = 2,
         .OnN = "00",
         .Write = "CNT ",
         .Width = 2},
        IndexRow("Scan resume", "SCR", 5, "SCR ",
                 GroupField("ScanRadioGroup", "Scan resume", {"Time", "Carrier", "Seek"}, 3, 0)),
        IndexRow("Battery Saver", "SV", 4, "SV ",
                 ListField("BatterySaverComboBox", "Battery Saver",
                           {"Off", "0.2sec", "0.4sec", "0.6sec", "0.8sec", "1.0sec", "2.0sec",
                            "3.0sec", "4.0sec", "5.0sec"},
                           5)),
        IndexRow("APO", "APO", 5, "APO ",
                 ListField("APOComboBox", "APO", {"Off", "30min", "60min"}, 1)),
        Flag("Tune Enable", "ELK", 5, "ELK ", "TuneEnableCheckBox", 0),
        Flag("TX Inhibit", "TXS", 5, "TXS ", "TXInhibitCheckBox", 0),
        Flag("Auto Offset", "ARO", 5, "ARO ", "AutoOffsetCheckBox", 1),
        Flag("VHF AIP", "AIP", 5, "AIP ", "AIPCheckBox", 0),
        IndexRow("Data Band", "DTB", 5, "DTB ",
                 GroupField("DataBandRadioGroup", "Data Band", {"Band A", "Band B"}, 1, 0)),
        IndexRow(
            "DCD Sense", "DS", 4, "DS ",
            GroupField("DCDSenseRadioGroup", "DCD Sense", {"Both bands", "Data band only"}, 1, 1)),
        Extra("Tone Hold, 1750 Hz", "TH", 4, "TH ", "Tone1750CheckBox"),
        Extra("Narrow TX Deviation", "TXN", 5, "TXN ", "NarrowTXCheckBox"),
    };
}

} // namespace

RadioSettingsBlock::RadioSettingsBlock(ImageState &state) : SettingsBlock(state, Rows()) {}

// The range includes the extras because their marks and kept values must be cleared too, although
// their values stay.
void RadioSettingsBlock::ResetToDefaults() {
    ResetRows(0, kRows);
    // The hook is empty until an owner assigns it, and calling an empty std::function throws.
    if (ResetDtmfOptions)
        ResetDtmfOptions();
}

} // namespace quarn
