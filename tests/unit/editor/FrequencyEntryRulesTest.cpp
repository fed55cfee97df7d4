/*
 * Checks how the editor corrects frequencies, steps and offsets when a control is left, spun or
 * double-clicked. A Rules bundle shares one RadioImage between the page and the entry rules: a
 * test puts text into the controls, calls a handler, then reads back the controls or the channel
 * table. Where channels take part, order matters: selecting a grid cell stores the channel being
 * edited before it shows the new one, and the grid row is one above the channel index. Steps are
 * given as indexes into StepTable, such as 0 for 5 kHz and 6 for 25 kHz.
 */
#include "FrequencyEntryRules.h"
#include "MemoryEditorPage.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

struct Rules {
    RadioImage image;
    // Members are built in the order declared, so image must stay ahead of page and rules, which
    // are tied to it.
    MemoryEditorPage page{image};
    FrequencyEntryRules rules{image};

    // The model is chosen before ResetToDefaults because default values depend on it; InitialState
    // comes last so that the page shows the reset image.
    explicit Rules(int model = 0, char separator = '.') {
        image.Editor.Controls.Separator = separator;
        page.SelectModel(model);
        image.ResetToDefaults();
        page.InitialState();
    }
    EditorControls &C() { return image.Editor.Controls; }
    // The mask pads the text to full width, so an empty text becomes blanks around the separator,
    // as in a cleared edit.
    void Rx(const std::string &text) { C().SetRxFreqText(C().FrequencyMaskText(text)); }
    void Tx(const std::string &text) { C().SetTxFreqText(C().FrequencyMaskText(text)); }
    void Offset(const std::string &text) { C().SetOffsetText(C().OffsetMaskText(text)); }
    std::string RxShown() { return Trim(C().RxFreqEdit); }
    std::string TxShown() { return Trim(C().TxFreqEdit); }
    std::string OffsetShown() { return Trim(C().OffsetFreqEdit); }
    static std::string Trim(std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
};

} // namespace

// 99.900 is cleared, while 100.000 is raised to the lower band; from 250.000 an entry goes to the
// upper band instead. A bottom edge is raised to a multiple of the step: 118.000 on 15 kHz (index
// 4) gives 118.005. A top edge gives the last multiple below it: 480.000 on 100 kHz (index 9)
// gives 479.900. Step -1, nothing chosen, acts as 1 kHz and gives 173.999.
TEST(FrequencyEntryRulesTest, ReceiveBandRule) {
    struct Case {
        std::string typed;
        int step;
        std::string shown;
    } cases[] = {
        {"", 0, "   ."},           {"099.900", 0, "   ."},      {"100.000", 0, "118.000"},
        {"117.500", 0, "118.000"}, {"118.000", 0, "118.000"},   {"174.000", 0, "174.000"},
        {"174.001", 0, "173.995"}, {"249.999", 0, "173.995"},   {"250.000", 0, "400.000"},
        {"300.000", 0, "400.000"}, {"479.999", 0, "479.999"},   {"480.000", 0, "479.995"},
        {"999.999", 0, "479.995"}, {"174.001", 1, "173.99375"}, {"117.500", 4, "118.005"},
        {"300.000", 7, "400.020"}, {"480.000", 9, "479.900"},   {"200.000", -1, "173.999"},
        {"145.123", 1, "145.123"}, // in the band: kept as typed, off the step or not
    };
    for (const Case &c : cases) {
        Rules r;
        r.C().RxStepComboBox = c.step;
        r.Rx(c.typed);
        r.rules.RxFreqEditExit();
        EXPECT_EQ(r.RxShown(), c.shown) << c.typed << " step " << c.step;
    }
}

// The band comes from the receive frequency, not from the nearest edge: with 145.000 received,
// 446.000 comes down to the top of the lower band. Here 174.000 is already too high, whereas the
// receive rule keeps it. The transmit step sets the result, so index 3 (12.5 kHz) gives 173.9875.
TEST(FrequencyEntryRulesTest, TransmitHeldInTheReceiveBand) {
    struct Case {
        std::string rx, tx;
        int step;
        std::string shown;
    } cases[] = {
        {"145.000", "150.000", 0, "150.000"},  {"145.000", "", 0, "118.000"},
        {"145.000", "174.000", 0, "173.995"},  {"440.000", "150.000", 0, "400.000"},
        {"440.000", "480.000", 0, "479.995"},  {"145.000", "446.000", 1, "173.99375"},
        {"145.000", "446.000", 3, "173.9875"}, {"145.000", "100.000", 7, "118.020"},
        {"440.000", "150.000", 4, "400.005"},  {"440.000", "480.000", 8, "479.950"},
        {"145.000", "446.000", -1, "173.999"}, {"173.999", "100.000", 0, "100.000"}, // unchecked
        {"479.000", "100.000", 0, "100.000"},                                        // unchecked
    };
    for (const Case &c : cases) {
        Rules r;
        r.Rx(c.rx);
        r.Tx(c.tx);
        r.C().TxStepComboBox = c.step;
        r.rules.TxFreqEditExit();
        EXPECT_EQ(r.TxShown(), c.shown) << c.rx << " " << c.tx << " step " << c.step;
    }
}

// Choosing "Split Channel" after a split channel with a transmit frequency of its own was
// shown: the hidden transmit controls still hold that channel's 440.200 on 10 kHz.
TEST(FrequencyEntryRulesTest, SplitStartsFromTheChannelsOwnReceiveFrequencyAndStep) {
    struct Case {
        const char *kind;
        // The first field is the frequency in Hz over eleven digits, the second the step index:
        // 00147700000,2 is 147.700 MHz on 10 kHz. An empty offset field marks a split channel.
        std::string rx, tx; // the channel's records
        bool chooseSplit;   // the user chooses "Split Channel" (else the record is split)
        std::string txShown;
        int txStep;
        std::string typed, clamped; // a transmit frequency typed, and what leaving makes of it
    } cases[] = {
        {"simplex", "00147700000,2,0,0,0,0,,09,,09,000000000,0,0", "", true, "147.700", 2,
         "446.000", "173.990"},
        {"plus shift", "00145125000,1,1,0,0,0,,09,,09,000600000,0,0", "", true, "145.125", 1,
         "446.000", "173.99375"},
        {"minus shift", "00439100000,4,2,0,0,0,,09,,09,005000000,0,0", "", true, "439.100", 4,
         "150.000", "400.005"},
        {"split without a transmit record", "00145500000,7,0,0,0,0,,09,,09,,0,0", "", false,
         "145.500", 7, "100.000", "118.020"},
        {"split without a transmit record, chosen again", "00438006250,1,0,0,0,0,,09,,09,,0,0", "",
         true, "438.00625", 1, "999.000", "479.99375"},
        {"split with its own transmit record", "00144000000,0,0,0,0,0,,09,,09,,0,0",
         "00146010000,3,", true, "146.010", 3, "200.000", "173.9875"},
        {"empty channel", std::string(DefaultRecord), "", true, "   .", 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        Rules r;
        r.image.Channels.AssignIfChanged(22, "00145200000,2,0,0,0,0,,09,,09,,0,0", "SPLIT",
                                         "00440200000,2,");
        r.image.Channels.AssignIfChanged(19, c.rx, "CASE", c.tx);
        r.page.ChannelStringGridSelectCell(1, 23);
        // Makes sure the controls really hold the other channel's frequency; otherwise the checks
        // below could pass with nothing left over to replace.
        ASSERT_EQ(r.TxShown(), "440.200");
        r.page.ChannelStringGridSelectCell(1, 20);
        // Without a choice by the user, the record's empty offset field alone has to bring up the
        // split controls with the same starting values.
        if (c.chooseSplit) {
            if (r.C().OffsetRadioGroup() == 0)
                r.C().SetOffsetChoice(1); // a split channel: back to simplex first
            r.C().SetOffsetChoice(0);
        }
        ASSERT_EQ(r.C().OffsetRadioGroup(), 0);
        EXPECT_TRUE(r.C().TxControlsVisible);
        EXPECT_EQ(r.TxShown(), c.txShown);
        EXPECT_EQ(r.C().TxStepComboBox, c.txStep);
        if (c.typed.empty())
            continue;
        r.Tx(c.typed);
        r.rules.TxFreqEditExit();
        EXPECT_EQ(r.TxShown(), c.clamped);
        // A clamped value must divide evenly: 400.005 MHz is 400005000 Hz, or 26667 steps of 15000
        // Hz.
        const Hertz hz = ParseMHz(r.C().TxFreqEdit, '.').value_or(0);
        EXPECT_EQ(hz % StepTable[static_cast<std::size_t>(c.txStep)].hertz, 0)
            << "a clamped frequency is on the step";
    }
}

TEST(FrequencyEntryRulesTest, SplitChosenAndLeftUntouchedStoresTheReceiveFrequency) {
    Rules r;
    r.image.Channels.AssignIfChanged(22, "00145200000,2,0,0,0,0,,09,,09,,0,0", "SPLIT",
                                     "00440200000,2,");
    r.image.Channels.AssignIfChanged(19, "00147700000,2,0,0,0,0,,09,,09,000000000,0,0", "", "");
    r.page.ChannelStringGridSelectCell(1, 23);
    r.page.ChannelStringGridSelectCell(1, 20);
    r.C().SetOffsetChoice(0);
    r.page.ChannelStringGridSelectCell(1, 1);
    EXPECT_EQ(r.image.Channels.At(19).TxRecord, "00147700000,2,")
        << "nothing of channel 022 is stored into 019";
}

// A spin adds or subtracts from whatever is shown, so 145.125 on 6.25 kHz goes to 145.13125, and
// the band rule then runs on the result.
TEST(FrequencyEntryRulesTest, SpinsStepWithoutSnappingThenApplyTheBandRule) {
    Rules r;
    r.C().RxStepComboBox = 1;
    r.Rx("145.125");
    r.rules.RxSpinButtonUpClick();
    EXPECT_EQ(r.RxShown(), "145.13125");
    r.rules.RxSpinButtonDownClick();
    r.rules.RxSpinButtonDownClick();
    EXPECT_EQ(r.RxShown(), "145.11875");

    r.C().RxStepComboBox = 6;
    r.Rx("173.995");
    r.rules.RxSpinButtonUpClick(); // 174.020, then the band rule on the 25 kHz step
    EXPECT_EQ(r.RxShown(), "173.975");
    r.rules.RxUnitSpinButtonUpClick(); // 174.975
    EXPECT_EQ(r.RxShown(), "173.975");

    r.Rx("");
    r.rules.RxSpinButtonUpClick();
    EXPECT_EQ(r.RxShown(), "   .") << "0.025 is cleared again";
    r.rules.RxUnitSpinButtonDownClick();
    EXPECT_EQ(r.RxShown(), "   .");

    // The receive frequency has to be set, as it selects the band that limits the transmit spins.
    r.Rx("440.000");
    r.Tx("479.500");
    r.C().TxStepComboBox = 0;
    r.rules.TxUnitSpinButtonUpClick(); // 480.5 held in the receive band, on the 5 kHz step
    EXPECT_EQ(r.TxShown(), "479.995");
    r.rules.TxSpinButtonDownClick();
    EXPECT_EQ(r.TxShown(), "479.990");
}

// The small spin moves by 0.05 MHz and the unit spin by 1 MHz, from 0 up to but not including 30.
// So 0.00 less 0.05 comes back from the top as 29.95, and reaching 30.00 gives 0.00. A blank
// offset counts as zero.
TEST(FrequencyEntryRulesTest, OffsetSpinWrapsAtZeroAndThirty) {
    Rules r;
    r.Offset("0.05");
    r.rules.OffsetSpinButtonDownClick();
    EXPECT_EQ(r.OffsetShown(), "0.00");
    r.rules.OffsetSpinButtonDownClick();
    EXPECT_EQ(r.OffsetShown(), "29.95");
    r.rules.OffsetSpinButtonUpClick();
    EXPECT_EQ(r.OffsetShown(), "0.00");
    r.rules.OffsetUnitSpinButtonDownClick();
    EXPECT_EQ(r.OffsetShown(), "29.00");
    r.rules.OffsetUnitSpinButtonUpClick();
    EXPECT_EQ(r.OffsetShown(), "0.00");
    r.Offset("");
    r.rules.OffsetUnitSpinButtonUpClick();
    EXPECT_EQ(r.OffsetShown(), "1.00");
}

// From 10 MHz the offset needs two digits before the separator, so the edit mask widens from 0.##
// to 00.##.
TEST(FrequencyEntryRulesTest, OffsetOfTenMegahertzOrMoreKeepsItsDigits) {
    Rules r;
    r.Offset("9.95");
    r.rules.OffsetSpinButtonUpClick();
    EXPECT_EQ(r.OffsetShown(), "10.00");
    EXPECT_EQ(FrequencyEntryRules::OffsetEditMask(r.C().OffsetFreqEdit, '.'), "00.##;1; ");
    EXPECT_EQ(FrequencyEntryRules::OffsetEditMask("0,60", ','), "0,##;1; ");
    r.C().SetOffsetChoice(2);
    // The offset is nine digits in Hz starting at character 30 of the record, so 10.00 MHz reads
    // 010000000.
    EXPECT_EQ(r.C().BuildRxRecord().substr(30, 9), "010000000") << "the record keeps it whole";
}

// The tag picks the edit that is read and the step that is set: 0 for receive, 1 for transmit. No
// rule yields index 9 in these cases, so ending on 9 shows that the step was left alone.
TEST(FrequencyEntryRulesTest, StandardStepPerModel) {
    struct Case {
        int model, tag;
        std::string freq;
        int before, after;
    } cases[] = {
        {0, 0, "145.000", 9, 0}, {1, 0, "145.000", 9, 3}, {0, 0, "440.000", 9, 6},
        {1, 1, "440.000", 9, 6}, {0, 0, "120.000", 9, 9}, {1, 1, "174.000", 9, 9},
        {0, 1, "136.000", 9, 0},
    };
    for (const Case &c : cases) {
        Rules r(c.model);
        (c.tag == 0 ? r.C().RxStepComboBox : r.C().TxStepComboBox) = c.before;
        if (c.tag == 0)
            r.Rx(c.freq);
        else
            r.Tx(c.freq);
        r.rules.RxStepComboBoxDblClick(c.tag);
        EXPECT_EQ(c.tag == 0 ? r.C().RxStepComboBox : r.C().TxStepComboBox, c.after)
            << c.model << " " << c.freq;
    }
}

// The offset follows from the receive frequency and the model. The starting 2.50 is not a standard
// value here, so it shows that 120.000 and a blank frequency leave the edit as it was.
TEST(FrequencyEntryRulesTest, StandardOffsetPerModel) {
    struct Case {
        int model;
        std::string rx, offset;
    } cases[] = {
        {0, "145.000", "0.60"}, {1, "145.000", "0.60"}, {0, "430.000", "5.00"},
        {1, "430.000", "1.60"}, {1, "120.000", "2.50"}, {0, "", "2.50"},
    };
    for (const Case &c : cases) {
        Rules r(c.model);
        r.Offset("2.50");
        r.Rx(c.rx);
        r.rules.OffsetFreqEditDblClick();
        EXPECT_EQ(r.OffsetShown(), c.offset) << c.model << " " << c.rx;
    }
    Rules comma(1, ',');
    comma.Rx("430,000");
    comma.rules.OffsetFreqEditDblClick();
    EXPECT_EQ(comma.OffsetShown(), "1,60");
}

// In a mask 0 stands for a required digit, while 9 and # may stay blank. An unchanged edit may be
// left even when blank, so passing through an empty field does not trap the user.
TEST(FrequencyEntryRulesTest, AChangedEditCannotBeLeftWithABlankRequiredDigit) {
    const std::string rx = "000.99999;1; ";
    struct Case {
        std::string text;
        bool changed, mayLeave;
    } cases[] = {
        {"145.125  ", true, true},  {" 45.125  ", true, false}, {"14 .     ", true, false},
        {"   .     ", true, false}, {"   .     ", false, true}, {"145.     ", true, true},
        {"", true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FrequencyEntryRules::MayLeaveMaskedEdit(rx, c.text, c.changed), c.mayLeave)
            << "'" << c.text << "'";
    EXPECT_TRUE(FrequencyEntryRules::MayLeaveMaskedEdit("0.##;1; ", "0.6 ", true));
    EXPECT_FALSE(FrequencyEntryRules::MayLeaveMaskedEdit("00.##;1; ", " 2.50", true));
}

TEST(FrequencyEntryRulesTest, VfoIntoChannelIsOneUndoStep) {
    Rules r;
    const std::string vfo144 = "00144000000,3,0,0,0,0,,09,,09,000600000,0"; // short form
    // Just VFO 2 has a record here; another number gets nullopt, which the last click below relies
    // on.
    r.rules.VfoRecord = [&](int n) -> std::optional<std::string> {
        return n == 2 ? std::optional<std::string>(vfo144) : std::nullopt;
    };
    r.image.Channels.AssignIfChanged(10, "00145000000,1,0,0,0,0,,09,,09,000000000,0,0", "HOME", "");
    r.image.UnsavedChanges = false;
    r.page.ChannelStringGridSelectCell(1, 11);
    const auto before = r.image.Channels.UndoEntries();
    // Storing the same values again must leave no undo entry, or the single Undo below could not
    // bring the entries back to before.
    r.image.Channels.AssignIfChanged(10, r.image.Channels.At(10).RxRecord, "HOME", "");

    r.rules.VFO11Click(2);
    // The short form lacks the final lockout field; the added 0 leaves the channel not locked out.
    EXPECT_EQ(r.image.Channels.At(10).RxRecord, vfo144 + ",0") << "stored in full form";
    EXPECT_EQ(r.image.Channels.At(10).Name, "");
    EXPECT_TRUE(r.image.Channels.ChangeMark(10));
    EXPECT_EQ(r.RxShown(), "144.000");
    EXPECT_FALSE(r.C().LockoutCheckBox);
    EXPECT_EQ(r.image.Channels.GridText(10), "144.00000-");

    r.page.Undo();
    EXPECT_TRUE(r.image.Channels.UndoEntries() == before);
    EXPECT_FALSE(r.image.UnsavedChanges);
    EXPECT_EQ(r.C().MemoryNameEdit, "HOME") << "the editor shows the restored channel";

    r.rules.VFO11Click(3); // a VFO whose record is not known changes nothing
    EXPECT_TRUE(r.image.Channels.UndoEntries() == before);
}
