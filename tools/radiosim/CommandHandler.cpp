/*
 * Translates one command line into a key and an optional value for RadioState, and its status back
 * into reply text. Handle checks the line's characters and mnemonic, answers ID itself, then uses
 * the form table to cut the arguments into address and value. Whether a value is present decides
 * between Set and Get. Both use the read mnemonic in the key, so MW and MR reach the same cell.
 */
#include "CommandHandler.h"

#include <algorithm>
#include <optional>

namespace quarn::radiosim {

namespace {

// How a command family is written: the read and the write mnemonic and how many of the
// comma-separated arguments address the value (the rest of the line is the value).
struct CommandForm {
    std::string_view read;
    std::string_view write;
    int addressArgs;
};

// BEL is listed because its settings are stored under the keys "BEL 0" and "BEL 1", so its first
// argument belongs to the key.
constexpr CommandForm kForms[] = {
    {"MR", "MW", 3}, {"MNA", "MNA", 2}, {"VR", "VW", 1},   {"PV", "PV", 1},   {"PC", "PC", 1},
    {"CR", "CW", 2}, {"DM", "DM", 1},   {"DMN", "DMN", 1}, {"BEL", "BEL", 1},
};

// Every other mnemonic is a setting read and written under its own name without an address.
CommandForm FormOf(std::string_view mnemonic) {
    for (const CommandForm &form : kForms) {
        if (form.read == mnemonic || form.write == mnemonic) {
            return form;
        }
    }
    return {mnemonic, mnemonic, 0};
}

bool IsMnemonic(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as control characters.
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

constexpr const char *kRefused = "?";
constexpr const char *kNothing = "N";

} // namespace

CommandHandler::CommandHandler(RadioState &state, Options options)
    : state_(state), options_(options) {}

std::string CommandHandler::Handle(std::string_view line) {
    if (HasControlCharacter(line)) {
        return kRefused;
    }
    std::size_t blank = line.find(' ');
    std::string_view mnemonic = line.substr(0, blank);
    bool hasArgs = blank != std::string_view::npos;
    std::string_view args = hasArgs ? line.substr(blank + 1) : std::string_view{};
    if (!IsMnemonic(mnemonic)) {
        return kRefused;
    }
    if (mnemonic == "ID") {
        if (hasArgs || (options_.needTc && state_.Get("TC").value != "1")) {
            return kRefused;
        }
        return std::string("ID ") + kModelName;
    }

    // Split the arguments into the address and, for a write, the value after it.
    CommandForm form = FormOf(mnemonic);
    std::string_view address;
    std::optional<std::string_view> value;
    if (form.addressArgs == 0) {
        if (hasArgs) {
            value = args;
        }
    } else {
        if (!hasArgs) {
            return kRefused;
        }
        std::size_t end = 0;
        // Finds the comma that ends the address: in "0,0,005,<record>" the three searches stop at
        // 1, 3 and 7. A missing comma is accepted just for the last address argument, which makes
        // the line a read; "MR 0,0" runs out one earlier and is refused.
        for (int i = 0; i < form.addressArgs; ++i) {
            end = args.find(',', i == 0 ? 0 : end + 1);
            if (end == std::string_view::npos) {
                if (i != form.addressArgs - 1) {
                    return kRefused;
                }
                break;
            }
        }
        address = args.substr(0, end);
        // A trailing comma gives an empty value, which still counts as a write, unlike no value at
        // all.
        if (end != std::string_view::npos) {
            value = args.substr(end + 1);
        }
    }
    std::string key(form.read);
    if (!address.empty()) {
        key += ' ';
        key += address;
    }

    if (!value) {
        if (mnemonic == "MW" && address.substr(0, 4) == "0,0,") {
            // A write without a record erases the channel.
            return state_.EraseSlot(address.substr(4)) == RadioState::Status::Ok ? std::string(line)
                                                                                 : kRefused;
        }
        // Refuses VR without a value's counterpart, VW 0, as a read; families with one name for
        // both directions pass.
        if (mnemonic != form.read) {
            return kRefused;
        }
        RadioState::Lookup found = state_.Get(key);
        switch (found.status) {
        case RadioState::Status::Ok:
            return key + (address.empty() ? " " : ",") + found.value;
        case RadioState::Status::NoValue:
            return kNothing;
        default:
            return kRefused;
        }
    }
    if (mnemonic != form.write) {
        return kRefused;
    }
    // NoValue arises when a transmit record or a name is written to an empty channel.
    switch (state_.Set(key, *value)) {
    case RadioState::Status::Ok:
        return std::string(line);
    case RadioState::Status::NoValue:
        return kNothing;
    default:
        return kRefused;
    }
}

} // namespace quarn::radiosim
