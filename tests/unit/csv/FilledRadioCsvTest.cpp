#include "ChannelCsv.h"
#include "ChannelFill.h"
#include "EntryHints.h"
#include "RadioImage.h"
#include "RadioState.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace quarn {
namespace {

using radiosim::Model;
using radiosim::RadioState;

// The channels as a read takes them from the radio: a split channel in split form, with its
// transmit record.
void ReadChannels(const RadioState &state, RadioImage &image) {
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const std::string id = RadioState::ChannelId(i);
        const RadioState::Lookup rx = state.Get("MR 0,0," + id);
        if (rx.status != RadioState::Status::Ok)
            continue;
        const RadioState::Lookup tx = state.Get("MR 0,1," + id);
        const RadioState::Lookup name = state.Get("MNA 0," + id);
        image.Channels.AssignIfChanged(i, rx.value, name.value,
                                       tx.status == RadioState::Status::Ok ? tx.value : "");
    }
}

struct FillCase {
    Model model;
    int count;
};

class FilledRadioCsvTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FilledRadioCsvTest, EveryChannelOfTheVirtualRadioImportsBack) {
    const FillCase &c = GetParam();
    const RadioModelId model = c.model == Model::E ? kModelE : kModelA;
    RadioState state(c.model);
    radiosim::FillChannels(state, c.count);
    RadioImage source;
    ReadChannels(state, source);

    int rows = 0;
    const std::string text = ChannelCsv::Export(source.Channels, &rows);
    ASSERT_EQ(rows, c.count);
    const CsvImportPlan plan = ChannelCsv::PlanImport(text, model);
    ASSERT_EQ(plan.Rows, c.count);
    for (const std::string &line : plan.Report)
        EXPECT_NE(line.find(": stored in "), std::string::npos) << line;
    EXPECT_EQ(plan.Skipped, 0);
    EXPECT_EQ(plan.Adapted, 0);

    RadioImage target;
    ChannelCsv::Apply(plan, target);
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        ASSERT_EQ(target.Channels.At(i), source.Channels.At(i)) << ChannelTable::ChannelId(i);
}

INSTANTIATE_TEST_SUITE_P(Fills, FilledRadioCsvTest,
                         ::testing::Values(FillCase{Model::A, 150}, FillCase{Model::A, 220},
                                           FillCase{Model::E, 150}, FillCase{Model::E, 220}),
                         [](const auto &info) {
                             // Appended, not string + string: GCC 12 at -O3 warns falsely
                             // (-Wrestrict) about the concatenation.
                             std::string name(1, info.param.model == Model::E ? 'E' : 'A');
                             return name.append(std::to_string(info.param.count));
                         });

// A split channel that would transmit on 70 cm while it receives on 2 m, as a file from
// elsewhere may hold: the row is skipped, and the report says why in the words of the hint the
// memory editor gives when such a transmit frequency is typed.
TEST(FilledRadioCsvTest, ACrossBandSplitIsSkippedInTheEditorsWords) {
    RadioState state(Model::A);
    radiosim::FillChannels(state, 30);
    ASSERT_EQ(state.Get("MR 0,1,022").status, RadioState::Status::Ok) << "022 is a split";
    ASSERT_EQ(state.Set("MR 0,1,022", "00440200000,2,"), RadioState::Status::Ok);
    RadioImage source;
    ReadChannels(state, source);

    const CsvImportPlan plan = ChannelCsv::PlanImport(ChannelCsv::Export(source.Channels), kModelA);
    EXPECT_EQ(plan.Skipped, 1);
    EXPECT_EQ(static_cast<int>(plan.Stores.size()), 29);
    std::string reason;
    for (const std::string &line : plan.Report)
        if (line.find("location 22: skipped: ") != std::string::npos)
            reason = line.substr(line.find("skipped: ") + 9);
    ASSERT_FALSE(reason.empty());

    const Hertz rx = RecordFrequency(source.Channels.At(22).RxRecord);
    const std::string hint = EntryHints::BandMove(true, "440.200", "173.990", rx, '.', 2);
    reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    EXPECT_EQ(hint.substr(0, reason.size() + 2), reason + "; ") << hint;
    EXPECT_NE(reason.find("outside the band of the receive frequency (118.000 to 173.999 MHz)"),
              std::string::npos);
}

} // namespace
} // namespace quarn
