/*
 * Checks how the channel editor turns comma-separated records into control values and back.
 * ShowRecord fills the controls from a receive record and a transmit record; BuildRxRecord and
 * BuildTxRecord read the controls and write fixed-width fields. The offset choice steers both
 * directions: 0 is a split channel with its own transmit record, 1 is simplex, and 2 applies an
 * offset. The setters also keep visibility and mutually exclusive boxes in step, so tests use them
 * where those effects matter and assign plain fields elsewhere.
 */
#include "EditorControls.h"

#include "Errors.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// Model and separator are set before ClearEditor so that the clearing already works with them.
EditorControls EmptyEditor(RadioModelId model = kModelA, char sep = '.')
{
    EditorControls e;
    e.Model = model;
    e.Separator = sep;
    e.ClearEditor();
    return e;
}

} // namespace

TEST(EditorControlsTest, DefaultRecordShowsTheEmptyEditor)
{
    EditorControls e = EmptyEditor();
    // Leaves a frequency behind on purpose: showing the default record must blank it back to the
    // bare mask.
    e.SetRxFreqText("145.000  ");
    e.ShowRecord(DefaultRecord, "");
    EXPECT_EQ(e.RxFreqEdit, "   .     ");
    EXPECT_EQ(e.OffsetFreqEdit, " .  ");
    EXPECT_EQ(e.OffsetRadioGroup(), 1);
    EXPECT_FALSE(e.OffsetControlsVisible);
    EXPECT_FALSE(e.TxControlsVisible);
}

TEST(EditorControlsTest, EmptyEditorBuildsStepByModel)
{
    // With no step chosen the digit depends on the model: 0 for kModelA, 3 for kModelE. The
    // transmit record stays empty unless the channel is split.
    EXPECT_EQ(EmptyEditor(kModelA).BuildRxRecord(), "00000000000,0,0,0,0,0,,09,,09,000000000,0,0");
    EXPECT_EQ(EmptyEditor(kModelE).BuildRxRecord(), "00000000000,3,0,0,0,0,,09,,09,000000000,0,0");
    EXPECT_EQ(EmptyEditor(kModelA).BuildTxRecord(), "");
}

TEST(EditorControlsTest, RoundTripsOfRecords)
{
    // The first three rows cover shift digits 0, 1 and 2. The last has an empty offset field,
    // which marks a split channel and must come back empty.
    const char *records[] = {
        "00145125000,2,1,0,1,0,,12,,09,000600000,0,1",
        "00438006250,1,2,1,0,1,,09,,39,007600000,0,0",
        "00120000000,3,0,0,0,0,,01,,03,000000000,1,0",
        "00144000000,1,0,0,0,0,,09,,09,,0,0",
    };
    for (const char *record : records) {
        EditorControls e = EmptyEditor();
        e.ShowRecord(record, "00146000000,3,");
        EXPECT_EQ(e.BuildRxRecord(), record);
    }
}

TEST(EditorControlsTest, ShowsFrequenciesInTheMask)
{
    EditorControls e = EmptyEditor(kModelA, ',');
    e.ShowRecord("00438006250,1,2,1,0,1,,09,,39,007600000,0,0", "");
    // 438006250 Hz becomes 438,00625: three digits, the separator and five decimals. Zeros after
    // the third decimal show as blanks, so 145 MHz reads "145,000" and two blanks. Offsets keep
    // one digit and two decimals.
    EXPECT_EQ(e.RxFreqEdit, "438,00625");
    EXPECT_EQ(e.OffsetFreqEdit, "7,60");
    e.ShowRecord("00145000000,1,0,0,0,0,,09,,09,000600000,0,0", "");
    EXPECT_EQ(e.RxFreqEdit, "145,000  ");
    EXPECT_EQ(e.OffsetFreqEdit, "0,60");
}

TEST(EditorControlsTest, BuildsExactHertzWithoutRoundingToTheStep)
{
    EditorControls e = EmptyEditor();
    e.SetRxFreqText("145.12500");
    e.RxStepComboBox = 5;
    // The first 14 characters are the 11-digit frequency, the step digit and their commas. The
    // step is written beside the frequency and never alters it.
    EXPECT_EQ(e.BuildRxRecord().substr(0, 14), "00145125000,5,");
}

TEST(EditorControlsTest, SimplexKeepsTheHiddenOffset)
{
    EditorControls e = EmptyEditor();
    e.SetRxFreqText("145.500  ");
    e.SetOffsetText("0.60");
    e.SetOffsetChoice(1);
    // The shift digit is 0 for simplex, yet 0.60 MHz is still written as 000600000, so the offset
    // survives while its control is hidden.
    EXPECT_EQ(e.BuildRxRecord(), "00145500000,0,0,0,0,0,,09,,09,000600000,0,0");
}

TEST(EditorControlsTest, SplitChannelBuildsShortRecordAndTxRecord)
{
    EditorControls e = EmptyEditor();
    e.SetRxFreqText("144.000  ");
    e.RxStepComboBox = 1;
    e.SetOffsetChoice(0);
    e.SetTxFreqText("118.000  ");
    e.TxStepComboBox = 3;
    std::string rx = e.BuildRxRecord();
    EXPECT_EQ(rx, "00144000000,1,0,0,0,0,,09,,09,,0,0");
    // A full record has 43 characters; leaving out the nine offset digits gives 34. The commas
    // stay, so later fields keep their order.
    EXPECT_EQ(rx.size(), 34u);
    EXPECT_EQ(e.BuildTxRecord(), "00118000000,3,");
    EXPECT_TRUE(e.TxControlsVisible);
    EXPECT_FALSE(e.OffsetControlsVisible);
}

// The transmit controls never show what the entry shown before left in them.
TEST(EditorControlsTest, SplitRecordWithEmptyTxRecordShowsItsReceiveFrequencyAndStep)
{
    EditorControls e = EmptyEditor();
    e.SetOffsetChoice(0);
    e.SetTxFreqText("150.000  ");
    e.TxStepComboBox = 4;
    // The shift digit here is 0, as in simplex. The empty offset field is what selects choice 0.
    e.ShowRecord("00144000000,1,0,0,0,0,,09,,09,,0,0", "");
    EXPECT_EQ(e.TxFreqEdit, "144.000  ");
    EXPECT_EQ(e.TxStepComboBox, 1);
    EXPECT_EQ(e.OffsetRadioGroup(), 0);
}

TEST(EditorControlsTest, ToneAndCtcssExcludeEachOther)
{
    EditorControls e = EmptyEditor();
    // Both flags are set in this record, and CTCSS wins. Switching tone on then clears CTCSS, but
    // switching tone off does not bring it back.
    e.ShowRecord("00145000000,1,0,0,1,1,,09,,09,000000000,0,0", "");
    EXPECT_TRUE(e.CTSSCheckBox);
    EXPECT_FALSE(e.ToneCheckBox);
    e.SetToneChecked(true);
    EXPECT_FALSE(e.CTSSCheckBox);
    e.SetToneChecked(false);
    EXPECT_FALSE(e.CTSSCheckBox);
}

TEST(EditorControlsTest, ToneNumberTwoShowsIndexZero)
{
    EditorControls e = EmptyEditor();
    e.ShowRecord("00145000000,1,0,0,0,0,,02,,03,000000000,0,0", "");
    // The list index is not the number itself: 02 shows as index 0 and 03 as index 1.
    EXPECT_EQ(e.ToneComboBox, 0);
    EXPECT_EQ(e.CTSSComboBox, 1);
}

TEST(EditorControlsTest, ShortFormWithLockoutZeroShowsLikeNormal)
{
    EditorControls a = EmptyEditor();
    EditorControls b = EmptyEditor();
    a.ShowRecord(std::string("00145000000,1,1,0,0,0,,09,,09,000600000,0") + ",0", "");
    b.ShowRecord("00145000000,1,1,0,0,0,,09,,09,000600000,0,0", "");
    EXPECT_EQ(a.BuildRxRecord(), b.BuildRxRecord());
    EXPECT_FALSE(a.LockoutCheckBox);
}

TEST(EditorControlsTest, AmFmVisibleOnlyForModelAInAirband)
{
    struct Case {
        RadioModelId model;
        const char *rx;
        // The band includes 118 MHz and excludes 136 MHz. A blank frequency counts as outside it.
        bool visible;
    } cases[] = {
        {kModelA, "120.000  ", true},  {kModelA, "118.000  ", true},
        {kModelA, "136.000  ", false}, {kModelA, "117.995  ", false},
        {kModelE, "120.000  ", false}, {kModelA, "   .     ", false},
    };
    for (const auto &c : cases) {
        EditorControls e = EmptyEditor(c.model);
        e.SetRxFreqText(c.rx);
        EXPECT_EQ(e.AMFMRadioGroupVisible, c.visible) << c.rx;
    }
}

TEST(EditorControlsTest, OffsetLayoutFiresOnlyOnChange)
{
    EditorControls e = EmptyEditor();
    e.SetOffsetChoice(2);
    EXPECT_TRUE(e.OffsetControlsVisible);
    e.OffsetControlsVisible = false; // a later layout change elsewhere
    // Choosing 2 again is no change, so the layout is not worked out anew and the value forced
    // above stays. Choosing 0 is a change and sets both groups of controls.
    e.SetOffsetChoice(2);
    EXPECT_FALSE(e.OffsetControlsVisible);
    e.SetOffsetChoice(0);
    EXPECT_TRUE(e.TxControlsVisible);
    EXPECT_FALSE(e.OffsetControlsVisible);
}

TEST(EditorControlsTest, NonDigitStopsShowRecordAtThatField)
{
    EditorControls e = EmptyEditor();
    // A preset of 5 shows whether the tone was touched. Fields are applied from left to right and
    // are not rolled back when one fails.
    e.ToneComboBox = 5;
    // Step digit fine, tone number broken: frequency, step and flags are set, tone is not.
    EXPECT_THROW(e.ShowRecord("00145000000,4,0,1,0,0,,x9,,09,000000000,0,0", ""),
                 ConversionError);
    EXPECT_EQ(e.RxFreqEdit, "145.000  ");
    EXPECT_EQ(e.RxStepComboBox, 4);
    EXPECT_TRUE(e.ReverseCheckBox);
    EXPECT_EQ(e.ToneComboBox, 5);
}

TEST(EditorControlsTest, UnreadableFrequenciesFallBack)
{
    EditorControls e = EmptyEditor();
    e.SetRxFreqText("   .     ");
    e.SetOffsetChoice(2);
    e.SetOffsetText(" .  ");
    // Blank masks build as zeros of full width, 11 digits for the frequency and 9 for the offset,
    // so the record keeps its layout. Choice 2 gives shift digit 1.
    EXPECT_EQ(e.BuildRxRecord(), "00000000000,0,1,0,0,0,,09,,09,000000000,0,0");
    e.SetOffsetChoice(0);
    EXPECT_EQ(e.BuildTxRecord(), "00000000000,0,");
    // A record shorter than its mode field: the missing field is a conversion error.
    EXPECT_THROW(e.ShowRecord("00145000000,1,0,0,0,0,,09,,09,000000000", ""), ConversionError);
}

TEST(EditorControlsTest, ListsWithoutAChoiceStillBuildTheFixedLayout)
{
    struct Case {
        RadioModelId model;
        int offsetChoice;
        const char *rx;
        const char *tx;
    } cases[] = {
        {kModelA, 1, "00145000000,0,0,0,0,0,,09,,09,000000000,0,0", ""},
        {kModelE, 1, "00145000000,3,0,0,0,0,,09,,09,000000000,0,0", ""},
        {kModelA, 0, "00145000000,0,0,0,0,0,,09,,09,,0,0", "00145000000,0,"},
    };
    for (const Case &c : cases) {
        EditorControls e = EmptyEditor(c.model);
        e.SetRxFreqText("145.000  ");
        e.SetTxFreqText("145.000  ");
        e.SetOffsetChoice(c.offsetChoice);
        // An index of -1 means nothing is chosen. Written as it is, it would break the fixed
        // width, so the step falls back to the model's digit, the tones to 09 and the mode to 0.
        e.RxStepComboBox = e.TxStepComboBox = -1;
        e.ToneComboBox = e.CTSSComboBox = -1;
        e.AMFMRadioGroup = -1;
        EXPECT_EQ(e.BuildRxRecord(), c.rx);
        EXPECT_EQ(e.BuildTxRecord(), c.tx);
        EditorControls shown = EmptyEditor(c.model);
        // The built records must also be readable again, including the split pair of the last row.
        EXPECT_NO_THROW(shown.ShowRecord(e.BuildRxRecord(), e.BuildTxRecord()));
    }
}

TEST(EditorControlsTest, FrequenciesTheFieldsCannotHoldBuildZeros)
{
    EditorControls e = EmptyEditor();
    // 123456.7 MHz is 123456700000 Hz, 12 digits for a field of 11. The negative offset has no
    // place for its sign. Both become zeros, and the length stays 43.
    e.SetRxFreqText("123456.7");
    e.SetOffsetChoice(2);
    e.SetOffsetText("-0.60");
    const std::string record = e.BuildRxRecord();
    EXPECT_EQ(record.size(), 43u);
    EXPECT_EQ(record.substr(0, 11), "00000000000");
    // The offset starts at position 30 and is nine digits long.
    EXPECT_EQ(record.substr(30, 9), "000000000");
}

TEST(EditorControlsTest, TypingIsLimitedToEightCharactersButLongNamesStayWhole)
{
    struct Case {
        const char *shown;
        const char *typed;
        bool taken;
    } cases[] = {
        {"", "ABCDEFGH", true},
        {"ABCDEFGH", "ABCDEFGHI", false},
        {"TWENTY-CHARACTERS-XY", "TWENTY-CHARACTERS-X", true}, // shortening a long name
        {"TWENTY-CHARACTERS-XY", "TWENTY-CHARACTERS-XYZ", false},
        {"TWENTY-CHARACTERS-XY", "TWENTY-CHARACTERS-XZ", true}, // replacing a character
    };
    for (const Case &c : cases) {
        EditorControls e = EmptyEditor();
        e.MemoryNameEdit = c.shown;
        EXPECT_EQ(e.EditMemoryName(c.typed), c.taken) << c.typed;
        EXPECT_EQ(e.MemoryNameEdit, c.taken ? c.typed : c.shown) << c.typed;
    }
}
