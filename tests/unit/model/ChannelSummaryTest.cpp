#include "ChannelSummary.h"
#include "AprsSymbols.h"

#include <gtest/gtest.h>

#include <string>

using namespace quarn;

namespace {

struct SummaryCase {
    const char *What;
    std::string Rx, Tx;
    char Separator;
    ChannelSummary Expected;
};

class ChannelSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ChannelSummaryTest, ReadsTheRecord) {
    const SummaryCase &c = GetParam();
    EXPECT_EQ(SummarizeChannel(c.Rx, c.Tx, c.Separator), c.Expected) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Records, ChannelSummaryTest,
    ::testing::Values(
        SummaryCase{"empty slot", "00000000000,1,0,0,0,0,,09,,09,000000000,0,0", "", '.', {}},
        SummaryCase{"simplex, no tone",
                    "00145500000,6,0,0,0,0,,09,,09,000000000,0,0",
                    "",
                    '.',
                    {"", "", "", "25 kHz"}},
        SummaryCase{"minus shift with tone 88.5",
                    "00145125000,0,2,0,1,0,,09,,09,000600000,0,0",
                    "",
                    '.',
                    {"-", "0.600", "T 88.5", "5 kHz"}},
        SummaryCase{"plus shift reversed with CTCSS 67.0, comma separator",
                    "00438500000,3,1,1,0,1,,09,,01,007600000,0,0",
                    "",
                    ',',
                    {"+ R", "7,600", "CT 67,0", "12.5 kHz"}},
        SummaryCase{"split channel shows its transmit frequency",
                    "00145200000,0,0,0,0,0,,09,,09,,0,0",
                    "00442200000,0,0,0,0,0,,09,,09,,0,0",
                    '.',
                    {"Split", "442.200", "", "5 kHz"}},
        SummaryCase{"unreadable step and tone are left empty",
                    "00145500000,X,0,0,1,0,,99,,09,000000000,0,0",
                    "",
                    '.',
                    {"", "", "T ", ""}},
        SummaryCase{"cut record", "0014", "", '.', {}}));

TEST(AprsSymbolsTest, NamesTheSymbolsOfBothTables) {
    struct Case {
        char Table, Symbol;
        std::string Meaning;
    };
    for (const Case &c :
         {Case{'/', '>', "Car"}, Case{'/', '-', "House"}, Case{'/', '!', "Police, sheriff"},
          Case{'/', '_', "Weather station"}, Case{'/', '~', "TNC stream switch"},
          Case{'\\', 'k', "SUV"}, Case{'\\', '>', "Car (overlay)"}, Case{'\\', '!', "Emergency"},
          Case{'/', '"', ""}, Case{'/', ' ', ""}, Case{'/', '\x7f', ""}, Case{'X', '>', ""}})
        EXPECT_EQ(AprsSymbolMeaning(c.Table, c.Symbol), c.Meaning) << c.Table << c.Symbol;
}

} // namespace
