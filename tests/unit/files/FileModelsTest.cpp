/*
 * Pins how a radio file is tied to the model it was last used with. The file's bytes are hashed to
 * a key, a value kept under that key holds a model letter and a time, and a load compares the
 * model found with the one Quarn is set to. The tests follow that path from key to value, on to
 * the trimming of kept entries, the decision and its question, and end with the texts and the
 * settings lookup of quarnctl. Paths and settings are passed as plain strings, so no test opens a
 * file.
 */
#include "FileModels.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarn;

namespace {

using Source = KnownFileModel::Source;

TEST(FileModelsTest, AFileIsKnownByItsBytes) {
    // FNV-1a, 64 bits, as every system computes it.
    EXPECT_EQ(FileModels::Key(""), "cbf29ce484222325");
    // One byte goes through the xor and the multiply, so a wrong prime or a wrong order of the two
    // steps shows here.
    EXPECT_EQ(FileModels::Key("a"), "af63dc4c8601ec8c");
    const std::string file = "00145000000,0,0,0,0,0,,09,,09,000600000,0,0\r\nHOME\r\n";
    EXPECT_EQ(FileModels::Key(file), FileModels::Key(std::string(file)));
    // Line ends count: the same text with one more CR LF is another file.
    EXPECT_NE(FileModels::Key(file), FileModels::Key(file + "\r\n"));
    // 64 bits take 16 hex digits, and the key is expected at that full width.
    EXPECT_EQ(FileModels::Key(file).size(), 16u);
}

TEST(FileModelsTest, KeptValuesGiveTheModelAndWhenItWasUsed) {
    // The written form is the model's letter, one space and the time in decimal; the first case
    // below reads this same text back.
    EXPECT_EQ(FileModels::Value(kModelA, 1767225600), "A 1767225600");
    EXPECT_EQ(FileModels::Value(kModelE, 0), "E 0");
    struct Case {
        const char *value;
        std::optional<FileModels::Entry> entry;
    };
    // The two parts fail differently. The letter must stand alone and match exactly, so "a 1", "AE
    // 1" and "E1" give no entry at all. A missing or malformed time gives 0 and keeps the model;
    // "A 12x" does not count as 12.
    const Case cases[] = {
        {"A 1767225600", FileModels::Entry{kModelA, 1767225600}},
        {"E 12", FileModels::Entry{kModelE, 12}},
        {"E", FileModels::Entry{kModelE, 0}},
        {"  A\t5  ", FileModels::Entry{kModelA, 5}},
        // A time that is no plain number only makes the entry the oldest.
        {"E soon", FileModels::Entry{kModelE, 0}},
        {"A 12x", FileModels::Entry{kModelA, 0}},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"a 1", std::nullopt},
        {"X 1", std::nullopt},
        {"AE 1", std::nullopt},
        {"E1", std::nullopt},
        {"1 A", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FileModels::ParseValue(c.value), c.entry);
    }
}

TEST(FileModelsTest, OnlyTheNewestEntriesStay) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // The expected lists are in key order, so the result is sorted before it is compared with
    // them.
    auto sorted = [](std::vector<std::string> keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    const Entries entries = {
        {"k1", "A 10"}, {"k2", "E 30"}, {"k3", "A 20"}, {"k4", "junk"}, {"k5", "E 40"}};
    struct Case {
        std::size_t most;
        std::vector<std::string> dropped;
    };
    // By age, newest first, the entries are k5 (40), k2 (30), k3 (20) and k1 (10). With room for
    // 3, k1 goes. k4 holds no readable value, so it goes even with room for 10, and with room for
    // 4 it takes no place from the others.
    const Case cases[] = {
        {10, {"k4"}},
        {4, {"k4"}},
        {3, {"k1", "k4"}},
        {1, {"k1", "k2", "k3", "k4"}},
        {0, {"k1", "k2", "k3", "k4", "k5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.most);
        EXPECT_EQ(sorted(FileModels::Overflow(entries, c.most)), c.dropped);
    }
    // Entries of one time: the same ones go whatever order the settings list them in.
    const Entries same = {{"b", "A 5"}, {"a", "A 5"}, {"c", "A 5"}};
    const Entries reversed(same.rbegin(), same.rend());
    // Compared unsorted, so even the order of the returned keys must not depend on the order of
    // the input.
    EXPECT_EQ(FileModels::Overflow(same, 1), FileModels::Overflow(reversed, 1));
    // Where times are equal the key decides: "a", the lowest, stays.
    EXPECT_EQ(sorted(FileModels::Overflow(same, 1)), (std::vector<std::string>{"b", "c"}));
}

// The load's decision: what is known of the file against the model Quarn is set to.
TEST(FileModelsTest, ALoadAsksOnlyWhenTheFilesModelIsKnownToBeTheOther) {
    struct Case {
        const char *name;
        std::string path;
        std::optional<std::string> remembered; // the kept value of the file's bytes
        RadioModelId window;
        KnownFileModel known;
        bool asks;
    };
    // A backup's name is judged before the kept value: with _E in the name and "A 100" remembered,
    // the model found is E, and a window set to E does not ask. An empty KnownFileModel means
    // nothing is known, and such a load goes ahead without a question.
    const Case cases[] = {
        {"remembered A, set to E",
         "/f/radio.d7s",
         "A 100",
         kModelE,
         {Source::Remembered, kModelA, {}},
         true},
        {"remembered E, set to A",
         "/f/radio.d7s",
         "E 100",
         kModelA,
         {Source::Remembered, kModelE, {}},
         true},
        {"remembered as set",
         "/f/radio.d7s",
         "E 100",
         kModelE,
         {Source::Remembered, kModelE, {}},
         false},
        {"none remembered", "/f/radio.d7s", std::nullopt, kModelE, {}, false},
        {"a kept value that is no model", "/f/radio.d7s", "Z", kModelE, {}, false},
        // Moved or copied, the bytes are the same: their model is found under any name.
        {"moved", "/elsewhere/renamed.d7s", "A 100", kModelE, {Source::Remembered, kModelA, {}}, true},
        {"a backup's name",
         "/b/2026-12-15_17-02-33_E.d7s",
         std::nullopt,
         kModelA,
         {Source::BackupName, kModelE, {}},
         true},
        {"a backup's name wins over what was remembered",
         "/b/2026-12-15_17-02-33_E.d7s",
         "A 100",
         kModelE,
         {Source::BackupName, kModelE, {}},
         false},
        {"a name that is almost a backup's",
         "/b/2026-12-15_17-02-33_X.d7s",
         std::nullopt,
         kModelA,
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Finding the model and deciding to ask are checked apart, so a wrong finding cannot hide
        // behind an answer that happens to be right.
        const KnownFileModel known = FileModels::Known(c.path, c.remembered);
        EXPECT_EQ(known, c.known);
        EXPECT_EQ(FileModels::LoadAsks(known, c.window), c.asks);
    }
}

TEST(FileModelsTest, TheQuestionNamesTheFileBothModelsAndWhatKeepingMeans) {
    EXPECT_EQ(FileModels::LoadQuestion("/f/radio.d7s", {Source::Remembered, kModelA, {}}, kModelE),
              "radio.d7s was last loaded or saved for a TH-D7A; Quarn is set to the TH-D7E."
              "\n\nSwitch Quarn to the TH-D7A for this file? If you keep the TH-D7E, the file's "
              "values are loaded as they are, and Write radio writes them to a TH-D7E.");
    const std::string backup = FileModels::LoadQuestion("/b/2026-12-15_17-02-33_E.d7s",
                                                        {Source::BackupName, kModelE, {}}, kModelA);
    // A search back from position 0 can match only at the very start, so 0 means that the question
    // begins with this text.
    EXPECT_EQ(backup.rfind("2026-12-15_17-02-33_E.d7s is a backup of a TH-D7E; Quarn is set to "
                           "the TH-D7A.\n\nSwitch Quarn to the TH-D7E for this file?",
                           0),
              0u)
        << backup;
    // A line break in the file name is shown as a backslash and an n, so the name stays on one
    // line of the question.
    const std::string odd =
        FileModels::LoadQuestion("/f/a\nb.d7s", {Source::Remembered, kModelA, {}}, kModelE);
    EXPECT_EQ(odd.rfind("a\\nb.d7s was last", 0), 0u) << odd;
    EXPECT_EQ(FileModels::SwitchAnswer(kModelA), "Switch to TH-D7A");
    EXPECT_EQ(FileModels::KeepAnswer(kModelE), "Keep TH-D7E");
}

TEST(FileModelsTest, QuarnctlSaysWhereTheModelCameFrom) {
    EXPECT_EQ(FileModels::RememberedText("/f/radio.d7s", {Source::Remembered, kModelA, {}}),
              "Quarn last loaded or saved radio.d7s for a TH-D7A.");
    // Only a remembered model and a match with a backup give a sentence here; a model taken from
    // the name, or none, gives an empty text.
    EXPECT_EQ(FileModels::RememberedText("/f/radio.d7s", {Source::BackupName, kModelA, {}}), "");
    EXPECT_EQ(FileModels::RememberedText("/f/radio.d7s", {}), "");
    EXPECT_EQ(FileModels::AssumedText("/f/radio.d7s", kModelE),
              "The model of radio.d7s is not known (no --model was given, its name is not a "
              "backup's, no backup holds the same, and Quarn has not loaded or saved it), so it "
              "was taken for a TH-D7E, the radio's model.");
    // The third member carries the name of the matching backup, which the sentence quotes.
    EXPECT_EQ(FileModels::RememberedText(
                  "/f/radio.d7s", {Source::SameAsBackup, kModelE, "2026-12-15_17-02-33_E.d7s"}),
              "radio.d7s holds the same as the backup 2026-12-15_17-02-33_E.d7s, a read of a "
              "TH-D7E.");
}

// quarnctl reads the window's settings file as Qt's INI reader does.
TEST(FileModelsTest, TheKeptValueIsReadFromTheSettingsFile) {
    const std::string key = FileModels::Key("bytes");
    struct Case {
        std::string text;
        std::optional<std::string> value;
    };
    // The section counts: the same key under [Settings] is not found. Quotes, blanks round the
    // equals sign, a CR at the line's end and a note after a semicolon are all taken off, so what
    // comes out has the form ParseValue reads.
    const Case cases[] = {
        {"[FileModels]\n" + key + "=A 1767225600\n", "A 1767225600"},
        {"[Recent]\nFiles=/a.d7s\n\n[FileModels]\n" + key + "=\"E 5\"\nffff=A 1\n", "E 5"},
        {"[FileModels]\r\n" + key + " = E 5 ; a note\r\n", "E 5"},
        {"[Settings]\n" + key + "=A 1\n", std::nullopt},
        {"[FileModels]\nffff=A 1\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FileModels::ValueInConfig(c.text, key), c.value);
    }
}

} // namespace
