/*
 * Checks the conversions between the text a radio command carries and the fields shown for a
 * position and an icon. Good values are taken both ways; fields that cannot be sent encode to
 * nothing, while a reply that cannot be read throws ConversionError.
 */
#include "SettingCodecs.h"

#include "Errors.h"

#include <gtest/gtest.h>

using namespace quarn;

TEST(SettingCodecsTest, PositionBothWays) {
    const PositionFields greenwich{"51", "28.500", 0, "000", "07.250", 1};
    // The 17 digits are the fields run together without the decimal point: 51, 28500, 0, 000,
    // 07250, 1.
    EXPECT_EQ(EncodePosition(greenwich), "51285000000072501");
    EXPECT_EQ(DecodePosition("51285000000072501", '.'), greenwich);

    // Decoding puts the given separator into the minutes; encoding drops a comma as well as a
    // point.
    const PositionFields comma{"51", "28,500", 0, "000", "07,250", 1};
    EXPECT_EQ(DecodePosition("51285000000072501", ','), comma);
    EXPECT_EQ(EncodePosition(comma), "51285000000072501");

    const PositionFields zero{"00", "00.000", 0, "000", "00.000", 0};
    EXPECT_EQ(DecodePosition("00000000000000000", '.'), zero);
}

TEST(SettingCodecsTest, PositionTheRadioCannotTakeIsNotEncoded) {
    const PositionFields good{"51", "28.500", 0, "000", "07.250", 1};
    struct Case {
        const char *what;
        PositionFields fields;
    } cases[] = {
        {"empty page", PositionFields{}},
        {"one latitude digit", {"5", "28.500", 0, "000", "07.250", 1}},
        {"two longitude digits", {"51", "28.500", 0, "00", "07.250", 1}},
        {"minutes incomplete", {"51", "28.5", 0, "000", "07.250", 1}},
        {"letters in degrees", {"5x", "28.500", 0, "000", "07.250", 1}},
        {"no hemisphere", {"51", "28.500", -1, "000", "07.250", 1}},
        {"no east/west", {"51", "28.500", 0, "000", "07.250", -1}},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(EncodePosition(c.fields)) << c.what;
    // The good fields do encode, so the refusals above come from what each case spoils.
    EXPECT_TRUE(EncodePosition(good));
}

TEST(SettingCodecsTest, ShortPositionReplyIsAConversionError) {
    EXPECT_THROW(DecodePosition("5128500", '.'), ConversionError);
    // Fifteen digits end inside the longitude minutes, two short of the full 17.
    EXPECT_THROW(DecodePosition("512850000000725", '.'), ConversionError);
}

TEST(SettingCodecsTest, IconBothWays) {
    const IconFields start{0, 0, "", ""};
    struct Case {
        const char *reply;
        IconFields expected;
    } cases[] = {
        {"0,E", {0, 14, "", ""}},
        {"0,e", {0, 14, "", ""}},
        {"0,F", {0, -1, "", ""}}, // no sixteenth icon: nothing chosen
        {"0,z", {0, 0, "", ""}},
        {"0,9", {0, 9, "", ""}},
        {"1,\\k", {1, 0, "\\", "k"}},
        {"3,/k", {3, 0, "", ""}}, // another kind changes neither icon nor symbol
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeIcon(c.reply, start), c.expected) << c.reply;
    EXPECT_THROW(DecodeIcon("x,1", start), ConversionError);

    EXPECT_EQ(EncodeIcon({0, 14, "", ""}), "0,E");
    // Only the fields of the chosen kind are sent: kind 0 leaves out the table and symbol, and
    // kind 1 below leaves out icon 3.
    EXPECT_EQ(EncodeIcon({0, 0, "/", "a"}), "0,0");
    EXPECT_EQ(EncodeIcon({1, 3, "\\", "k"}), "1,\\k");
    // Values the radio cannot take are not encoded (no built-in icon; no table or symbol).
    EXPECT_FALSE(EncodeIcon({0, -1, "", ""}));
    EXPECT_FALSE(EncodeIcon({1, 0, "/", ""}));
    EXPECT_FALSE(EncodeIcon({1, 0, "", "k"}));
}
