/*
 * Tests the card that lists the memory channels in use. One shared table of channels is stored in
 * a RadioImage, BuildChannelCard turns the slots in use into rows of finished text, and
 * ChannelCardHtml makes one page of the card. Escaping belongs to that last step, so the rows are
 * compared with raw names and the page with escaped ones. File name and date are passed in, which
 * keeps the results free of disk and clock.
 */
#include "ChannelCard.h"
#include "RadioImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace quarn;

namespace {

struct CardCase {
    int Slot;
    std::string Rx, Tx, Name;
    ChannelCardRow Expected;
};

// One channel of each kind, in slot order; the slots in between stay empty.
const std::vector<CardCase> &Cases() {
    // Slot 3 traced: 00145125000 Hz shows as 145.125, shift 2 as "-", offset 000600000 as 0.60,
    // and the tone switch with number 09 as "T 88.5". Slot 120 has a transmit record, so its shift
    // reads "Split" and the offset column shows the transmit frequency instead. Slot 201 appears
    // under its id, U0.
    static const std::vector<CardCase> cases{
        {0,
         "00145500000,6,0,0,0,0,,09,,09,000000000,0,0",
         "",
         "CALL",
         {"000", "145.500", "CALL", "", "", "", "25 kHz", false}},
        {3,
         "00145125000,0,2,0,1,0,,09,,09,000600000,0,0",
         "",
         "RPT-",
         {"003", "145.125", "RPT-", "-", "0.60", "T 88.5", "5 kHz", false}},
        {7,
         "00438900000,4,1,0,0,1,,09,,01,007600000,0,0",
         "",
         "RPT+",
         {"007", "438.900", "RPT+", "+", "7.60", "CT 67.0", "15 kHz", false}},
        {8,
         "00145600000,3,2,1,0,0,,09,,09,000600000,0,1",
         "",
         "REV",
         {"008", "145.600", "REV", "- R", "0.60", "", "12.5 kHz", true}},
        {120,
         "00144800000,3,0,0,0,1,,09,,09,,0,1",
         "00430500000,3,",
         "A<b>&\"'",
         {"120", "144.800", "A<b>&\"'", "Split", "430.500", "CT 88.5", "12.5 kHz", true}},
        {201,
         "00433500000,3,0,1,0,0,,09,,09,000000000,0,0",
         "",
         "",
         {"U0", "433.500", "", "R", "", "", "12.5 kHz", false}},
    };
    return cases;
}

void Fill(RadioImage &image, RadioModelId model) {
    // The model has to outlast the reset on the next line, as the tests read it back from the
    // card. The channels are stored after the reset, so that the slots between them are empty.
    image.RadioModel = model;
    image.ResetToDefaults();
    for (const CardCase &c : Cases())
        image.Channels.AssignIfChanged(c.Slot, c.Rx, c.Name, c.Tx);
}

TEST(ChannelCardTest, RowsAreTheChannelsInUseWithTheirSummaries) {
    RadioImage image;
    Fill(image, kModelE);
    const ChannelCard card = BuildChannelCard(image, "/home/op/radios/club.d7s", "2026-12-16");
    EXPECT_EQ(card.Model, "TH-D7E");
    EXPECT_EQ(card.FileName, "club.d7s");
    EXPECT_EQ(card.Date, "2026-12-16");
    // This must stop the test on a mismatch, because the loop below indexes the rows by the
    // table's size.
    ASSERT_EQ(card.Rows.size(), Cases().size()) << "empty slots are left out";
    for (std::size_t i = 0; i < Cases().size(); ++i)
        EXPECT_EQ(card.Rows[i], Cases()[i].Expected) << Cases()[i].Rx;
}

TEST(ChannelCardTest, SeparatorAndModelAndUnsavedImage) {
    RadioImage image;
    Fill(image, kModelA);
    const ChannelCard card = BuildChannelCard(image, "", "16.12.2026", ',');
    EXPECT_EQ(card.Model, "TH-D7A");
    EXPECT_EQ(card.FileName, "");
    ASSERT_FALSE(card.Rows.empty());
    // Rows[1] is slot 3, the second channel in use, and not slot 1. The comma has to reach
    // frequency, offset and tone alike.
    EXPECT_EQ(card.Rows[1].Frequency, "145,125");
    EXPECT_EQ(card.Rows[1].Offset, "0,60");
    EXPECT_EQ(card.Rows[1].Tone, "T 88,5");
    EXPECT_NE(ChannelCardHtml(card).find("(not saved)"), std::string::npos);
    // An image opened from a backup names the backup.
    ChannelCard fromBackup = card;
    fromBackup.Origin = "from backup 2026-12-15 10:00:00 (A)";
    EXPECT_NE(
        ChannelCardHtml(fromBackup).find("File: (not saved) from backup 2026-12-15 10:00:00 (A)"),
        std::string::npos);

    // With no channel in use the page carries a sentence and no table, not even a header row.
    RadioImage empty;
    empty.ResetToDefaults();
    const ChannelCard none = BuildChannelCard(empty, "x.d7s", "d");
    EXPECT_TRUE(none.Rows.empty());
    const std::string html = ChannelCardHtml(none);
    EXPECT_NE(html.find("No memory channel is in use."), std::string::npos);
    EXPECT_EQ(html.find("<table"), std::string::npos);
}

TEST(ChannelCardTest, HtmlEscapesEveryTextFromTheFile) {
    EXPECT_EQ(HtmlEscape("a<b>&\"'c"), "a&lt;b&gt;&amp;&quot;&#39;c");
    EXPECT_EQ(HtmlEscape(""), "");
    // Control characters from the file show as the program shows them everywhere, never raw.
    struct Case {
        // Strings and not char pointers, so that a text can hold a NUL: that case passes its
        // length, 4, where a pointer would end after 3 characters.
        std::string text, escaped;
    } cases[] = {
        {"a\tb", "a\\tb"},
        {"two\r\nlines", "two\\r\\nlines"},
        {std::string("nul\0", 4), "nul\\x00"},
        {"\x01<\x1f>\x7f", "\\x01&lt;\\x1f&gt;\\x7f"},
        {"Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"Caf\xe9", "Caf\xef\xbf\xbd"}, // not UTF-8: the card's names arrive converted
    };
    // A lone byte 0xe9 is not valid UTF-8 and comes out as the replacement character U+FFFD, while
    // the valid pair c3 a9 passes unchanged.
    for (const Case &c : cases)
        EXPECT_EQ(HtmlEscape(c.text), c.escaped) << c.escaped;

    RadioImage image;
    Fill(image, kModelA);
    const std::string html =
        ChannelCardHtml(BuildChannelCard(image, "/tmp/<my&radio>.d7s", "2026-12-16"));
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<style>"), std::string::npos) << "inline CSS";
    EXPECT_EQ(html.find("<link"), std::string::npos) << "no outside files";
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("<td>A&lt;b&gt;&amp;&quot;&#39;</td>"), std::string::npos) << html;
    // The raw name must be absent too: finding the escaped one in its cell would not show that
    // some other place printed it raw.
    EXPECT_EQ(html.find("A<b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;my&amp;radio&gt;.d7s"), std::string::npos);
    EXPECT_EQ(html.find("<my&radio>"), std::string::npos);
    EXPECT_NE(html.find("TH-D7A memory channels"), std::string::npos);
    EXPECT_NE(html.find("6 channels in use"), std::string::npos);
    // One table row per channel plus the header row.
    std::size_t rows = 0;
    // Each search starts one character past the last hit, so no row is counted twice. Six channels
    // and the header give 7.
    for (std::size_t at = html.find("<tr>"); at != std::string::npos;
         at = html.find("<tr>", at + 1))
        ++rows;
    EXPECT_EQ(rows, Cases().size() + 1);
    EXPECT_NE(html.find("<td class=\"num\">120</td><td class=\"num\">144.800</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>Split</td><td class=\"num\">430.500</td><td>CT 88.5</td><td>12.5 "
                        "kHz</td><td>Yes</td></tr>"),
              std::string::npos);
}

} // namespace
