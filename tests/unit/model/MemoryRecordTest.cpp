#include "MemoryRecord.h"

#include "Errors.h"

#include <gtest/gtest.h>

using namespace quarn;

TEST(MemoryRecordTest, FormatFrequencyMHzKeepsThreeToFiveDecimals)
{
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
    EXPECT_EQ(FormatFixedMHz(600000, 2, '.'), "0.60");
    EXPECT_EQ(FormatFixedMHz(145125000, 5, ','), "145,12500");
    EXPECT_EQ(FormatFixedMHz(5000, 2, '.'), "0.01"); // half rounds up
    EXPECT_EQ(FormatFixedMHz(0, 2, '.'), "0.00");
}

TEST(MemoryRecordTest, ParseMHz)
{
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
    EXPECT_EQ(ToneIndexToNumber(0), 1);
    EXPECT_EQ(ToneIndexToNumber(1), 3);
    EXPECT_EQ(ToneIndexToNumber(7), 9);
    EXPECT_EQ(ToneIndexToNumber(37), 39);
    EXPECT_EQ(ToneNumberToIndex(1), 0);
    EXPECT_EQ(ToneNumberToIndex(2), 0);
    EXPECT_EQ(ToneNumberToIndex(3), 1);
    EXPECT_EQ(ToneNumberToIndex(39), 37);
    for (int i = 0; i < 38; ++i)
        EXPECT_EQ(ToneNumberToIndex(ToneIndexToNumber(i)), i);
    EXPECT_STREQ(ToneTable[7], "88.5 Hz");
}

TEST(MemoryRecordTest, RecordShapes)
{
    EXPECT_TRUE(IsEmptyRecord(DefaultRecord));
    EXPECT_FALSE(IsSplitRecord(DefaultRecord));
    EXPECT_EQ(DefaultRecord.size(), 43u);
    EXPECT_TRUE(IsSplitRecord("00144000000,1,0,0,0,0,,09,,09,,0,0"));
    EXPECT_EQ(RecordField("abc", 3), "c");
    EXPECT_EQ(RecordField("abc", 4), "");
    EXPECT_EQ(RecordField("abc", 2, 5), "bc");
    EXPECT_EQ(RecordFrequency("00144000000,1"), 144000000);
    EXPECT_EQ(RecordFrequency("garbage"), 0);
    EXPECT_THROW(IntegerOrThrow("x"), ConversionError);
    EXPECT_THROW(IntegerOrThrow(""), ConversionError);
}
