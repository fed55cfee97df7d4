/*
 * Writes a table of fixed key and value pairs into a RadioState through Set, one row at a time.
 * Each row says which model has the setting, and rows for the other model are passed over. The
 * first value the state refuses ends the fill with an exception, and the rows written before it
 * stay in place.
 */
#include "SettingsFill.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace quarn::radiosim {

namespace {

enum class Only { Both, A, E };

struct FilledSetting {
    const char *key;
    const char *value;
    Only only;
};

// The loop does not compare a row with the value it replaces, so keeping the two different is up
// to this table.
const FilledSetting kFilled[] = {
    // function, display, power-save, TNC and auxiliary settings
    {"BC", "1", Only::Both},
    {"DUP", "1", Only::Both},
    {"BEL 0", "1", Only::Both},
    {"BEL 1", "1", Only::Both},
    {"LK", "1", Only::Both},
    {"LMP", "1", Only::Both},
    {"NSFT", "1", Only::Both},
    {"BEP", "1", Only::Both},
    {"MES", "Quarn!", Only::Both},
    {"CNT", "11", Only::Both},
    {"SCR", "2", Only::Both},
    {"SV", "3", Only::Both},
    {"APO", "2", Only::Both},
    {"ELK", "1", Only::Both},
    {"TXS", "1", Only::Both},
    {"ARO", "0", Only::Both},
    {"AIP", "1", Only::Both},
    {"DTB", "1", Only::Both},
    {"DS", "0", Only::Both},
    {"TH", "1", Only::E},
    {"TXN", "1", Only::E},
    // APRS
    {"MYC", "DL1QRN", Only::Both},
    {"GU", "1", Only::Both},
    {"MP", "51285000000072501", Only::Both},
    {"POSC", "4", Only::Both},
    {"ICO", "1,\\k", Only::Both},
    {"STAT", "Quarn demo", Only::Both},
    {"TXI", "5", Only::Both},
    {"PP", "WIDE1-1,WIDE2-1", Only::Both},
    {"DTX", "2", Only::Both},
    {"UPR", "APU25N", Only::Both},
    {"ARL", "0150", Only::Both},
    {"UNIT", "1", Only::Both},
    // SSTV and Sky Command
    {"SMY", "DL1QRN", Only::Both},
    {"SMSG", "Hello 73", Only::Both},
    {"RSV", "595", Only::Both},
    {"MAC", "2", Only::Both},
    {"SMC", "4", Only::Both},
    {"RSC", "6", Only::Both},
    {"SCC", "DL2CMD", Only::A},
    {"SCT", "DL3TRP", Only::A},
    {"SKTN", "14", Only::A},
};

} // namespace

void FillSettings(RadioState &state) {
    const bool e = state.GetModel() == Model::E;
    for (const FilledSetting &setting : kFilled) {
        // For model A, e is false: the TH row is skipped and the SCC row is written. Model E gets
        // the reverse.
        if ((setting.only == Only::A && e) || (setting.only == Only::E && !e))
            continue;
        // NoValue, Unknown and BadValue all end here, so a row with the wrong model mark is
        // reported like a malformed value.
        if (state.Set(setting.key, setting.value) != RadioState::Status::Ok)
            throw std::logic_error(std::string("fill built a value the radio refuses: ") +
                                   setting.key);
    }
}

} // namespace quarn::radiosim
