/*
 * Pins down how CSV text is written and parsed: when fields are quoted, which line ends count, and
 * which 1-based line each row is said to start on. Rows that are written and parsed back must come
 * out equal, and malformed text must raise CsvFormatError with the line to blame.
 */
#include "CsvTable.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(CsvTableTest, QuotedFieldsRoundTrip) {
    const std::vector<std::vector<std::string>> rows{{"Location", "Name", "Comment"},
                                                     {"1", "A,B", "say \"hi\""},
                                                     {"2", " padded ", "two\nlines"},
                                                     {"3", "", "plain"}};
    const std::string text = CsvTable::Write(rows);
    // The header takes 21 characters and CR LF two more, so character 24 is the first of the next
    // row; plain fields therefore carry no quotes.
    EXPECT_EQ(text.substr(0, 24), "Location,Name,Comment\r\n1");
    EXPECT_NE(text.find("\"say \"\"hi\"\"\""), std::string::npos) << text;

    const auto parsed = CsvTable::Parse(text);
    ASSERT_EQ(parsed.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(parsed[i].Fields, rows[i]) << "row " << i;
    EXPECT_EQ(parsed[1].Line, 2);
    EXPECT_EQ(parsed[2].Line, 3);
    EXPECT_EQ(parsed[3].Line, 5) << "the row after a two-line field starts on line 5";
}

TEST(CsvTableTest, ByteOrderMarkBlankLinesAndLfEndings) {
    const auto parsed = CsvTable::Parse("\xEF\xBB\xBFLocation,Name\n\n1,X\n2,Y");
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed[0].Fields[0], "Location");
    EXPECT_EQ(parsed[1].Line, 3);
    EXPECT_EQ(parsed[2].Fields, (std::vector<std::string>{"2", "Y"}));
    EXPECT_EQ(parsed[2].Line, 4);
}

TEST(CsvTableTest, EveryLineEndStyleCountsLinesAlike) {
    // Blank line 2, rows on lines 3 and 5, a field across lines 3-4.
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        const auto parsed = CsvTable::Parse("Location,Name" + end + end + "1,\"two" + end +
                                            "lines\"" + end + "2,Y" + end);
        ASSERT_EQ(parsed.size(), 3u);
        EXPECT_EQ(parsed[0].Line, 1);
        EXPECT_EQ(parsed[1].Line, 3);
        EXPECT_EQ(parsed[2].Line, 5);
    }
}

struct MalformedCase {
    const char *text;
    int line;
};

class CsvTableMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(CsvTableMalformedTest, NamesTheLine) {
    try {
        // Parse is called only for its exception; an exception of another type passes the catch
        // and fails the test.
        CsvTable::Parse(GetParam().text);
        FAIL() << "no error";
    } catch (const CsvFormatError &e) {
        EXPECT_EQ(e.Line(), GetParam().line) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvTableMalformedTest,
                         testing::Values(MalformedCase{"a,b\r\n1,\"x\"y,2\r\n", 2},
                                         MalformedCase{"a,b\r1,2\r3,4\r\"x\"y\r", 4},
                                         MalformedCase{"a,b\n1,2\n3,\"open\n\n", 3}));

} // namespace
} // namespace quarn
