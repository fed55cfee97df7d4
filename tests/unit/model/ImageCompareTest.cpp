/*
 * Checks the report of differences between two radio images, down to its exact wording, and the
 * backups that rely on that comparison. A test starts from two equal images, changes one through
 * its tables or settings blocks, and compares them, so what is reported comes from that change
 * alone. The backup tests store an image in a scratch folder, load it again and use the comparison
 * to show that nothing was lost. They also check the note that sums up a coming write against the
 * newest backup.
 */
#include "ImageCompare.h"
#include "ImageBackup.h"
#include "RadioImage.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace quarn;
namespace fs = std::filesystem;

namespace {

// Decodes to 145.500 MHz, 5 kHz step, simplex, tone off but numbered 09 (88.5 Hz), with an offset
// of 0.60 MHz. These values stand left of the arrows in many expected lines, so a change here must
// be carried into them.
const std::string kRpt = "00145500000,0,0,0,0,0,,09,,09,000600000,0,0";

// Two images that hold the same values: start-up defaults plus channel 012 in use.
struct ImagePair {
    RadioImage older, newer;
    // Both images go through the same steps, so neither starts with a difference. A channel entry
    // is receive record, transmit record, name, and a DTMF entry is code, name.
    ImagePair() {
        for (RadioImage *image : {&older, &newer}) {
            image->ResetToDefaults();
            image->Channels.RestoreUndoEntry(12, {{kRpt, "", "RPT"}, false});
            image->Dtmf.RestoreUndoEntry(3, {{"555", "HOME"}, false});
        }
    }
};

// The control name is looked up in the block that is passed in, so the caller must pick the block
// that holds that control.
void EditSetting(SettingsBlock &block, const char *control, int number) {
    block.Edit(block.FieldIndex(control), number);
}
void EditSetting(SettingsBlock &block, const char *control, const std::string &text) {
    block.Edit(block.FieldIndex(control), text);
}

TEST(ImageCompareTest, IdenticalImagesHaveNoDifferences) {
    ImagePair pair;
    const ImageDifferences d = CompareImages(pair.older, pair.newer);
    EXPECT_TRUE(d.Same());
    // Sections without differences are still listed in the result; only the text leaves them out.
    // The seven are the section names used in the cases of the next test.
    EXPECT_EQ(d.Sections.size(), 7u);
    EXPECT_EQ(d.Text(), "No differences: the two images are the same.\n");
}

TEST(ImageCompareTest, EachSectionNamesItsChangesInTheUsersWords) {
    struct Case {
        const char *what;
        std::function<void(RadioImage &)> change;
        const char *section;
        const char *line;
    };
    // However many parts of an entry change, they are joined by commas into one line and count as
    // one difference. Parts appear in a fixed order and a missing value reads "(none)". In the
    // second case the record's fields 2,2,0,1 give step 10 kHz, shift "-", reverse unchanged and
    // tone on, and tone number 13 gives 100.0 Hz.
    const Case cases[] = {
        {"frequency and name",
         [](RadioImage &i) {
             i.Channels.RestoreUndoEntry(
                 12, {{"00145525000,0,0,0,0,0,,09,,09,000600000,0,0", "", "RPT2"}, false});
         },
         "Memory channels", "Channel 012: 145.500 -> 145.525 MHz, name RPT -> RPT2"},
        {"tone, step, shift and lockout",
         [](RadioImage &i) {
             i.Channels.RestoreUndoEntry(
                 12, {{"00145500000,2,2,0,1,0,,13,,09,000600000,0,1", "", "RPT"}, false});
         },
         "Memory channels",
         "Channel 012: step 5 kHz -> 10 kHz, shift simplex -> -, tone off -> on, tone frequency "
         "88.5 Hz -> 100.0 Hz, lockout off -> on"},
        {"split channel",
         [](RadioImage &i) {
             i.Channels.RestoreUndoEntry(
                 12, {{"00145500000,0,0,0,0,0,,09,,09,,1,0", "00435000000,3,", "RPT"}, false});
         },
         "Memory channels",
         "Channel 012: shift simplex -> split, offset 0.60 MHz -> (none), TX (none) -> 435.000 "
         "MHz, TX step (none) -> 12.5 kHz, mode FM -> AM"},
        {"channel put into use",
         [](RadioImage &i) {
             // Number 200 is reported as "L0", while 199 still prints as a plain number in the
             // report test further down.
             i.Channels.RestoreUndoEntry(200, {{kRpt, "", "NEW"}, false});
         },
         "Memory channels", "Channel L0: empty -> 145.500 MHz, name NEW"},
        {"channel cleared",
         [](RadioImage &i) {
             i.Channels.RestoreUndoEntry(12, {{std::string(DefaultRecord), "", ""}, false});
         },
         "Memory channels", "Channel 012: 145.500 MHz, name RPT -> empty"},
        {"VFO",
         [](RadioImage &i) {
             // The entry is a copy, so the edit reaches the image only when it is put back with
             // RestoreUndoEntry.
             VfoTable::Entry e = i.Vfos.At(1);
             e.Power = 1;
             e.UpperLimit -= 1;
             i.Vfos.RestoreUndoEntry(1, {e, false});
         },
         "VFOs", "VFO 144: upper limit 173 -> 172 MHz, power High -> Low"},
        {"call channel",
         [](RadioImage &i) {
             CallChannelTable::Entry e = i.CallChannels.At(1);
             // The frequency is the first 11 characters of the record. A replacement of the same
             // length leaves the later fields where they were.
             e.Record.replace(0, 11, "00446000000");
             i.CallChannels.RestoreUndoEntry(1, {e, false});
         },
         "Call channels", "Call channel 440: 440.000 -> 446.000 MHz"},
        {"DTMF",
         [](RadioImage &i) {
             i.Dtmf.RestoreUndoEntry(3, {{"5551", "HOME"}, false});
         },
         "DTMF memories", "DTMF 3: code 555 -> 5551"},
        {"radio check box", [](RadioImage &i) { EditSetting(i.RadioSettings, "LockCheckBox", 1); },
         "Radio settings", "Radio, Lock: off -> on"},
        {"APRS list", [](RadioImage &i) { EditSetting(i.AprsSettings, "TXIntervalComboBox", 4); },
         "APRS settings", "APRS, TX Interval: 5 min -> 10 min"},
        {"SSTV text with a control character",
         [](RadioImage &i) {
             // The tab must come out as a backslash and a t, which keeps the report to one line
             // for each entry.
             EditSetting(i.SstvSettings, "SSTVCallEdit", std::string("N0\tCALL"));
         },
         "SSTV and Sky Command settings", "SSTV, My Callsign: (none) -> N0\\tCALL"},
        // The radio's bytes read as in the window, in UTF-8; the Latin-1 controls escaped.
        {"name in Latin-1",
         [](RadioImage &i) {
             i.Channels.RestoreUndoEntry(12, {{kRpt, "", "Caf\xe9"}, false});
         },
         "Memory channels", "Channel 012: name RPT -> Caf\xc3\xa9"},
        {"power-on message in Latin-1",
         [](RadioImage &i) {
             // Byte 0xa1 is a printable Latin-1 character and becomes the two UTF-8 bytes c2 a1.
             // Byte 0x9b is a control code, so it is written out as the four characters \x9b.
             EditSetting(i.RadioSettings, "PowerOnMessageEdit", std::string("\xa1Hola\x9b!"));
         },
         "Radio settings", "Radio, Power On Message: Hello!! -> \xc2\xa1Hola\\x9b!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ImagePair pair;
        c.change(pair.newer);
        const ImageDifferences d = CompareImages(pair.older, pair.newer);
        // A total of 1 means that no other section reports a change, so the loop below needs to
        // look only at the named one. The full report is printed on failure.
        ASSERT_EQ(d.Total(), 1) << d.Text();
        for (const auto &section : d.Sections) {
            if (section.Name == c.section) {
                EXPECT_EQ(section.Lines, std::vector<std::string>{c.line});
            }
        }
        // Converted to std::string because == on two const char pointers would compare addresses,
        // not text.
        const bool channel = std::string(c.section) == "Memory channels";
        EXPECT_EQ(d.ChannelCount(), channel ? 1 : 0);
        // Anything outside the memory channels counts as a setting here, including VFOs, call
        // channels and DTMF memories.
        EXPECT_EQ(d.SettingCount(), channel ? 0 : 1);
    }
}

// Records that hold more than their parts show (a longer transmit record, a character the
// program does not read): the report names the record that differs, and only that one.
TEST(ImageCompareTest, ARecordThatDiffersBeyondItsPartsIsNamed) {
    const std::string rx = "00145500000,0,0,0,0,0,,09,,09,,0,0";
    const std::string tx = "00435000000,3,";
    struct Case {
        const char *what;
        std::string newRx, newTx;
        const char *line;
    };
    // The x takes the place of a comma, so the record keeps its length and its other characters
    // keep their positions. Raw records are quoted only when no readable part differs: in the last
    // case the transmit frequency has changed, so the extra 9 at the end is not mentioned.
    const Case cases[] = {
        {"transmit record longer", rx, "00435000000,3,0,0,1",
         "Channel 012: TX record 00435000000,3, -> 00435000000,3,0,0,1"},
        {"receive record beyond its parts", "00145500000,0,0,0,0,0,x09,,09,,0,0", tx,
         "Channel 012: record 00145500000,0,0,0,0,0,,09,,09,,0,0 -> "
         "00145500000,0,0,0,0,0,x09,,09,,0,0"},
        {"both", "00145500000,0,0,0,0,0,x09,,09,,0,0", "00435000000,3,9",
         "Channel 012: record 00145500000,0,0,0,0,0,,09,,09,,0,0 -> "
         "00145500000,0,0,0,0,0,x09,,09,,0,0, TX record 00435000000,3, -> 00435000000,3,9"},
        {"transmit frequency and its tail", rx, "00435100000,3,9",
         "Channel 012: TX 435.000 -> 435.100 MHz"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ImagePair pair;
        pair.older.Channels.RestoreUndoEntry(12, {{rx, tx, "RPT"}, false});
        pair.newer.Channels.RestoreUndoEntry(12, {{c.newRx, c.newTx, "RPT"}, false});
        const ImageDifferences d = CompareImages(pair.older, pair.newer);
        // The memory channels are the first section, so front() is the one that holds channel 012.
        EXPECT_EQ(d.Sections.front().Lines, std::vector<std::string>{c.line}) << d.Text();
        EXPECT_EQ(d.Total(), 1);
    }
    // The same in the call channels, whose records take the split form too.
    ImagePair pair;
    // One entry serves both images: it is stored in the older one first, and only then is its
    // transmit record lengthened for the newer one. Storing it after the change would make the two
    // equal.
    CallChannelTable::Entry e = pair.older.CallChannels.At(0);
    e.Record = rx;
    e.TxRecord = tx;
    pair.older.CallChannels.RestoreUndoEntry(0, {e, false});
    e.TxRecord = "00435000000,3,0";
    pair.newer.CallChannels.RestoreUndoEntry(0, {e, false});
    const ImageDifferences d = CompareImages(pair.older, pair.newer);
    ASSERT_EQ(d.Total(), 1) << d.Text();
    // The leading colon and the closing line break show that the transmit record is the only part
    // on the line, without fixing how the call channel is named.
    EXPECT_NE(d.Text().find(": TX record 00435000000,3, -> 00435000000,3,0\n"), std::string::npos)
        << d.Text();
}

// The DTMF memory is edited first but reported last, because the report follows the order of
// sections, not of edits. Its code and name both change and still count once, which also tests the
// singular "1 difference". Channel 199 has no name, so that part is left out.
TEST(ImageCompareTest, TheReportCountsEachSectionThatDiffers) {
    ImagePair pair;
    pair.newer.Dtmf.RestoreUndoEntry(3, {{"5551", "WORK"}, false});
    pair.newer.Channels.RestoreUndoEntry(0, {{kRpt, "", "A"}, false});
    pair.newer.Channels.RestoreUndoEntry(199, {{kRpt, "", ""}, false});
    EXPECT_EQ(CompareImages(pair.older, pair.newer).Text(),
              "Memory channels: 2 differences\n"
              "  Channel 000: empty -> 145.500 MHz, name A\n"
              "  Channel 199: empty -> 145.500 MHz\n"
              "DTMF memories: 1 difference\n"
              "  DTMF 3: code 555 -> 5551, name HOME -> WORK\n");
}

TEST(ImageCompareTest, AWriteCountsOnlyWhatTheModelSends) {
    ImagePair pair;
    for (RadioImage *image : {&pair.older, &pair.newer}) {
        // Both images get the model, so the model itself cannot show up as a difference.
        image->RadioModel = kModelE;
        image->ResetToDefaults();
    }
    EditSetting(pair.newer.SstvSettings, "CommanderCallEdit", std::string("DL1ABC"));
    CallChannelTable::Entry e = pair.newer.CallChannels.At(0);
    e.Record.replace(0, 11, "00146000000");
    pair.newer.CallChannels.RestoreUndoEntry(0, {e, false});
    // The plain comparison finds both edits, which proves they were made. With OnlyTransferred
    // neither counts, so this model is not sent the commander call sign or call channel 0.
    EXPECT_EQ(CompareImages(pair.older, pair.newer).Total(), 2);
    EXPECT_TRUE(CompareImages(pair.older, pair.newer, {.OnlyTransferred = true}).Same());
}

// GoogleTest builds a new fixture for each test, so each has its own scratch folder and finds no
// backups from another test.
class ImageBackupTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = scratch_.File("backups"); }
    quarn::test::TempDir scratch_;
    std::string folder_;
};

TEST_F(ImageBackupTest, ABackupKeepsTheImageAndLeavesTheUnsavedFlag) {
    ImagePair pair;
    pair.newer.UnsavedChanges = true;
    const BackupResult kept = BackUpImage(pair.newer, folder_, 50, 1000000);
    // Later checks use kept.Path, so the test stops here if no backup was stored.
    ASSERT_EQ(kept.Result, BackupResult::Outcome::Kept) << kept.Error;
    EXPECT_TRUE(pair.newer.UnsavedChanges) << "a backup is not the user's save";
    EXPECT_EQ(BackupReport(kept), "Backup kept in " + kept.Path + ".");
    // The image has not changed since the first call, so the second must name the first backup and
    // store nothing. The catalog size of 1 further down confirms it.
    EXPECT_EQ(BackupReport(BackUpImage(pair.newer, folder_, 50, 1000001)),
              "Same as the newest backup " + kept.Path + "; not stored again.");

    RadioImage loaded;
    // An empty string means the file loaded; otherwise the returned text is the error.
    ASSERT_EQ(LoadImageFile(kept.Path, loaded), "");
    EXPECT_TRUE(CompareImages(loaded, pair.newer).Same());
    const auto catalog = BackupCatalog(folder_);
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog[0].ChannelsInUse, 1);

    // The write's note counts against the newest backup of the same model only.
    pair.newer.Channels.RestoreUndoEntry(5, {{kRpt, "", ""}, false});
    pair.newer.AprsSettings.Edit(pair.newer.AprsSettings.FieldIndex("TXIntervalComboBox"), 4);
    const std::string note = WriteAllNote(pair.newer, folder_);
    EXPECT_NE(note.find("the write changes 1 channel and 1 setting."), std::string::npos) << note;
    // The folder now holds no backup of this model, so there is nothing to compare with and the
    // note is empty.
    pair.newer.RadioModel = kModelE;
    EXPECT_EQ(WriteAllNote(pair.newer, folder_), "");
}

TEST_F(ImageBackupTest, ABackupThatCannotBeWrittenSaysWhy) {
    // A folder cannot be created beneath a regular file, whatever rights the user has, so the
    // failure is certain. The temporary stream closes at the end of the statement, which leaves
    // the file on disk before the backup is tried.
    std::ofstream(fs::path(folder_).parent_path() / "file") << "x";
    ImagePair pair;
    const BackupResult failed =
        BackUpImage(pair.newer, (fs::path(folder_).parent_path() / "file" / "b").string(), 50, 0);
    EXPECT_EQ(failed.Result, BackupResult::Outcome::Failed);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message may vary from one system to another.
    EXPECT_EQ(BackupReport(failed).rfind("No backup was kept: cannot create ", 0), 0u)
        << BackupReport(failed);
}

} // namespace
