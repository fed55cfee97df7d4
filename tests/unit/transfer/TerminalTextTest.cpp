/*
 * Pins how terminal text is split into lines, counted and trimmed from the front, for TerminalText
 * and for the headless MemoryTerminalView. The TerminalText cases append pieces in order and
 * compare the line count, the plain text or the runs of a line. The view case recounts the lines
 * from the whole text after a change, so a kept count that drifts fails near the step that caused
 * it.
 */
#include "TerminalText.h"

#include "HeadlessViews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quarn;

namespace {

// Appends piece by piece instead of joining first, so a case can put a CR and its LF in separate
// calls.
TerminalText With(const std::vector<std::string> &pieces) {
    TerminalText text;
    for (const std::string &piece : pieces)
        text.Append(piece, false);
    return text;
}

TEST(TerminalTextTest, LinesEndAtLfCrLfAndALoneCr) {
    // Lines counts an unfinished last line but not the empty one after a final break: "ID" and
    // "ID\n" both give 1.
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
    text.DeleteFirstLine();
    EXPECT_EQ(text.PlainText(), "");
    EXPECT_EQ(text.LineCount(), 0);
    text.DeleteFirstLine(); // nothing left: no harm
    // An empty text still holds one empty open line, which LineCount() leaves out.
    EXPECT_EQ(text.Lines().size(), 1u);
}

TEST(TerminalTextTest, RunsKeepWhetherTheyWereSent) {
    TerminalText text;
    text.Append("ID\r\n", true);
    text.Append("ID TH", false);
    text.Append("-D7\r\n", false);
    text.Append("partial ", false);
    text.Append("AI 0\r\n", true);
    // Three ended lines plus the empty open one; an assertion, because the indexing below needs
    // all four.
    ASSERT_EQ(text.Lines().size(), 4u);
    EXPECT_EQ(text.Lines()[0], (TerminalText::Line{{"ID", true}}));
    EXPECT_EQ(text.Lines()[1], (TerminalText::Line{{"ID TH-D7", false}}));
    EXPECT_EQ(text.Lines()[2], (TerminalText::Line{{"partial ", false}, {"AI 0", true}}));
    EXPECT_TRUE(text.Lines()[3].empty());
}

} // namespace

namespace quarn::test {
namespace {

// Lines as the headless view counts them, from its whole text.
int CountedLines(const std::string &text) {
    // "a\nb" has one break and an unfinished tail, so 2; "a\n" gives 1. The empty test must come
    // before back(), which is undefined on an empty string.
    const auto breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// The headless view keeps its line count as the text changes; it always equals the count of
// the text it holds, through appends of whole, partial and several lines, trims and clears.
TEST(MemoryTerminalViewTest, TheKeptLineCountFollowsEveryChange) {
    MemoryTerminalView view;
    EXPECT_EQ(view.LineCount(), 0);
    const char *pieces[] = {"ID\n", "TH-D7", "\n", "", "MR 0,0,001\nMR 0,0,002\n", "\n\n",
                            "partial", " line", "\nend\n"};
    int step = 0;
    for (int round = 0; round < 3; ++round) {
        for (const char *piece : pieces) {
            view.Append(piece);
            ASSERT_EQ(view.LineCount(), CountedLines(view.Text())) << "step " << step;
            // Nine pieces against a trim every fourth step: the six trims in 27 steps each follow
            // a different piece.
            if (++step % 4 == 0) {
                view.DeleteFirstLine();
                ASSERT_EQ(view.LineCount(), CountedLines(view.Text())) << "trim " << step;
            }
        }
    }
    while (view.LineCount() > 0) {
        const int before = view.LineCount();
        view.DeleteFirstLine();
        // Stops the test if a trim removes nothing; otherwise this loop would never end.
        ASSERT_EQ(view.LineCount(), before - 1);
        ASSERT_EQ(view.LineCount(), CountedLines(view.Text()));
    }
    view.Append("unfinished");
    EXPECT_EQ(view.LineCount(), 1);
    view.DeleteFirstLine();
    EXPECT_EQ(view.Text(), "");
    EXPECT_EQ(view.LineCount(), 0);
    view.Append("a\nb\n");
    view.Clear();
    EXPECT_EQ(view.LineCount(), 0);
    // A count left over from before Clear would show here as 3.
    view.Append("c");
    EXPECT_EQ(view.LineCount(), 1);
}

} // namespace
} // namespace quarn::test
