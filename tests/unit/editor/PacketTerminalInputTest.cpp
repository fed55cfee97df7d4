/*
 * Feeds single key presses to the handler of the terminal's input box and checks what is sent and
 * what stays in the box. The handler changes the box text in place, sends through a callback, and
 * returns an outcome that says whether the key was used up, whether the text changed and whether
 * the caret must go to the end.
 */
#include "PacketTerminalInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quarn;

namespace {

struct Case {
    const char *name;
    std::string before;
    int key;
    bool ctrl;
    std::vector<std::string> sent;
    // The text as the handler leaves it. Enter is not consumed, so the newline it adds comes from
    // the box itself and is not seen here.
    std::string after;
    bool consumed;
};

// Lines(1, 3) gives L1, L2 and L3 with no newline after the last, so the caller adds one where a
// case needs it.
std::string Lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        // Appended piece by piece: GCC 12 warns (-Wrestrict) on "L" + a temporary at -O3.
        text += 'L';
        text += std::to_string(i);
        if (i < to)
            text += '\n';
    }
    return text;
}

} // namespace

// The box is cut back to ten lines. Ctrl+C adds its ^C line before the count, so ten lines plus ^C
// make eleven and L1 goes.
TEST(PacketTerminalInputTest, KeyRules) {
    const Case cases[] = {
        {"Enter sends the last line", "ID", 13, false, {"ID\r"}, "ID", false},
        {"Enter on the empty line left by Enter sends it again",
         "ID\n",
         13,
         false,
         {"ID\r"},
         "ID\n",
         false},
        {"Enter in an empty box sends a bare CR", "", 13, false, {"\r"}, "", false},
        {"Enter sends only the last line",
         "ID\nMR 0,0,005",
         13,
         false,
         {"MR 0,0,005\r"},
         "ID\nMR 0,0,005",
         false},
        {"Ctrl+C sends ETX and writes ^C", "ID\n", 'C', true, {"\x03"}, "ID\n^C\n", true},
        {"Ctrl+c in lower case too", "", 'c', true, {"\x03"}, "^C\n", true},
        {"Ctrl+Enter is left to the box", "ID", 13, true, {}, "ID", false},
        {"Other Ctrl keys are left to the box", "ID", 'V', true, {}, "ID", false},
        {"Other keys are left to the box", "ID", 'X', false, {}, "ID", false},
        {"The eleventh line drops the first on Enter",
         Lines(1, 11),
         13,
         false,
         {"L11\r"},
         Lines(2, 11),
         false},
        {"Ten lines are kept", Lines(1, 10), 13, false, {"L10\r"}, Lines(1, 10), false},
        {"Ctrl+C counts its own line",
         Lines(1, 10) + "\n",
         'C',
         true,
         {"\x03"},
         Lines(2, 10) + "\n^C\n",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.before;
        std::vector<std::string> sent;
        auto outcome = PacketTerminalInput::PacketXMTEditKeyDown(
            text, c.key, c.ctrl, [&](const std::string &s) { sent.push_back(s); });
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(text, c.after);
        EXPECT_EQ(outcome.Consumed, c.consumed);
        EXPECT_EQ(outcome.TextChanged, text != c.before);
        // In these cases the caret moves exactly when something was sent, even if the text stayed
        // the same.
        EXPECT_EQ(outcome.CaretToEnd, !c.sent.empty());
    }
}

// A final newline opens no further line: one letter and a newline count 1, and a second newline
// makes it 2.
TEST(PacketTerminalInputTest, LineCountingIgnoresAFinalEmptyLine) {
    const std::pair<std::string, int> cases[] = {{"", 0},      {"a", 1},    {"a\n", 1},
                                                 {"a\n\n", 2}, {"a\nb", 2}, {"\n", 1}};
    for (const auto &[text, count] : cases)
        EXPECT_EQ(PacketTerminalInput::LineCount(text), count) << '"' << text << '"';
}
