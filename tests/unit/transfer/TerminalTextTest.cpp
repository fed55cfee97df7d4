/*
 * Checks how appended pieces of terminal text become lines, how the oldest line is removed, and
 * how runs remember whether they were sent or received. A piece may end in the middle of a line,
 * so the next one continues it. PlainText() gives back every line end as LF, which lets one
 * comparison cover all three kinds.
 */
#include "TerminalText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarn;

namespace {

TerminalText With(const std::vector<std::string> &pieces) {
    TerminalText text;
    for (const std::string &piece : pieces)
        text.Append(piece, false);
    return text;
}

TEST(TerminalTextTest, LinesEndAtLfCrLfAndALoneCr) {
    const struct {
        std::vector<std::string> Pieces;
        int Lines;
        std::string Plain;
    } cases[] = {
        {{}, 0, ""},
        {{"ID"}, 1, "ID"},
        {{"ID\n"}, 1, "ID\n"},
        {{"ID\r\n"}, 1, "ID\n"},
        {{"ID\r"}, 1, "ID\n"},
        {{"ID\r", "\n"}, 2, "ID\n\n"}, // a pair split over two pieces is two ends
        {{"A\rB\r\nC\nD"}, 4, "A\nB\nC\nD"},
        {{"\n\n"}, 2, "\n\n"},
        {{"AB", "CD\n", "E"}, 2, "ABCD\nE"},
    };
    for (const auto &c : cases) {
        const TerminalText text = With(c.Pieces);
        EXPECT_EQ(text.LineCount(), c.Lines) << text.PlainText();
        EXPECT_EQ(text.PlainText(), c.Plain);
    }
}

TEST(TerminalTextTest, DeletingTheFirstLineKeepsTheRest) {
    TerminalText text = With({"A\nB\nC"});
    text.DeleteFirstLine();
    EXPECT_EQ(text.PlainText(), "B\nC");
    text.DeleteFirstLine();
    // The second call removes B and this one removes C, the last line, which has no line end.
    text.DeleteFirstLine();
    EXPECT_EQ(text.PlainText(), "");
    EXPECT_EQ(text.LineCount(), 0);
    text.DeleteFirstLine(); // nothing left: no harm
    // One empty line stays in Lines() to take the next text, although LineCount() does not count
    // it.
    EXPECT_EQ(text.Lines().size(), 1u);
}

TEST(TerminalTextTest, RunsKeepWhetherTheyWereSent) {
    TerminalText text;
    text.Append("ID\r\n", true);
    text.Append("ID TH", false);
    text.Append("-D7\r\n", false);
    text.Append("partial ", false);
    text.Append("AI 0\r\n", true);
    ASSERT_EQ(text.Lines().size(), 4u);
    EXPECT_EQ(text.Lines()[0], (TerminalText::Line{{"ID", true}}));
    // Neighbouring pieces of the same direction join into one run; a change of direction starts a
    // new run on the same line.
    EXPECT_EQ(text.Lines()[1], (TerminalText::Line{{"ID TH-D7", false}}));
    EXPECT_EQ(text.Lines()[2], (TerminalText::Line{{"partial ", false}, {"AI 0", true}}));
    EXPECT_TRUE(text.Lines()[3].empty());
}

} // namespace
