/*
 * Keeps the radio's memory as strings and gives access to it by textual keys such as "MR 0,0,005".
 * Resolve turns a key into a cell kind and an index; Get and Set both go through it, so they know
 * the same keys. Set checks a value against the cell's format before storing it, and keeps a
 * channel's receive record, transmit record and name consistent. Dump writes key=value lines in an
 * order that suits Load, which passes each line to Set.
 */
#include "RadioState.h"

#include "ValueFormat.h"

#include <algorithm>
#include <cstdio>

namespace quarn::radiosim {

namespace {

// Tells which model has a setting; SettingExists compares it with the model of the state.
enum class Models { Both, OnlyA, OnlyE };

// Link settings are the ones the program's transfer prologue and epilogue touch; the dump
// lists them first.
enum class Group { Link, Other };

// One row of the settings table. The row's position is also the index of its value in settings_,
// and key is the whole lookup key, including the blank in "BEL 0".
struct SettingSpec {
    const char *key;
    ValueFormat format;
    const char *initial;
    Models models;
    Group group;
};

constexpr ValueFormat Digit(int max) {
    return {ValueKind::Digit, 0, max};
}
constexpr ValueFormat kFlag{ValueKind::Digit, 0, 1};
constexpr ValueFormat kText{ValueKind::Text, 0, 0};

// Settings without a channel address, in dump order, with the values a fresh radio answers.
const SettingSpec kSettings[] = {
    {"TC", kFlag, "0", Models::Both, Group::Link},
    {"BCN", kFlag, "1", Models::Both, Group::Link},
    {"AI", kFlag, "1", Models::Both, Group::Link},
    {"DL", kFlag, "0", Models::Both, Group::Link},
    // DTMF options
    {"TSP", kFlag, "0", Models::Both, Group::Other},
    {"TXH", kFlag, "0", Models::Both, Group::Other},
    {"PT", Digit(6), "2", Models::Both, Group::Other},
    // function, display, power-save, TNC and auxiliary settings
    {"BC", kFlag, "0", Models::Both, Group::Other},
    {"DUP", kFlag, "0", Models::Both, Group::Other},
    {"BEL 0", kFlag, "0", Models::Both, Group::Other},
    {"BEL 1", kFlag, "0", Models::Both, Group::Other},
    {"LK", kFlag, "0", Models::Both, Group::Other},
    {"LMP", kFlag, "0", Models::Both, Group::Other},
    {"NSFT", kFlag, "0", Models::Both, Group::Other},
    {"BEP", Digit(3), "3", Models::Both, Group::Other},
    {"MES", kText, "Hello!!", Models::Both, Group::Other},
    {"CNT", {ValueKind::TwoDigits, 1, 16}, "08", Models::Both, Group::Other},
    {"SCR", Digit(2), "0", Models::Both, Group::Other},
    {"SV", Digit(9), "5", Models::Both, Group::Other},
    {"APO", Digit(2), "1", Models::Both, Group::Other},
    {"ELK", kFlag, "0", Models::Both, Group::Other},
    {"TXS", kFlag, "0", Models::Both, Group::Other},
    {"ARO", kFlag, "1", Models::Both, Group::Other},
    {"AIP", kFlag, "0", Models::Both, Group::Other},
    {"DTB", kFlag, "0", Models::Both, Group::Other},
    {"DS", kFlag, "1", Models::Both, Group::Other},
    {"TH", kFlag, "0", Models::OnlyE, Group::Other},
    {"TXN", kFlag, "0", Models::OnlyE, Group::Other},
    // APRS
    {"MYC", kText, "NOCALL", Models::Both, Group::Other},
    {"GU", kFlag, "0", Models::Both, Group::Other},
    {"MP", {ValueKind::Position, 0, 0}, "00000000000000000", Models::Both, Group::Other},
    {"POSC", Digit(7), "0", Models::Both, Group::Other},
    {"ICO", {ValueKind::Icon, 0, 0}, "0,0", Models::Both, Group::Other},
    {"STAT", kText, "", Models::Both, Group::Other},
    {"TXI", Digit(6), "3", Models::Both, Group::Other},
    {"PP", kText, "RELAY,WIDE", Models::Both, Group::Other},
    {"DTX", Digit(2), "0", Models::Both, Group::Other},
    {"UPR", kText, "APK001", Models::Both, Group::Other},
    {"ARL", {ValueKind::FourDigits, 0, 2500}, "0000", Models::Both, Group::Other},
    {"UNIT", kFlag, "0", Models::Both, Group::Other},
    // SSTV and Sky Command
    {"SMY", kText, "", Models::Both, Group::Other},
    {"SMSG", kText, "", Models::Both, Group::Other},
    {"RSV", kText, "", Models::Both, Group::Other},
    {"MAC", Digit(7), "7", Models::Both, Group::Other},
    {"SMC", Digit(7), "7", Models::Both, Group::Other},
    {"RSC", Digit(7), "7", Models::Both, Group::Other},
    {"SCC", kText, "NOCALL", Models::OnlyA, Group::Other},
    {"SCT", kText, "NOCALL", Models::OnlyA, Group::Other},
    {"SKTN", {ValueKind::ToneNumber, 0, 0}, "09", Models::OnlyA, Group::Other},
};

constexpr std::size_t kSettingCount = sizeof(kSettings) / sizeof(kSettings[0]);

// Parses a one- or two-digit decimal number of exactly the given width; -1 when it is not one.
int ParseIndex(std::string_view text, std::size_t width) {
    if (text.size() != width) {
        return -1;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        // "047" passes through 0 and 4 to 47.
        value = value * 10 + (c - '0');
    }
    return value;
}

// Joins the parts the way Resolve takes them apart: "MR" and "0,0,005" become "MR 0,0,005".
std::string KeyOf(std::string_view mnemonic, std::string_view address) {
    std::string key(mnemonic);
    key += ' ';
    key += address;
    return key;
}

} // namespace

RadioState::RadioState(Model model) : model_(model) {
    bool e = model == Model::E;
    // Position i here belongs to the VFO number kVfoNumbers[i], which is what the VR and PV keys
    // carry, so the two arrays must keep the same order.
    vfos_[0] = {"00118000000,3,0,0,0,0,,09,,09,000600000,0", "00118,00135"};
    vfos_[1] = {e ? "00144000000,3,0,0,0,0,,09,,09,000000000,0"
                  : "00144000000,0,0,0,0,0,,09,,09,000000000,0",
                "00136,00173"};
    vfos_[2] = {"00144000000,0,0,0,0,0,,09,,09,000000000,0", "00144,00147"};
    vfos_[3] = {e ? "00430000000,6,0,0,0,0,,09,,09,000000000,0"
                  : "00440000000,6,0,0,0,0,,09,,09,000000000,0",
                e ? "00430,00479" : "00440,00479"};
    powers_ = {"0", "0"};
    // Both call channels start with a receive record and without a transmit record. They are
    // filled for either model, although Resolve and Dump offer them on model A alone.
    calls_[0] = {"00144000000,0,0,0,0,0,,09,,09,000000000,0", ""};
    calls_[1] = {"00440000000,6,0,0,0,0,,09,,09,000000000,0", ""};
    // Settings of the other model are stored too. Leaving them out would shift the positions, and
    // settings_[i] would no longer belong to kSettings[i].
    for (const SettingSpec &spec : kSettings) {
        settings_.emplace_back(spec.initial);
    }
}

// Names a slot from 0 to 219: 5 gives "005", 200 gives "L0", 201 gives "U0" and 219 gives "U9".
std::string RadioState::ChannelId(int index) {
    // Formatted in one piece: joining a one-character string with another let GCC 12 see a
    // possible overlap in the inlined copies (-Wrestrict) where there is none.
    char id[16];
    if (index < 200)
        std::snprintf(id, sizeof id, "%03d", index);
    else
        std::snprintf(id, sizeof id, "%c%d", index % 2 == 0 ? 'L' : 'U', (index - 200) / 2);
    return id;
}

// Reverses ChannelId and returns -1 for other text. "U3" gives 200 + 2 * 3 + 1 = 207, while "200"
// is refused because three-digit names end at 199.
int RadioState::SlotIndex(std::string_view channelId) {
    if (channelId.size() == 3) {
        int n = ParseIndex(channelId, 3);
        return n >= 0 && n < 200 ? n : -1;
    }
    if (channelId.size() == 2 && (channelId[0] == 'L' || channelId[0] == 'U')) {
        int n = ParseIndex(channelId.substr(1), 1);
        return n < 0 ? -1 : 200 + 2 * n + (channelId[0] == 'U' ? 1 : 0);
    }
    return -1;
}

bool RadioState::SettingExists(std::size_t index) const {
    Models models = kSettings[index].models;
    return models == Models::Both || (models == Models::OnlyA && model_ == Model::A) ||
           (models == Models::OnlyE && model_ == Model::E);
}

// Finds the cell behind a key. ref may be written even when the result is false, with an index of
// -1 for instance, so callers use it after true alone.
bool RadioState::Resolve(std::string_view key, CellRef &ref) const {
    // The whole key is compared before it is split, since a setting's key may itself contain a
    // blank, as "BEL 1" does.
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        if (key == kSettings[i].key) {
            ref = {Cell::Setting, static_cast<int>(i)};
            // A setting the model lacks ends the search here and counts as an unknown key.
            return SettingExists(i);
        }
    }
    std::size_t blank = key.find(' ');
    if (blank == std::string_view::npos) {
        return false;
    }
    std::string_view mnemonic = key.substr(0, blank);
    std::string_view address = key.substr(blank + 1);

    // In "0,1,U3" the character at 2 chooses the receive (0) or transmit (1) record, and the
    // channel starts at 4. The size test comes first so that the indexing stays inside the
    // address.
    if (mnemonic == "MR" && address.size() > 4 && address.substr(0, 2) == "0," &&
        address[3] == ',' && (address[2] == '0' || address[2] == '1')) {
        ref = {address[2] == '0' ? Cell::SlotRx : Cell::SlotTx, SlotIndex(address.substr(4))};
        return ref.index >= 0;
    }
    if (mnemonic == "MNA" && address.substr(0, 2) == "0,") {
        ref = {Cell::SlotName, SlotIndex(address.substr(2))};
        return ref.index >= 0;
    }
    if (mnemonic == "VR" || mnemonic == "PV") {
        // What goes into ref is the position in kVfoNumbers, not the VFO number itself.
        int number = ParseIndex(address, 1);
        for (std::size_t i = 0; i < kVfoNumbers.size(); ++i) {
            if (kVfoNumbers[i] == number) {
                ref = {mnemonic == "VR" ? Cell::VfoRecord : Cell::VfoLimits, static_cast<int>(i)};
                return true;
            }
        }
        return false;
    }
    if (mnemonic == "PC") {
        ref = {Cell::Power, ParseIndex(address, 1)};
        return ref.index == 0 || ref.index == 1;
    }
    // On model E this condition fails, and CR keys end at the final return as unknown.
    if (mnemonic == "CR" && model_ == Model::A && address.size() == 3 && address[1] == ',') {
        int channel = ParseIndex(address.substr(0, 1), 1);
        int part = ParseIndex(address.substr(2, 1), 1);
        ref = {part == 0 ? Cell::CallRx : Cell::CallTx, channel};
        return (channel == 0 || channel == 1) && (part == 0 || part == 1);
    }
    if (mnemonic == "DM" || mnemonic == "DMN") {
        // The address takes exactly two digits, so "05" is memory 5, whereas "5" gives -1 and "10"
        // is out of range.
        ref = {mnemonic == "DM" ? Cell::DtmfCode : Cell::DtmfName, ParseIndex(address, 2)};
        return ref.index >= 0 && ref.index <= 9;
    }
    return false;
}

RadioState::Lookup RadioState::Get(std::string_view key) const {
    CellRef ref{};
    if (!Resolve(key, ref)) {
        return {Status::Unknown, {}};
    }
    // Resolve returned true, so the index is not negative and the conversion keeps its value.
    auto at = static_cast<std::size_t>(ref.index);
    auto value = [](const std::string &text) { return Lookup{Status::Ok, text}; };
    // Separates "nothing there" from "there but empty": value reports an empty string as Ok, while
    // optional turns it into NoValue.
    auto optional = [](const std::string &text) {
        return text.empty() ? Lookup{Status::NoValue, {}} : Lookup{Status::Ok, text};
    };
    switch (ref.cell) {
    case Cell::SlotRx:
        // A split channel is reported in split form: its offset field is empty.
        if (!slots_[at].tx.empty() && slots_[at].rx.size() == 43) {
            // From the 43 characters, 0 to 29 and 39 to 42 are kept. The nine between them are the
            // offset field, so 34 remain; the stored record is not changed.
            return value(slots_[at].rx.substr(0, 30) + slots_[at].rx.substr(39));
        }
        return optional(slots_[at].rx);
    case Cell::SlotTx:
        return slots_[at].Empty() ? Lookup{Status::NoValue, {}} : optional(slots_[at].tx);
    case Cell::SlotName:
        // A used channel without a name answers Ok with an empty text; an empty channel answers
        // NoValue.
        return slots_[at].Empty() ? Lookup{Status::NoValue, {}} : value(slots_[at].name);
    case Cell::VfoRecord:
        return value(vfos_[at].record);
    case Cell::VfoLimits:
        return value(vfos_[at].limits);
    case Cell::Power:
        return value(powers_[at]);
    case Cell::CallRx:
        // A split call channel is reported in split form, like a split memory channel.
        if (!calls_[at].tx.empty() && calls_[at].rx.size() == 43) {
            return value(calls_[at].rx.substr(0, 30) + calls_[at].rx.substr(39));
        }
        return value(calls_[at].rx);
    case Cell::CallTx:
        return optional(calls_[at].tx);
    case Cell::DtmfCode:
        return value(dtmf_[at].code);
    case Cell::DtmfName:
        return value(dtmf_[at].name);
    case Cell::Setting:
        return value(settings_[at]);
    }
    return {Status::Unknown, {}};
}

// Stores a value after checking its form. A refused value leaves the cell and everything connected
// with it as they were.
RadioState::Status RadioState::Set(std::string_view key, std::string_view value) {
    CellRef ref{};
    if (!Resolve(key, ref)) {
        return Status::Unknown;
    }
    auto at = static_cast<std::size_t>(ref.index);
    // Shared by the cells that need a format check and an assignment; the check comes first, so
    // target keeps its old text on BadValue.
    auto store = [value](std::string &target, ValueFormat format) {
        if (!format.Accepts(value)) {
            return Status::BadValue;
        }
        target.assign(value);
        return Status::Ok;
    };
    switch (ref.cell) {
    case Cell::SlotRx: {
        if (!ValueFormat{ValueKind::Record}.Accepts(value)) {
            return Status::BadValue;
        }
        MemorySlot &slot = slots_[at];
        // A record with a zero frequency is taken as an erase: the transmit record and the name go
        // too, and the result is still Ok.
        if (HasZeroFrequency(value)) {
            slot = {};
        } else {
            slot.rx.assign(value);
            // A new receive record ends a split, so the transmit record has to be written after
            // it. The name is kept.
            slot.tx.clear();
        }
        return Status::Ok;
    }
    case Cell::SlotTx:
        // A transmit record cannot exist alone; storing one here would leave a channel that counts
        // as empty but holds data.
        if (slots_[at].Empty()) {
            return Status::NoValue;
        }
        return store(slots_[at].tx, {ValueKind::TxRecord});
    case Cell::SlotName:
        if (slots_[at].Empty()) {
            return Status::NoValue;
        }
        return store(slots_[at].name, kText);
    case Cell::VfoRecord:
        return store(vfos_[at].record, {ValueKind::ShortRecord});
    case Cell::VfoLimits:
        return store(vfos_[at].limits, {ValueKind::Limits});
    case Cell::Power:
        return store(powers_[at], Digit(3));
    case Cell::CallRx: {
        Status status = store(calls_[at].rx, {ValueKind::CallRecord});
        if (status == Status::Ok) {
            // Cleared after the new receive record has been accepted, so a refused one leaves a
            // split call channel intact.
            calls_[at].tx.clear();
        }
        return status;
    }
    case Cell::CallTx:
        // No test for an empty channel is needed, because the constructor gives both call channels
        // a receive record.
        return store(calls_[at].tx, {ValueKind::TxRecord});
    case Cell::DtmfCode:
        return store(dtmf_[at].code, kText);
    case Cell::DtmfName:
        return store(dtmf_[at].name, kText);
    case Cell::Setting:
        // Each setting brings its own format from the table row with the same index.
        return store(settings_[at], kSettings[at].format);
    }
    return Status::Unknown;
}

// Takes the bare channel name, such as "005" or "L0", not a full key. Erasing a channel that is
// already empty is also Ok.
RadioState::Status RadioState::EraseSlot(std::string_view channelId) {
    int index = SlotIndex(channelId);
    if (index < 0) {
        return Status::Unknown;
    }
    slots_[static_cast<std::size_t>(index)] = {};
    return Status::Ok;
}

int RadioState::UsedSlotCount() const {
    int used = 0;
    for (const MemorySlot &slot : slots_) {
        // A split channel counts once, since both of its records share one slot.
        used += slot.Empty() ? 0 : 1;
    }
    return used;
}

// Appends the settings of one group in table order, leaving out those the model lacks. Dump calls
// it twice, with the link group at the start and the others at the end.
void RadioState::DumpSettings(std::string &out, bool linkGroup) const {
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        if ((kSettings[i].group == Group::Link) == linkGroup && SettingExists(i)) {
            out += kSettings[i].key;
            out += '=';
            out += settings_[i];
            out += '\n';
        }
    }
}

std::string RadioState::Dump() const {
    std::string out =
        model_ == Model::A ? "# radiosim state, model A\n" : "# radiosim state, model E\n";
    auto line = [&out](const std::string &key, const std::string &value) {
        out += key;
        out += '=';
        out += value;
        out += '\n';
    };
    DumpSettings(out, true);
    for (int i = 0; i < kSlotCount; ++i) {
        const MemorySlot &slot = slots_[static_cast<std::size_t>(i)];
        if (slot.Empty()) {
            continue;
        }
        std::string id = ChannelId(i);
        // The receive record comes first because Set clears the transmit record when it stores
        // this one and refuses a name for an empty channel. It is written as stored, with the
        // offset that Get leaves out for a split channel.
        line(KeyOf("MR", "0,0," + id), slot.rx);
        if (!slot.tx.empty()) {
            line(KeyOf("MR", "0,1," + id), slot.tx);
        }
        line(KeyOf("MNA", "0," + id), slot.name);
    }
    for (std::size_t i = 0; i < vfos_.size(); ++i) {
        std::string number = std::to_string(kVfoNumbers[i]);
        line(KeyOf("VR", number), vfos_[i].record);
        line(KeyOf("PV", number), vfos_[i].limits);
    }
    line("PC 0", powers_[0]);
    line("PC 1", powers_[1]);
    // Model E has no CR keys, so Load on such a state would stop at these lines as unknown.
    if (model_ == Model::A) {
        for (std::size_t i = 0; i < calls_.size(); ++i) {
            std::string channel = std::to_string(i);
            // Receive before transmit here as well, since loading the receive record clears the
            // transmit record.
            line(KeyOf("CR", channel + ",0"), calls_[i].rx);
            if (!calls_[i].tx.empty()) {
                line(KeyOf("CR", channel + ",1"), calls_[i].tx);
            }
        }
    }
    for (std::size_t i = 0; i < dtmf_.size(); ++i) {
        // The leading zero gives the two digits that Resolve expects: memory 7 becomes "07".
        std::string number = "0" + std::to_string(i);
        line(KeyOf("DM", number), dtmf_[i].code);
        line(KeyOf("DMN", number), dtmf_[i].name);
    }
    DumpSettings(out, false);
    return out;
}

// Applies the lines one by one to the current state. Keys that do not occur keep their values, and
// after an error the lines before it remain in effect.
bool RadioState::Load(std::string_view text, std::string &error) {
    int lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed is still handled; the rest then becomes empty, which
        // ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines are counted too, so the number in an error message matches the
        // position in the text, starting at 1.
        ++lineNumber;
        // Accepts text with CR/LF line ends; otherwise the CR would become part of the value.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The first '=' separates key and value, so a text value may itself contain the sign:
        // "MES=a=b" gives the value "a=b".
        std::size_t equals = line.find('=');
        std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (equals == std::string_view::npos) {
            error = where + "no '=' in \"" + std::string(line) + "\"";
            return false;
        }
        std::string key(line.substr(0, equals));
        switch (Set(key, line.substr(equals + 1))) {
        case Status::Ok:
            break;
        case Status::NoValue:
            error = where + "\"" + key + "\" needs the channel's receive record before it";
            return false;
        case Status::Unknown:
            error = where + "unknown key \"" + key + "\"";
            return false;
        case Status::BadValue:
            error = where + "value not accepted for \"" + key + "\"";
            return false;
        }
    }
    return true;
}

} // namespace quarn::radiosim
