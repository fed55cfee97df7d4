// A channel name's bytes read one way everywhere: the editor and grid, the channel card and the
// CSV read a byte of 0x80 and above as its Latin-1 character and write UTF-8, and an import of
// that UTF-8 gives the bytes back.
#include "ChannelCard.h"
#include "ChannelCsv.h"
#include "CsvTable.h"
#include "RadioImage.h"
#include "TextBytes.h"

#include <gtest/gtest.h>

#include <cctype>

namespace quarn {
namespace {

constexpr const char *kRecord = "00145500000,0,0,0,0,0,,09,,09,000000000,0,0";

struct TextCase {
    const char *What;
    std::string Bytes; // as the file and the radio hold it
    std::string Utf8;  // as the window shows it and the card and the CSV write it
};

const std::vector<TextCase> &TextCases() {
    static const std::vector<TextCase> cases{
        {"ASCII", "RPT 2", "RPT 2"},
        {"Latin-1 letter", "Caf\xe9", "Caf\xc3\xa9"},
        {"bytes of a UTF-8 text", "\xc3\xa9t\xc3\xa9", "\xc3\x83\xc2\xa9t\xc3\x83\xc2\xa9"},
        {"top of the range", "\xa0\xb0\xd7\xff", "\xc2\xa0\xc2\xb0\xc3\x97\xc3\xbf"},
        {"Latin-1 controls", "A\x80\x9f", "A\xc2\x80\xc2\x9f"},
        {"HTML's own characters", "\xe9<&>", "\xc3\xa9<&>"},
    };
    return cases;
}

void PrintTo(const TextCase &c, std::ostream *out) {
    *out << c.What;
}

class ChannelTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ChannelTextTest, TheWindowTheCardAndTheCsvReadTheBytesAlike) {
    const TextCase &c = GetParam();
    RadioImage image;
    image.Channels.AssignIfChanged(3, kRecord, c.Bytes, "");
    image.Channels.UpdateGridRow(3);

    // The window: editor and grid hold the bytes, and show them by the one rule.
    image.Channels.ShowInEditor(3);
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, c.Bytes);
    EXPECT_EQ(Utf8FromBytes(image.Editor.Controls.MemoryNameEdit), c.Utf8);
    EXPECT_EQ(Utf8FromBytes(image.Channels.GridText(3)), "145.50000-" + c.Utf8);
    // What the window hands back of the shown text is the bytes again.
    EXPECT_EQ(BytesFromUtf8(c.Utf8).Bytes, c.Bytes);
    EXPECT_TRUE(BytesFromUtf8(c.Utf8).Unheld.empty());

    // The channel card: UTF-8, the same characters, escaped.
    const std::string html = ChannelCardHtml(BuildChannelCard(image, "", "2027-01-04"));
    EXPECT_NE(html.find("<td>" + HtmlEscape(c.Utf8) + "</td>"), std::string::npos) << html;
    EXPECT_EQ(ValidUtf8(html), html) << "the page is valid UTF-8";

    // The CSV: UTF-8 out, the bytes back in, with nothing to report.
    const std::string csv = ChannelCsv::Export(image.Channels);
    EXPECT_EQ(ValidUtf8(csv), csv);
    const std::vector<CsvRow> rows = CsvTable::Parse(csv);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Fields[1], c.Utf8);
    const CsvImportPlan plan = ChannelCsv::PlanImport(csv, kModelA);
    ASSERT_EQ(plan.Stores.size(), 1u);
    EXPECT_EQ(plan.Stores[0].Slot.Name, c.Bytes);
    EXPECT_EQ(plan.Adapted, 0) << plan.Report[0];
    RadioImage target;
    ChannelCsv::Apply(plan, target);
    EXPECT_EQ(target.Channels.At(3), image.Channels.At(3));
}

INSTANTIATE_TEST_SUITE_P(Names, ChannelTextTest, ::testing::ValuesIn(TextCases()),
                         [](const auto &info) {
                             std::string name;
                             for (const char ch : std::string(info.param.What))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

// A character no byte holds becomes "?" and is named in the row's report: one above U+00FF by
// its code, a byte that is not UTF-8 by its value. Nothing is dropped.
TEST(ChannelTextImportTest, WhatNoByteHoldsIsNamed) {
    struct Case {
        std::string Given, Stored;
        std::vector<std::string> Named; // each in the report
    } cases[] = {
        {"Caf\xc3\xa9", "Caf\xe9", {}},
        {"\xd0\x96uk", "?uk", {"\"\xd0\x96\" (U+0416)"}},
        {"\xe2\x82\xac" "5", "?5", {"\"\xe2\x82\xac\" (U+20AC)"}},
        {"\xf0\x9f\x93\xbb" "FM", "?FM", {"(U+1F4FB)"}},
        {"Caf\xe9", "Caf?", {"\\xe9"}},
        {"A\xc3", "A?", {"\\xc3"}},
        {"\xed\xa0\x80" "X", "???X", {"\\xed", "\\xa0", "\\x80"}},
        {"\xd0\x96\xff", "??", {"(U+0416)", "\\xff"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Stored);
        const CsvImportPlan plan = ChannelCsv::PlanImport(
            "Location,Name,Frequency\r\n1,\"" + c.Given + "\",145.500000\r\n", kModelA);
        ASSERT_EQ(plan.Stores.size(), 1u);
        EXPECT_EQ(plan.Stores[0].Slot.Name, c.Stored);
        ASSERT_EQ(plan.Report.size(), 1u);
        const std::string &report = plan.Report[0];
        EXPECT_EQ(plan.Adapted, c.Named.empty() ? 0 : 1) << report;
        for (const std::string &named : c.Named)
            EXPECT_NE(report.find(named), std::string::npos) << report;
        EXPECT_EQ(ValidUtf8(report), report) << "the report is UTF-8";
    }
}

// A name cut to 8 characters is quoted in the report as the window shows it.
TEST(ChannelTextImportTest, ACutNameIsQuotedAsUtf8) {
    const CsvImportPlan plan = ChannelCsv::PlanImport(
        "Location,Name,Frequency\r\n1,\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9XYZW\",145.5\r\n",
        kModelA);
    ASSERT_EQ(plan.Stores.size(), 1u);
    EXPECT_EQ(plan.Stores[0].Slot.Name, "\xe9\xe9\xe9\xe9\xe9XYZ");
    EXPECT_NE(plan.Report[0].find("name \"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9XYZW\" cut to 8 "
                                  "characters"),
              std::string::npos)
        << plan.Report[0];
}

} // namespace
} // namespace quarn
