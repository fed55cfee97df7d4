#pragma once

#include "RadioModel.h"
#include "TextFit.h"

#include <string>
#include <utility>
#include <vector>

namespace quarn {

// The kind of control that shows a setting's value. It decides what a value stored by the
// program does: check boxes, radio groups, text fields and spin fields report every change of
// their value, so such a store counts as an edit (it sets the change mark and UnsavedChanges);
// drop-down lists report only a choice the user makes.
enum class ControlKind { CheckBox, RadioGroup, TextEdit, SpinEdit, DropDownList };

// How a control's value stands in a save file: a flag line, a number line, a text line, or a
// text line holding the chosen item's text (empty for no choice).
enum class LineKind { Flag, Number, Text, ItemText };

// How a setting's reply becomes its value and its value a command.
enum class Conversion {
    Flag,       // set exactly when the reply is "1"; written as "1" or "0"
    FlagNumber, // a decimal number, set when it is 1; written as "1" or "0"
    Index,      // a decimal item index; no choice cannot be sent
    Integer,    // a decimal number within the spin field's limits, written zero-padded
    Text,       // text as received; written by the row's text rule
    Tone,       // the radio's tone number 1, 3..39 for the tone list's index
    Position,   // six fields in one 17-character value
    Icon,       // kind, then a built-in icon or a table and a symbol character
    Dual,       // no command: travels through the saved dual-mode value
};

// What is done to a text before it is sent or saved: trimmed of surrounding blanks, and
// replaced by a fallback when that leaves it empty.
struct TextRule {
    bool Trim = false;
    const char *IfEmpty = nullptr;
};

// One control of a setting, with its value's place in the save file and its start-up value.
struct SettingField {
    std::string Control{}; // the control's object name
    ControlKind Kind = ControlKind::CheckBox;
    std::string Caption{}; // check box or group caption, or the label beside the control
    std::vector<std::string> Items{};
    int Columns = 1;                // radio group columns
    int Min = 0, Max = 0, Step = 1; // spin field limits and step
    int MaxLength = 0;              // text field: characters it holds (0: no limit)
    bool MinuteMask = false;        // a position's minute field: no digits is empty
    TextFitRule Fit{};              // text field: what the radio keeps of a typed or sent text
    LineKind Line = LineKind::Flag;
    TextRule Save{};
    int DefaultNumber = 0;
    std::string DefaultText{};
    bool ResetStores = true; // the block's reset stores the start-up value
    bool Typed = false;      // a drop-down list whose item can also be typed (TypedItem)
};

// One setting of a settings block: its caption, its controls in save-file order, and how it
// travels to and from the radio. A block is a table of these rows; every direction (reset,
// read, write, load, save, display) walks the same table.
struct SettingRow {
    std::string Caption{};
    Conversion Convert = Conversion::Flag;
    std::vector<SettingField> Fields{};
    std::string Query{}; // the read command, without its carriage return
    int Start = 0;       // 1-based start of the value in the reply
    int Length = 0;
    std::string OnN{};   // the value used when the radio answers "N"
    std::string Write{}; // the write command up to the value
    int Width = 0;       // zero-padded digits of an integer or tone number
    TextRule Send{};
    int OnlyModel = -1; // the one model that has the setting, -1 for both
};

// Builders that keep each table row on a line or two.
inline SettingField CheckField(std::string control, std::string caption, int on,
                               bool resetStores = true) {
    SettingField f{.Control = std::move(control),
                   .Kind = ControlKind::CheckBox,
                   .Caption = std::move(caption),
                   .Line = LineKind::Flag};
    f.DefaultNumber = on;
    f.ResetStores = resetStores;
    return f;
}

inline SettingField GroupField(std::string control, std::string caption,
                               std::vector<std::string> items, int columns, int index,
                               bool resetStores = true) {
    SettingField f{.Control = std::move(control),
                   .Kind = ControlKind::RadioGroup,
                   .Caption = std::move(caption),
                   .Items = std::move(items),
                   .Columns = columns,
                   .Line = LineKind::Number};
    f.DefaultNumber = index;
    f.ResetStores = resetStores;
    return f;
}

inline SettingField ListField(std::string control, std::string caption,
                              std::vector<std::string> items, int index, bool resetStores = true,
                              LineKind line = LineKind::Number) {
    SettingField f{.Control = std::move(control),
                   .Kind = ControlKind::DropDownList,
                   .Caption = std::move(caption),
                   .Items = std::move(items),
                   .Line = line};
    f.DefaultNumber = index;
    f.ResetStores = resetStores;
    return f;
}

inline SettingField TextField(std::string control, std::string caption, int maxLength,
                              std::string text, TextRule save = {}, bool resetStores = true) {
    SettingField f{.Control = std::move(control),
                   .Kind = ControlKind::TextEdit,
                   .Caption = std::move(caption),
                   .MaxLength = maxLength,
                   .Line = LineKind::Text,
                   .Save = save};
    f.DefaultText = std::move(text);
    f.ResetStores = resetStores;
    return f;
}

// A text field whose typed text is fitted to what the radio keeps (TextFit).
inline SettingField WithFit(SettingField field, TextFitRule fit) {
    field.Fit = fit;
    return field;
}

inline SettingField SpinField(std::string control, std::string caption, int min, int max, int step,
                              int value) {
    SettingField f{.Control = std::move(control),
                   .Kind = ControlKind::SpinEdit,
                   .Caption = std::move(caption),
                   .Min = min,
                   .Max = max,
                   .Step = step,
                   .Line = LineKind::Number};
    f.DefaultNumber = value;
    return f;
}

// A one-digit index setting whose "N" reply reads as the first choice.
inline SettingRow IndexRow(const char *caption, const char *query, int start, const char *write,
                           SettingField field) {
    return {.Caption = caption,
            .Convert = Conversion::Index,
            .Fields = {std::move(field)},
            .Query = query,
            .Start = start,
            .Length = 1,
            .OnN = "0",
            .Write = write};
}

} // namespace quarn
