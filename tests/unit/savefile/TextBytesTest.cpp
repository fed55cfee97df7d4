#include "TextBytes.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

// Every byte is one character and comes back.
TEST(TextBytesTest, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Utf8FromBytes(all);
    EXPECT_EQ(utf8.size(), 128u + 2u * 128u);
    EXPECT_EQ(ValidUtf8(utf8), utf8);
    const TextAsBytes back = BytesFromUtf8(utf8);
    EXPECT_EQ(back.Bytes, all);
    EXPECT_TRUE(back.Unheld.empty());
}

// The well-formed sequences of each length, and each kind of ill-formed one: a byte that does
// not start a sequence is one character that no byte holds.
TEST(TextBytesTest, BytesFromUtf8NamesWhatNoByteHolds) {
    using U = UnheldCharacter;
    struct Case {
        std::string Utf8, Bytes;
        std::vector<U> Unheld;
    } cases[] = {
        {"", "", {}},
        {"\xc2\xa9 \xc3\xbf", "\xa9 \xff", {}},
        {"\xc4\x80", "?", {U{0x100, 0}}},
        {"\xe2\x82\xac", "?", {U{0x20AC, 0}}},
        {"\xef\xbf\xbf", "?", {U{0xFFFF, 0}}},
        {"\xf0\x90\x80\x80", "?", {U{0x10000, 0}}},
        {"\xf4\x8f\xbf\xbf", "?", {U{0x10FFFF, 0}}},
        {"\x80", "?", {U{0, 0x80}}},                  // continuation without a lead
        {"\xc3", "?", {U{0, 0xC3}}},                  // lead at the end
        {"\xc3X", "?X", {U{0, 0xC3}}},                // lead without continuation
        {"\xc0\xa9", "??", {U{0, 0xC0}, U{0, 0xA9}}}, // overlong
        {"\xe0\x80\x80", "???", {U{0, 0xE0}, U{0, 0x80}, U{0, 0x80}}},
        {"\xed\xa0\x80", "???", {U{0, 0xED}, U{0, 0xA0}, U{0, 0x80}}}, // a surrogate
        {"\xf4\x90\x80\x80", "????", {U{0, 0xF4}, U{0, 0x90}, U{0, 0x80}, U{0, 0x80}}},
        {"\xf5", "?", {U{0, 0xF5}}},
        {"\xe2\x82", "??", {U{0, 0xE2}, U{0, 0x82}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Utf8FromBytes(c.Utf8));
        const TextAsBytes got = BytesFromUtf8(c.Utf8);
        EXPECT_EQ(got.Bytes, c.Bytes);
        EXPECT_EQ(got.Unheld, c.Unheld);
    }
    EXPECT_EQ(BytesFromUtf8("\xe2\x82\xac", '_').Bytes, "_");
}

TEST(TextBytesTest, ValidUtf8ReplacesOnlyWhatIsNotUtf8) {
    EXPECT_EQ(ValidUtf8("Gr\xc3\xbc\xc3\x9f \xe2\x82\xac"), "Gr\xc3\xbc\xc3\x9f \xe2\x82\xac");
    EXPECT_EQ(ValidUtf8("Caf\xe9.d7s"), "Caf\xef\xbf\xbd.d7s");
    EXPECT_EQ(ValidUtf8("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(Utf8Of(0x41), "A");
    EXPECT_EQ(Utf8Of(0x416), "\xd0\x96");
    EXPECT_EQ(Utf8Of(0x1F4FB), "\xf0\x9f\x93\xbb");
    EXPECT_EQ(Utf8Of(0xD800), "\xef\xbf\xbd");
    EXPECT_EQ(Utf8Of(0x110000), "\xef\xbf\xbd");
}

// For messages: the Latin-1 controls are escaped like the others, so no terminal takes them
// for a command; the other bytes read as in the window.
TEST(TextBytesTest, ShownBytesEscapesEveryControlCharacter) {
    EXPECT_EQ(ShownBytes("Caf\xe9"), "Caf\xc3\xa9");
    EXPECT_EQ(ShownBytes("a\x1b[2J\x9b" "1m\x85\n\xa0"), "a\\x1b[2J\\x9b1m\\x85\\n\xc2\xa0");
    EXPECT_EQ(ShownBytes("\x7f\x80\x9f\xff"), "\\x7f\\x80\\x9f\xc3\xbf");
}

} // namespace
} // namespace quarn
