/*
 * Pins down the text forms of one radio memory record: frequencies printed and parsed as MHz, tone
 * numbers mapped to list indexes, and the comma-separated record string itself. Most tests walk a
 * table of cases and add the input to the failure message, so a broken row can be told from its
 * neighbours. Form and meaning are tested apart: the layout checks return an error text, while a
 * well-formed record with odd values only yields a list of their names. The last test goes one
 * step further, from a record as the radio holds it to the differences an edit would bring.
 */
#include "MemoryRecord.h"

#include "Errors.h"

#include <gtest/gtest.h>

using namespace quarn;

TEST(MemoryRecordTest, FormatFrequencyMHzKeepsThreeToFiveDecimals)
{
    // Three decimals stay even when they are zeros; beyond them trailing zeros are dropped. So
    // 145120000 Hz gives "145.120", 145012500 Hz needs a fourth decimal and 438006250 Hz a fifth.
    struct Case {
        Hertz hertz;
        char sep;
        const char *text;
    } cases[] = {
        {145125000, '.', "145.125"},   {145000000, '.', "145.000"},
        {145012500, '.', "145.0125"},  {438006250, '.', "438.00625"},
        {0, '.', "0.000"},             {145125000, ',', "145,125"},
        {145120000, '.', "145.120"},   {145123400, '.', "145.1234"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFrequencyMHz(c.hertz, c.sep), c.text) << c.hertz;
}

TEST(MemoryRecordTest, FormatFixed)
{
    // The second argument is the number of decimals, kept even when they are all zeros.
    EXPECT_EQ(FormatFixedMHz(600000, 2, '.'), "0.60");
    EXPECT_EQ(FormatFixedMHz(145125000, 5, ','), "145,12500");
    EXPECT_EQ(FormatFixedMHz(5000, 2, '.'), "0.01"); // half rounds up
    EXPECT_EQ(FormatFixedMHz(0, 2, '.'), "0.00");
}

// The offset shows as the editor's field shows it, with more decimals only where it has them.
TEST(MemoryRecordTest, FormatOffsetMHzShowsTwoDecimalsUnlessTheOffsetHasMore)
{
    // Zeros are cut back only as far as the second decimal: 125000 Hz needs three and gives
    // "0.125". A single hertz takes all six, so no offset is rounded away.
    const struct {
        Hertz hertz;
        char sep;
        const char *text;
    } cases[] = {
        {600000, '.', "0.60"},  {5000000, '.', "5.00"},   {0, '.', "0.00"},
        {7600000, ',', "7,60"}, {125000, '.', "0.125"},   {12500, '.', "0.0125"},
        {1, '.', "0.000001"},   {29950000, '.', "29.95"}, {10000, '.', "0.01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatOffsetMHz(c.hertz, c.sep), c.text) << c.hertz;
}

TEST(MemoryRecordTest, ParseMHz)
{
    // The optional tells a refused text from a real frequency. Blanks at either end are dropped,
    // but one between digits refuses the text, and so does a separator other than the one given. A
    // text without a separator is whole MHz.
    struct Case {
        const char *text;
        char sep;
        std::optional<Hertz> hertz;
    } cases[] = {
        {"145.125  ", '.', 145125000},
        {" 145.12500", '.', 145125000},
        {"438.00625", '.', 438006250},
        {"145,125", ',', 145125000},
        {"145,125", '.', std::nullopt},
        {"   .     ", '.', std::nullopt},
        {"", '.', std::nullopt},
        {"0.60", '.', 600000},
        {"145.1234565", '.', 145123457}, // rounds to the nearest hertz
        {"1 45.0", '.', std::nullopt},
        {"120", '.', 120000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseMHz(c.text, c.sep), c.hertz) << c.text;
}

TEST(MemoryRecordTest, ToneNumbersSkipTwo)
{
    // Number 2 has no index of its own: index 0 is number 1, and from index 1 on the number is the
    // index plus 2, up to index 37 for number 39.
    EXPECT_EQ(ToneIndexToNumber(0), 1);
    EXPECT_EQ(ToneIndexToNumber(1), 3);
    EXPECT_EQ(ToneIndexToNumber(7), 9);
    EXPECT_EQ(ToneIndexToNumber(37), 39);
    EXPECT_EQ(ToneNumberToIndex(1), 0);
    // Number 2 falls back to the entry of number 1, so reading it and writing it again turns 2
    // into 1. The edit notes tested further down report just this change.
    EXPECT_EQ(ToneNumberToIndex(2), 0);
    EXPECT_EQ(ToneNumberToIndex(3), 1);
    EXPECT_EQ(ToneNumberToIndex(39), 37);
    // The round trip holds only from index to number and back, as two numbers share index 0.
    for (int i = 0; i < 38; ++i)
        EXPECT_EQ(ToneNumberToIndex(ToneIndexToNumber(i)), i);
    EXPECT_STREQ(ToneTable[7], "88.5 Hz");
}

TEST(MemoryRecordTest, RecordShapes)
{
    EXPECT_TRUE(IsEmptyRecord(DefaultRecord));
    EXPECT_FALSE(IsSplitRecord(DefaultRecord));
    EXPECT_EQ(DefaultRecord.size(), 43u);
    // The split form leaves the nine-digit field before the last two values empty, which makes the
    // record 34 characters long instead of 43.
    EXPECT_TRUE(IsSplitRecord("00144000000,1,0,0,0,0,,09,,09,,0,0"));
    // Positions count from 1. A start past the end gives an empty text, and a length past the end
    // is cut to what is there.
    EXPECT_EQ(RecordField("abc", 3), "c");
    EXPECT_EQ(RecordField("abc", 4), "");
    EXPECT_EQ(RecordField("abc", 2, 5), "bc");
    EXPECT_EQ(RecordFrequency("00144000000,1"), 144000000);
    // An unreadable frequency counts as 0 here, whereas IntegerOrThrow raises an error on text
    // that is no number, the empty text included.
    EXPECT_EQ(RecordFrequency("garbage"), 0);
    EXPECT_THROW(IntegerOrThrow("x"), ConversionError);
    EXPECT_THROW(IntegerOrThrow(""), ConversionError);
}

// A record is refused only for its form: length, commas, and each field's width in digits.
// A digit the program does not know is a value.
TEST(MemoryRecordTest, LayoutChecksOnlyTheForm)
{
    struct Case {
        std::string record;
        RecordForm form;
        std::string error; // empty: taken
    };
    // Character numbers in the errors count from 1: eleven digits and a comma put the step at 13
    // and the shift at 15. The Vfo form has no last field, hence 41 characters. In the length
    // error a record is quoted up to its 40th character and then cut with dots, while one of 34 is
    // quoted whole.
    const Case cases[] = {
        {"00145000000,9,3,2,2,2,,40,,00,000000000,2,9", RecordForm::Channel, ""},
        {"00145000000,1,0,0,1,1,,02,,99,,7,2", RecordForm::Channel, ""},
        {"00145000000,1,3,0,0,0,,09,,09,000000000,5", RecordForm::Vfo, ""},
        {"00145000000,1,0,0,0,0,,09,,09,,3,0", RecordForm::CallChannel, ""},
        {"00145000000,1,x,0,0,0,,09,,09,000000000,0,0", RecordForm::Channel,
         "the shift (character 15) must be a digit 0-9, found \"x\""},
        {"00145000000,1,0,0,0,0,,4x,,09,000000000,0,0", RecordForm::Channel,
         "the tone number (characters 24-25) must be 2 digits, found \"4x\""},
        {"00145000000,1,0,0,0,0,,09,,09,000000000;0,0", RecordForm::Channel,
         "character 40 must be a comma, found \";\""},
        {"00145000000,1,0,0,0,0,,09,,09,000000000,0", RecordForm::Channel,
         "a record must be 43 characters long (34 in split form), found 41: "
         "\"00145000000,1,0,0,0,0,,09,,09,000000000,...\""},
        {"00145000000,1,0,0,0,0,,09,,09,,0,0", RecordForm::Vfo,
         "a record must be 41 or 43 characters long, found 34: "
         "\"00145000000,1,0,0,0,0,,09,,09,,0,0\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordLayoutError(c.record, c.form), c.error) << c.record;

    // A transmit record: 11 digits, a comma and a step digit; what follows is kept unread.
    EXPECT_EQ(TxRecordLayoutError(""), "");
    EXPECT_EQ(TxRecordLayoutError("00118000000,3,"), "");
    EXPECT_EQ(TxRecordLayoutError("00431845000,4,0,0,0,0,,09,,09,000000000,0,0"), "");
    EXPECT_EQ(TxRecordLayoutError("00118000000,x,"),
              "the step (character 13) must be a digit 0-9, found \"x\"");
    // With one digit too few the comma slips to character 11, and the error names the place where
    // it belongs, not the short number.
    EXPECT_EQ(TxRecordLayoutError("0011800000,3,"),
              "character 12 must be a comma, found \"3\"");
    // Only the refusal matters here, not its wording.
    EXPECT_NE(TxRecordLayoutError("00118000000"), "");
}

TEST(MemoryRecordTest, UnusualFieldsNameWhatTheProgramDoesNotKnow)
{
    using Names = std::vector<std::string>;
    struct Case {
        std::string record, tx;
        RecordForm form;
        Names unusual;
    };
    // The lists are compared in order, so the names must come in the order the fields have in the
    // record. The first row holds values at the edge of what is known, such as tone number 39, and
    // must name nothing.
    const Case cases[] = {
        {"00145000000,9,2,1,1,0,,39,,01,000000000,1,1", "", RecordForm::Channel, {}},
        {"00145000000,1,3,2,0,2,,00,,40,000000000,2,3", "", RecordForm::Channel,
         {"shift 3", "reverse flag 2", "CTCSS flag 2", "tone number 00", "CTCSS number 40",
          "mode 2", "lockout flag 3"}},
        {"00145000000,1,0,0,1,1,,02,,09,000000000,0,0", "", RecordForm::Channel,
         {"tone and CTCSS both on", "tone number 02"}},
        {"00145000000,1,0,0,0,0,,09,,09,000000000,4", "", RecordForm::Vfo, {"mode 4"}},
        // Of an empty record only the frequency is used.
        {"00000000000,1,3,2,0,2,,00,,40,000000000,2,3", "", RecordForm::Channel, {}},
        // The radio's longer transmit record is what a radio sends, not an unusual value.
        {"00145000000,1,0,0,0,0,,09,,09,,2,0", "00431845000,4,0,0", RecordForm::CallChannel,
         {"mode 2"}},
        {"00145000000,1,0,0,0,0,,09,,09,,0,0", "00431845000,4,", RecordForm::Channel, {}},
        {"00145000000,1,0,0,0,0,,09,,09,000000000,0,0", "00431845000,4,0,0", RecordForm::Channel,
         {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RecordUnusualFields(c.record, c.form, c.tx), c.unusual) << c.record;
}

TEST(MemoryRecordTest, ChangesOnEditAndTheirNote)
{
    const std::string normal = "00145000000,1,0,0,0,0,,09,,09,000600000,0,0";
    EXPECT_TRUE(RecordChangesOnEdit(normal, "", normal, "", '.').empty());
    // Both numbers 02 share the list entry of 01, so the edited record comes back with 01. The
    // separator passed in also shapes the tone text, hence "67,0".
    EXPECT_EQ(RecordChangesOnEdit("00145000000,1,0,0,1,0,,02,,02,000600000,0,0", "",
                                  "00145000000,1,0,0,1,0,,01,,01,000600000,0,0", "", ','),
              (std::vector<std::string>{"tone number 02 is shown as 67,0 Hz (01)",
                                        "CTCSS number 02 is shown as 67,0 Hz (01)"}));
    // Beside a split record: the transmit frequency, step and what follows them.
    const std::string split = "00145000000,1,0,0,0,0,,09,,09,,0,0";
    EXPECT_TRUE(RecordChangesOnEdit(split, "00118000000,3,", split, "00118000000,3,", '.')
                    .empty());
    EXPECT_EQ(RecordChangesOnEdit(split, "", split, "00118000000,3,", '.'),
              (std::vector<std::string>{"missing transmit record is shown as 118.000 MHz"}));
    // The step is 3 on both sides, so it is not listed; the frequency differs by 500 Hz, and the
    // fifteenth character has no place in the edited form.
    EXPECT_EQ(RecordChangesOnEdit(split, "00118000500,3,0", split, "00118001000,3,", '.'),
              (std::vector<std::string>{
                  "transmit frequency 118.0005 MHz is shown as 118.001 MHz",
                  "transmit record of 15 characters is shown as its frequency and step"}));
    // Not split: the transmit record is not used.
    EXPECT_TRUE(RecordChangesOnEdit(normal, "00118000000,3,", normal, "", '.').empty());

    // Without changes there is no note at all, not a sentence with a gap in it.
    EXPECT_EQ(KeptUnlessChangedNote("Channel 003", "this channel", {}), "");
    EXPECT_EQ(KeptUnlessChangedNote("Channel 003", "this channel", {"shift 3 is shown as -Shift"}),
              "Channel 003: the radio's shift 3 is shown as -Shift; it is kept unless you change "
              "this channel.");
}
