/*
 * Compares a fresh state with one that FillSettings() has changed, to show which settings it
 * touches on each model. Values() parses Dump() into a map, so the two states can be compared key
 * by key without a list of default values. Settings both models share must change, model-specific
 * ones must change just where they exist, and the last group must stay as it was.
 */
#include "SettingsFill.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quarn::radiosim {
namespace {

std::map<std::string, std::string> Values(const RadioState &state) {
    std::map<std::string, std::string> values;
    const std::string dump = state.Dump();
    std::size_t start = 0;
    while (start < dump.size()) {
        const std::size_t end = dump.find('\n', start);
        const std::string line = dump.substr(start, end - start);
        start = end + 1;
        // The first '=' ends the key, so a value may hold more of them.
        const std::size_t equals = line.find('=');
        if (!line.empty() && line[0] != '#' && equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST(SettingsFillTest, EverySettingOfTheModelChangesAndLinkSettingsStay) {
    const char *settings[] = {"BC",   "DUP", "BEL 0", "BEL 1", "LK",  "LMP", "NSFT", "BEP",
                              "MES",  "CNT", "SCR",   "SV",    "APO", "ELK", "TXS",  "ARO",
                              "AIP",  "DTB", "DS",    "MYC",   "GU",  "MP",  "POSC", "ICO",
                              "STAT", "TXI", "PP",    "DTX",   "UPR", "ARL", "UNIT", "SMY",
                              "SMSG", "RSV", "MAC",   "SMC",   "RSC"};
    for (Model model : {Model::A, Model::E}) {
        RadioState fresh(model);
        RadioState filled(model);
        FillSettings(filled);
        auto before = Values(fresh);
        auto after = Values(filled);
        for (const char *key : settings)
            EXPECT_NE(before.at(key), after.at(key)) << key;
        // The left side is true where the key is dumped and changed. Counting first matters: where
        // the key is absent, && stops before at(), which would throw.
        for (const char *key : {"SCC", "SCT", "SKTN"})
            EXPECT_EQ(after.count(key) == 1 && before.at(key) != after.at(key), model == Model::A)
                << key;
        for (const char *key : {"TH", "TXN"})
            EXPECT_EQ(after.count(key) == 1 && before.at(key) != after.at(key), model == Model::E)
                << key;
        for (const char *key : {"TC", "BCN", "AI", "DL"})
            EXPECT_EQ(before.at(key), after.at(key)) << key;
    }
}

} // namespace
} // namespace quarn::radiosim
