#include "SettingsBlock.h"

#include "Errors.h"
#include "InputFile.h"

#include "MemoryRecord.h"
#include "SettingCodecs.h"
#include "UndoHistory.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>
#include <stdexcept>

namespace quarn {

namespace {

// The text trimmed by the rule, fitted to what the radio keeps, and then the rule's fallback
// when nothing is left. fitted tells whether the fit changed the text.
std::string ApplyRule(const TextRule &rule, const std::string &text, const TextFitRule &fit = {},
                      bool *fitted = nullptr) {
    std::string t = rule.Trim ? TrimLine(text) : text;
    FittedText f = FitText(fit, t);
    if (fitted)
        *fitted = f.Changed();
    t = std::move(f.Text);
    if (rule.IfEmpty && t.empty())
        t = rule.IfEmpty;
    return t;
}

bool HasControlCharacter(const std::string &text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}

int ItemIndex(const SettingField &field, const std::string &text) {
    for (std::size_t i = 0; i < field.Items.size(); ++i)
        if (field.Items[i] == text)
            return static_cast<int>(i);
    return -1;
}

std::string ItemText(const SettingField &field, int index) {
    if (index < 0 || index >= static_cast<int>(field.Items.size()))
        return {};
    return field.Items[static_cast<std::size_t>(index)];
}

// The values a number line may hold: a spin field's limits, or an item index of a list or
// group (-1 for no choice, which a list can have and a save keeps).
long NumberLineMin(const SettingField &field) {
    // A spin field also keeps the 0 that a radio's "N" gives it.
    return field.Kind == ControlKind::SpinEdit ? std::min(field.Min, 0) : -1;
}

long NumberLineMax(const SettingField &field) {
    return field.Kind == ControlKind::SpinEdit ? field.Max
                                               : static_cast<long>(field.Items.size()) - 1;
}

} // namespace

SettingsBlock::SettingsBlock(ImageState &state, std::vector<SettingRow> rows)
    : state_(state), rows_(std::move(rows)) {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        firstField_.push_back(static_cast<int>(fields_.size()));
        for (const SettingField &field : rows_[r].Fields) {
            fields_.push_back(field);
            rowOf_.push_back(static_cast<int>(r));
            values_.push_back(Coerce(static_cast<int>(fields_.size() - 1),
                                     {field.DefaultNumber, field.DefaultText}));
        }
    }
    firstField_.push_back(static_cast<int>(fields_.size()));
    marks_.assign(rows_.size(), false);
    skipped_.assign(rows_.size(), false);
    leftAlone_.assign(rows_.size(), false);
    kept_.assign(rows_.size(), std::string());
    handedOver_.assign(rows_.size(), false);
}

const SettingField &SettingsBlock::Field(int field) const {
    return fields_.at(static_cast<std::size_t>(field));
}

int SettingsBlock::FieldIndex(const std::string &control) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].Control == control)
            return static_cast<int>(i);
    return -1;
}

SettingsBlock::Value SettingsBlock::Coerce(int field, Value value) const {
    const SettingField &f = Field(field);
    const int items = static_cast<int>(f.Items.size());
    int &n = value.Number;
    switch (f.Kind) {
    case ControlKind::CheckBox:
        n = n != 0 ? 1 : 0;
        value.Text.clear();
        break;
    case ControlKind::RadioGroup:
        // Beyond the last item chooses the last one; below -1 chooses nothing.
        if (n >= items)
            n = items - 1;
        if (n < -1)
            n = -1;
        value.Text.clear();
        break;
    case ControlKind::DropDownList:
        if (n < 0 || n >= items)
            n = -1;
        value.Text.clear();
        break;
    case ControlKind::SpinEdit:
        n = std::clamp(n, f.Min, f.Max);
        n = f.Min + (n - f.Min) / f.Step * f.Step;
        value.Text.clear();
        break;
    case ControlKind::TextEdit:
        n = 0;
        if (f.MaxLength > 0 && value.Text.size() > static_cast<std::size_t>(f.MaxLength))
            value.Text.resize(static_cast<std::size_t>(f.MaxLength));
        if (f.MinuteMask && std::none_of(value.Text.begin(), value.Text.end(),
                                         [](char c) { return c >= '0' && c <= '9'; }))
            value.Text.clear();
        break;
    }
    return value;
}

bool SettingsBlock::Holds(int field, int number) const {
    return Coerce(field, {number, {}}).Number == number;
}

void SettingsBlock::Put(int field, const Value &value, bool user) {
    const Value v = Coerce(field, value);
    auto &current = values_.at(static_cast<std::size_t>(field));
    std::string &kept = kept_.at(static_cast<std::size_t>(RowOf(field)));
    // The user's choice replaces the radio's own value, also where the control showed that
    // value as the same item: from now on the choice is what the radio gets.
    const bool replacesKept = user && !kept.empty();
    if (v == current && !replacesKept)
        return;
    current = v;
    kept.clear();
    if (user || Field(field).Kind != ControlKind::DropDownList) {
        marks_.at(static_cast<std::size_t>(RowOf(field))) = true;
        state_.UnsavedChanges = true;
    }
    Notify();
}

void SettingsBlock::Notify() {
    if (Changed)
        Changed();
}

void SettingsBlock::Store(int field, int number) {
    Put(field, {number, {}}, false);
}
void SettingsBlock::Store(int field, const std::string &text) {
    Put(field, {0, text}, false);
}
std::vector<SettingsBlock::UndoEntry> SettingsBlock::UndoEntries() const {
    std::vector<UndoEntry> entries;
    for (std::size_t f = 0; f < values_.size(); ++f)
        entries.push_back({values_[f], marks_.at(static_cast<std::size_t>(rowOf_.at(f))),
                           kept_.at(static_cast<std::size_t>(rowOf_.at(f)))});
    return entries;
}

void SettingsBlock::RestoreUndoEntry(std::size_t field, const UndoEntry &entry) {
    values_.at(field) = entry.value;
    marks_.at(static_cast<std::size_t>(rowOf_.at(field))) = entry.mark;
    kept_.at(static_cast<std::size_t>(rowOf_.at(field))) = entry.kept;
    Notify();
}

void SettingsBlock::Edit(int field, int number) {
    // A user's change is one undo step.
    std::optional<UndoHistory::Action> step;
    if (state_.Undo)
        step.emplace(*state_.Undo, "Setting");
    Put(field, {number, {}}, true);
}
void SettingsBlock::Edit(int field, const std::string &text) {
    std::optional<UndoHistory::Action> step;
    if (state_.Undo)
        step.emplace(*state_.Undo, "Setting");
    const FittedText fitted = FitText(Field(field).Fit, text, true);
    // The hint stays while the user goes on typing after a fitted text, so that it does not
    // come and go with every key; a new fit replaces it.
    const std::string &shown = Text(field);
    const auto last = fitNotes_.find(field);
    const bool goingOn = last != fitNotes_.end() && last->second.Text == shown &&
                         text.size() > shown.size() && text.compare(0, shown.size(), shown) == 0;
    fitNotes_[field] = {fitted.Text,
                        fitted.Changed() || !goingOn ? fitted.Note : last->second.Note};
    const Value before = At(field);
    Put(field, {0, fitted.Text}, true);
    // The field still shows what was typed: it must show the fitted text.
    if (fitted.Changed() && At(field) == before)
        Notify();
}

std::string SettingsBlock::FitNote(int field) const {
    const auto entry = fitNotes_.find(field);
    if (entry == fitNotes_.end() || entry->second.Text != Text(field))
        return {};
    return entry->second.Note;
}

namespace {

std::string Folded(const std::string &text) {
    std::string t = TrimLine(text);
    for (char &c : t) {
        if (c == ',')
            c = '.';
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return t;
}

// The number a text starts with, when there is one.
std::optional<double> LeadingNumber(const std::string &text, bool whole) {
    double value = 0;
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || (whole && ptr != end))
        return std::nullopt;
    return value;
}

} // namespace

int SettingsBlock::TypedItem(const std::vector<std::string> &items, const std::string &typed) {
    const std::string t = Folded(typed);
    if (t.empty())
        return -1;
    const auto number = LeadingNumber(t, true);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string item = Folded(items[i]);
        if (item == t || (number && LeadingNumber(item, false) == number))
            return static_cast<int>(i);
    }
    return -1;
}

bool SettingsBlock::Transferred(int row) const {
    const int only = Row(row).OnlyModel;
    return only < 0 || only == state_.RadioModel;
}

bool SettingsBlock::Visible(int field) const {
    return Transferred(RowOf(field));
}

bool SettingsBlock::Enabled(int /*field*/) const {
    return true;
}

std::vector<std::string> SettingsBlock::Skipped() const {
    std::vector<std::string> captions;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (skipped_[r])
            captions.push_back(rows_[r].Caption);
    return captions;
}

std::string SettingsBlock::UnknownValue(int row) const {
    return Row(row).Write + KeptValue(row);
}

std::vector<std::string> SettingsBlock::UnknownValues() const {
    std::vector<std::string> values;
    for (int r = 0; r < RowCount(); ++r)
        if (!KeptValue(r).empty() && Transferred(r))
            values.push_back(UnknownValue(r));
    return values;
}

std::vector<std::string> SettingsBlock::LeftAlone() const {
    std::vector<std::string> values;
    for (int r = 0; r < RowCount(); ++r)
        if (leftAlone_[static_cast<std::size_t>(r)])
            values.push_back(UnknownValue(r));
    return values;
}

std::vector<std::string> SettingsBlock::Fitted() const {
    std::vector<std::string> captions;
    for (int r : fittedRows_)
        captions.push_back(Row(r).Caption);
    return captions;
}

std::vector<std::string> SettingsBlock::HandedOver() const {
    std::vector<std::string> captions;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (handedOver_[r])
            captions.push_back(rows_[r].Caption);
    return captions;
}

void SettingsBlock::ConfirmHandedOver() {
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (handedOver_[r])
            marks_[r] = false;
    ForgetHandedOver();
}

void SettingsBlock::ResetRows(int first, int last) {
    for (int r = first; r < last; ++r)
        for (int f = firstField_[r]; f < firstField_[r + 1]; ++f)
            if (Field(f).ResetStores)
                Put(f, {Field(f).DefaultNumber, Field(f).DefaultText}, false);
    for (int r = first; r < last; ++r) {
        marks_[static_cast<std::size_t>(r)] = false;
        kept_[static_cast<std::size_t>(r)].clear();
    }
}

int SettingsBlock::CountRows(int first, int last) const {
    int count = 0;
    for (int r = first; r < last; ++r)
        count += Transferred(r) ? 1 : 0;
    return count;
}

std::vector<SettingsBlock::Value> SettingsBlock::Decode(int row, const std::string &reply,
                                                        std::string &kept) const {
    const SettingRow &r = Row(row);
    const int first = firstField_[static_cast<std::size_t>(row)];
    std::vector<Value> v(values_.begin() + first, values_.begin() + firstField_[row + 1]);
    kept.clear();
    // A reply the control cannot show as it is stays the radio's own value; the text the
    // radio gives for "N" is the program's own stand-in, never one of them.
    auto keepUnless = [&](bool held) {
        if (!held && reply != r.OnN)
            kept = reply;
    };
    switch (r.Convert) {
    case Conversion::Flag:
        // Digits are a flag value, set exactly for "1"; anything else is a damaged reply.
        if (reply.empty() || !std::all_of(reply.begin(), reply.end(), [](char c) {
                return c >= '0' && c <= '9';
            }))
            throw ConversionError("expected 0 or 1, found " + QuoteForMessage(reply));
        v[0].Number = reply == "1" ? 1 : 0;
        keepUnless(reply == "1" || reply == "0");
        break;
    case Conversion::FlagNumber: {
        const int number = IntegerOrThrow(reply);
        v[0].Number = number == 1 ? 1 : 0;
        keepUnless(number == 0 || number == 1);
        break;
    }
    case Conversion::Index:
    case Conversion::Integer: {
        // A number is a value even past the choices or limits the program knows: the
        // control shows it by its rule and the radio keeps it.
        const int number = IntegerOrThrow(reply);
        v[0].Number = number;
        keepUnless(Holds(first, number));
        break;
    }
    case Conversion::Text:
        v[0].Text = reply;
        break;
    case Conversion::Tone: {
        const int number = IntegerOrThrow(reply);
        v[0].Number = ToneNumberToIndex(number);
        // There is no tone 02: it shows as 01, which the radio does not hold.
        keepUnless(number != 2 && Holds(first, v[0].Number));
        break;
    }
    case Conversion::Position: {
        const PositionFields p = DecodePosition(reply, state_.Editor.Controls.Separator);
        v[0].Text = p.LatDeg;
        v[1].Text = p.LatMin;
        v[2].Number = p.NS;
        v[3].Text = p.LongDeg;
        v[4].Text = p.LongMin;
        v[5].Number = p.EW;
        // A hemisphere digit past the two the page has is the radio's own position: the
        // page shows it by its rule and it is never sent back changed.
        keepUnless(Holds(first + 2, p.NS) && Holds(first + 5, p.EW));
        break;
    }
    case Conversion::Icon: {
        const IconFields now{v[0].Number, v[1].Number, ItemText(Field(first + 2), v[2].Number),
                             ItemText(Field(first + 3), v[3].Number)};
        const IconFields icon = DecodeIcon(reply, now);
        v[0].Number = icon.Kind;
        v[1].Number = icon.Icon;
        if (icon.Table != now.Table)
            v[2].Number = ItemIndex(Field(first + 2), icon.Table);
        if (icon.Symbol != now.Symbol)
            v[3].Number = ItemIndex(Field(first + 3), icon.Symbol);
        // A kind past the two the page has is the radio's own: it is never sent back as the
        // kind the page shows.
        if (!Holds(first, icon.Kind) && reply != r.OnN)
            kept = std::to_string(icon.Kind);
        break;
    }
    case Conversion::Dual:
        v[0].Number = state_.SavedDlSetting == "1" ? 1 : 0;
        break;
    }
    return v;
}

std::optional<std::string> SettingsBlock::Encode(int row) {
    const SettingRow &r = Row(row);
    const int first = firstField_[static_cast<std::size_t>(row)];
    const Value &v = At(first);
    const int items = static_cast<int>(Field(first).Items.size());
    switch (r.Convert) {
    case Conversion::Flag:
    case Conversion::FlagNumber:
        return r.Write + (v.Number ? "1" : "0");
    case Conversion::Index:
        if (v.Number < 0 || v.Number >= items)
            return std::nullopt;
        return r.Write + std::to_string(v.Number);
    case Conversion::Integer:
        return r.Write + ZeroPadded(v.Number, r.Width);
    case Conversion::Text: {
        // A text from a file or the radio is shown as it is, but sent as the radio keeps it.
        bool fitted = false;
        const std::string text = ApplyRule(r.Send, v.Text, Field(first).Fit, &fitted);
        if (HasControlCharacter(text))
            return std::nullopt;
        if (fitted)
            fittedRows_.insert(row);
        return r.Write + text;
    }
    case Conversion::Tone:
        if (v.Number < 0 || v.Number >= items)
            return std::nullopt;
        return r.Write + ZeroPadded(ToneIndexToNumber(v.Number), r.Width);
    case Conversion::Position: {
        const auto value =
            EncodePosition({At(first).Text, At(first + 1).Text, At(first + 2).Number,
                            At(first + 3).Text, At(first + 4).Text, At(first + 5).Number});
        if (!value)
            return std::nullopt;
        return r.Write + *value;
    }
    case Conversion::Icon: {
        const auto value = EncodeIcon({At(first).Number, At(first + 1).Number,
                                       ItemText(Field(first + 2), At(first + 2).Number),
                                       ItemText(Field(first + 3), At(first + 3).Number)});
        if (!value)
            return std::nullopt;
        return r.Write + *value;
    }
    case Conversion::Dual:
        // Sent by the transfer's closing "DL" command.
        state_.SavedDlSetting.assign(1, v.Number ? '1' : '0');
        return std::string();
    }
    return std::nullopt;
}

void SettingsBlock::StoreRow(int row, const std::vector<Value> &values, const std::string &kept) {
    const int first = firstField_[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < values.size(); ++i)
        Put(first + static_cast<int>(i), values[i], false);
    std::string &stored = kept_.at(static_cast<std::size_t>(row));
    if (stored != kept) {
        stored = kept;
        Notify();
    }
}

void SettingsBlock::ReadRows(RadioLink &link, int first, int last, const ReadSelection &only) {
    for (int r = first; r < last; ++r) {
        if (!Transferred(r) || !Selected(only, static_cast<std::size_t>(r - first)))
            continue;
        const SettingRow &row = Row(r);
        std::string reply;
        if (row.Convert != Conversion::Dual)
            reply = link.QueryCommand(row.Query + "\r", row.Start, row.Length, row.OnN);
        // Converted whole before anything is stored: a reply that does not convert leaves
        // the setting as it was.
        std::string kept;
        std::vector<Value> values = Decode(r, reply, kept);
        StoreRow(r, values, kept);
        marks_[static_cast<std::size_t>(r)] = false;
        link.StepProgress();
    }
}

ReadSelection SettingsBlock::WrittenRows(bool all, int first, int last) const {
    ReadSelection steps(static_cast<std::size_t>(last - first), false);
    for (int r = first; r < last; ++r)
        steps[static_cast<std::size_t>(r - first)] =
            Transferred(r) && (all || marks_[static_cast<std::size_t>(r)]);
    return steps;
}

void SettingsBlock::WriteRows(RadioLink &link, bool all, int first, int last) {
    for (int r = first; r < last; ++r) {
        if (!Transferred(r))
            continue;
        auto i = static_cast<std::size_t>(r);
        skipped_[i] = false;
        leftAlone_[i] = false;
        fittedRows_.erase(r);
        if (all || marks_[i]) {
            // The radio's own value goes back to nobody: the radio still holds it.
            const auto command =
                kept_[i].empty() ? Encode(r) : std::optional<std::string>(std::nullopt);
            if (!kept_[i].empty()) {
                leftAlone_[i] = true;
            } else if (!command) {
                skipped_[i] = true;
            } else if (command->empty()) {
                // The value goes with a later command; the mark waits for it.
                handedOver_[i] = true;
            } else {
                link.ExecuteCommand(*command + "\r");
                marks_[i] = false;
            }
        }
        link.StepProgress();
    }
}

std::function<void()> SettingsBlock::ParseRows(SaveFileReader &reader, int first, int last) {
    std::vector<Value> loaded;
    std::vector<std::string> kept(static_cast<std::size_t>(last - first));
    const int from = firstField_[static_cast<std::size_t>(first)];
    const int to = firstField_[static_cast<std::size_t>(last)];
    for (int f = from; f < to; ++f) {
        const SettingField &field = Field(f);
        const int row = RowOf(f);
        std::string &rowKept = kept[static_cast<std::size_t>(row - first)];
        const bool keeps = Keepable(row);
        Value v;
        switch (field.Line) {
        case LineKind::Flag: {
            // A flag line holds the radio's own flag value as its number.
            const long number = reader.ReadFlagValue();
            v.Number = number == 1 ? 1 : 0;
            if (keeps && number != 0 && number != 1)
                rowKept = std::to_string(number);
            break;
        }
        case LineKind::Number:
            if (IsRadioDigit(f)) {
                // A digit of the radio's own (an icon kind, a hemisphere) on the line of the
                // page's choice, where a save keeps it.
                const long number =
                    reader.ReadAnyNumber(NumberLineMin(field), NumberLineMax(field));
                if (number < -1 || number > 9)
                    reader.Refuse("expected a number -1 to 1, found " +
                                  QuoteForMessage(std::to_string(number)));
                v.Number = static_cast<int>(number);
                const int k = f - firstField_[static_cast<std::size_t>(row)];
                if (Row(row).Convert == Conversion::Icon) {
                    if (!Holds(f, v.Number))
                        rowKept = std::to_string(number);
                } else if (k == 2 && number > 1 &&
                           !EncodePosition({loaded[loaded.size() - 2].Text, loaded.back().Text, 0,
                                            "000", "00.000", 0})) {
                    // A hemisphere digit stands only in a whole position of the radio's form.
                    reader.Refuse("expected a number -1 to 1, found " +
                                  QuoteForMessage(std::to_string(number)));
                } else if (k == 5) {
                    rowKept = KeptPosition(row, loaded, v, reader);
                }
            } else if (keeps) {
                // Any number is a value; one the control does not hold is the radio's own.
                v.Number = static_cast<int>(
                    reader.ReadAnyNumber(NumberLineMin(field), NumberLineMax(field)));
                if (!Holds(f, v.Number))
                    rowKept = Row(row).Convert == Conversion::Tone
                                  ? ZeroPadded(ToneIndexToNumber(v.Number), Row(row).Width)
                                  : std::to_string(v.Number);
            } else {
                v.Number = static_cast<int>(
                    reader.ReadNumber(NumberLineMin(field), NumberLineMax(field)));
            }
            break;
        case LineKind::Text:
            v.Text = reader.ReadText();
            break;
        case LineKind::ItemText:
            v.Number = ItemIndex(field, reader.ReadText());
            break;
        }
        loaded.push_back(std::move(v));
    }
    return [this, from, first, loaded = std::move(loaded), kept = std::move(kept)] {
        // A load marks every setting it changes, drop-down lists too, so that "Changed only"
        // sends what the file brought.
        for (std::size_t i = 0; i < loaded.size(); ++i)
            Put(from + static_cast<int>(i), loaded[i], true);
        // The radio's own values come last, as Put drops them; they are never sent, so they
        // need no mark.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            std::string &stored = kept_[static_cast<std::size_t>(first) + i];
            if (stored != kept[i]) {
                stored = kept[i];
                Notify();
            }
        }
    };
}

bool SettingsBlock::IsRadioDigit(int field) const {
    const int row = RowOf(field);
    const int k = field - firstField_[static_cast<std::size_t>(row)];
    return (Row(row).Convert == Conversion::Position && (k == 2 || k == 5)) ||
           (Row(row).Convert == Conversion::Icon && k == 0);
}

std::optional<std::int64_t> SettingsBlock::KeptLineNumber(int field) const {
    const int row = RowOf(field);
    const std::string &kept = KeptValue(row);
    if (kept.empty())
        return std::nullopt;
    if (Row(row).Convert == Conversion::Position) {
        // The position's hemisphere digits stand on the lines of the page's choices.
        const int k = field - firstField_[static_cast<std::size_t>(row)];
        if (!IsRadioDigit(field) || kept.size() != 17)
            return std::nullopt;
        return ParseInteger(kept.substr(k == 2 ? 7 : 16, 1));
    }
    // The icon's kind stands on the kind's line.
    if (Row(row).Convert == Conversion::Icon)
        return IsRadioDigit(field) ? ParseInteger(kept) : std::nullopt;
    return Keepable(row) ? ParseInteger(kept) : std::nullopt;
}

std::string SettingsBlock::KeptPosition(int row, const std::vector<Value> &loaded,
                                        const Value &eastWest, const SaveFileReader &reader) const {
    // The row's first five values were loaded just before its last.
    const std::size_t at = loaded.size() - 5;
    const int ns = loaded[at + 2].Number;
    const int ew = eastWest.Number;
    if (Holds(firstField_[static_cast<std::size_t>(row)] + 2, ns) &&
        Holds(firstField_[static_cast<std::size_t>(row)] + 5, ew))
        return {};
    // Only a whole position of the radio's form holds such a digit.
    const auto value = EncodePosition({loaded[at].Text, loaded[at + 1].Text, ns > 1 ? 0 : ns,
                                       loaded[at + 3].Text, loaded[at + 4].Text, ew > 1 ? 0 : ew});
    if (!value || ns < 0 || ew < 0)
        reader.Refuse("expected a number -1 to 1, found " +
                      QuoteForMessage(std::to_string(ns > 1 ? ns : ew)));
    std::string kept = *value;
    kept[7] = static_cast<char>('0' + ns);
    kept[16] = static_cast<char>('0' + ew);
    return kept;
}

bool SettingsBlock::Keepable(int row) const {
    switch (Row(row).Convert) {
    case Conversion::Flag:
    case Conversion::FlagNumber:
    case Conversion::Index:
    case Conversion::Integer:
    case Conversion::Tone:
        return Row(row).Fields.size() == 1;
    default:
        return false;
    }
}

void SettingsBlock::SaveRows(SaveFileWriter &writer, int first, int last) {
    const int from = firstField_[static_cast<std::size_t>(first)];
    const int to = firstField_[static_cast<std::size_t>(last)];
    for (int f = from; f < to; ++f) {
        const SettingField &field = Field(f);
        const Value &v = At(f);
        // The radio's own value, where a number or flag line can hold it, so that the file
        // loads back to the same image.
        const auto keptNumber = KeptLineNumber(f);
        switch (field.Line) {
        case LineKind::Flag:
            if (keptNumber)
                writer.WriteNumber(static_cast<long>(*keptNumber));
            else
                writer.WriteFlag(v.Number == 1);
            break;
        case LineKind::Number:
            if (keptNumber && Row(RowOf(f)).Convert == Conversion::Tone)
                writer.WriteNumber(ToneNumberToIndex(static_cast<int>(*keptNumber)));
            else if (keptNumber)
                writer.WriteNumber(static_cast<long>(*keptNumber));
            else
                writer.WriteNumber(v.Number);
            break;
        case LineKind::Text:
            writer.WriteText(ApplyRule(field.Save, v.Text));
            break;
        case LineKind::ItemText:
            writer.WriteText(ItemText(field, v.Number));
            break;
        }
    }
}

} // namespace quarn
