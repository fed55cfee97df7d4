/*
 * Exercises the virtual radio's state through the ways in which values enter and leave it.
 * Commands go in through a CommandHandler, FillChannels() and FillLists() write sample data
 * directly, and Dump() turns the state into text that Load() reads back. Get() and Slot() show
 * single values, and dumps are compared where whole states should agree. The model given at
 * construction decides which keys exist.
 */
#include "RadioState.h"
#include "ChannelFill.h"
#include "CommandHandler.h"
#include "ValueFormat.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace quarn::radiosim;

namespace {

// Slots 0 to 199 have three-digit numbers; from 200 on, L and U take turns, so U9 is 200 + 2 * 9 +
// 1 = 219.
TEST(RadioStateTest, ChannelIdsAndSlotIndexesMatch) {
    const std::vector<std::pair<int, std::string>> table = {
        {0, "000"}, {5, "005"}, {199, "199"}, {200, "L0"}, {201, "U0"}, {218, "L9"}, {219, "U9"},
    };
    for (const auto &[index, id] : table) {
        EXPECT_EQ(RadioState::ChannelId(index), id);
        EXPECT_EQ(RadioState::SlotIndex(id), index);
    }
    // The form has to be exact: 200 is past the digit range, and the letter is upper case with one
    // digit after it.
    for (const char *bad : {"200", "00", "0000", "L10", "l0", "A0", "U", "", "1a2"}) {
        EXPECT_EQ(RadioState::SlotIndex(bad), -1) << bad;
    }
}

// A state with something non-default in every kind of value.
RadioState Varied(Model model) {
    RadioState state(model);
    FillChannels(state, 220);
    CommandHandler handler(state, {});
    // The last two lines are special: an MNA with nothing after its comma stores an empty name,
    // and an MW without a record empties slot U9, so 219 of the 220 filled slots stay in use.
    for (const char *line :
         {"VW 1,00120000000,3,0,0,0,0,,09,,09,000600000,1", "PV 6,00435,00470", "PC 1,3",
          "DM 02,*123#", "DMN 02,Door", "MES  spaced ", "CNT 12", "ICO 1,/k",
          "MP 51285000000072501", "STAT Name=value", "DL 1", "MNA 0,007,", "MW 0,0,U9"}) {
        EXPECT_NE(handler.Handle(line), "?") << line;
    }
    if (model == Model::A) {
        // The receive record goes first, because writing one ends a split and would undo the next
        // line.
        handler.Handle("CW 0,0,00144000000,1,0,0,0,0,,09,,09,000000000,0,0");
        handler.Handle("CW 0,1,00118000000,3,");
        handler.Handle("SKTN 39");
    } else {
        handler.Handle("TXN 1");
    }
    return state;
}

TEST(RadioStateTest, DumpLoadsBackToTheSameState) {
    for (Model model : {Model::A, Model::E}) {
        RadioState original = Varied(model);
        std::string dump = original.Dump();
        RadioState loaded(model);
        std::string error;
        ASSERT_TRUE(loaded.Load(dump, error)) << error;
        // Equal dumps stand for equal states. The checks below pick out values that a reader of
        // key=value lines could spoil: outer spaces, a second '=' and an empty value.
        EXPECT_EQ(loaded.Dump(), dump);
        EXPECT_EQ(loaded.UsedSlotCount(), 219);
        EXPECT_EQ(loaded.Get("MES").value, " spaced ");
        EXPECT_EQ(loaded.Get("STAT").value, "Name=value");
        EXPECT_EQ(loaded.Get("MNA 0,007").status, RadioState::Status::Ok);
        EXPECT_EQ(loaded.Get("MNA 0,007").value, "");
    }
}

TEST(RadioStateTest, DumpIsKeyValueLinesNamedAfterTheReadCommands) {
    RadioState state(Model::A);
    CommandHandler handler(state, {});
    handler.Handle("MW 0,0,005,00145125000,2,1,0,1,0,,12,,09,000600000,0,0");
    handler.Handle("MNA 0,005,HOME");
    std::string dump = state.Dump();
    // The slot number moves from the command's arguments into the key: MW 0,0,005,00145125000,...
    // is dumped as MR 0,0,005=00145125000,... Values not set here are listed too, such as CNT=08.
    for (const char *line :
         {"MR 0,0,005=00145125000,2,1,0,1,0,,12,,09,000600000,0,0\n", "MNA 0,005=HOME\n",
          "VR 6=00440000000,6,0,0,0,0,,09,,09,000000000,0\n", "PV 1=00118,00135\n", "PC 0=0\n",
          "CR 1,0=00440000000,6,0,0,0,0,,09,,09,000000000,0\n", "DM 00=\n", "BEL 1=0\n", "CNT=08\n",
          "SKTN=09\n", "DL=0\n"}) {
        EXPECT_NE(dump.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(dump.find("MR 0,0,006="), std::string::npos) << "empty channels are left out";
    EXPECT_EQ(dump.find("MR 0,1,005="), std::string::npos) << "no split, no transmit record";
    EXPECT_EQ(dump.find("TH="), std::string::npos) << "model A has no tone hold";
    EXPECT_EQ(RadioState(Model::E).Dump().find("CR 0,0="), std::string::npos);
}

TEST(RadioStateTest, LoadAcceptsCommentsBlankLinesAndCrLfOnTopOfTheDefaults) {
    RadioState state(Model::A);
    std::string error;
    // The CR before LF is dropped, the first '=' ends the key, and CNT, which the text does not
    // name, keeps its default 08.
    ASSERT_TRUE(state.Load("# hand-written\r\n\r\nBC=1\r\nMES=a=b\n", error)) << error;
    EXPECT_EQ(state.Get("BC").value, "1");
    EXPECT_EQ(state.Get("MES").value, "a=b");
    EXPECT_EQ(state.Get("CNT").value, "08");
}

TEST(RadioStateTest, LoadReportsTheFirstBadLine) {
    struct Case {
        Model model;
        std::string text;
        std::string message;
    };
    // Line numbers start at 1 and count the good lines before the bad one. In the MR 0,1 case a
    // transmit record arrives for a slot that is still empty.
    const std::vector<Case> cases = {
        {Model::A, "BC=1\nBC=5\n", "line 2: value not accepted for \"BC\""},
        {Model::A, "NOPE=1\n", "line 1: unknown key \"NOPE\""},
        {Model::A, "BC 1\n", "line 1: no '='"},
        {Model::A, "MR 0,1,005=00118000000,3,\n", "line 1: \"MR 0,1,005\" needs"},
        {Model::E, "CR 0,0=00144000000,0,0,0,0,0,,09,,09,000000000,0\n",
         "line 1: unknown key \"CR 0,0\""},
        {Model::A, "TXN=1\n", "line 1: unknown key \"TXN\""},
    };
    for (const Case &c : cases) {
        RadioState state(c.model);
        std::string error;
        EXPECT_FALSE(state.Load(c.text, error)) << c.text;
        EXPECT_EQ(error.substr(0, c.message.size()), c.message) << error;
    }
}

TEST(RadioStateTest, FillMakesTheAskedNumberOfValidVariedChannels) {
    for (int count : {0, 1, 50, 200, 220}) {
        RadioState state(Model::A);
        FillChannels(state, count);
        EXPECT_EQ(state.UsedSlotCount(), count);
        for (int i = 0; i < RadioState::kSlotCount; ++i) {
            // Filling starts at slot 0 and leaves no gaps, so slot i is empty exactly when i >=
            // count.
            EXPECT_EQ(state.Slot(i).Empty(), i >= count) << i;
        }
    }

    RadioState state(Model::E);
    FillChannels(state, 300); // more than there are: all of them
    ASSERT_EQ(state.UsedSlotCount(), 220);
    std::set<char> steps;
    std::set<char> shifts;
    int split = 0;
    int tones = 0;
    int named = 0;
    for (int i = 0; i < RadioState::kSlotCount; ++i) {
        const MemorySlot &slot = state.Slot(i);
        // Has to hold before the fixed positions below mean anything: 11 frequency digits and a
        // comma put the step at index 12, the shift at 14, the tone flags at 18 and 20, and the
        // nine offset digits at 30.
        ASSERT_TRUE(IsMemoryRecord(slot.rx, 13)) << slot.rx;
        long hz = std::stol(slot.rx.substr(0, 11));
        EXPECT_TRUE((hz >= 144000000 && hz < 148000000) || (hz >= 430000000 && hz < 440000000))
            << slot.rx;
        steps.insert(slot.rx[12]);
        shifts.insert(slot.rx[14]);
        tones += slot.rx[18] == '1' || slot.rx[20] == '1' ? 1 : 0;
        if (!slot.tx.empty()) {
            ++split;
            EXPECT_TRUE((ValueFormat{ValueKind::TxRecord}.Accepts(slot.tx))) << slot.tx;
            EXPECT_EQ(slot.rx.substr(30, 9), "000000000") << "split channels carry offset 0";
            const long tx = std::stol(slot.tx.substr(0, 11));
            // 300 MHz lies between the two bands above, so both frequencies must be on the same
            // side of it.
            EXPECT_EQ(tx < 300000000, hz < 300000000)
                << "the radio transmits only in the band it receives in: " << slot.rx << " "
                << slot.tx;
            EXPECT_NE(tx, hz) << slot.tx;
        }
        EXPECT_LE(slot.name.size(), 8u);
        named += slot.name.empty() ? 0 : 1;
    }
    // Valid records could still be all alike, so these bounds demand variety; names must be
    // present on some channels and absent on others.
    EXPECT_GE(steps.size(), 5u);
    EXPECT_EQ(shifts.size(), 3u);
    EXPECT_GT(split, 10);
    EXPECT_GT(tones, 50);
    EXPECT_GT(named, 100);
    EXPECT_LT(named, 220);
}

TEST(RadioStateTest, FillIsRepeatable) {
    RadioState a(Model::A);
    RadioState b(Model::A);
    FillChannels(a, 120);
    FillChannels(b, 120);
    EXPECT_EQ(a.Dump(), b.Dump());
}

} // namespace

TEST(RadioStateTest, FillListsGivesEveryListNonDefaultValues) {
    for (Model model : {Model::A, Model::E}) {
        const RadioState fresh(model);
        RadioState state(model);
        FillLists(state);
        for (const char *key : {"VR 1", "VR 2", "VR 3", "VR 6", "PV 1", "PV 6", "PC 0", "PC 1",
                                "DM 00", "DMN 01", "TSP", "TXH", "PT"}) {
            EXPECT_NE(state.Get(key).value, fresh.Get(key).value) << key;
        }
        if (model == Model::A) {
            EXPECT_NE(state.Get("CR 0,0").value, fresh.Get("CR 0,0").value);
            EXPECT_EQ(state.Get("CR 1,1").value, "00445000000,6,");
        } else {
            EXPECT_EQ(state.Get("CR 0,0").status, RadioState::Status::Unknown);
        }
    }
}

TEST(RadioStateTest, SplitCallChannelIsReportedInSplitForm) {
    RadioState state(Model::A);
    CommandHandler handler(state, {});
    handler.Handle("CW 0,0,00144000000,1,0,0,0,0,,09,,09,000000000,0,0");
    handler.Handle("CW 0,1,00118000000,3,");
    // In split form the offset field is empty: the 000000000 written above comes back as nothing
    // between two commas.
    EXPECT_EQ(handler.Handle("CR 0,0"), "CR 0,0,00144000000,1,0,0,0,0,,09,,09,,0,0");
    EXPECT_EQ(handler.Handle("CR 0,1"), "CR 0,1,00118000000,3,");
    // A new receive record ends the split.
    handler.Handle("CW 0,0,00145000000,1,0,0,0,0,,09,,09,000000000,0");
    EXPECT_EQ(handler.Handle("CR 0,0"), "CR 0,0,00145000000,1,0,0,0,0,,09,,09,000000000,0");
    EXPECT_EQ(handler.Handle("CR 0,1"), "N");
}
