/*
 * Builds the table of SSTV settings and hands it to the SettingsBlock engine, which does all the
 * reading, writing and storing. Two helpers fill in what the text rows and the colour rows have in
 * common, and the tone row is written out in full. The header's methods walk rows 0 to kRows - 1,
 * so the table's length and kRows must change together.
 */
#include "SstvSettingsBlock.h"

#include "MemoryRecord.h"

namespace quarn {

namespace {

const TextRule kTrimmed{.Trim = true};

// maxLength sets both the field's limit and the length typed text is cut to; length belongs to the
// query side and may differ, as with the Commander row's 10 against 9. TextForm::Upper changes
// only case, so "ab1cde-12" becomes "AB1CDE-12" without the call sign checks of
// TextForm::CallSign.
SettingRow Text(const char *caption, const char *query, int start, int length, const char *onN,
                const char *write, const char *control, int maxLength, const char *text,
                TextForm form, int onlyModel = -1) {
    return {.Caption = caption,
            .Convert = Conversion::Text,
            .Fields = {WithFit(TextField(control, caption, maxLength, text, kTrimmed),
                               {form, maxLength})},
            .Query = query,
            .Start = start,
            .Length = length,
            .OnN = onN,
            .Write = write,
            .Send = kTrimmed,
            .OnlyModel = onlyModel};
}

// The value is a position in ColorNames, so 7 in the field and in OnN both mean White.
SettingRow Color(const char *caption, const char *query, const char *write, const char *control) {
    return {.Caption = caption,
            .Convert = Conversion::Index,
            .Fields = {ListField(control, caption, SstvSettingsBlock::ColorNames(), 7)},
            .Query = query,
            .Start = 5,
            .Length = 1,
            .OnN = "7",
            .Write = write};
}

std::vector<SettingRow> Rows() {
    return {
        // Call signs are kept in upper case.
        Text("My Callsign", "SMY", 5, 8, "", "SMY ", "SSTVCallEdit", 8, "", TextForm::Upper),
        Text("Message", "SMSG", 6, 9, "", "SMSG ", "SSTVMessageEdit", 9, "", TextForm::Free),
        Text("RSV", "RSV", 5, 10, "", "RSV ", "SSTVRSVEdit", 10, "", TextForm::Free),
        Color("My Callsign color", "MAC", "MAC ", "MyCallColorComboBox"),
        Color("Message color", "SMC", "SMC ", "MessageColorComboBox"),
        Color("RSV color", "RSC", "RSC ", "RSVColorComboBox"),
        Text("Commander Callsign", "SCC", 5, 10, "NOCALL", "SCC ", "CommanderCallEdit", 9, "NOCALL",
             TextForm::Upper, kModelA),
        Text("Transporter Callsign", "SCT", 5, 10, "NOCALL", "SCT ", "TransporterCallEdit", 9,
             "NOCALL", TextForm::Upper, kModelA),
        {.Caption = "Tone Frequency",
         .Convert = Conversion::Tone,
         .Fields = {ListField("SCToneComboBox", "Tone Frequency",
                              std::vector<std::string>(ToneTable.begin(), ToneTable.end()), 7)},
         .Query = "SKTN",
         .Start = 6,
         .Length = 2,
         .OnN = "7",
         .Write = "SKTN ",
         .Width = 2,
         .OnlyModel = kModelA},
    };
}

} // namespace

// The order is part of the settings' meaning, because colours are handled by index: inserting or
// sorting names would change which colour a number selects. The list is built on the first call
// and the reference stays valid afterwards.
const std::vector<std::string> &SstvSettingsBlock::ColorNames() {
    static const std::vector<std::string> names = {"Black", "Blue", "Red",    "Magenta",
                                                   "Green", "Cyan", "Yellow", "White"};
    return names;
}

// The base keeps a reference to state, which must therefore outlive this block.
SstvSettingsBlock::SstvSettingsBlock(ImageState &state) : SettingsBlock(state, Rows()) {}

} // namespace quarn
