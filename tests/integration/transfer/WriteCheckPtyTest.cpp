#include "LiveRadio.h"

#include "ImageBackup.h"
#include "WriteCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kQuickPackets = 10;
const std::vector<std::string> kSim = {"--unpaced", "--turnaround-ms", "0", "--fill", "30"};

std::vector<std::string> With(std::vector<std::string> args, std::vector<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A radio whose uploads keep their backup and check in memory, as the window keeps them in
// its backups folder.
struct CheckedRadio {
    explicit CheckedRadio(std::vector<std::string> args)
        : Radio(std::move(args), 2000ms, kQuickPackets) {
        Radio.Transfer.BackUpBeforeWrite = true;
        Radio.Transfer.CheckAfterWrite = true;
        Radio.Transfer.ConfirmOverwriteAll = [](ImageOrigin) { return true; };
        Radio.Transfer.LastRead = [this](RadioImage &into) {
            return !LastReadBytes.empty() && LoadImageBytes(LastReadBytes, into).empty();
        };
        Radio.Transfer.KeepBeforeWrite = [this](RadioImage &before) {
            Backup = ImageBytes(before);
            BackupResult kept;
            kept.Result = BackupResult::Outcome::Kept;
            kept.Path = "before.d7s";
            return kept;
        };
    }
    // Reads the whole radio into a fresh image and returns its bytes.
    std::string RadioBytes() {
        RadioImage fresh;
        fresh.RadioModel = Radio.Image.RadioModel;
        RadioTransfer read(fresh, Radio.Exchange, Radio.Progress, Radio.Status);
        read.DownloadFromRadio();
        EXPECT_EQ(Radio.Status.Text(), "");
        return ImageBytes(fresh);
    }
    // Writes the kept backup back, every entry, as a user restores it.
    void RestoreBackup() {
        RadioImage restore;
        restore.RadioModel = Radio.Image.RadioModel;
        ASSERT_EQ(LoadImageBytes(Backup, restore), "");
        RadioTransfer write(restore, Radio.Exchange, Radio.Progress, Radio.Status);
        write.ConfirmOverwriteAll = [](ImageOrigin) { return true; };
        write.UploadToRadio(true);
    }
    LiveRadio Radio;
    std::string LastReadBytes;
    std::string Backup;
};

TEST(WriteCheckPtyTest, ChangedOnlyWriteKeepsABackupThatRestoresTheRadio) {
    CheckedRadio c(kSim);
    const std::string original = c.RadioBytes();
    c.Radio.Transfer.DownloadFromRadio();
    c.LastReadBytes = ImageBytes(c.Radio.Image);
    // The radio changes on its keypad after the read: the backup reads what the write
    // changes, so it holds the radio's value, not the read's.
    RadioImage &image = c.Radio.Image;
    const ChannelTable::Slot three = image.Channels.At(3);
    image.Channels.AssignIfChanged(3, three.RxRecord, "NEWNAME", three.TxRecord);
    image.Channels.AssignIfChanged(205, "00433500000,4,0,0,0,0,,09,,09,000000000,0,0", "UHF", "");
    const std::size_t before = c.Radio.Sim.LogLines().size();
    c.Radio.Transfer.UploadToRadio(false);

    const TransferOutcome &outcome = c.Radio.Transfer.LastOutcome();
    EXPECT_EQ(outcome.Ending, TransferOutcome::End::Finished);
    EXPECT_TRUE(outcome.Checked);
    EXPECT_TRUE(outcome.Differences.empty());
    EXPECT_EQ(outcome.BeforeWriteBackup, "before.d7s");
    EXPECT_EQ(outcome.Steps, outcome.Total);
    EXPECT_EQ(TransferSummary(outcome, c.Radio.Status.Text()).find("Backup of the radio before "
                                                                   "writing kept in before.d7s."),
              0u);
    // The backup and the check read exactly the two channels written.
    std::vector<std::string> reads;
    const std::vector<std::string> log = c.Radio.Sim.LogLines();
    for (std::size_t i = before; i < log.size(); ++i)
        if (log[i].rfind("MR 0,0,", 0) == 0)
            reads.push_back(log[i]);
    EXPECT_EQ(reads, (std::vector<std::string>{"MR 0,0,003", "MR 0,0,U2", "MR 0,0,003",
                                               "MR 0,0,U2"}));

    c.RestoreBackup();
    EXPECT_EQ(c.RadioBytes(), original);
}

TEST(WriteCheckPtyTest, WriteOfEverythingWithoutAReadKeepsTheWholeRadio) {
    CheckedRadio c(kSim);
    const std::string original = c.RadioBytes();
    // An image from elsewhere (a file): nothing of this radio was read before.
    RadioImage &image = c.Radio.Image;
    for (int i = 0; i < ChannelTable::kSlotCount; i += 7) {
        // Built by appending: GCC 12 at -O3 warns falsely about "literal" + string.
        std::string record = "00", name = "F";
        record.append(std::to_string(145000 + i * 25)).append("000,0,0,0,0,0,,08,,08,000600000,0,0");
        name.append(std::to_string(i));
        image.Channels.AssignIfChanged(i, record, name, "");
    }
    c.Radio.Transfer.UploadToRadio(true);
    const TransferOutcome &outcome = c.Radio.Transfer.LastOutcome();
    ASSERT_EQ(outcome.Ending, TransferOutcome::End::Finished)
        << TransferSummary(outcome, c.Radio.Status.Text());
    EXPECT_TRUE(outcome.Checked);
    EXPECT_TRUE(outcome.Differences.empty()) << WriteCheckText(outcome);
    EXPECT_EQ(outcome.BackupSteps, image.TransferStepCount());
    EXPECT_NE(c.RadioBytes(), original);

    c.RestoreBackup();
    EXPECT_EQ(c.RadioBytes(), original);
}

TEST(WriteCheckPtyTest, ARadioThatIgnoresANameIsNamedAndTheImageTakesItsValue) {
    CheckedRadio c(With(kSim, {"--forget", "MNA 0,003,"}));
    c.Radio.Transfer.DownloadFromRadio();
    c.LastReadBytes = ImageBytes(c.Radio.Image);
    RadioImage &image = c.Radio.Image;
    const ChannelTable::Slot three = image.Channels.At(3);
    image.Channels.AssignIfChanged(3, three.RxRecord, "LONGNAME", three.TxRecord);
    image.Channels.AssignIfChanged(4, image.Channels.At(4).RxRecord, "KEPT",
                                   image.Channels.At(4).TxRecord);
    c.Radio.Transfer.UploadToRadio(false);

    const TransferOutcome &outcome = c.Radio.Transfer.LastOutcome();
    ASSERT_TRUE(outcome.Checked);
    ASSERT_EQ(outcome.Differences.size(), 1u);
    EXPECT_EQ(outcome.Differences[0],
              "Channel 003: name LONGNAME -> " + (three.Name.empty() ? "(none)" : three.Name));
    EXPECT_NE(WriteCheckText(outcome).find("Channel 003"), std::string::npos);
    // Nothing on screen claims what the radio does not hold; the mark sends it again.
    EXPECT_EQ(image.Channels.At(3).Name, three.Name);
    EXPECT_TRUE(image.Channels.ChangeMark(3));
    EXPECT_EQ(image.Channels.At(4).Name, "KEPT");
    EXPECT_FALSE(image.Channels.ChangeMark(4));
}

// A backup that cannot be kept (a read-only folder, a full disk) stops the write before its
// first write command: the radio's old values are never lost unseen.
TEST(WriteCheckPtyTest, ABackupThatCannotBeKeptWritesNothing) {
    CheckedRadio c(kSim);
    c.Radio.Transfer.DownloadFromRadio();
    c.LastReadBytes = ImageBytes(c.Radio.Image);
    c.Radio.Transfer.KeepBeforeWrite = [](RadioImage &) {
        BackupResult failed;
        failed.Error = "cannot create /backups/x.d7s (Read-only file system)";
        return failed;
    };
    RadioImage &image = c.Radio.Image;
    image.Channels.AssignIfChanged(3, image.Channels.At(3).RxRecord, "NEWNAME",
                                   image.Channels.At(3).TxRecord);
    const std::size_t before = c.Radio.Sim.LogLines().size();
    c.Radio.Transfer.UploadToRadio(false);
    const TransferOutcome &outcome = c.Radio.Transfer.LastOutcome();
    EXPECT_EQ(outcome.Ending, TransferOutcome::End::Failed);
    EXPECT_EQ(TransferSummary(outcome, c.Radio.Status.Text()),
              "No backup of the radio before writing was kept: cannot create /backups/x.d7s "
              "(Read-only file system). Nothing was written to the radio.");
    const std::vector<std::string> log = c.Radio.Sim.LogLines();
    for (std::size_t i = before; i < log.size(); ++i)
        EXPECT_NE(log[i].rfind("MNA 0,003,", 0), 0u) << log[i];
    EXPECT_EQ(log.back(), "DL 0");
    EXPECT_TRUE(image.Channels.ChangeMark(3)) << "still to be written";
}

// Cancel in each phase: before any write nothing is written; during the writes and the check
// the radio's DL setting is put back and the summary says how far the write got.
TEST(WriteCheckPtyTest, CancelInEachPhase) {
    struct Case {
        const char *phase;
        bool anyWrite;
        const char *says;
    };
    const Case cases[] = {
        {"Backing up the radio", false, "Nothing was written to the radio."},
        {"Writing", true, "Write cancelled after 1 of"},
        {"Checking", true, "Everything was written; the check after writing was cancelled"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.phase);
        CheckedRadio c(kSim);
        c.Radio.Transfer.DownloadFromRadio();
        c.LastReadBytes = ImageBytes(c.Radio.Image);
        RadioImage &image = c.Radio.Image;
        for (int i = 0; i < 3; ++i) {
            std::string name = "C";
            name.append(std::to_string(i));
            image.Channels.AssignIfChanged(i, image.Channels.At(i).RxRecord, name,
                                           image.Channels.At(i).TxRecord);
        }
        const std::size_t before = c.Radio.Sim.LogLines().size();
        bool clicked = false;
        c.Radio.Progress.OnSection = [&](const std::string &section) {
            if (!clicked && section.rfind(k.phase, 0) == 0) {
                clicked = true;
                c.Radio.Progress.BitBtn1Click();
            }
        };
        c.Radio.Transfer.UploadToRadio(false);
        ASSERT_TRUE(clicked);
        const TransferOutcome &outcome = c.Radio.Transfer.LastOutcome();
        EXPECT_EQ(outcome.Ending, TransferOutcome::End::Cancelled);
        const std::string summary = TransferSummary(outcome, c.Radio.Status.Text());
        EXPECT_NE(summary.find(k.says), std::string::npos) << summary;
        const std::vector<std::string> log = c.Radio.Sim.LogLines();
        bool wrote = false;
        for (std::size_t i = before; i < log.size(); ++i)
            wrote = wrote || log[i].rfind("MNA 0,000,C0", 0) == 0;
        EXPECT_EQ(wrote, k.anyWrite);
        EXPECT_EQ(log.back(), "DL 0");
    }
}

} // namespace
} // namespace quarn::test
