/*
 * Checks the comparison of two radio images, first as what was written against what was read back,
 * then as what the radio holds against what the window holds. Each test starts from two equal
 * images, makes a few entries differ and looks at the entries and text lines reported.
 * DifferingEntries compares the stored values, while CheckWrite also lets pass what the radio
 * merely keeps in another form. The entries found can then be copied or marked one by one.
 */
#include "WriteCheck.h"

#include "RadioImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace quarn;

namespace {

const std::string kRpt = "00145500000,0,0,0,0,0,,09,,09,000600000,0,0";

// What was written, and the radio after it as read back: the same values to begin with.
struct WrittenAndRead {
    // Both images get the same defaults and the same channel 12, so every difference a test finds
    // is one it made itself.
    RadioImage written, radio;
    WrittenAndRead() {
        for (RadioImage *image : {&written, &radio}) {
            image->ResetToDefaults();
            image->Channels.RestoreUndoEntry(12, {{kRpt, "", "RPT"}, false});
        }
    }
    // Looks the setting up by its control's name, so the tests need not know its index.
    void Text(RadioImage &image, const char *control, const std::string &text) {
        image.AprsSettings.Store(image.AprsSettings.FieldIndex(control), text);
    }
};

// The radio keeps some values in another form than they were written: none of them is a
// difference, since a write of the radio's form sends the same.
TEST(WriteCheckTest, WhatTheRadioKeepsInItsOwnFormIsNoDifference) {
    struct Case {
        const char *what;
        const char *control; // an APRS text, or nullptr for channel 012's name
        std::string written, kept;
    };
    const Case cases[] = {
        {"an empty call sign goes as NOCALL", "MyCallEdit", "", "NOCALL"},
        {"an empty status text goes as a blank", "StatusTextEdit", "", " "},
        {"an empty UNPROTO goes as APK001", "UNPROTOEdit", "", "APK001"},
        {"the radio pads a name", nullptr, "RPT", "RPT     "},
        {"blanks around a call sign are not sent", "MyCallEdit", " N0CALL ", "N0CALL"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WrittenAndRead images;
        if (c.control) {
            images.Text(images.written, c.control, c.written);
            images.Text(images.radio, c.control, c.kept);
        } else {
            images.written.Channels.RestoreUndoEntry(12, {{kRpt, "", c.written}, false});
            images.radio.Channels.RestoreUndoEntry(12, {{kRpt, "", c.kept}, false});
        }
        // The stored values must really differ first; otherwise the check below would pass without
        // having tolerated anything.
        ASSERT_FALSE(DifferingEntries(images.written, images.radio).empty());
        const WriteCheckResult check = CheckWrite(images.written, images.radio);
        // On failure the first reported line is shown; the list is empty when the check holds, so
        // it must not be indexed blindly.
        EXPECT_TRUE(check.Same()) << (check.Lines.empty() ? "" : check.Lines[0]);
    }
}

TEST(WriteCheckTest, AValueTheRadioDidNotKeepIsNamedByItsEntry) {
    WrittenAndRead images;
    images.written.Channels.RestoreUndoEntry(12, {{kRpt, "", "LONGNAME"}, false});
    images.radio.Channels.RestoreUndoEntry(12, {{kRpt, "", "LONGNA"}, false});
    images.Text(images.written, "StatusTextEdit", "QRV");
    images.Text(images.radio, "StatusTextEdit", "");
    const WriteCheckResult check = CheckWrite(images.written, images.radio);
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(check.Entries.size(), 2u);
    EXPECT_EQ(check.Entries[0], (ImageEntry{ImageEntry::Channel, 12}));
    EXPECT_EQ(check.Entries[1].Section, ImageEntry::AprsSetting);
    // Lines run parallel to Entries and read from the written value to the one read back; an empty
    // text shows as "(none)".
    EXPECT_EQ(check.Lines, (std::vector<std::string>{"Channel 012: name LONGNAME -> LONGNA",
                                                     "APRS, Status Text: QRV -> (none)"}));
}

TEST(WriteCheckTest, TakeEntryCopiesOneEntryWithTheMarkAsked) {
    WrittenAndRead images;
    images.radio.Channels.RestoreUndoEntry(7, {{kRpt, "", "SEVEN"}, false});
    images.radio.Channels.RestoreUndoEntry(8, {{kRpt, "", "EIGHT"}, false});
    // Copies from the first image into the second; the last argument is the change mark the copied
    // entry gets.
    TakeEntry(images.radio, images.written, {ImageEntry::Channel, 7}, true);
    EXPECT_EQ(images.written.Channels.At(7).Name, "SEVEN");
    EXPECT_TRUE(images.written.Channels.ChangeMark(7));
    EXPECT_EQ(images.written.Channels.At(8).Name, "");
    // Channel 7 now holds the same values on both sides and is not listed despite its mark;
    // channel 8 was not asked for and still differs.
    EXPECT_EQ(DifferingEntries(images.written, images.radio),
              (std::vector<ImageEntry>{{ImageEntry::Channel, 8}}));
}

// The compare with the radio lists each differing entry once, with the entries of one
// setting on one line, and marking them makes a changed-only write send exactly those.
TEST(WriteCheckTest, EntryChangesNameEachEntryOnce) {
    // Here the image called written plays the window, and the radio's is the older side.
    WrittenAndRead images;
    RadioImage &radio = images.radio, &window = images.written;
    window.Channels.RestoreUndoEntry(12, {{kRpt, "", "RPT2"}, false});
    window.Channels.RestoreUndoEntry(40, {{kRpt, "", "NEW"}, false});
    images.Text(window, "StatusTextEdit", "QRV");
    // The first image is the starting point, so the texts read from the radio's value to the
    // window's.
    const std::vector<EntryChange> changes = EntryChanges(radio, window);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].Text, "Channel 012: name RPT -> RPT2");
    EXPECT_EQ(changes[0].Entries, (std::vector<ImageEntry>{{ImageEntry::Channel, 12}}));
    // Channel 40 was empty before, so the text gives its frequency as well as its name; for
    // channel 12 only the name changed.
    EXPECT_EQ(changes[1].Text, "Channel 040: empty -> 145.500 MHz, name NEW");
    EXPECT_EQ(changes[2].Text, "APRS, Status Text: (none) -> QRV");

    // Only the entries handed over are marked: channel 12 differs too but stays unmarked. Marking
    // leaves the values alone.
    MarkEntries(window, changes[1].Entries);
    EXPECT_TRUE(window.Channels.ChangeMark(40));
    EXPECT_FALSE(window.Channels.ChangeMark(12));
    EXPECT_EQ(window.Channels.At(40).Name, "NEW");
    EXPECT_TRUE(EntryChanges(window, window).empty());
}

} // namespace
