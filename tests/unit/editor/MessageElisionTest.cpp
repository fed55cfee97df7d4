/*
 * Checks how a message too wide for its field is shortened: the middle is replaced by "…" while
 * the start and the end stay. The width comes from a measuring function passed in, here one that
 * counts characters, so the tests need no font. Whole words are dropped first, a word is cut only
 * when no other way fits, and a number is shown whole or not at all. The last test tries this rule
 * at each width from zero to the full message.
 */
#include "MessageElision.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace quarn {
namespace {

// One unit per character, as a fixed-width font draws it.
int Characters(const std::string &text) {
    // Counts the bytes that do not continue a UTF-8 character, which have the form 10xxxxxx. "é"
    // with two bytes and "…" with three both count as one.
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// The runs of digits in a text, each whole.
std::vector<std::string> Numbers(const std::string &text) {
    std::vector<std::string> numbers;
    std::string run;
    // The added space ends a run of digits that reaches the end of the text; without it the last
    // number would be lost.
    for (const char c : text + " ") {
        if (c >= '0' && c <= '9') {
            run += c;
        } else if (!run.empty()) {
            numbers.push_back(run);
            run.clear();
        }
    }
    return numbers;
}

const std::string kLoadError =
    "Could not open /home/ham/radios/club.d7s: line 753: expected a number 0-999, found "
    "\"1300\".";

struct Case {
    const char *what;
    std::string text;
    int width;
    std::string shown;
};

TEST(MessageElisionTest, LeavesOutWholeWordsFromTheMiddle) {
    // The first text has exactly 16 characters and is left alone at width 16. At width 50 the load
    // error is shown with only 46: the next word, "expected", would need 9 more. At width 30 the
    // result fills the field exactly.
    const Case cases[] = {
        {"fits", "Saved radio.d7s.", 16, "Saved radio.d7s."},
        {"wide", kLoadError, 60, "Could not open … 753: expected a number 0-999, found \"1300\"."},
        {"the line number where the cut falls", kLoadError, 50,
         "Could not open … a number 0-999, found \"1300\"."},
        {"narrow", kLoadError, 30, "Could not open … found \"1300\"."},
        {"the file name kept whole",
         "Loaded /home/ham/a long folder/radio.d7s. Unknown values "
         "kept: channel 012 shift 3.",
         44, "Loaded /home/ham/a … channel 012 shift 3."},
        {"frequencies", "Channel 012: 145.500 -> 145.525 MHz, name RPT -> RPT2, tone off -> on", 40,
         "Channel 012: 145.500 -> … tone off -> on"},
        {"text outside ASCII", "Gespeichert: Café-Kanäle.d7s mit 12 Kanälen, davon 3 geändert", 40,
         "Gespeichert: … Kanälen, davon 3 geändert"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shown = ElideMessage(c.text, c.width, Characters);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(Characters(shown), c.width);
    }
}

// Only a word wider than the field is cut inside: between the folders of a path first, then
// between characters, and never inside a number.
TEST(MessageElisionTest, CutsInsideAWordOnlyWhenNoWordFits) {
    // In the path, keeping "another-folder/" would take 36 characters, so only 21 of the 30 are
    // used. The long word gives 9 letters, the mark and 20 digits, exactly 30. Sixty digits in one
    // run cannot be cut, so nothing but the mark is left.
    const Case cases[] = {
        {"a path alone", "/home/ham/a-rather-long-folder/another-folder/radio.d7s", 30,
         "/home/ham/…/radio.d7s"},
        {"one long word", "Frequency:145500000000000000000Hz,step:12345678901234567890", 30,
         "Frequency…12345678901234567890"},
        {"digits only", "123456789012345678901234567890123456789012345678901234567890", 30, "…"},
        {"nothing fits", kLoadError, 0, "…"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The width is not checked here as in the test above: at width 0 the mark is still
        // returned, though it is wider than the field.
        EXPECT_EQ(ElideMessage(c.text, c.width, Characters), c.shown);
    }
}

// Whatever the width, every number shown is a number of the message, whole.
TEST(MessageElisionTest, NoWidthCutsANumber) {
    // The last message has no spaces, so it can only be cut inside its one word, around a run of
    // 40 digits.
    const std::string messages[] = {
        kLoadError,
        "Read Error: 5 (Input/output error). The port went away: most likely the cable was "
        "pulled or the adapter was removed. The read stopped after 153 of 282 steps; the entries "
        "not yet read keep their earlier values.",
        "Wrote 58 changed entries and 38 settings to the radio in 29.8 s.",
        "x1234567890123456789012345678901234567890y",
    };
    for (const std::string &message : messages) {
        const std::vector<std::string> whole = Numbers(message);
        for (int width = 0; width <= Characters(message); ++width) {
            const std::string shown = ElideMessage(message, width, Characters);
            SCOPED_TRACE(shown);
            // A cut number would turn up as a shorter run, such as 75 from 753, and would not be
            // found among the whole ones.
            for (const std::string &number : Numbers(shown))
                EXPECT_NE(std::find(whole.begin(), whole.end(), number), whole.end()) << number;
        }
    }
}

} // namespace
} // namespace quarn
