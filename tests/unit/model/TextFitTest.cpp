/*
 * Checks FitText, which turns typed text into what the radio will keep and a note on what was
 * changed. One table of rules, inputs and expected results feeds two tests: the first compares
 * text and note with the table, the second fits the result again and expects it to stay the same.
 * A third test feeds a call sign through FitText key by key, so that each result becomes the start
 * of the next input.
 */
#include "TextFit.h"

#include <gtest/gtest.h>

using namespace quarn;

namespace {

// The notes are compared as whole strings, so a change of wording in FitText must be made here
// too.
constexpr const char *kUpperNote = "Changed to upper case: the radio keeps upper case.";
constexpr const char *kCallNote = "A call sign is up to 6 letters and digits with an optional "
                                  "SSID from -1 to -15; the rest was removed.";
constexpr const char *kDtmfNote =
    "Removed what is not a DTMF digit: a code holds 0-9, A-D, *, # and blanks.";

// An empty note stands for "nothing was changed" and is checked against Changed() as well. The
// typing flag matters for a call sign that ends in a dash: "W1ABC-" stays while typing, but loses
// the dash when sent.
struct Case {
    const char *what;
    TextFitRule rule;
    std::string typed;
    bool typing;
    std::string fitted;
    std::string note;
};

const TextFitRule kMessage{TextForm::Free, 8};
const TextFitRule kCall8{TextForm::Upper, 8};
// A default rule has no length limit and leaves the case alone: 300 times 'x' comes back whole.
const TextFitRule kNoLimit{};

// When two things change, the upper case note comes first and a blank joins the two. An SSID is
// cut from its end until it is in range: "-99" gives "-9" and "-16" gives "-1", while "-0" leaves
// neither digit nor dash. A second dash is dropped but its digit stays, so "-1-2" becomes "-12".
const Case kCases[] = {
    // Free text: only the length.
    {"free text that fits", kMessage, "Hello!!", false, "Hello!!", ""},
    {"free text of exactly the length", kMessage, "12345678", false, "12345678", ""},
    {"free text cut", kMessage, "Hello there!", false, "Hello th",
     "Cut to the 8 characters the radio keeps."},
    {"free text keeps case and blanks", kMessage, " a b ", false, " a b ", ""},
    {"free text keeps bytes past ASCII", kMessage, "Gr\xfc\xdf", false, "Gr\xfc\xdf", ""},
    {"no limit", kNoLimit, std::string(300, 'x'), false, std::string(300, 'x'), ""},
    {"empty text", kMessage, "", false, "", ""},
    // Upper case.
    {"upper case", kCall8, "dl1abc", false, "DL1ABC", kUpperNote},
    {"upper case and cut", kCall8, "relay,wide", false, "RELAY,WI",
     std::string(kUpperNote) + " Cut to the 8 characters the radio keeps."},
    {"upper case keeps other characters", kCall8, "A-1/,*", false, "A-1/,*", ""},
    // DTMF codes.
    {"dtmf digits", kDtmfCodeFit, "0123456789ABCD*#", false, "0123456789ABCD*#", ""},
    {"dtmf lower a-d", kDtmfCodeFit, "12abcd", false, "12ABCD", kUpperNote},
    {"dtmf drops the rest", kDtmfCodeFit, "12e4x#*", false, "124#*", kDtmfNote},
    {"dtmf lower e is dropped, not changed", kDtmfCodeFit, "e", false, "", kDtmfNote},
    {"dtmf keeps a pause", kDtmfCodeFit, "123A ", false, "123A ", ""},
    {"dtmf cut to 16", kDtmfCodeFit, "12345678901234567", false, "1234567890123456",
     "Cut to the 16 characters the radio keeps."},
    {"dtmf name cut to 8", kDtmfNameFit, "Front door", false, "Front do",
     "Cut to the 8 characters the radio keeps."},
    // Call signs.
    {"call sign", kCallSignFit, "DL1QRN-9", false, "DL1QRN-9", ""},
    {"call sign without SSID", kCallSignFit, "W1ABC", false, "W1ABC", ""},
    {"call sign SSID 15", kCallSignFit, "W1ABC-15", false, "W1ABC-15", ""},
    {"call sign upper case, SSID past 15", kCallSignFit, "dl1qrn-99", false, "DL1QRN-9",
     std::string(kUpperNote) + " " + kCallNote},
    {"call sign SSID 16", kCallSignFit, "W1ABC-16", false, "W1ABC-1", kCallNote},
    {"call sign SSID 0 is none", kCallSignFit, "W1ABC-0", false, "W1ABC", kCallNote},
    {"call sign SSID 10", kCallSignFit, "W1ABC-10", false, "W1ABC-10", ""},
    {"call sign too long", kCallSignFit, "DL1QRNX-2", false, "DL1QRN-2", kCallNote},
    {"call sign drops blanks and signs", kCallSignFit, "W1 A/BC", false, "W1ABC", kCallNote},
    {"call sign second dash", kCallSignFit, "W1ABC-1-2", false, "W1ABC-12", kCallNote},
    {"dangling dash while typing", kCallSignFit, "W1ABC-", true, "W1ABC-", ""},
    {"dangling dash when sent", kCallSignFit, "W1ABC-", false, "W1ABC", kCallNote},
    {"SSID without a call", kCallSignFit, "-5", true, "", kCallNote},
    {"NOCALL", kCallSignFit, "NOCALL", false, "NOCALL", ""},
    {"empty call sign", kCallSignFit, "", false, "", ""},
};

} // namespace

TEST(TextFitTest, FitsEachRuleAndSaysWhatChanged) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const FittedText fitted = FitText(c.rule, c.typed, c.typing);
        EXPECT_EQ(fitted.Text, c.fitted);
        EXPECT_EQ(fitted.Note, c.note);
        EXPECT_EQ(fitted.Changed(), !c.note.empty());
    }
}

// Fitting what was fitted changes nothing more: the window shows what will be sent.
TEST(TextFitTest, AFittedTextStaysAsItIs) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const FittedText once = FitText(c.rule, c.typed, c.typing);
        const FittedText twice = FitText(c.rule, once.Text, c.typing);
        EXPECT_EQ(twice.Text, once.Text);
        EXPECT_FALSE(twice.Changed());
    }
}

// Typing a call sign one key at a time reaches every form the radio takes.
TEST(TextFitTest, ACallSignCanBeTypedKeyByKey) {
    std::string shown;
    // The dash survives its own step because typing is true. If it were removed, the next key "1"
    // would join the call as a seventh character and the SSID could not be reached.
    for (char key : std::string("dl1qrn-15")) {
        shown = FitText(kCallSignFit, shown + key, true).Text;
    }
    EXPECT_EQ(shown, "DL1QRN-15");
}
