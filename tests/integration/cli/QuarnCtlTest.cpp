/*
 * Runs quarnctl as a process of its own, often against a virtual radio on a pseudo-terminal, and
 * checks its exit code, its two output streams and the files it leaves. A typical test fills a
 * RadioSimProcess, has quarnctl read it into a save file in a TempDir, passes that file to further
 * commands, and compares the outcome with the virtual radio's log or dump or with what ImageFile
 * loads. The tests share the backups folder and settings file found through the XDG variables, so
 * those that look at backups clear the folder first or compare it with its earlier contents.
 */
#include "BackupFiles.h"
#include "ChannelTable.h"
#include "FileModels.h"
#include "ImageFile.h"
#include "MemoryRecord.h"
#include "RadioImage.h"
#include "RadioSimProcess.h"
#include "PrivateHome.h"
#include "QuarnCtlProcess.h"
#include "TempDir.h"
#include "TerminalProgressBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace quarn::test {
namespace {

namespace fs = std::filesystem;
using Slot = ChannelTable::Slot;

// The temporary process object lives until Wait has returned, so its scratch folder is still there
// when the streams are read into the Result. With stdoutPath given, Out stays empty, because the
// scratch file for standard output is then not written.
Result RunQuarnCtl(const std::vector<std::string> &args, const std::string &stdoutPath = "") {
    return QuarnCtlProcess(args, stdoutPath).Wait();
}

// A failed load is recorded with EXPECT and the slots are returned all the same, since the ASSERT
// macros cannot be used in a function that returns a value.
std::vector<Slot> SlotsOf(const std::string &path) {
    RadioImage image;
    // Load and Save return the error text, so an empty string means success.
    EXPECT_EQ(ImageFile::Load(path, image), "");
    std::vector<Slot> slots;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        slots.push_back(image.Channels.At(i));
    return slots;
}

// Rebuilds the channel table from the values the virtual radio dumps. The radio is stopped to get
// at them, so a test calls this after its last command to that radio.
std::vector<Slot> DumpedSlots(RadioSimProcess &sim) {
    sim.Stop();
    const auto values = sim.DumpedValues();
    auto value = [&](const std::string &key, const std::string &none) {
        auto found = values.find(key);
        return found == values.end() ? none : found->second;
    };
    std::vector<Slot> slots;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        const std::string id = ChannelTable::ChannelId(i);
        // A missing receive record counts as DefaultRecord, while a missing second record or name
        // counts as empty text. The name comes last here, whereas AssignIfChanged takes it before
        // the second record.
        slots.push_back({value("MR 0,0," + id, std::string(DefaultRecord)),
                         value("MR 0,1," + id, ""), value("MNA 0," + id, "")});
    }
    return slots;
}

// Names without their folder, sorted because a directory iterator gives them in no particular
// order; the callers compare whole lists or index into them.
std::vector<std::string> FolderContents(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the serial line's pacing and the reply delay out of the virtual radio, so whole reads and
// writes finish quickly. InterruptCancelsLikeTheCancelButton leaves these out, as it needs a slow
// read.
const std::vector<std::string> kQuick{"--unpaced", "--turnaround-ms", "0"};

::testing::Environment *const kPrivateHome = ::testing::AddGlobalTestEnvironment(new PrivateHome);

// The variable is looked up on each call because EveryDistinctReadIsKeptAsABackup points it
// elsewhere for a while. It must be set, since a std::string cannot be built from a null pointer.
std::string BackupFolder() {
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Bovanti/Quarn/backups";
}

// What is in the backups folder but the record of the order they were kept in.
std::vector<std::string> Backups() {
    // A folder that does not exist yet counts as no backups; a directory iterator on it would
    // throw.
    std::vector<std::string> names =
        fs::exists(BackupFolder()) ? FolderContents(BackupFolder()) : std::vector<std::string>{};
    std::erase(names, std::string(kBackupOrderFile));
    return names;
}

// The list is taken by value so that kQuick can be appended to the copy, after the options of the
// test.
std::vector<std::string> SimArgs(std::vector<std::string> extra) {
    extra.insert(extra.end(), kQuick.begin(), kQuick.end());
    return extra;
}

// A write's report: where the radio's old values went, what was written, and the check.
bool WroteAndChecked(const std::string &out, const std::string &file) {
    // The expected ending begins with a line feed, so "Wrote" has to start a line of its own after
    // the backup message. The size test before the comparison keeps out.size() - wrote.size() from
    // wrapping around when the output is short.
    const std::string wrote = "\nWrote " + file + " to the radio.\nChecked: the radio holds what "
                              "was written.\n";
    return out.rfind("Backup of the radio before writing kept in ", 0) == 0 &&
           out.find("_before-write") != std::string::npos && out.size() > wrote.size() &&
           out.compare(out.size() - wrote.size(), wrote.size(), wrote) == 0;
}

// Sends 40 channels through a whole round trip: virtual radio to save file to a second, unfilled
// virtual radio. The slots dumped by the two radios must then be equal.
TEST(QuarnCtlTest, ReadBacksUpTheRadioAndWriteRestoresIt) {
    TempDir dir;
    const std::string backup = dir.File("backup.d7s");
    std::vector<Slot> original;
    {
        RadioSimProcess sim(SimArgs({"--fill", "40"}));
        const Result read = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", backup});
        ASSERT_EQ(read.Code, 0) << read.Err;
        EXPECT_EQ(read.Err, "") << "no progress bar when not on a terminal";
        // rfind with position 0 can match at the start alone, so a result of 0 means the text
        // begins with the expected words. The rest is left open because the line on the backup
        // names a file that depends on the time.
        EXPECT_EQ(read.Out.rfind("Read the radio into " + backup + ".\n", 0), 0u) << read.Out;
        // Taken after the read, because DumpedSlots stops the virtual radio.
        original = DumpedSlots(sim);
    }
    const Result check = RunQuarnCtl({"check", backup});
    EXPECT_EQ(check.Code, 0) << check.Err;
    EXPECT_EQ(check.Out, backup + " loads completely: 40 of 220 channels in use.\n");

    // Started without --fill, so the channels found in its dump afterwards must have come from the
    // file.
    RadioSimProcess blank(kQuick);
    const Result write = RunQuarnCtl({"write", "--port", blank.PtyPath(), backup});
    ASSERT_EQ(write.Code, 0) << write.Err;
    EXPECT_EQ(DumpedSlots(blank), original);
}

TEST(QuarnCtlTest, EveryDistinctReadIsKeptAsABackup) {
    // Other tests leave backups in the same folder; without clearing it, the counts below would
    // depend on which tests ran before.
    fs::remove_all(BackupFolder());
    TempDir dir;
    const std::string output = dir.File("radio.d7s");
    {
        RadioSimProcess sim(SimArgs({"--fill", "10"}));
        const Result first = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", output});
        ASSERT_EQ(first.Code, 0) << first.Err;
        ASSERT_EQ(Backups().size(), 1u);
        const std::string kept = BackupFolder() + "/" + Backups()[0];
        EXPECT_EQ(first.Out, "Read the radio into " + output + ".\nBackup kept in " + kept + ".\n");
        // The backup holds the same bytes as the output file, not merely the same values.
        EXPECT_EQ(Slurp(kept), Slurp(output));
        EXPECT_TRUE(ParseBackupFileName(Backups()[0]).has_value()) << Backups()[0];
        // The date and time take 19 characters, as in 2026-01-02_03-04-05, so what follows them is
        // the model and the extension.
        EXPECT_EQ(Backups()[0].substr(19), "_A.d7s");

        // Nothing changed on the radio between the two reads. The second one names the existing
        // backup instead of storing it again, and the count stays at one.
        const Result again = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", output});
        ASSERT_EQ(again.Code, 0) << again.Err;
        EXPECT_EQ(again.Out, "Read the radio into " + output + ".\nSame as the newest backup " +
                                 kept + "; not stored again.\n");
        EXPECT_EQ(Backups().size(), 1u);
    }
    {
        // Two more filled channels make the contents differ from the newest backup, so a second
        // one is kept.
        RadioSimProcess changed(SimArgs({"--fill", "12"}));
        ASSERT_EQ(RunQuarnCtl({"read", "--port", changed.PtyPath(), "-o", output}).Code, 0);
        EXPECT_EQ(Backups().size(), 2u);
    }
    // A count the settings file does not hold as a number is named, and the default used.
    fs::create_directories(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Bovanti");
    const std::string conf = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Bovanti/Quarn.conf";
    // 4294967295 is 2^32 - 1, the largest 32-bit unsigned number, so it must be refused for its
    // range and not wrapped into some other count. The temporary stream closes at the end of the
    // statement, so the text is in the file before quarnctl starts.
    std::ofstream(conf) << "[Settings]\nBackupCount=4294967295\n";
    {
        RadioSimProcess fill13(SimArgs({"--fill", "13"}));
        const Result refused = RunQuarnCtl({"read", "--port", fill13.PtyPath(), "-o", output});
        ASSERT_EQ(refused.Code, 0) << refused.Err;
        EXPECT_EQ(refused.Err, "quarnctl: BackupCount \"4294967295\" is not a number from 1 to "
                               "10000, so the newest 50 backups are kept.\n");
        // The default of 50 applies, so the third read is added and none of the older ones is
        // removed.
        EXPECT_EQ(Backups().size(), 3u);
    }
    // A count of one in the settings (read as the window's settings read it) leaves the newest
    // read alone.
    std::ofstream(conf) << "[Positions]\nBackupCount=7\n\n[Settings]\nBackupCount = \"1\" ; one\n";
    {
        // The value under [Positions] is a decoy: were it taken, all four reads would fit within
        // 7. The real one has spaces, quotes and a trailing comment around the 1, and must still
        // be read as 1.
        RadioSimProcess third(SimArgs({"--fill", "14"}));
        const Result one = RunQuarnCtl({"read", "--port", third.PtyPath(), "-o", output});
        ASSERT_EQ(one.Code, 0) << one.Err;
        EXPECT_EQ(one.Err, "");
    }
    // Removed so that the reads of later tests run with the default count again.
    fs::remove(conf);
    ASSERT_EQ(Backups().size(), 1u);
    RadioImage image;
    ASSERT_EQ(ImageFile::Load(BackupFolder() + "/" + Backups()[0], image), "");
    // Slot 13 is the fourteenth channel. It is in use in the read made with --fill 14, but not in
    // those of 10, 12 or 13 channels, which shows which backup was left.
    EXPECT_FALSE(IsEmptyRecord(image.Channels.At(13).RxRecord)) << "the newest read stays";

    // A backup that cannot be written does not fail the read.
    const std::string data = std::getenv("XDG_DATA_HOME");
    // A plain file stands where the data folder should be, so no folder can be created below it.
    // The old value is held in a std::string, because setenv may invalidate the pointer that
    // getenv returned.
    std::ofstream(dir.File("data")) << "a file, not a folder";
    ::setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    RadioSimProcess sim(SimArgs({"--fill", "3"}));
    // The variable is put back straight after this run and before the checks, so a failed
    // expectation cannot leave later tests with the wrong data folder.
    const Result unkept = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", output});
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(unkept.Code, 0);
    // The line about a kept backup is missing from standard output, and the reason goes to
    // standard error.
    EXPECT_EQ(unkept.Out, "Read the radio into " + output + ".\n");
    EXPECT_EQ(
        unkept.Err.rfind("quarnctl: No backup was kept: cannot create " + dir.File("data"), 0), 0u)
        << unkept.Err;
}

// The exit codes follow diff(1): 0 for no differences, 1 for differences, 2 for trouble. A script
// can thus tell files that differ from a comparison that did not take place.
TEST(QuarnCtlTest, DiffExitsLikeDiff) {
    TempDir dir;
    const std::string older = dir.File("old.d7s"), newer = dir.File("new.d7s");
    {
        RadioImage image;
        // The first field of a record is the frequency in hertz with eleven digits, so 00145500000
        // is 145.500 MHz. The name and the second record follow as separate arguments.
        image.Channels.AssignIfChanged(12, "00145500000,0,0,0,0,0,,09,,09,000600000,0,0", "RPT",
                                       "");
        ASSERT_EQ(ImageFile::Save(older, image), "");
        // The same image is changed and saved again, so the files differ in channel 012 alone. Its
        // new frequency and new name count as one difference.
        image.Channels.AssignIfChanged(12, "00145525000,0,0,0,0,0,,09,,09,000600000,0,0", "RPT2",
                                       "");
        ASSERT_EQ(ImageFile::Save(newer, image), "");
    }
    const Result same = RunQuarnCtl({"diff", older, older});
    EXPECT_EQ(same.Code, 0) << same.Err;
    EXPECT_EQ(same.Out, "No differences: the two images are the same.\n");
    const Result differ = RunQuarnCtl({"diff", older, newer});
    EXPECT_EQ(differ.Code, 1) << differ.Err;
    EXPECT_EQ(differ.Out, "Memory channels: 1 difference\n"
                          "  Channel 012: 145.500 -> 145.525 MHz, name RPT -> RPT2\n");

    // Backups name their model: two models differ even with the same values.
    const std::string asA = dir.File("2026-01-02_03-04-05_A.d7s");
    // The two copies hold the same bytes, so a difference between them can come from nothing but
    // the model letter in the name.
    const std::string asE = dir.File("2026-01-02_03-04-06_E.d7s");
    fs::copy_file(older, asA);
    fs::copy_file(older, asE);
    const Result models = RunQuarnCtl({"diff", asA, asE});
    EXPECT_EQ(models.Code, 1) << models.Err;
    EXPECT_EQ(models.Out, "Model: TH-D7A in OLD, TH-D7E in NEW\n");
    // "new.d7s" carries no model, so no Model line is printed even though the other name says E.
    // The output is the same as for the two plain files.
    const Result modelsAndValues = RunQuarnCtl({"diff", asE, newer});
    EXPECT_EQ(modelsAndValues.Code, 1) << "a name without a model says nothing of it";
    EXPECT_EQ(modelsAndValues.Out, differ.Out);
    EXPECT_EQ(RunQuarnCtl({"diff", asA, asA}).Code, 0);

    std::ofstream(dir.File("broken.d7s")) << "not a save file\n";
    // A missing file, a file that does not load and a missing argument all give 2 and leave
    // standard output empty, so none of them can be mistaken for a result.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"diff", older, dir.File("missing.d7s")},
          std::vector<std::string>{"diff", dir.File("broken.d7s"), newer},
          std::vector<std::string>{"diff", older}}) {
        const Result trouble = RunQuarnCtl(args);
        EXPECT_EQ(trouble.Code, 2) << args.back() << trouble.Err;
        EXPECT_EQ(trouble.Out, "");
    }
}

TEST(QuarnCtlTest, WriteChangedFromSendsOnlyWhatDiffers) {
    TempDir dir;
    RadioSimProcess sim(SimArgs({"--fill", "10"}));
    const std::string before = dir.File("before.d7s"), after = dir.File("after.d7s");
    ASSERT_EQ(RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", before}).Code, 0);
    // Rename channel 003: its name is line 3 * 3 + 3.
    std::string text = Slurp(before);
    std::size_t at = 0;
    for (int line = 1; line < 12; ++line)
        at = text.find("\r\n", at) + 2;
    text.replace(at, text.find("\r\n", at) - at, "RENAMED");
    // Written in binary so that the carriage returns and line feeds of the original stay as they
    // were.
    std::ofstream(after, std::ios::binary) << text;

    // The log already holds the commands of the read; counting them now lets the loop below start
    // with the first command of the write.
    const std::size_t logged = sim.LogLines().size();
    const Result write =
        RunQuarnCtl({"write", "--port", sim.PtyPath(), "--changed-from", before, after});
    ASSERT_EQ(write.Code, 0) << write.Err;
    std::vector<std::string> writes;
    const auto lines = sim.LogLines();
    for (std::size_t i = logged; i < lines.size(); ++i) {
        // MNA both asks for and sets a name. "MNA 0,003" asks and has one comma, while "MNA
        // 0,003,RENAMED" sets and has two, so the commas tell them apart.
        const std::string &line = lines[i];
        const bool nameWrite =
            line.rfind("MNA ", 0) == 0 && std::count(line.begin(), line.end(), ',') >= 2;
        // Cuts the command after the channel number. Searching from position 7 passes the earlier
        // commas: in "MW 0,0,003,..." the next comma is at 10, in "MNA 0,003,..." at 9, which
        // leaves "MW 0,0,003" and "MNA 0,003".
        if (line.rfind("MW ", 0) == 0 || nameWrite)
            writes.push_back(line.substr(0, line.find(',', 7)));
    }
    // Although the name alone was changed, the channel's record is sent before it. The comparison
    // also shows that no other channel was written.
    EXPECT_EQ(writes, (std::vector<std::string>{"MW 0,0,003", "MNA 0,003"}));
    EXPECT_EQ(DumpedSlots(sim)[3].Name, "RENAMED");
}

// A write keeps the radio's old values, checks what it wrote, and says both; a value the radio
// does not keep makes the exit code 3 and is named. Both can be turned off.
TEST(QuarnCtlTest, WriteBacksUpAndChecksWhatItWrote) {
    TempDir dir;
    // The virtual radio does not keep what a command beginning "MNA 0,003," sets. The name of
    // channel 003 thus stays as it was, and the check after the write has something to find.
    RadioSimProcess sim(SimArgs({"--fill", "10", "--forget", "MNA 0,003,"}));
    const std::string before = dir.File("before.d7s"), after = dir.File("after.d7s");
    ASSERT_EQ(RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", before}).Code, 0);
    std::string text = Slurp(before);
    std::size_t at = 0;
    for (int line = 1; line < 12; ++line)
        at = text.find("\r\n", at) + 2;
    // The old name is kept for the expected report below. It may be empty, in which case the
    // report shows "(none)".
    const std::string old = text.substr(at, text.find("\r\n", at) - at);
    text.replace(at, old.size(), "RENAMED");
    std::ofstream(after, std::ios::binary) << text;
    // Cleared after the read, which keeps a backup of its own, so that the one found later must
    // come from the write.
    fs::remove_all(BackupFolder());

    const Result write = RunQuarnCtl(
        {"write", "--port", sim.PtyPath(), "--model", "A", "--changed-from", before, after});
    // Code 3 stands apart from 1: the write went through, but the radio did not keep all of it.
    EXPECT_EQ(write.Code, 3) << write.Err;
    EXPECT_EQ(write.Err, "quarnctl: The radio keeps 1 value otherwise than written (written -> "
                         "kept):\n  Channel 003: name RENAMED -> " +
                             (old.empty() ? std::string("(none)") : old) + "\n");
    const std::vector<std::string> kept = Backups();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].find("_A_before-write.d7s"), std::string::npos);
    // The start alone is compared here; the backup is named first, before the line about what was
    // written.
    EXPECT_EQ(write.Out.rfind("Backup of the radio before writing kept in " + BackupFolder() +
                                  "/" + kept[0] + ".\n",
                              0),
              0u)
        << write.Out;
    // The backup is the radio as it was: writing it back sends what the radio held.
    EXPECT_EQ(Slurp(BackupFolder() + "/" + kept[0]), Slurp(before));

    // The virtual radio still forgets the name, but with --no-check nobody looks, so the same
    // write now ends with 0. The count of backups staying at one shows that --no-backup was heeded
    // too.
    const Result unchecked = RunQuarnCtl(
        {"write", "--port", sim.PtyPath(), "--model", "A", "--no-backup", "--no-check",
         "--changed-from", before, after});
    EXPECT_EQ(unchecked.Code, 0) << unchecked.Err;
    EXPECT_EQ(unchecked.Out, "Wrote " + after + " to the radio (only what differs from the older "
                                                "file).\n");
    EXPECT_EQ(Backups().size(), 1u);
}

// Gives diff a port and one file: the radio is the old side and the file the new one. Three files
// or sources would be too many, so a port together with two files is a usage error.
TEST(QuarnCtlTest, DiffWithAPortComparesTheRadioWithAFile) {
    TempDir dir;
    RadioSimProcess sim(SimArgs({"--fill", "10"}));
    const std::string read = dir.File("read.d7s"), edited = dir.File("edited.d7s");
    ASSERT_EQ(RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", read}).Code, 0);
    const Result same = RunQuarnCtl({"diff", "--port", sim.PtyPath(), read});
    EXPECT_EQ(same.Code, 0) << same.Err;
    EXPECT_EQ(same.Out, "No differences: the two images are the same.\n");
    {
        RadioImage image;
        ASSERT_EQ(ImageFile::Load(read, image), "");
        // Slot 150 lies far above the ten filled channels, so the change turns an empty channel
        // into one in use.
        image.Channels.AssignIfChanged(150, "00145500000,0,0,0,0,0,,09,,09,000600000,0,0", "NEW",
                                       "");
        ASSERT_EQ(ImageFile::Save(edited, image), "");
    }
    const Result differ = RunQuarnCtl({"diff", "--port", sim.PtyPath(), edited});
    EXPECT_EQ(differ.Code, 1) << differ.Err;
    // Comparing the radio with the edited file must print the same as comparing the file read from
    // that radio with it. This ties the live comparison to the one between files.
    EXPECT_EQ(differ.Out, RunQuarnCtl({"diff", read, edited}).Out);
    EXPECT_NE(differ.Out.find("Channel 150: empty -> 145.500 MHz, name NEW"), std::string::npos)
        << differ.Out;
    EXPECT_EQ(RunQuarnCtl({"diff", "--port", sim.PtyPath(), read, edited}).Code, 2);
}

// What was read goes back without a change: the DTMF options, which files do not hold, are
// left as the radio has them.
TEST(QuarnCtlTest, WritingBackWhatWasReadChangesNothing) {
    TempDir dir;
    const std::string file = dir.File("radio.d7s");
    RadioSimProcess first(SimArgs({"--fill", "40"}));
    ASSERT_EQ(RunQuarnCtl({"read", "--port", first.PtyPath(), "-o", file}).Code, 0);
    // The dump is complete once the virtual radio has stopped, and it serves twice: as the values
    // to compare with and as the starting state of the second radio.
    first.Stop();
    const auto before = first.DumpedValues();
    // Guards the test itself. If PT stood at its start-up value, a write that reset the option
    // would go unnoticed.
    ASSERT_EQ(before.at("PT"), "4") << "the filled radio's options differ from start-up values";

    // Starts the second radio from the first one's dump, so any value that differs at the end was
    // changed by the write. The first object stays in scope to the end of the test, and its dump
    // with it.
    RadioSimProcess same(SimArgs({"--state", first.DumpPath()}));
    const Result write = RunQuarnCtl({"write", "--port", same.PtyPath(), file});
    ASSERT_EQ(write.Code, 0) << write.Err;
    same.Stop();
    EXPECT_EQ(same.DumpedValues(), before);
}

// Drop-down settings that differ between the two files are sent like any other.
TEST(QuarnCtlTest, WriteChangedFromSendsEveryChangedSetting) {
    TempDir dir;
    RadioSimProcess sim(SimArgs({"--fill", "10"}));
    const std::string before = dir.File("before.d7s"), after = dir.File("after.d7s");
    ASSERT_EQ(RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", before}).Code, 0);
    RadioImage image;
    ASSERT_EQ(ImageFile::Load(before, image), "");
    // A choice other than the one the file holds, for each control.
    auto change = [](SettingsBlock &block, const char *control) {
        const int field = block.FieldIndex(control);
        // Picks 2 if the field holds 1 and otherwise 1, so the new choice differs from the old one
        // whatever the filled radio had.
        block.Edit(field, block.Number(field) == 1 ? 2 : 1);
    };
    // Three settings of the radio, two for APRS and two for SSTV are changed, so each of the three
    // blocks takes part in the comparison of the files.
    for (const char *control : {"ContrastSpinEdit", "BatterySaverComboBox", "APOComboBox"})
        change(image.RadioSettings, control);
    for (const char *control : {"PositionCommentComboBox", "TXIntervalComboBox"})
        change(image.AprsSettings, control);
    for (const char *control : {"MyCallColorComboBox", "SCToneComboBox"})
        change(image.SstvSettings, control);
    ASSERT_EQ(ImageFile::Save(after, image), "");

    const std::size_t logged = sim.LogLines().size();
    const Result write =
        RunQuarnCtl({"write", "--port", sim.PtyPath(), "--changed-from", before, after});
    ASSERT_EQ(write.Code, 0) << write.Err;
    std::vector<std::string> writes;
    const auto lines = sim.LogLines();
    // Commands without an argument, such as the question "ID", hold no space and are passed over.
    // What is kept of the others is the part before the space.
    for (std::size_t i = logged; i < lines.size(); ++i)
        if (lines[i].find(' ') != std::string::npos)
            writes.push_back(lines[i].substr(0, lines[i].find(' ')));
    // The prologue's and epilogue's commands, then exactly the seven changed settings.
    std::vector<std::string> expected{"BCN",  "AI",  "DL",  "CNT",  "SV", "APO",
                                      "POSC", "TXI", "MAC", "SKTN", "DL"};
    // The order counts as well: BCN, AI and DL come first, the seven settings follow, and a second
    // DL closes the write.
    EXPECT_EQ(writes, expected);
}

// Goes through the ways a read or a load can fail and checks each time that the output is as it
// was before, whether absent or holding older text.
TEST(QuarnCtlTest, FailuresExitNonZeroAndLeaveNoPartialFile) {
    TempDir dir;
    const std::string output = dir.File("radio.d7s");

    const Result noPort = RunQuarnCtl({"read", "--port", "/nonexistent/ttyUSB0", "-o", output});
    EXPECT_EQ(noPort.Code, 1);
    EXPECT_EQ(noPort.Err.rfind("quarnctl: Comport Unavailable. /nonexistent/ttyUSB0: no such "
                               "device.",
                               0),
              0u)
        << noPort.Err;
    EXPECT_FALSE(fs::exists(output));

    // The radio stops answering half-way: the window's message, and the old file stays.
    std::ofstream(output) << "old contents\n";
    // Falls silent after 40 commands, so the read has begun and has values in hand when the
    // answers stop.
    RadioSimProcess silent(SimArgs({"--fill", "20", "--silent-after", "40"}));
    const Result lost = RunQuarnCtl({"read", "--port", silent.PtyPath(), "-o", output});
    EXPECT_EQ(lost.Code, 1);
    EXPECT_EQ(lost.Err, "quarnctl: Lost/failed to achieve connection with radio. Nothing was "
                        "written to " +
                            output + ".\n");
    EXPECT_EQ(Slurp(output), "old contents\n");
    // The folder holds the old file and nothing else, so no temporary file of the broken-off read
    // is left beside it.
    EXPECT_EQ(FolderContents(dir.Path()), std::vector<std::string>{"radio.d7s"});

    // A file that does not load is not sent at all.
    const Result broken = RunQuarnCtl({"write", "--port", silent.PtyPath(), output});
    // The radio given here no longer answers. Getting the load error and not the one about a lost
    // connection shows that the file is judged before the radio matters.
    EXPECT_EQ(broken.Code, 1);
    // "old contents" is 12 characters long, while the first line of a save file must be a record
    // of 43, or 34 in split form.
    const std::string why = "quarnctl: Could not load " + output +
                            ": line 1: channel 000: a record must be 43 characters long (34 in "
                            "split form), found 12: \"old contents\". Nothing was changed.\n";
    EXPECT_EQ(broken.Err, why);
    const Result check = RunQuarnCtl({"check", output});
    EXPECT_EQ(check.Code, 1);
    EXPECT_EQ(check.Err, why) << "check and load say the same";
}

// Runs check, export-csv and export-html on the same files and expects the same code and error
// text from all three.
TEST(QuarnCtlTest, CheckAgreesWithLoadAndSaysWhy) {
    TempDir dir;
    const std::string good = dir.File("good.d7s");
    {
        RadioImage image;
        image.Channels.AssignIfChanged(1, "00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "ONE", "");
        ASSERT_EQ(ImageFile::Save(good, image), "");
    }
    std::string bytes = Slurp(good);
    // The name contains an escape sequence that would clear a terminal. The message must show its
    // first byte as the four characters \x1b, so that printing the name cannot act on the
    // terminal.
    const std::string malformed = dir.File("bad\x1b[2J.d7s");
    // Swaps the first line, up to its carriage return, for a record with an x in the frequency.
    // That record is 43 characters long, so it passes the test of length and fails on its digits.
    std::ofstream(malformed, std::ios::binary)
        << "001x4055000,1,0,0,0,1,,26,,15,000000000,0,0" + bytes.substr(bytes.find('\r'));
    // Opening the stream for writing is enough to create the file with nothing in it.
    std::ofstream(dir.File("empty.d7s"));
    // Lists the path, the exit code and the exact text of both streams for each file. /dev/zero
    // can be opened but has no end, so it must be refused as no regular file before its contents
    // are read.
    struct Case {
        std::string path;
        int code;
        std::string err, out;
    } cases[] = {
        {good, 0, "", good + " loads completely: 1 of 220 channels in use.\n"},
        {malformed, 1,
         "quarnctl: Could not load " + dir.File("bad\\x1b[2J.d7s") +
             ": line 1: channel 000: the frequency (characters 1-11) must be 11 digits, found "
             "\"001x4055000\". Nothing was changed.\n",
         ""},
        {dir.File("empty.d7s"), 1,
         "quarnctl: Could not load " + dir.File("empty.d7s") +
             ": the file is empty. Nothing was changed.\n",
         ""},
        {dir.File("nope.d7s"), 1,
         "quarnctl: Could not open " + dir.File("nope.d7s") + ". No such file or directory.\n", ""},
        {"/dev/zero", 1, "quarnctl: Could not open /dev/zero. It is not a regular file.\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const Result check = RunQuarnCtl({"check", c.path});
        EXPECT_EQ(check.Code, c.code);
        EXPECT_EQ(check.Err, c.err);
        EXPECT_EQ(check.Out, c.out);
        // export-csv loads the same way: it refuses what check refuses.
        const Result exported = RunQuarnCtl({"export-csv", c.path, dir.File("out.csv")});
        EXPECT_EQ(exported.Code, c.code);
        EXPECT_EQ(exported.Err, c.err);
        // So does export-html, and a refused file leaves no page behind.
        const std::string page = dir.File("card.html");
        const Result card = RunQuarnCtl({"export-html", c.path, page});
        EXPECT_EQ(card.Code, c.code);
        EXPECT_EQ(card.Err, c.err);
        // The page exists exactly when the command succeeded. It is removed after each round;
        // otherwise the page of the good file would still be there when a refused one is checked.
        EXPECT_EQ(fs::exists(page), c.code == 0);
        fs::remove(page);
    }
}

// The virtual radio damages its replies to MR. The error names "MR 0,0,000", the question for the
// first channel, so the read stops at the first reply that does not fit.
TEST(QuarnCtlTest, MalformedReplyEndsTheReadAndPutsDlBack) {
    TempDir dir;
    const std::string output = dir.File("radio.d7s");
    RadioSimProcess sim(SimArgs({"--fill", "20", "--damage-field", "MR"}));
    const Result read = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", output});
    EXPECT_EQ(read.Code, 1);
    EXPECT_EQ(read.Err.rfind("quarnctl: Read error. The radio's reply to \"MR 0,0,000\" does "
                             "not fit: ",
                             0),
              0u)
        << read.Err;
    EXPECT_NE(read.Err.find(". Nothing was written to " + output + ".\n"), std::string::npos)
        << read.Err;
    EXPECT_FALSE(fs::exists(output));
    // The log shows what was sent after the error. Its last command begins with "DL ", with an
    // argument, so it sets the value and does not ask for it.
    const auto log = sim.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("DL ", 0), 0u) << "the radio's DL setting is put back";
}

// By the time the closing command is refused, all values have been read. The read therefore counts
// as a success with code 0, and the refusal is told on standard error.
TEST(QuarnCtlTest, AReadWhoseClosingDlIsRefusedKeepsTheFileAndTheBackup) {
    fs::remove_all(BackupFolder());
    TempDir dir;
    const std::string output = dir.File("radio.d7s");
    RadioSimProcess sim(SimArgs({"--fill", "10", "--refuse", "DL 0"}));
    const Result read = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", output});
    ASSERT_EQ(read.Code, 0) << read.Err;
    EXPECT_NE(read.Err.find("The radio's Dual setting could not be put back: it refused \"DL "
                            "0\". The read is complete and kept; set Dual on the radio as it "
                            "was."),
              std::string::npos)
        << read.Err;
    EXPECT_EQ(read.Out.rfind("Read the radio into " + output + ".\n", 0), 0u) << read.Out;
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(Slurp(BackupFolder() + "/" + Backups()[0]), Slurp(output));
    EXPECT_EQ(RunQuarnCtl({"check", output}).Code, 0);
    const auto log = sim.LogLines();
    // The whole line is compared, so a bare "DL" that asks for the setting does not count. One
    // match means the refused command was not repeated.
    EXPECT_EQ(std::count(log.begin(), log.end(), "DL 0"), 1) << "tried once";
}

// Follows limits that need more than three digits from the radio into a file and on to another
// radio. Both commands name them on standard error, and neither fails because of them.
TEST(QuarnCtlTest, ProgramVfoLimitsPastThreeDigitsAreKeptAndLeftToTheRadio) {
    TempDir dir;
    const std::string state = dir.File("state.txt");
    const std::string file = dir.File("radio.d7s");
    // 1000, 1300 and 99999 have more than three digits once their leading zeros are gone. The
    // limits of the other VFOs are not set here, so they keep what the virtual radio starts with.
    std::ofstream(state) << "PV 1=01000,01300\nPV 6=99999,00001\n";
    {
        RadioSimProcess sim(SimArgs({"--state", state}));
        const Result read = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", file});
        ASSERT_EQ(read.Code, 0) << read.Err;
        EXPECT_NE(read.Err.find("PV 1,01000,01300, PV 6,99999,00001"), std::string::npos)
            << read.Err;
    }
    const Result check = RunQuarnCtl({"check", file});
    EXPECT_EQ(check.Code, 0) << check.Err;

    RadioSimProcess blank(kQuick);
    const Result write = RunQuarnCtl({"write", "--port", blank.PtyPath(), file});
    ASSERT_EQ(write.Code, 0) << write.Err;
    EXPECT_NE(write.Err.find("PV 1,01000,01300, PV 6,99999,00001"), std::string::npos) << write.Err;
    const auto sent = blank.LogLines();
    // PV 2 with 136 and 173 fits in three digits and is sent. Leaving out a limit is thus decided
    // for each VFO and does not drop the whole group.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "PV 2,00136,00173"), sent.end());
    // The comma is part of the prefix, so a bare question such as "PV 1" would be allowed while a
    // command that sets the limits is not.
    for (const std::string &line : sent) {
        EXPECT_NE(line.rfind("PV 1,", 0), 0u) << line;
        EXPECT_NE(line.rfind("PV 6,", 0), 0u) << line;
    }
    blank.Stop();
    EXPECT_EQ(blank.DumpedValues().at("PV 2"), "00136,00173") << "the other VFOs are written";
}

// Reads a model-E radio first with the wrong --model and then with none, and a model-A radio with
// none. The commands in the log show which model's settings were asked for.
TEST(QuarnCtlTest, ReadFindsTheModelAndRefusesAWrongOne) {
    TempDir dir;
    const std::string output = dir.File("radio.d7s");
    RadioSimProcess e(SimArgs({"--model", "E", "--fill", "5"}));
    const Result wrong = RunQuarnCtl({"read", "--port", e.PtyPath(), "--model", "A", "-o", output});
    EXPECT_EQ(wrong.Code, 1);
    EXPECT_EQ(wrong.Err, "quarnctl: The radio is a TH-D7E, but --model A was given; leave --model "
                         "out to read the radio as it is. Nothing was written to " +
                             output + ".\n");
    EXPECT_FALSE(fs::exists(output));

    const Result found = RunQuarnCtl({"read", "--port", e.PtyPath(), "-o", output});
    ASSERT_EQ(found.Code, 0) << found.Err;
    const auto log = e.LogLines();
    // Looks for the exact command. "TXN" and "CR 0,0" serve as markers: the first is asked of
    // model E alone, the second of model A alone.
    auto sent = [&](const std::string &command) {
        return std::find(log.begin(), log.end(), command) != log.end();
    };
    EXPECT_TRUE(sent("TXN")) << "the model-E settings are read";
    EXPECT_FALSE(sent("CR 0,0")) << "model E has no call channels to ask for";

    // The opposite case: here "CR 0,0" must be in the log and "TXN" must not.
    RadioSimProcess a(SimArgs({"--model", "A", "--fill", "5"}));
    const Result foundA = RunQuarnCtl({"read", "--port", a.PtyPath(), "-o", output});
    ASSERT_EQ(foundA.Code, 0) << foundA.Err;
    const auto logA = a.LogLines();
    EXPECT_NE(std::find(logA.begin(), logA.end(), "CR 0,0"), logA.end());
    EXPECT_EQ(std::find(logA.begin(), logA.end(), "TXN"), logA.end());
}

// Without --model, write takes the model a backup's name carries, else the radio's: a model-E
// file goes to a model-E radio whole, and one named for model A is not written to it.
TEST(QuarnCtlTest, WriteTakesTheRadiosModelAndRefusesAFileForTheOther) {
    TempDir dir;
    const std::string file = dir.File("e.d7s");
    {
        RadioSimProcess source(SimArgs({"--model", "E", "--fill", "12"}));
        const Result read = RunQuarnCtl({"read", "--port", source.PtyPath(), "-o", file});
        ASSERT_EQ(read.Code, 0) << read.Err;
    }
    RadioSimProcess e(SimArgs({"--model", "E"}));
    const Result write = RunQuarnCtl({"write", "--port", e.PtyPath(), file});
    ASSERT_EQ(write.Code, 0) << write.Err;
    EXPECT_TRUE(WroteAndChecked(write.Out, file)) << write.Out;
    // A command counts as a write when a space follows its mnemonic. The bare "TH", which asks for
    // the setting, does not match "TH ".
    auto sentWrite = [](const std::vector<std::string> &log, const std::string &mnemonic) {
        return std::any_of(log.begin(), log.end(), [&](const std::string &line) {
            return line.rfind(mnemonic + " ", 0) == 0;
        });
    };
    const auto log = e.LogLines();
    EXPECT_TRUE(sentWrite(log, "TH") && sentWrite(log, "TXN")) << "the model-E settings went";
    EXPECT_FALSE(sentWrite(log, "CW")) << "model E has no call channels";
    const std::string back = dir.File("back.d7s");
    const Result readBack = RunQuarnCtl({"read", "--port", e.PtyPath(), "-o", back});
    ASSERT_EQ(readBack.Code, 0) << readBack.Err;
    // Equal bytes after writing and reading back show that no setting of model E was lost on the
    // way.
    EXPECT_EQ(Slurp(back), Slurp(file));

    // A backup of model A, and a file given as model A: nothing is written.
    const std::string named = dir.File("2026-01-02_03-04-05_A.d7s");
    // The bytes come from a model-E radio, but the copy's name says A. The refusal can therefore
    // come only from the name.
    fs::copy_file(file, named);
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"write", "--port", e.PtyPath(), named},
          std::vector<std::string>{"write", "--port", e.PtyPath(), "--model", "A", file}}) {
        SCOPED_TRACE(args.back());
        // Marks the end of the log before the refused write, so the commands of that run can be
        // looked at alone.
        const std::size_t before = e.LogLines().size();
        const Result refused = RunQuarnCtl(args);
        EXPECT_EQ(refused.Code, 1);
        EXPECT_EQ(refused.Err, "quarnctl: This file is for a TH-D7A; the radio is a TH-D7E. Give "
                               "--model E to write it as a TH-D7E.\n");
        EXPECT_EQ(refused.Out, "");
        // ID and TH are questions without an argument. Nothing after them means the file was
        // refused once the model was known and before a value was set or a backup read.
        const auto after = e.LogLines();
        EXPECT_EQ(std::vector<std::string>(after.begin() + static_cast<std::ptrdiff_t>(before),
                                           after.end()),
                  (std::vector<std::string>{"ID", "TH"}));
    }

    // Two backups of different models: which one the radio holds is the user's to say.
    const std::string older = dir.File("2026-01-01_03-04-05_E.d7s");
    // The same bytes again, now named for model E. With one name for each model, the two files
    // contradict each other and neither is preferred.
    fs::copy_file(file, older);
    const Result mixed =
        RunQuarnCtl({"write", "--port", e.PtyPath(), "--changed-from", older, named});
    EXPECT_EQ(mixed.Code, 1);
    EXPECT_EQ(mixed.Err, "quarnctl: " + named + " is for a TH-D7A, but " + older +
                             " is for a TH-D7E. Give --model A or --model E to choose. Nothing "
                             "was written.\n");
}

// The window's settings file, holding the given text while the test runs.
class SettingsFile {
public:
    // Replaces whatever settings file there is; the stream closes within the constructor, so the
    // text is in place for the next quarnctl. The path is fixed, so two of these objects must not
    // exist at once.
    explicit SettingsFile(const std::string &text) {
        fs::create_directories(Folder());
        std::ofstream(Path(), std::ios::binary) << text;
    }
    // Runs at the end of the scope, also when an ASSERT leaves the test early, so the settings do
    // not reach later tests.
    ~SettingsFile() { fs::remove(Path()); }

private:
    static std::string Folder() { return std::string(std::getenv("XDG_CONFIG_HOME")) + "/Bovanti"; }
    static std::string Path() { return Folder() + "/Quarn.conf"; }
};

// Without --model, write takes the model Quarn remembers for the file's bytes as it takes a
// backup's name: a file of model A is not written to a model-E radio, wherever it was moved;
// with nothing known, the radio's model is taken and quarnctl says so.
TEST(QuarnCtlTest, WriteTakesTheModelQuarnRemembersForTheFile) {
    TempDir dir;
    const std::string file = dir.File("a.d7s");
    std::vector<std::string> readBackup;
    {
        // Other tests may have left backups, so the one this read adds is found by comparing the
        // folder before and after.
        const std::vector<std::string> before = Backups();
        RadioSimProcess source(SimArgs({"--model", "A", "--fill", "12"}));
        const Result read = RunQuarnCtl({"read", "--port", source.PtyPath(), "-o", file});
        ASSERT_EQ(read.Code, 0) << read.Err;
        for (const std::string &name : Backups())
            if (std::find(before.begin(), before.end(), name) == before.end())
                readBackup.push_back(name);
    }
    ASSERT_EQ(readBackup.size(), 1u);
    // A copy under another name has the same bytes and so the same key. The model has to be found
    // for it just as for the original.
    const std::string moved = dir.File("moved.d7s");
    fs::copy_file(file, moved);
    const std::string key = FileModels::Key(Slurp(file));
    RadioSimProcess e(SimArgs({"--model", "E"}));
    // Gives the commands logged after a position noted earlier, so that several runs against the
    // same virtual radio can be told apart.
    auto sentSince = [&e](std::size_t before) {
        const auto log = e.LogLines();
        return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(before),
                                        log.end());
    };
    {
        // As the window keeps it: other groups, other files, the value as Qt writes it.
        SettingsFile settings("[FileModels]\n0123456789abcdef=E 1767225000\n" + key +
                              "=A 1767225600\n\n[Recent]\nFiles=" + file + "\n");
        for (const std::string &path : {file, moved}) {
            SCOPED_TRACE(path);
            const std::size_t before = e.LogLines().size();
            const Result refused = RunQuarnCtl({"write", "--port", e.PtyPath(), path});
            EXPECT_EQ(refused.Code, 1);
            // A backup with the same bytes exists too, yet the reason given is what Quarn last
            // loaded or saved. The remembered model thus comes before the one found through a
            // backup.
            EXPECT_EQ(refused.Err, "quarnctl: This file is for a TH-D7A; the radio is a TH-D7E. "
                                   "Quarn last loaded or saved " +
                                       fs::path(path).filename().string() +
                                       " for a TH-D7A. Give --model E to write it as a "
                                       "TH-D7E.\n");
            EXPECT_EQ(refused.Out, "");
            EXPECT_EQ(sentSince(before), (std::vector<std::string>{"ID", "TH"}));
        }
        // Given on the command line, the model is the user's choice.
        const Result given = RunQuarnCtl({"write", "--port", e.PtyPath(), "--model", "E", file});
        EXPECT_EQ(given.Code, 0) << given.Err;
        EXPECT_EQ(given.Err.find("model"), std::string::npos) << given.Err;
        // The radio it is for takes it without a word about the model.
        RadioSimProcess a(SimArgs({"--model", "A"}));
        // The remembered model and the radio agree, so the write goes through and the word "model"
        // does not appear on standard error.
        const Result toA = RunQuarnCtl({"write", "--port", a.PtyPath(), file});
        EXPECT_EQ(toA.Code, 0) << toA.Err;
        EXPECT_EQ(toA.Err.find("model"), std::string::npos) << toA.Err;
        EXPECT_TRUE(WroteAndChecked(toA.Out, file)) << toA.Out;
    }
    {
        // The file's bytes remembered for model E, the older file's for model A.
        const std::string older = dir.File("older.d7s");
        // A further channel gives the older file other bytes and so a key of its own, which can
        // then be remembered for the other model.
        RadioImage image;
        ASSERT_EQ(ImageFile::Load(file, image), "");
        image.Channels.AssignIfChanged(150, "00145500000,0,0,0,0,0,,09,,09,000600000,0,0", "NEW",
                                       "");
        ASSERT_EQ(ImageFile::Save(older, image), "");
        // The file was read from a model-A radio and its backup says so, but the settings now say
        // E. The message below calls it a TH-D7E file, so the settings win here as well.
        SettingsFile settings("[FileModels]\n" + key + "=E 2\n" + FileModels::Key(Slurp(older)) +
                              "=A 1\n");
        const Result mixed =
            RunQuarnCtl({"write", "--port", e.PtyPath(), "--changed-from", older, file});
        EXPECT_EQ(mixed.Code, 1);
        EXPECT_EQ(mixed.Err, "quarnctl: " + file + " is for a TH-D7E, but " + older +
                                 " is for a TH-D7A. Give --model A or --model E to choose. "
                                 "Nothing was written.\n");
    }
    // Nothing remembered, but the read's backup holds the same bytes: the model it was read from.
    const Result sameAsBackup = RunQuarnCtl({"write", "--port", e.PtyPath(), file});
    // Both settings files are gone by now, as their scopes have ended. What is left is the backup,
    // found by its bytes because the name a.d7s tells nothing of the model.
    EXPECT_EQ(sameAsBackup.Code, 1);
    EXPECT_EQ(sameAsBackup.Err, "quarnctl: This file is for a TH-D7A; the radio is a TH-D7E. "
                                "a.d7s holds the same as the backup " +
                                    readBackup[0] +
                                    ", a read of a TH-D7A. Give --model E to write it as a "
                                    "TH-D7E.\n");
    // Nothing known: the radio's model, and a word on why.
    const std::string edited = dir.File("edited.d7s");
    {
        // The added channel changes the bytes, so neither a backup nor the settings know this
        // file.
        RadioImage image;
        ASSERT_EQ(ImageFile::Load(file, image), "");
        image.Channels.AssignIfChanged(150, "00145500000,0,0,0,0,0,,09,,09,000600000,0,0", "NEW",
                                       "");
        ASSERT_EQ(ImageFile::Save(edited, image), "");
    }
    const Result assumed = RunQuarnCtl({"write", "--port", e.PtyPath(), edited});
    EXPECT_EQ(assumed.Code, 0) << assumed.Err;
    EXPECT_TRUE(WroteAndChecked(assumed.Out, edited)) << assumed.Out;
    // Only the beginning is compared. The sentence lists each source that was tried, so a new way
    // of finding the model would have to be added to it.
    EXPECT_EQ(assumed.Err.rfind("quarnctl: The model of edited.d7s is not known (no --model was "
                                "given, its name is not a backup's, no backup holds the same, "
                                "and Quarn has not loaded or saved it), so it was taken for a "
                                "TH-D7E, the radio's model.\n",
                                0),
              0u)
        << assumed.Err;
}

TEST(QuarnCtlTest, SaveSaysWhichTextsWereCut) {
    // A name read from the radio may hold a line feed or a control character; the file keeps
    // what fits, and the command line is told as the window's status bar is.
    TempDir dir;
    RadioImage image;
    // The line feed would end the name's line in the save file and shift all lines after it, so
    // the name is cut to "AB".
    image.Channels.AssignIfChanged(3, "00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "AB\nCD", "");
    // The letter after \x01 must not be a hexadecimal digit, or the compiler would take it as part
    // of the escape. G is none, so the name is E, F, the byte 1 and G.
    image.Channels.AssignIfChanged(4, "00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "EF\x01G", "");
    std::string cuts;
    ASSERT_EQ(ImageFile::Save(dir.File("cut.d7s"), image, &cuts), "");
    EXPECT_EQ(cuts, "1 text was cut at a line break and 1 text was cut at a control character "
                    "(the first at line 12).");
    EXPECT_EQ(SlotsOf(dir.File("cut.d7s"))[3].Name, "AB");
}

TEST(QuarnCtlTest, AnEmptyPortIsRefused) {
    for (const char *command : {"read", "write"}) {
        SCOPED_TRACE(command);
        // The two commands take their file differently, read after -o and write as a plain
        // argument. Each gets a complete command line, so the empty port is all that is wrong.
        const Result result = std::string(command) == "read"
                                  ? RunQuarnCtl({command, "--port", "", "-o", "x.d7s"})
                                  : RunQuarnCtl({command, "--port", "", "x.d7s"});
        EXPECT_EQ(result.Code, 1);
        EXPECT_EQ(result.Err, "quarnctl: --port needs the serial device of the radio, e.g. "
                              "/dev/ttyUSB0.\n");
    }
}

// QUARN_COM<n> points the window at another device; the device given on the command line is
// the one meant.
TEST(QuarnCtlTest, ThePortGivenWinsOverQuarnCom) {
    TempDir dir;
    const std::string output = dir.File("radio.d7s");
    RadioSimProcess sim(SimArgs({"--fill", "2"}));
    ::setenv("QUARN_COM1", "/nonexistent/quarn-test-tty", 1);
    // Both commands run before the variable is removed, and their results are checked after that,
    // so no failed check can leave it set for later tests.
    const Result read = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", output});
    const Result write = RunQuarnCtl({"write", "--port", sim.PtyPath(), output});
    ::unsetenv("QUARN_COM1");
    EXPECT_EQ(read.Code, 0) << read.Err;
    EXPECT_EQ(write.Code, 0) << write.Err;
}

// A radio that goes away mid-read (the virtual radio hangs up its pseudo-terminal, as a pulled
// cable does) is named as such, not by a bare number.
TEST(QuarnCtlTest, APulledCableIsNamed) {
    TempDir dir;
    const std::string output = dir.File("radio.d7s");
    // The virtual radio hangs up after 30 commands, in the middle of the read.
    RadioSimProcess sim(SimArgs({"--fill", "8", "--hangup-after", "30"}));
    const Result read = RunQuarnCtl({"read", "--port", sim.PtyPath(), "-o", output});
    // The message is searched for and not compared from its start, because the words before
    // "Error: 5" depend on which side notices the loss.
    EXPECT_EQ(read.Code, 1);
    // The reader or the next write sees it first.
    EXPECT_NE(read.Err.find(" Error: 5 (Input/output error). The port went away: most likely the "
                            "cable was pulled or the adapter was removed."),
              std::string::npos)
        << read.Err;
    EXPECT_FALSE(fs::exists(output));
}

TEST(QuarnCtlTest, InterruptCancelsLikeTheCancelButton) {
    TempDir dir;
    const std::string output = dir.File("radio.d7s");
    // Paced at 9600 baud: the read takes seconds, time enough to interrupt it.
    RadioSimProcess sim({"--fill", "100"});
    // RunQuarnCtl would wait for the end, so the process is held directly to be able to signal it
    // while it runs.
    QuarnCtlProcess read({"read", "--port", sim.PtyPath(), "-o", output});
    // Thirty commands in the log show that the read is well under way. A signal sent sooner could
    // arrive before quarnctl is ready to handle it and would end the process outright.
    ASSERT_TRUE(sim.WaitForCommands(30, std::chrono::milliseconds(15000)));
    read.Signal(SIGINT);
    const Result result = read.Wait();
    EXPECT_EQ(result.Code, 1);
    EXPECT_EQ(result.Err, "quarnctl: Cancelled by user. Nothing was written to " + output + ".\n");
    EXPECT_FALSE(fs::exists(output));
    // An empty folder means that neither the output nor a temporary file was left.
    EXPECT_EQ(FolderContents(dir.Path()), std::vector<std::string>{});
    const auto log = sim.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("DL ", 0), 0u) << "the radio's DL setting is put back";
}

TEST(QuarnCtlTest, CsvCommandsConvertAndRefuseMalformedFiles) {
    TempDir dir;
    const std::string base = dir.File("base.d7s");
    {
        RadioImage image;
        image.Channels.AssignIfChanged(4, "00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "OLD", "");
        ASSERT_EQ(ImageFile::Save(base, image), "");
    }
    const std::string csv = dir.File("in.csv");
    std::ofstream(csv) << "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,Mode,TStep\n"
                          "5,HOME,145.125000,-,0.600000,Tone,88.5,FM,12.50\n"
                          "6,DCS,145.500000,,0,DTCS,88.5,FM,12.50\n";
    const std::string merged = dir.File("merged.d7s");
    const Result imported = RunQuarnCtl({"import-csv", csv, base, "-o", merged});
    ASSERT_EQ(imported.Code, 0) << imported.Err;
    EXPECT_NE(imported.Out.find("line 3, location 6: skipped: DTCS is not held"), std::string::npos)
        << imported.Out;
    const std::vector<Slot> slots = SlotsOf(merged);
    // Channel 004 comes from the base file and is not in the CSV, so the import adds to the base
    // and does not replace it.
    EXPECT_EQ(slots[4].Name, "OLD");
    // 145.125 MHz becomes 00145125000 in hertz, the 12.50 kHz step becomes 3, the "-" duplex 2,
    // Tone sets the fifth field to 1, 88.5 is tone 09, and the offset of 0.6 MHz becomes
    // 000600000.
    EXPECT_EQ(slots[5].RxRecord, "00145125000,3,2,0,1,0,,09,,09,000600000,0,0");

    const std::string exported = dir.File("out.csv");
    const Result exportCsv = RunQuarnCtl({"export-csv", merged, exported});
    ASSERT_EQ(exportCsv.Code, 0) << exportCsv.Err;
    EXPECT_EQ(exportCsv.Out, "Exported 2 channels to " + exported + ".\n");
    EXPECT_NE(Slurp(exported).find("5,HOME,145.125000,-,0.600000,Tone,88.5,"), std::string::npos);

    // A frequency that is no number makes the whole import fail, unlike the DTCS row that was
    // merely skipped. The good row before it is not saved either, as no output file may appear.
    std::ofstream(csv) << "Location,Frequency\n1,145.5\n2,abc\n";
    const std::string refused = dir.File("refused.d7s");
    const Result malformed = RunQuarnCtl({"import-csv", csv, base, "-o", refused});
    EXPECT_EQ(malformed.Code, 1);
    EXPECT_NE(malformed.Err.find("line 3: Frequency \"abc\" is not a number of MHz"),
              std::string::npos)
        << malformed.Err;
    EXPECT_FALSE(fs::exists(refused));
}

TEST(QuarnCtlTest, ExportHtmlWritesThePrintableChannelCard) {
    TempDir dir;
    const std::string input = dir.File("club.d7s");
    {
        RadioImage image;
        // The name holds the characters HTML gives a meaning to, so the page must show them as
        // &lt;, &amp; and &gt;. The last field of the record is 1, which the card shows as "Yes".
        image.Channels.AssignIfChanged(2, "00145125000,3,2,0,1,0,,09,,09,000600000,0,1", "<R&D>",
                                       "");
        // A channel with a second record is a split channel. It has no offset, so the card shows
        // "Split" and the second frequency, 430.500.
        image.Channels.AssignIfChanged(9, "00144800000,3,0,0,0,1,,09,,09,,0,0", "SPLIT",
                                       "00430500000,3,");
        ASSERT_EQ(ImageFile::Save(input, image), "");
    }
    const std::string page = dir.File("card.html");
    const Result result = RunQuarnCtl({"export-html", input, page});
    ASSERT_EQ(result.Code, 0) << result.Err;
    EXPECT_EQ(result.Out, "Wrote the channel card of 2 channels to " + page + ".\n");
    EXPECT_EQ(result.Err, "");
    const std::string html = Slurp(page);
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("TH-D7A memory channels"), std::string::npos);
    EXPECT_NE(html.find("File: club.d7s"), std::string::npos);
    // Checks neighbouring cells in one piece, so their order is tested along with their values:
    // name, shift, offset, tone, step and the closing "Yes".
    EXPECT_NE(html.find("<td>&lt;R&amp;D&gt;</td><td>-</td><td class=\"num\">0.60</td>"
                        "<td>T 88.5</td><td>12.5 kHz</td><td>Yes</td>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<td>Split</td><td class=\"num\">430.500</td>"), std::string::npos);

    // A page that cannot be written: exit 1, the old file stays as it was.
    const std::string folder = dir.File("folder");
    // A folder under the output's name cannot be replaced by a file, so the export fails at its
    // last step and must leave the folder alone.
    fs::create_directory(folder);
    const Result refused = RunQuarnCtl({"export-html", input, folder});
    EXPECT_EQ(refused.Code, 1);
    EXPECT_EQ(refused.Err.rfind("quarnctl: Export failed: ", 0), 0u) << refused.Err;
    EXPECT_NE(refused.Err.find("; " + folder + " was left unchanged.\n"), std::string::npos)
        << refused.Err;
    // None of the parent folders exists, and the command reports a failure instead of creating
    // them.
    const Result missingFolder =
        RunQuarnCtl({"export-html", input, dir.File("no/such/folder/card.html")});
    EXPECT_EQ(missingFolder.Code, 1);
    EXPECT_TRUE(fs::is_directory(folder));
}

// The file holds a name's bytes; the card, the CSV and diff write them as UTF-8, a byte read
// as its Latin-1 character (as the window shows it), and an import gives the bytes back.
TEST(QuarnCtlTest, TextsOutsideAsciiReadAsTheWindowShowsThem) {
    TempDir dir;
    const std::string older = dir.File("old.d7s"), input = dir.File("caf\xe9.d7s");
    {
        RadioImage image;
        image.Channels.AssignIfChanged(4, "00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "RPT", "");
        ASSERT_EQ(ImageFile::Save(older, image), "");
        // The byte e9 is é in Latin-1. Written as UTF-8 the character takes two bytes, c3 a9,
        // which is what the page, the CSV and diff are checked for.
        image.Channels.AssignIfChanged(4, "00145500000,0,0,0,0,0,,09,,09,000000000,0,0", "Caf\xe9",
                                       "");
        ASSERT_EQ(ImageFile::Save(input, image), "");
    }
    const std::string page = dir.File("card.html");
    ASSERT_EQ(RunQuarnCtl({"export-html", input, page}).Code, 0);
    const std::string html = Slurp(page);
    EXPECT_NE(html.find("<td>Caf\xc3\xa9</td>"), std::string::npos) << html;
    // File names are taken as UTF-8, unlike names in the image. A lone e9 is not valid there and
    // becomes the replacement character U+FFFD, whose bytes are ef bf bd.
    EXPECT_NE(html.find("File: caf\xef\xbf\xbd.d7s"), std::string::npos)
        << "a file name that is not UTF-8 still gives a UTF-8 page";

    const std::string csv = dir.File("out.csv");
    ASSERT_EQ(RunQuarnCtl({"export-csv", input, csv}).Code, 0);
    EXPECT_NE(Slurp(csv).find("4,Caf\xc3\xa9,145.500000,"), std::string::npos) << Slurp(csv);
    const std::string merged = dir.File("merged.d7s");
    const Result imported = RunQuarnCtl({"import-csv", csv, older, "-o", merged});
    ASSERT_EQ(imported.Code, 0) << imported.Err;
    // The way back turns c3 a9 into the single byte e9 again, so a name survives export and import
    // unchanged.
    EXPECT_EQ(SlotsOf(merged)[4].Name, "Caf\xe9");

    const Result diff = RunQuarnCtl({"diff", older, input});
    EXPECT_EQ(diff.Code, 1) << diff.Err;
    EXPECT_EQ(diff.Out, "Memory channels: 1 difference\n"
                        "  Channel 004: name RPT -> Caf\xc3\xa9\n");
}

TEST(QuarnCtlTest, EveryCommandHasHelpAndBadUsageFails) {
    // A command added to quarnctl has to be added here as well to have its help checked.
    for (const char *command :
         {"read", "write", "export-csv", "export-html", "import-csv", "check", "diff"}) {
        const Result help = RunQuarnCtl({command, "--help"});
        EXPECT_EQ(help.Code, 0) << command;
        EXPECT_NE(help.Out.find(std::string("quarnctl ") + command), std::string::npos) << help.Out;
    }
    EXPECT_NE(RunQuarnCtl({}).Code, 0);
    EXPECT_NE(RunQuarnCtl({"read", "-o", "x.d7s"}).Code, 0) << "--port is required";
    EXPECT_NE(RunQuarnCtl({"fly"}).Code, 0);
}

// Output that does not reach standard output is trouble: the command says so and fails,
// diff with 2.
TEST(QuarnCtlTest, OutputThatCannotBeWrittenFailsTheCommand) {
    TempDir dir;
    const std::string a = dir.File("a.d7s"), b = dir.File("b.d7s"), csv = dir.File("in.csv");
    {
        RadioImage image;
        // The first file is an empty image and the second has one channel, so diff can be tried
        // both with and without differences.
        ASSERT_EQ(ImageFile::Save(a, image), "");
        image.Channels.AssignIfChanged(2, "00145500000,0,0,0,0,0,,09,,09,000600000,0,0", "TWO",
                                       "");
        ASSERT_EQ(ImageFile::Save(b, image), "");
    }
    std::ofstream(csv) << "Location,Name,Frequency\n1,ONE,145.5\n";
    // Linux's /dev/full can be opened for writing, but writes to it fail with "No space left on
    // device". It stands in for a full disk.
    const std::string full = "quarnctl: Could not write to the standard output: No space left "
                             "on device.\n";
    // diff gives 2 even when it found differences, because 1 would claim that they had been shown.
    // The other commands give 1.
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"diff", a, a}, 2},
        {{"diff", a, b}, 2},
        {{"diff", "--help"}, 2},
        {{"check", a}, 1},
        {{"export-csv", b, dir.File("out.csv")}, 1},
        {{"import-csv", csv, a, "-o", dir.File("merged.d7s")}, 1},
        {{"--help"}, 1},
        {{"--version"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const Result result = RunQuarnCtl(c.args, "/dev/full");
        EXPECT_EQ(result.Code, c.code) << result.Err;
        // Must come before the next line and end the test if it fails: with a shorter text the
        // subtraction would wrap around and substr would throw.
        ASSERT_GE(result.Err.size(), full.size());
        EXPECT_EQ(result.Err.substr(result.Err.size() - full.size()), full);
    }
    // A failure keeps its own message and code.
    const Result missing = RunQuarnCtl({"check", dir.File("none.d7s")}, "/dev/full");
    // Check already fails on the missing file, so that is what gets reported, although standard
    // output is just as unwritable here.
    EXPECT_EQ(missing.Code, 1);
    EXPECT_EQ(missing.Err.rfind("quarnctl: Could not open ", 0), 0u) << missing.Err;
}

TEST(QuarnCtlTest, UnknownCommandNamesItself) {
    // The code for wrong usage comes from the argument parser, so it is taken from a run with one
    // file too many instead of being written down. It must lie above 2, clear of the codes diff
    // uses.
    const int usageCode = RunQuarnCtl({"check", "a.d7s", "b.d7s"}).Code;
    EXPECT_GT(usageCode, 2);
    struct Case {
        std::string arg, shown;
    } cases[] = {{"frobnicate", "frobnicate"}, {"ex\x1b[2Jport", "ex\\x1b[2Jport"}};
    // The second name holds an escape byte, which has to appear as the text \x1b in the message.
    for (const Case &c : cases) {
        const Result result = RunQuarnCtl({c.arg, "x.d7s"});
        EXPECT_EQ(result.Code, usageCode);
        EXPECT_EQ(result.Err, "quarnctl: unknown command \"" + c.shown +
                                  "\"\nRun with --help or --help-all for more information.\n");
        EXPECT_EQ(result.Out, "");
    }
    EXPECT_NE(RunQuarnCtl({}).Err.find("A subcommand is required"), std::string::npos);
}

// A save file with lines after its complete image is refused by every command that loads it.
TEST(QuarnCtlTest, LinesAfterTheImageAreRefused) {
    TempDir dir;
    const std::string good = dir.File("good.d7s"), junk = dir.File("junk.d7s");
    {
        RadioImage image;
        ASSERT_EQ(ImageFile::Save(good, image), "");
    }
    const std::string bytes = Slurp(good);
    // Each line of a save file ends in a line feed, so their number is that of the last line of
    // the image; the first extra line is one further.
    const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n'));
    std::string garbage;
    for (int i = 0; i < 10; ++i)
        garbage += "garbage\n";
    std::ofstream(junk, std::ios::binary) << bytes + garbage;
    const std::string why = "quarnctl: Could not load " + junk + ": line " +
                            std::to_string(lines + 1) + ": the image is complete at line " +
                            std::to_string(lines) +
                            ", but the file goes on with \"garbage\". Nothing was changed.\n";
    const Result check = RunQuarnCtl({"check", junk});
    EXPECT_EQ(check.Code, 1);
    EXPECT_EQ(check.Err, why);
    // diff loads the file in the same way, so the text is the same, but its code for trouble is 2.
    const Result diff = RunQuarnCtl({"diff", good, junk});
    EXPECT_EQ(diff.Code, 2);
    EXPECT_EQ(diff.Err, why);

    // A blank line at the end is no value: the file loads.
    std::ofstream(junk, std::ios::binary) << bytes + "\r\n";
    // The code 0 also says that the extra line did not change the values that were loaded.
    EXPECT_EQ(RunQuarnCtl({"diff", good, junk}).Code, 0);
}

// The inputs of the commands that write files, and a shared sticky folder (as /tmp is) to put
// another user's links in.
struct SharedFolderLink {
    // Declared before the paths, because members are initialised in the order they are declared
    // and the paths are built from it.
    TempDir dir;
    const std::string base = dir.File("base.d7s"), csv = dir.File("in.csv"),
                      shared = dir.File("shared");

    SharedFolderLink() {
        RadioImage image;
        EXPECT_EQ(ImageFile::Save(base, image), "");
        std::ofstream(csv) << "Location,Name,Frequency\n1,ONE,145.5\n";
        fs::create_directory(shared);
        // Mode 01777 lets everybody write and sets the sticky bit. It is set with chmod because
        // the mode of a newly created folder is narrowed by the process's umask.
        EXPECT_EQ(::chmod(shared.c_str(), 01777), 0);
    }
    // A link in the shared folder to `target` (a file or a folder), owned by `owner`.
    std::string Link(const std::string &name, const std::string &target, uid_t owner) {
        const std::string link = shared + "/" + name;
        fs::create_symlink(target, link);
        // lchown changes the owner of the link itself, where chown would follow it and give away
        // the target. Giving a file to another user needs root, so the tests check for that first.
        EXPECT_EQ(::lchown(link.c_str(), owner, owner), 0);
        return link;
    }
};

// Every command that writes a file refuses another user's link in a shared sticky folder.
TEST(QuarnCtlTest, OutputsDoNotFollowAnotherUsersLinkInASharedFolder) {
    constexpr uid_t kOtherUser = 65534; // nobody
    // The skip leaves the test here, before the fixture is made.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make";
    SharedFolderLink setup;
    const std::string &base = setup.base, &csv = setup.csv, &shared = setup.shared;
    const std::string victim = setup.dir.File("victim");
    std::ofstream(victim) << "the victim's\n";
    const std::string link = setup.Link("out", victim, kOtherUser);
    // The message gives the owner's name and number, the link and the shared folder, so the user
    // can see why the path was refused.
    const std::string refusal = "The symbolic link " + link +
                                " belongs to another user (nobody, user id 65534) in the "
                                "shared folder " +
                                shared + " and is not followed";
    // The commands put the same refusal into their own sentences: export-csv says what was left
    // unchanged, import-csv names the file it could not open.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"export-csv", base, link},
         "quarnctl: Export failed: " + refusal + "; " + link + " was left unchanged.\n"},
        {{"import-csv", csv, base, "-o", link},
         "quarnctl: Could not open " + link + ". " + refusal + ".\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Result result = RunQuarnCtl(c.args);
        EXPECT_EQ(result.Code, 1);
        EXPECT_EQ(result.Err, c.err);
        // Both sides are checked: the target keeps its text, and the link is still a link and was
        // not replaced by a file.
        EXPECT_EQ(Slurp(victim), "the victim's\n");
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// Another user's link to a folder, earlier in the output's path, is refused as a link in its
// last part is: the file it leads to stays as it was.
TEST(QuarnCtlTest, OutputsDoNotFollowAnotherUsersFolderLinkOnTheWay) {
    // This number is expected to have no account on the system, so the message shows the number
    // without a name.
    constexpr uid_t kOtherUser = 12345;
    if (::geteuid() != 0)
        GTEST_SKIP() << "a link of another user needs root to make (lchown)";
    SharedFolderLink setup;
    TempDir &dir = setup.dir;
    const std::string &base = setup.base, &csv = setup.csv, &shared = setup.shared;
    const std::string home = dir.File("ph");
    fs::create_directory(home);
    const std::string precious = home + "/precious.d7s";
    std::ofstream(precious) << "precious\n";
    const std::string link = setup.Link("qv-dir", home, kOtherUser);
    // The last part of the path is an ordinary file; the link is the folder before it. Looking at
    // the last part alone would not find it.
    const std::string out = link + "/precious.d7s";
    const std::string refusal = "The symbolic link " + link +
                                " belongs to another user (user id 12345) in the shared folder " +
                                shared + " and is not followed";
    // Needed for the read with --trace, whose ordinary output is fine while its trace file lies
    // behind the link. That alone must make the command fail.
    RadioSimProcess sim(SimArgs({"--fill", "3"}));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"export-csv", base, out},
         "quarnctl: Export failed: " + refusal + "; " + out + " was left unchanged.\n"},
        {{"export-html", base, out},
         "quarnctl: Export failed: " + refusal + "; " + out + " was left unchanged.\n"},
        {{"import-csv", csv, base, "-o", out},
         "quarnctl: Could not open " + out + ". " + refusal + ".\n"},
        {{"read", "--port", sim.PtyPath(), "-o", dir.File("read.d7s"), "--trace", out},
         "quarnctl: The serial trace could not be written to " + out + ": " + refusal + ".\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Result result = RunQuarnCtl(c.args);
        EXPECT_EQ(result.Code, 1);
        EXPECT_EQ(result.Err, c.err);
        EXPECT_EQ(Slurp(precious), "precious\n");
        // The list also shows that no temporary file was created in the folder the link leads to.
        EXPECT_EQ(FolderContents(home), std::vector<std::string>{"precious.d7s"});
    }
}

// An output that is an input of the same command, or two outputs that are one file, is
// refused before anything is read or written, however the two are named.
TEST(QuarnCtlTest, AnOutputThatIsAnInputIsRefused) {
    TempDir dir;
    const std::string saved = dir.File("s.d7s"), csv = dir.File("in.csv");
    {
        RadioImage image;
        image.Channels.AssignIfChanged(2, "00145500000,0,0,0,0,0,,09,,09,000600000,0,0", "TWO",
                                       "");
        ASSERT_EQ(ImageFile::Save(saved, image), "");
    }
    std::ofstream(csv) << "Location,Name,Frequency\n1,ONE,145.5\n";
    const std::string savedBytes = Slurp(saved), csvBytes = Slurp(csv);
    // The names made here all lead to s.d7s. The symbolic link can be resolved by its path, but a
    // hard link is an equal second name, so it takes the identity of the file itself to recognise
    // it.
    fs::create_symlink("s.d7s", dir.File("link.d7s"));
    fs::create_hard_link(saved, dir.File("hard.d7s"));
    fs::create_directory(dir.File("sub"));
    // Taken after the links and the folder are made, so that any later difference is due to a
    // command.
    const std::vector<std::string> before = FolderContents(dir.Path()), backups = Backups();
    // Opening this port would give an error about the device. Getting the message on equal files
    // instead shows that the files are compared first.
    const std::string port = "/nonexistent/ttyUSB0"; // never opened
    // A file that does not exist has no identity to compare, so the two ways of writing its path,
    // with and without "/./", must be seen as equal by the path.
    const std::string fresh = dir.File("new.d7s");    // an output not there yet
    const std::string sameFile = " Nothing was read or written.\n";
    // The cases pair outputs with inputs and, for read with --trace, two outputs with each other.
    // The message for the latter says that one would replace the other, as neither is an input.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"export-csv", saved, saved},
         "quarnctl: OUT " + saved + " is the same file as the input FILE " + saved +
             ": the output would replace it." + sameFile},
        {{"export-html", saved, dir.Path() + "/./s.d7s"},
         "quarnctl: OUT " + dir.Path() + "/./s.d7s is the same file as the input FILE " + saved +
             ": the output would replace it." + sameFile},
        {{"export-csv", saved, dir.File("link.d7s")},
         "quarnctl: OUT " + dir.File("link.d7s") + " is the same file as the input FILE " +
             saved + ": the output would replace it." + sameFile},
        {{"export-html", dir.File("hard.d7s"), saved},
         "quarnctl: OUT " + saved + " is the same file as the input FILE " + dir.File("hard.d7s") +
             ": the output would replace it." + sameFile},
        {{"import-csv", csv, saved, "-o", dir.File("sub/../s.d7s")},
         "quarnctl: --output " + dir.File("sub/../s.d7s") + " is the same file as the input BASE " +
             saved + ": the output would replace it." + sameFile},
        {{"import-csv", csv, saved, "-o", csv},
         "quarnctl: --output " + csv + " is the same file as the input IN " + csv +
             ": the output would replace it." + sameFile},
        {{"read", "--port", port, "-o", saved, "--trace", dir.File("link.d7s")},
         "quarnctl: --trace " + dir.File("link.d7s") + " is the same file as the output --output " +
             saved + ": one would replace the other." + sameFile},
        {{"read", "--port", port, "-o", fresh, "--trace", dir.Path() + "/./new.d7s"},
         "quarnctl: --trace " + dir.Path() + "/./new.d7s is the same file as the output --output " +
             fresh + ": one would replace the other." + sameFile},
        {{"write", "--port", port, "--trace", saved, saved},
         "quarnctl: --trace " + saved + " is the same file as the input FILE " + saved +
             ": the output would replace it." + sameFile},
        {{"write", "--port", port, "--changed-from", saved, "--trace", dir.File("hard.d7s"),
          csv},
         "quarnctl: --trace " + dir.File("hard.d7s") +
             " is the same file as the input --changed-from " + saved +
             ": the output would replace it." + sameFile},
    };
    for (const Case &c : cases) {
        // The whole command line becomes the trace, because several cases share a subcommand and
        // would look alike in a failure report.
        std::string shown;
        for (const std::string &arg : c.args)
            shown += arg + " ";
        SCOPED_TRACE(shown);
        const Result result = RunQuarnCtl(c.args);
        EXPECT_EQ(result.Code, 1);
        EXPECT_EQ(result.Err, c.err);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(Slurp(saved), savedBytes);
        EXPECT_EQ(Slurp(csv), csvBytes);
        // No file may have appeared or gone after any case, so new.d7s must not exist either, not
        // even empty.
        EXPECT_EQ(FolderContents(dir.Path()), before);
        EXPECT_EQ(Backups(), backups) << "no backup either";
    }
    // Different files are no trouble.
    const Result other = RunQuarnCtl({"export-csv", saved, dir.File("out.csv")});
    // Guards against a check that refuses too much: an output of its own in the same folder is
    // accepted.
    EXPECT_EQ(other.Code, 0) << other.Err;
}

TEST(TerminalProgressBarTest, ShowsStepsAndTimeLeft) {
    using std::chrono::milliseconds;
    // With no step done there is no speed to reckon from, so no time is shown. The bar is 30
    // characters wide.
    EXPECT_EQ(TerminalProgressBar::Line("Downloading data", 0, 282, milliseconds(0)),
              "Downloading data [------------------------------] 0/282");
    // 141 of 282 steps is half, so 15 of the 30 characters are filled. Half the work took 30
    // seconds, so the other half is reckoned at 30 * 141 / 141 = 30 seconds.
    EXPECT_EQ(TerminalProgressBar::Line("Downloading data", 141, 282, milliseconds(30000)),
              "Downloading data [###############---------------] 141/282  0:30 left");
    // At the last step the line changes from the time left to the time taken: 75 seconds are shown
    // as 1:15.
    EXPECT_EQ(TerminalProgressBar::Line("Uploading data", 282, 282, milliseconds(75000)),
              "Uploading data [##############################] 282/282  1:15 taken");
}

} // namespace
} // namespace quarn::test
