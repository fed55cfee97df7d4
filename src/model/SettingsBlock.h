#pragma once

#include "ImageState.h"
#include "RadioLink.h"
#include "SaveFileLines.h"
#include "SettingRow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quarn {

// A settings block as one table of rows (SettingRow): it holds every control's value and one
// change mark per setting, and walks its rows for reset, radio read and write, save-file load
// and save. The radio, APRS and SSTV blocks are this engine with their own tables; the pages
// show the values and report user edits here. A value stored by the program (reset, radio
// read, file load) counts as an edit unless its control is a drop-down list; see ControlKind.
class SettingsBlock {
public:
    struct Value {
        int Number = 0; // check state, item index (-1 none) or spin value
        std::string Text;
        bool operator==(const Value &) const = default;
    };

    SettingsBlock(const SettingsBlock &) = delete;
    SettingsBlock &operator=(const SettingsBlock &) = delete;
    virtual ~SettingsBlock() = default;

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const SettingRow &Row(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const SettingField &Field(int field) const;
    int RowOf(int field) const { return rowOf_.at(static_cast<std::size_t>(field)); }
    // The field shown by the named control, -1 when the block has none.
    int FieldIndex(const std::string &control) const;

    const Value &At(int field) const { return values_.at(static_cast<std::size_t>(field)); }
    int Number(int field) const { return At(field).Number; }
    const std::string &Text(int field) const { return At(field).Text; }
    bool ChangeMark(int row) const { return marks_.at(static_cast<std::size_t>(row)); }

    // A value stored by the program: marks the setting when the field's control reports it.
    void Store(int field, int number);
    void Store(int field, const std::string &text);
    // A value the user chose or typed: marks the setting when it changes the value. A typed
    // text is first fitted to what the radio keeps (the field's Fit rule), so the field shows
    // what will be sent.
    void Edit(int field, int number);
    void Edit(int field, const std::string &text);
    // What fitting the field's typed text changed, as a hint to show under it. It stays while
    // the user goes on typing at the end of the fitted text; it ends with a text taken as typed
    // otherwise, and when the field is given another text.
    std::string FitNote(int field) const;

    // The undo history's view of the block: each field's value with its setting's mark.
    struct UndoEntry {
        Value value;
        bool mark = false;
        std::string kept; // the setting's KeptValue
        bool operator==(const UndoEntry &) const = default;
    };
    std::vector<UndoEntry> UndoEntries() const;
    // Puts one field's value and its setting's mark back and tells the page.
    void RestoreUndoEntry(std::size_t field, const UndoEntry &entry);

    // The item a text typed into a list names: an item's text, or the number it starts with
    // (".5", "0.5", "0,5" or "5"); blanks around it, case and either decimal separator do not
    // matter. -1 when it names none.
    static int TypedItem(const std::vector<std::string> &items, const std::string &typed);

    // Whether the control is shown for the selected model, and whether it takes input.
    bool Visible(int field) const;
    virtual bool Enabled(int field) const;
    // Whether the selected model transfers the row.
    bool Transferred(int row) const;

    // Captions of the settings the last upload left unsent because the radio cannot take
    // their values (a list with no choice, an incomplete position, ...). Their marks stay.
    std::vector<std::string> Skipped() const;
    // Captions of the settings the last upload sent fitted to what the radio keeps: texts
    // from a file or the radio that the radio cannot keep as they are. Shown as they are,
    // they are never sent that way.
    std::vector<std::string> Fitted() const;

    // The radio's own value of a setting that the program does not know (a list item past
    // the known ones, a contrast past its limits, a flag other than 0 and 1), as the radio
    // gives it; empty while the setting holds a value of the program's. The control shows it
    // by its own rule; the value is never sent until the user chooses one, and a save keeps
    // it where its line can hold it.
    const std::string &KeptValue(int row) const { return kept_.at(static_cast<std::size_t>(row)); }
    // Each such value as the radio would name it: "CNT 17", "BEL 0,2".
    std::vector<std::string> UnknownValues() const;
    // The same for the settings the last upload left alone because they hold such a value.
    std::vector<std::string> LeftAlone() const;

    // Settings whose value travels with a later command of the transfer (Dual goes with the
    // closing "DL"): an upload hands their values over and keeps their marks until that
    // command has returned. Captions of the settings handed over and not yet confirmed.
    std::vector<std::string> HandedOver() const;
    // The later command returned: the settings handed over lose their marks.
    void ConfirmHandedOver();
    // The transfer ended before that command: the settings keep their marks.
    void ForgetHandedOver() { handedOver_.assign(rows_.size(), false); }

    // Told after values changed; the page mirrors them.
    std::function<void()> Changed;

protected:
    SettingsBlock(ImageState &state, std::vector<SettingRow> rows);

    // The operations over the rows first to last - 1.
    void ResetRows(int first, int last);
    int CountRows(int first, int last) const;
    // A selection's step k is row first + k.
    void ReadRows(RadioLink &link, int first, int last, const ReadSelection &only = {});
    ReadSelection WrittenRows(bool all, int first, int last) const;
    void WriteRows(RadioLink &link, bool all, int first, int last);
    std::function<void()> ParseRows(SaveFileReader &reader, int first, int last);
    void SaveRows(SaveFileWriter &writer, int first, int last);
    void ClearMark(int row) { marks_.at(static_cast<std::size_t>(row)) = false; }

    ImageState &state_;

private:
    Value Coerce(int field, Value value) const;
    void Put(int field, const Value &value, bool user);
    void StoreRow(int row, const std::vector<Value> &values, const std::string &kept);
    // The row's values for a reply, and the reply itself when the row cannot hold it as it is.
    std::vector<Value> Decode(int row, const std::string &reply, std::string &kept) const;
    // The value a number line or reply names for a field, and whether the control holds it.
    bool Holds(int field, int number) const;
    std::string UnknownValue(int row) const;
    // Whether the row's one value may be the radio's own (a flag, index, integer or tone).
    bool Keepable(int row) const;
    // Whether the field is a hemisphere choice of a position or the icon's kind, whose line
    // may hold the radio's own digit.
    bool IsRadioDigit(int field) const;
    // The number a save writes for the radio's own value on the field's line, if any.
    std::optional<std::int64_t> KeptLineNumber(int field) const;
    // The radio's own position a file's position lines hold: empty when the page holds the
    // loaded values as they are; a refusal of the line just read when they are no position.
    std::string KeptPosition(int row, const std::vector<Value> &loaded, const Value &eastWest,
                             const SaveFileReader &reader) const;
    // The command for the row's value; nothing when the radio cannot take it.
    std::optional<std::string> Encode(int row);
    void Notify();

    std::vector<SettingRow> rows_;
    std::vector<SettingField> fields_;
    std::vector<int> rowOf_;
    std::vector<int> firstField_;
    std::vector<Value> values_;
    std::vector<bool> marks_;
    std::vector<bool> skipped_;
    std::vector<bool> leftAlone_;
    std::vector<std::string> kept_;
    std::vector<bool> handedOver_;
    std::set<int> fittedRows_;
    struct FitEntry {
        std::string Text; // the fitted text the note belongs to
        std::string Note;
    };
    std::map<int, FitEntry> fitNotes_;
};

} // namespace quarn
