/*
 * Runs whole downloads and uploads of RadioTransfer against a scripted radio and checks the
 * commands sent, the image, the change marks, the status text and the recorded outcome. The
 * fixture's Answer plays the radio, while the transfer and the tests share one image, exchange,
 * progress window and status line. A normal transfer sends six prologue commands, then the
 * channels, then the other sections, and closes with a DL command that sets the radio's dual mode.
 * Tests disturb a single command, by a refusal, silence, a damaged reply or a queued user action,
 * and check what is kept and whether DL is still put back. The image's Origin decides whether
 * writing everything needs a confirmation first.
 */
#include "RadioTransfer.h"
#include "ScriptedLine.h"

#include "Errors.h"
#include "MemoryRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// A full record has 43 characters and begins with an 11-digit frequency in Hz: 00145125000 shows
// in the grid as 145.12500.
const std::string kHome = "00145125000,2,1,0,1,0,,12,,09,000600000,0,0";
// The split form is 34 characters long and is paired with a separate transmit record.
const std::string kSplit = "00144000000,1,0,0,0,0,,09,,09,,0,0";
const std::string kSplitTx = "00118000000,3,";
const std::string kLost = "Lost/failed to achieve connection with radio.";

// The radio's memory as the scripted radio answers it.
struct RadioChannel {
    // An empty tx is still answered: "MR 0,1,005" gets "MR 0,1,005," with nothing after the comma.
    std::string rx, tx, name;
};

class RadioTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        radio.Answer = [this](const std::string &command) { return Answer(command); };
        channels["005"] = {kHome, "", "HOME"};
        // Slots 0 to 199 go by three digits on the line; L0 is slot 200 and U9 is slot 219.
        channels["L0"] = {kSplit, kSplitTx, "SPLIT"};
        // Records each question, so a test can check both that it was asked and for which origin.
        transfer.ConfirmOverwriteAll = [this](ImageOrigin origin) {
            asked.push_back(origin);
            return confirmOverwrite;
        };
        // A position and a comment the radio can take, so that an upload of everything sends
        // every setting.
        AprsSettingsBlock &aprs = image.AprsSettings;
        for (auto [control, text] : {std::pair{"LatDegEdit", "51"},
                                     {"LatMinEdit", "28.500"},
                                     {"LongDegEdit", "000"},
                                     {"LongMinEdit", "07.250"}})
            aprs.Store(aprs.FieldIndex(control), std::string(text));
        for (const char *control : {"NSRadioGroup", "EWRadioGroup", "PositionCommentComboBox"})
            aprs.Store(aprs.FieldIndex(control), 0);
        // As if written before: no marks left.
        struct NoRadio : RadioLink {
            // Handing back the last argument makes each write look accepted, which lets the marks
            // be cleared with no radio involved.
            std::string QueryCommand(const std::string &, int, int, const std::string &d) override {
                return d;
            }
            void ExecuteCommand(const std::string &) override {}
            void StepProgress() override {}
        } none;
        // A changed-only write clears the marks left by the values stored above. Without it, a
        // changed-only upload in the tests would send these settings along with the test's own
        // edits.
        aprs.WriteToRadio(none, false);
        image.UnsavedChanges = false;
    }

    // Commands of the memory channels (reads or writes).
    static long ChannelCommands(const std::vector<std::string> &sent) {
        // MNA serves both directions, "MNA 0,005" to read a name and "MNA 0,005,HOME" to write it,
        // so one prefix covers both.
        return std::count_if(sent.begin(), sent.end(), [](const std::string &c) {
            return c.rfind("MR ", 0) == 0 || c.rfind("MW ", 0) == 0 || c.rfind("MNA ", 0) == 0;
        });
    }

    // The order of the checks matters. A test's own settings come first, then the identity, model
    // and DL queries, which must get real answers even during an upload, then the N prefix, and
    // only then the echo of writes. A command that no branch takes is answered with N.
    std::string Answer(const std::string &command) {
        if (auto setting = settings.find(command); setting != settings.end())
            return setting->second;
        // With needsTc set, the radio answers "?" to ID until it has received "TC 1".
        if (command == "ID")
            return needsTc && !tcSent ? "?" : "ID " + radioName;
        if (command == "TC 1") {
            tcSent = true;
            return "TC 1";
        }
        // Tone Hold: model E has it, model A has no value for it.
        if (command == "TH")
            return radioModel == kModelE ? "TH 0" : "N";
        // This matches the bare query only. "DL 0" and "DL 1" pass on, to be echoed in an upload
        // and answered with N in a download.
        if (command == "DL")
            return dlReply;
        // Has to come before the echo below, or a write with this prefix would be accepted in an
        // upload.
        if (!noValuePrefix.empty() && command.rfind(noValuePrefix, 0) == 0)
            return "N";
        // The radio takes every write and repeats it.
        if (line.Progress.Caption() == "Uploading data")
            return command;
        if (command == "PC 0" || command == "PC 1")
            return command + ",0";
        // For "MR 0,0,005" the first prefix leaves the id 005, and the reply is the command, a
        // comma and the channel's receive record.
        for (const char *query : {"MR 0,0,", "MR 0,1,", "MNA 0,"}) {
            const std::string prefix = query;
            if (command.rfind(prefix, 0) != 0)
                continue;
            const std::string id = command.substr(prefix.size());
            auto found = channels.find(id);
            // A comma left in the id means the command carries a value and is no query. That and
            // an unknown channel both end in N, which a download takes as an empty slot.
            if (id.find(',') != std::string::npos || found == channels.end())
                break;
            const RadioChannel &channel = found->second;
            const std::string &value = prefix == "MNA 0,"    ? channel.name
                                       : prefix == "MR 0,0," ? channel.rx
                                                             : channel.tx;
            return command + "," + value;
        }
        return "N";
    }

    // Sent commands with the prologue's six taken off the front.
    std::vector<std::string> AfterPrologue() const {
        std::vector<std::string> sent = radio.Sent;
        EXPECT_GE(sent.size(), 6u);
        // DL is asked before "DL 1" is sent, so the transfer knows the old value when it puts the
        // radio back at the end.
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 6),
                  (std::vector<std::string>{"ID", "TH", "BCN 0", "AI 0", "DL", "DL 1"}));
        sent.erase(sent.begin(), sent.begin() + 6);
        return sent;
    }

    // Holds after each kind of ending: finished, cancelled, failed or thrown. A mark or window
    // left behind would keep the program looking busy.
    void ExpectIdle() {
        EXPECT_FALSE(line.Exchange.TransferInProgress);
        EXPECT_FALSE(line.Progress.Visible());
        EXPECT_FALSE(transfer.Busy());
    }

    ScriptedLine line;
    ScriptedRadio &radio = line.Radio;
    RadioImage image;
    // Built from references to the image and to parts of line, so it must stay declared after
    // both: members are constructed in the order of their declaration.
    RadioTransfer transfer{image, line.Exchange, line.Progress, line.Status};
    std::map<std::string, RadioChannel> channels;
    std::map<std::string, std::string> settings; // replies by query, before anything else
    std::string radioName = "TH-D7";
    std::string dlReply = "DL 0";
    // The model the radio reports. The image has its own RadioModel, and a test that changes one
    // usually has to change the other, or the transfer stops at the model check.
    RadioModelId radioModel = kModelA;
    // Commands starting with it get "N".
    std::string noValuePrefix;
    bool needsTc = false;
    bool tcSent = false;
    std::vector<ImageOrigin> asked;
    // A fresh image has the origin Defaults, so writing everything asks first. Yes is the default
    // here, to let most tests go straight on.
    bool confirmOverwrite = true;
};

TEST_F(RadioTransferTest, DownloadRunsPrologueChannelsAndEpilogue) {
    // The radio has no channel 9, so the download must empty this slot. Note the argument order:
    // the name comes before the transmit record here, while a Slot lists the transmit record
    // before the name.
    image.Channels.AssignIfChanged(9, kHome, "OLD", "");
    line.Status.SetText("old message");
    transfer.DownloadFromRadio();

    std::vector<std::string> sent = AfterPrologue();
    // Each of the 220 slots costs one receive read. The two channels that exist, 5 and L0, add a
    // transmit read and a name read each, which gives 224.
    ASSERT_EQ(ChannelCommands(sent), 220 + 2 + 2);
    EXPECT_EQ(sent[0], "MR 0,0,000");
    // Slots 0 to 4 are empty and take one command each, so slot 5 starts at index 5.
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 5, sent.begin() + 8),
              (std::vector<std::string>{"MR 0,0,005", "MR 0,1,005", "MNA 0,005"}));
    EXPECT_EQ(sent.back(), "DL 0");

    EXPECT_EQ(image.Channels.At(5), (ChannelTable::Slot{kHome, "", "HOME"}));
    EXPECT_EQ(image.Channels.At(200), (ChannelTable::Slot{kSplit, kSplitTx, "SPLIT"}));
    // A slot answered with N gets the default record and no mark, because the image now agrees
    // with the radio.
    EXPECT_EQ(image.Channels.At(9), (ChannelTable::Slot{std::string(DefaultRecord), "", ""}));
    EXPECT_FALSE(image.Channels.ChangeMark(9));
    EXPECT_EQ(image.SavedDlSetting, "0");
    EXPECT_EQ(image.Editor.TabSet1, EditorPanelState::ChannelsTab);
    EXPECT_EQ(line.Status.Text(), "");
    EXPECT_EQ(line.Progress.Caption(), "Downloading data");
    EXPECT_EQ(line.Progress.Maximum(), image.TransferStepCount());
    // Position must reach Maximum although most slots were empty, so empty entries count as steps
    // too.
    EXPECT_EQ(line.Progress.Position(), image.TransferStepCount());
    ExpectIdle();
}

// The packet end is set to CR once for the whole transfer, not at every command, so that the
// port does not change its way of reading between two commands.
TEST_F(RadioTransferTest, ReplyLinesEndAtCrFromTheFirstCommandToTheLast) {
    for (const bool upload : {false, true}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        line.Radio.PacketEndChanges.clear();
        if (upload)
            transfer.UploadToRadio(true);
        else
            transfer.DownloadFromRadio();
        // Exactly two changes: CR at the start and -1, the value outside a transfer, at the end.
        // One more pair would mean it was switched again somewhere in between.
        EXPECT_EQ(line.Radio.PacketEndChanges, (std::vector<int>{'\r', -1}));
        EXPECT_EQ(line.Radio.PacketEnd, -1);
    }
}

TEST_F(RadioTransferTest, FirstTabIsChosenAfterThePrologue) {
    std::size_t sentWhenSwitched = 0;
    // Counts the commands sent at the moment of the call; six means that the whole prologue has
    // been sent and no channel command yet.
    transfer.SwitchToFirstTab = [&] { sentWhenSwitched = radio.Sent.size(); };
    transfer.DownloadFromRadio();
    EXPECT_EQ(sentWhenSwitched, 6u);
    EXPECT_EQ(image.Editor.TabSet1, EditorPanelState::NoTab) << "the hook owns the tab";
}

TEST_F(RadioTransferTest, UploadAllWritesEverySlot) {
    image.Channels.AssignIfChanged(5, kHome, "HOME", "");
    image.Channels.AssignIfChanged(200, kSplit, "SPLIT", kSplitTx);
    transfer.UploadToRadio(true);

    std::vector<std::string> sent = AfterPrologue();
    // 218 empty slots take one command each. Channel 5 takes a record and a name, and split
    // channel L0 a receive record, a transmit record and a name: 218 + 2 + 3 = 223.
    ASSERT_EQ(ChannelCommands(sent), 218 + 2 + 3);
    // A write with no record after the slot number is how an empty slot is sent.
    EXPECT_EQ(sent[0], "MW 0,0,000");
    EXPECT_EQ(sent[5], "MW 0,0,005," + kHome);
    EXPECT_EQ(sent[6], "MNA 0,005,HOME");
    EXPECT_EQ(sent.back(), "DL 1"); // the Dual setting, on at start
    EXPECT_EQ(line.Progress.Caption(), "Uploading data");
    EXPECT_EQ(line.Progress.Position(), image.TransferStepCount());
    EXPECT_FALSE(image.Channels.ChangeMark(5));
    ExpectIdle();
}

TEST_F(RadioTransferTest, ChangedOnlyUploadSendsExactlyTheEditedSlots) {
    image.Channels.AssignIfChanged(7, kHome, "SEVEN", "");
    image.Channels.AssignIfChanged(219, kHome, "", "");
    transfer.UploadToRadio(false);
    // The empty name of slot 219 is sent as well, so that a name the radio may still hold there
    // does not stay. The closing DL carries the radio's own old value, since Dual was not edited.
    EXPECT_EQ(AfterPrologue(),
              (std::vector<std::string>{"MW 0,0,007," + kHome, "MNA 0,007,SEVEN",
                                        "MW 0,0,U9," + kHome, "MNA 0,U9,", "DL 0"}));
    EXPECT_FALSE(image.Channels.ChangeMark(7));
    EXPECT_FALSE(image.Channels.ChangeMark(219));
    EXPECT_EQ(line.Progress.Position(), image.TransferStepCount());
}

TEST_F(RadioTransferTest, ChangedOnlyUploadWithNothingChangedStillSteps) {
    transfer.UploadToRadio(false);
    EXPECT_EQ(AfterPrologue(), (std::vector<std::string>{"DL 0"}));
    // Unchanged entries are stepped over without a command but still counted, so the progress runs
    // to its end.
    EXPECT_EQ(line.Progress.Position(), image.TransferStepCount());
    EXPECT_EQ(line.Status.Text(), "");
}

// How the radio answers its identity query, and how both procedures end.
struct IdentityCase {
    const char *what;
    bool needsTc;
    std::string name;
    bool silent;
    std::vector<std::string> firstCommands;
    // Empty when the transfer is expected to succeed; otherwise it is the failure text.
    std::string status;
};

TEST_F(RadioTransferTest, IdentityCheck) {
    // A wrong or missing identity gets one attempt with "TC 1" and a second ID. With no answer at
    // all there is no second attempt, because a silent radio would not take "TC 1" either.
    const IdentityCase cases[] = {
        {"radio names itself", false, "TH-D7", false, {"ID", "TH", "BCN 0"}, ""},
        {"radio needs TC 1", true, "TH-D7", false, {"ID", "TC 1", "ID", "TH", "BCN 0"}, ""},
        {"another radio", false, "TM-V7", false, {"ID", "TC 1", "ID"}, "Mode error."},
        {"no radio", false, "TH-D7", true, {"ID"}, kLost},
    };
    for (const auto &c : cases) {
        for (bool download : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (download ? " download" : " upload"));
            radio.Sent.clear();
            needsTc = c.needsTc;
            // Has to be reset for each run, or the second direction would find a radio that has
            // already taken "TC 1".
            tcSent = false;
            radioName = c.name;
            radio.Silent = [&](const std::string &) { return c.silent; };
            if (download)
                transfer.DownloadFromRadio();
            else
                transfer.UploadToRadio(true);
            ASSERT_GE(radio.Sent.size(), c.firstCommands.size());
            EXPECT_EQ(std::vector<std::string>(radio.Sent.begin(),
                                               radio.Sent.begin() + c.firstCommands.size()),
                      c.firstCommands);
            if (!c.status.empty()) {
                // For a failure the listed commands are the complete exchange: the radio was not
                // changed, so there is no DL to put back.
                EXPECT_EQ(radio.Sent.size(), c.firstCommands.size()) << "nothing after a failure";
            }
            EXPECT_EQ(line.Status.Text(), c.status);
            ExpectIdle();
        }
    }
}

// The radio's DL answer and the command that ends the transfer.
struct DlCase {
    const char *what;
    bool download;
    std::string dlReply;
    std::string saved;
    std::string last;
};

TEST_F(RadioTransferTest, DlSettingIsTakenAndGivenBack) {
    // An answer of N is treated differently by direction: a download saves "0" and closes with "DL
    // 0", while a changed-only upload saves an empty value and sends "DL " with nothing after it.
    const DlCase cases[] = {
        {"download, DL 1", true, "DL 1", "1", "DL 1"},
        {"download, N", true, "N", "0", "DL 0"},
        {"changed-only upload, DL 0", false, "DL 0", "0", "DL 0"},
        {"changed-only upload, N", false, "N", "", "DL "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        radio.Sent.clear();
        dlReply = c.dlReply;
        if (c.download)
            transfer.DownloadFromRadio();
        else
            transfer.UploadToRadio(false);
        EXPECT_EQ(image.SavedDlSetting, c.saved);
        EXPECT_EQ(radio.Sent.back(), c.last);
        EXPECT_EQ(line.Status.Text(), "");
    }
}

TEST_F(RadioTransferTest, CancelTakesEffectAfterTheStepsCommandsAndRestoresDl) {
    image.Channels.AssignIfChanged(30, kHome, "KEEP", "");
    // The click is queued and not made at once. The pump runs it while the transfer waits for the
    // reply, just as a real click would arrive.
    radio.OnCommand = [&](const std::string &command) {
        if (command == "MR 0,0,005") // clicked while the step's first command waits
            line.Pump.Events.push_back([&] { line.Progress.BitBtn1Click(); });
    };
    transfer.DownloadFromRadio();

    std::vector<std::string> sent = AfterPrologue();
    // One read for each of the slots 0 to 4, three for slot 5, and the closing DL. The cancel came
    // during the first of the three reads, and the slot was still finished.
    ASSERT_EQ(sent.size(), 5u + 3 + 1);
    EXPECT_EQ(sent[sent.size() - 2], "MNA 0,005");
    EXPECT_EQ(sent.back(), "DL 0") << "the radio is put back as it was";
    EXPECT_EQ(image.Channels.At(5), (ChannelTable::Slot{kHome, "", "HOME"}));
    EXPECT_EQ(image.Channels.GridText(5).substr(0, 9), "145.12500");
    // Slot 30 was never reached, so its local edit and its mark both survive.
    EXPECT_EQ(image.Channels.At(30), (ChannelTable::Slot{kHome, "", "KEEP"}));
    EXPECT_TRUE(image.Channels.ChangeMark(30));
    EXPECT_EQ(line.Status.Text(), "Cancelled by user.");
    // Slots 0 to 5 are complete, which makes six steps.
    EXPECT_EQ(line.Progress.Position(), 6);
    ExpectIdle();
}

TEST_F(RadioTransferTest, CancelDuringTheLastStepRestoresDlInsteadOfTheEpilogue) {
    dlReply = "DL 1";
    image.Channels.AssignIfChanged(0, kHome, "", "");
    // U9 is the last channel slot. The cancel is acted on once its write is answered, so no
    // command of the sections that follow goes out and only the DL remains.
    radio.OnCommand = [&](const std::string &command) {
        if (command == "MW 0,0,U9")
            line.Pump.Events.push_back([&] { line.Progress.BitBtn1Click(); });
    };
    transfer.UploadToRadio(true);
    EXPECT_EQ(std::vector<std::string>(radio.Sent.end() - 2, radio.Sent.end()),
              (std::vector<std::string>{"MW 0,0,U9", "DL 1"}));
    EXPECT_EQ(line.Status.Text(), "Cancelled by user.");
    ExpectIdle();
}

// The outcome the window's summary is made from: the ending, how far it got, how long it took
// (on the procedure's own clock) and the marks a changed-only write cleared.
TEST_F(RadioTransferTest, OutcomeRecordsEndingStepsTimeAndMarks) {
    auto now = std::chrono::steady_clock::time_point{};
    // Each look at the clock moves it on by 1500 ms. A duration of 1500 ms therefore means it was
    // read once at the start and once at the end; one more reading in between would give 3000 ms.
    transfer.Clock = [&now] { return now += std::chrono::milliseconds(1500); };
    radio.OnCommand = [&](const std::string &command) {
        if (command == "MR 0,0,005")
            line.Pump.Events.push_back([&] { line.Progress.BitBtn1Click(); });
    };
    transfer.DownloadFromRadio();
    TransferOutcome o = transfer.LastOutcome();
    EXPECT_EQ(o.Ending, TransferOutcome::End::Cancelled);
    EXPECT_FALSE(o.Upload);
    EXPECT_EQ(o.Steps, 6);
    EXPECT_EQ(o.Total, 282);
    EXPECT_EQ(o.Took, std::chrono::milliseconds(1500));

    radio.OnCommand = nullptr;
    image.Channels.AssignIfChanged(3, kHome, "A", "");
    image.Channels.AssignIfChanged(4, kHome, "B", "");
    // Taken after the two edits, so it should equal what the transfer records as MarksBefore.
    const ChangeMarkCount before = ChangeMarkCount::Of(image);
    ASSERT_GE(before.Entries, 2);
    transfer.UploadToRadio(false);
    o = transfer.LastOutcome();
    EXPECT_EQ(o.Ending, TransferOutcome::End::Finished);
    EXPECT_TRUE(o.Upload);
    EXPECT_FALSE(o.All);
    EXPECT_EQ(o.Steps, o.Total);
    EXPECT_EQ(o.MarksBefore, before);
    EXPECT_EQ(o.MarksAfter, ChangeMarkCount::Of(image));
    EXPECT_FALSE(image.Channels.ChangeMark(3) || image.Channels.ChangeMark(4));

    // Silence at the very first command: the transfer fails with no step done.
    radio.Silent = [](const std::string &command) { return command == "ID"; };
    transfer.UploadToRadio(false);
    EXPECT_EQ(transfer.LastOutcome().Ending, TransferOutcome::End::Failed);
    EXPECT_EQ(transfer.LastOutcome().Steps, 0);

    // The origin is set by hand to one that needs a confirmation, and the answer is no. A declined
    // question has an ending of its own, apart from failure and cancelling.
    image.Origin = ImageOrigin::Defaults;
    confirmOverwrite = false;
    transfer.UploadToRadio(true);
    EXPECT_EQ(transfer.LastOutcome().Ending, TransferOutcome::End::NotStarted);
}

// A slot takes its reads together or not at all.
TEST_F(RadioTransferTest, TimeoutLeavesTheSlotInFlightAsItWas) {
    channels["007"] = {kHome, "", "SEVEN"};
    image.Channels.AssignIfChanged(7, kSplit, "OLD", kSplitTx);
    // The receive and transmit reads of slot 7 succeed and the third one, the name, gets no
    // answer. Storing the reads one by one would leave a mix of the old and the new channel.
    radio.Silent = [](const std::string &command) { return command == "MNA 0,007"; };
    transfer.DownloadFromRadio();
    EXPECT_EQ(image.Channels.At(5).Name, "HOME");
    EXPECT_EQ(image.Channels.At(7), (ChannelTable::Slot{kSplit, kSplitTx, "OLD"}));
    // The slot still holds the user's unsent edit, so the mark must stay or a later changed-only
    // upload would skip it.
    EXPECT_TRUE(image.Channels.ChangeMark(7));
    EXPECT_EQ(radio.Sent.back(), "MNA 0,007") << "no DL restore once the radio is gone";
    EXPECT_EQ(line.Status.Text(), kLost);
    ExpectIdle();
}

// "?" after the identity check ends the transfer; what was refused keeps its mark.
TEST_F(RadioTransferTest, RefusedWriteKeepsItsMarkAndSaysWhichCommand) {
    const std::string badTone = "00145125000,2,1,0,1,0,,99,,09,000600000,0,0";
    image.Channels.AssignIfChanged(3, kHome, "THREE", "");
    image.Channels.AssignIfChanged(5, badTone, "BAD", "");
    image.Channels.AssignIfChanged(8, kHome, "EIGHT", "");
    // Replies is looked up by the complete command, so just this one write is refused.
    radio.Replies["MW 0,0,005," + badTone] = "?";
    transfer.UploadToRadio(false);
    // Channel 3 is fully written. Channel 5 stops at its record, so its name is not sent, and
    // channel 8 is never reached; DL is put back because the radio still answers.
    EXPECT_EQ(AfterPrologue(), (std::vector<std::string>{"MW 0,0,003," + kHome, "MNA 0,003,THREE",
                                                         "MW 0,0,005," + badTone, "DL 0"}));
    EXPECT_FALSE(image.Channels.ChangeMark(3));
    EXPECT_TRUE(image.Channels.ChangeMark(5));
    EXPECT_TRUE(image.Channels.ChangeMark(8));
    EXPECT_EQ(line.Status.Text(), "Write error. The radio refused \"MW 0,0,005,...\".");
    ExpectIdle();
}

TEST_F(RadioTransferTest, RefusedReadEndsTheDownloadWithReadError) {
    radio.Replies["MNA 0,005"] = "?";
    transfer.DownloadFromRadio();
    // The receive record arrived before the name was refused, yet none of it is stored.
    EXPECT_EQ(image.Channels.At(5), (ChannelTable::Slot{std::string(DefaultRecord), "", ""}));
    EXPECT_EQ(radio.Sent.back(), "DL 0");
    EXPECT_EQ(line.Status.Text(), "Read error. The radio refused \"MNA 0,005\".");
    // The image held defaults before, so it is now a mix of radio values and defaults and must not
    // be taken for a full copy of the radio.
    EXPECT_EQ(image.Origin, ImageOrigin::PartialDownload);
    ExpectIdle();
}

// After any transfer the editor shows what the image holds, so nothing stale is collected.
TEST_F(RadioTransferTest, EditorShowsTheStoredChannelAfterAFailedDownload) {
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    // Grid row 6 shows slot 5, as the rows run one ahead of the slots.
    image.Editor.ChannelGridRow = 6;
    image.Channels.AssignIfChanged(5, kSplit, "OLD", kSplitTx);
    image.Channels.ShowInEditor(5);
    // Failing at slot 6 means slot 5 has already been replaced in the image while the editor was
    // showing its old contents.
    radio.Silent = [](const std::string &command) { return command == "MR 0,0,006"; };
    transfer.DownloadFromRadio();
    ASSERT_EQ(line.Status.Text(), kLost);
    EXPECT_EQ(image.Editor.Controls.MemoryNameEdit, "HOME");
    // If the editor still showed OLD, collecting it here would overwrite the downloaded channel
    // and mark it as changed.
    image.Channels.CollectFromEditor();
    EXPECT_EQ(image.Channels.At(5), (ChannelTable::Slot{kHome, "", "HOME"}));
    EXPECT_FALSE(image.Channels.ChangeMark(5));
}

// A channel still being edited counts as changed for the summary: the write takes it from the
// editor before its first command, and the marks it clears are the ones it wrote.
TEST_F(RadioTransferTest, ChangedOnlyUploadCountsTheEntryStillInTheEditor) {
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    image.Editor.ChannelGridRow = 6;
    image.Channels.AssignIfChanged(5, kHome, "HOME", "");
    transfer.UploadToRadio(false); // written: no marks left
    ASSERT_FALSE(image.Channels.ChangeMark(5));
    radio.Sent.clear();
    image.Channels.ShowInEditor(5);
    // Changed in the editor controls only; the table does not have it until the upload collects
    // it.
    image.Editor.Controls.MemoryNameEdit = "EDITED";
    transfer.UploadToRadio(false);
    EXPECT_EQ(AfterPrologue(),
              (std::vector<std::string>{"MW 0,0,005," + kHome, "MNA 0,005,EDITED", "DL 0"}));
    const TransferOutcome o = transfer.LastOutcome();
    // The count before must be taken after the editor was collected, or the entry would be missing
    // from it and the difference would be 0.
    EXPECT_EQ(o.MarksBefore.Entries - o.MarksAfter.Entries, 1);
    EXPECT_FALSE(image.Channels.ChangeMark(5));
}

TEST_F(RadioTransferTest, WriteAllFromAnIncompleteImageAsksFirst) {
    confirmOverwrite = false;
    transfer.UploadToRadio(true);
    EXPECT_EQ(asked, std::vector<ImageOrigin>{ImageOrigin::Defaults});
    EXPECT_TRUE(radio.Sent.empty()) << "No writes nothing";
    EXPECT_EQ(line.Status.Text(), "Nothing was written to the radio.");

    // Sent although confirmOverwrite is still false: this kind of upload does not depend on the
    // answer, and the number of questions stays at one.
    transfer.UploadToRadio(false);
    EXPECT_EQ(asked.size(), 1u) << "a changed-only upload erases nothing";

    // Stopping at slot 100 leaves an image that is only partly the radio's, which needs the
    // question just as defaults do.
    radio.Silent = [](const std::string &command) { return command == "MR 0,0,100"; };
    transfer.DownloadFromRadio();
    ASSERT_EQ(image.Origin, ImageOrigin::PartialDownload);
    radio.Sent.clear();
    transfer.UploadToRadio(true);
    EXPECT_EQ(asked.back(), ImageOrigin::PartialDownload);
    EXPECT_TRUE(radio.Sent.empty());

    radio.Silent = nullptr;
    transfer.DownloadFromRadio();
    EXPECT_EQ(image.Origin, ImageOrigin::Downloaded);
    asked.clear();
    radio.Sent.clear();
    transfer.UploadToRadio(true);
    EXPECT_TRUE(asked.empty());
    // The downloaded image holds the same two channels, 5 and L0, and 218 empty slots, so the
    // count matches that of a full upload built by hand.
    EXPECT_EQ(ChannelCommands(radio.Sent), 218 + 2 + 3);
    EXPECT_EQ(radio.Sent.back(), "DL 0");

    // A download that fails over a complete image leaves real values everywhere.
    radio.Silent = [](const std::string &command) { return command == "MR 0,0,100"; };
    transfer.DownloadFromRadio();
    // The slots not reached still hold values from the earlier complete read, so the origin is not
    // lowered to PartialDownload.
    EXPECT_EQ(image.Origin, ImageOrigin::Downloaded);
    image.ResetToDefaults();
    EXPECT_EQ(image.Origin, ImageOrigin::Defaults);
}

TEST_F(RadioTransferTest, WriteAllWithoutAQuestionToAskIsRefused) {
    // With nobody to ask, the answer counts as no. A loaded image needs no question, so the same
    // call goes through below.
    transfer.ConfirmOverwriteAll = nullptr;
    transfer.UploadToRadio(true);
    EXPECT_TRUE(radio.Sent.empty());
    image.Origin = ImageOrigin::Loaded;
    transfer.UploadToRadio(true);
    EXPECT_FALSE(radio.Sent.empty());
}

TEST_F(RadioTransferTest, IdentityCheckSkipsEmptyAndUnaskedLines) {
    // Lines that arrive with the identity reply in one packet: the reply still counts.
    for (const std::string reply :
         {"ID TH-D7\r", "ID TH-D7\rBY 0,1", "ID TH-D7\rBUF 0,00145000000\r\r", "\rID TH-D7"}) {
        SCOPED_TRACE(testing::PrintToString(reply));
        radio.Sent.clear();
        radio.Replies["ID"] = reply;
        transfer.DownloadFromRadio();
        ASSERT_GE(radio.Sent.size(), 3u);
        // BCN 0 in third place shows that ID and TH were enough and that no "TC 1" was sent.
        EXPECT_EQ(radio.Sent[2], "BCN 0");
        EXPECT_EQ(line.Status.Text(), "");
        ExpectIdle();
    }
    // Packet-mode text is still taken as the answer, so the radio is asked to leave it.
    radio.Sent.clear();
    radio.Replies["ID"] = "cmd:";
    transfer.DownloadFromRadio();
    // After "TC 1" the radio still says "cmd:", so the second identity check fails as well and the
    // transfer ends.
    EXPECT_EQ(std::vector<std::string>(radio.Sent.begin(), radio.Sent.begin() + 2),
              (std::vector<std::string>{"ID", "TC 1"}));
    EXPECT_EQ(line.Status.Text(), "Mode error.");
}

TEST_F(RadioTransferTest, MalformedReplyEndsTheReadNamingTheCommand) {
    const ChannelTable::Slot before{kHome, "", "KEEP"};
    struct Case {
        const char *what;
        std::string command, reply, status;
    } cases[] = {
        {"letter in the frequency", "MR 0,0,005",
         "MR 0,0,005,001x4125000,2,1,0,1,0,,12,,09,000600000,0,0",
         "Read error. The radio's reply to \"MR 0,0,005\" does not fit: the frequency "
         "(characters 1-11) must be 11 digits, found \"001x4125000\"."},
        {"record cut short", "MR 0,0,005", "MR 0,0,005,00145125000,2,1",
         "Read error. The radio's reply to \"MR 0,0,005\" does not fit: a record must be 43 "
         "characters long (34 in split form), found 15: \"00145125000,2,1\"."},
        {"transmit record", "MR 0,1,L0", "MR 0,1,L0,0011800000x,3,",
         "Read error. The radio's reply to \"MR 0,1,L0\" does not fit: the transmit frequency "
         "(characters 1-11) must be 11 digits, found \"0011800000x\"."},
        {"flag that is not 0 or 1", "DUP", "DUP x",
         "Read error. The radio's reply to \"DUP\" does not fit: expected 0 or 1, found "
         "\"x\"."},
        {"choice that is not a number", "APO", "APO x",
         "Read error. The radio's reply to \"APO\" does not fit: 'x' is not a valid integer "
         "value."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts slot 5 back to KEEP, because a case that fails later in the read has already
        // replaced it.
        image.Channels.AssignIfChanged(5, before.RxRecord, before.Name, before.TxRecord);
        radio.Replies.clear();
        radio.Replies[c.command] = c.reply;
        radio.Sent.clear();
        transfer.DownloadFromRadio();
        EXPECT_EQ(line.Status.Text(), c.status);
        // Only the two cases that damage slot 5's own receive record leave it as KEEP. The others
        // fail after slot 5 was stored, so it holds HOME.
        EXPECT_EQ(image.Channels.At(5).Name,
                  std::string(c.command) == "MR 0,0,005" ? "KEEP" : "HOME")
            << "nothing of the entry in flight is stored";
        EXPECT_EQ(radio.Sent.back(), "DL 0") << "DL is put back";
        EXPECT_NE(image.Origin, ImageOrigin::Downloaded);
        ExpectIdle();
    }
}

TEST_F(RadioTransferTest, ValuesPastTheKnownOnesCompleteTheReadAndAreNeverSentBack) {
    // Values outside what the program can represent. The read must not fail on them, and since it
    // has nothing correct to send, an upload must leave the radio's own values alone.
    settings = {{"CNT", "CNT 17"}, {"LK", "LK 2"}, {"APO", "APO 3"}, {"TXI", "TXI 7"},
                {"TSP", "TSP 3"}};
    transfer.DownloadFromRadio();
    EXPECT_EQ(image.Origin, ImageOrigin::Downloaded);
    EXPECT_EQ(line.Status.Text(), "The radio holds values Quarn does not know, left as they "
                                  "are: TSP 3, LK 2, CNT 17, APO 3, TXI 7.");
    ExpectIdle();

    radio.Sent.clear();
    transfer.UploadToRadio(true);
    // The prefixes end in a space, so they match a write that carries a value and not another
    // command that merely starts with the same letters.
    for (const std::string &sent : radio.Sent)
        for (const char *kept : {"CNT ", "LK ", "APO ", "TXI ", "TSP "})
            EXPECT_NE(sent.rfind(kept, 0), 0u) << sent;
    EXPECT_EQ(line.Status.Text(), "Left as the radio has them, since Quarn does not know their "
                                  "values: TSP 3, LK 2, CNT 17, APO 3, TXI 7.");
    EXPECT_EQ(TransferSummary(transfer.LastOutcome(), line.Status.Text())
                  .rfind("Wrote the radio, all but what is named here: ", 0),
              0u);
    radio.Sent.clear();
    transfer.UploadToRadio(false);
    // The unknown values carry no change mark, so a changed-only upload has nothing to send but
    // the closing DL.
    EXPECT_EQ(AfterPrologue(), std::vector<std::string>{"DL 0"});
}

TEST_F(RadioTransferTest, ReplyThatDoesNotMatchIsWaitedOutThenDlIsPutBack) {
    // The reply to "MR 0,0,010" is damaged past its mnemonic: it is not taken, the wait times
    // out, but the radio still answers, so its DL is put back.
    radio.Replies["MR 0,0,010"] = "XR 0,0,010,garbled";
    transfer.DownloadFromRadio();
    EXPECT_EQ(line.Status.Text(), kLost);
    EXPECT_EQ(std::vector<std::string>(radio.Sent.end() - 2, radio.Sent.end()),
              (std::vector<std::string>{"MR 0,0,010", "DL 0"}));
    ExpectIdle();

    // A radio that does not answer at all is not sent the restore.
    radio.Sent.clear();
    // Silence takes effect even though a damaged reply is still set for this command.
    radio.Silent = [](const std::string &command) { return command == "MR 0,0,010"; };
    transfer.DownloadFromRadio();
    EXPECT_EQ(line.Status.Text(), kLost);
    EXPECT_EQ(radio.Sent.back(), "MR 0,0,010");

    // The restore itself unanswered: the status bar says how to leave DL 1.
    radio.Sent.clear();
    // The damaged reply to "MR 0,0,010" is still set, so the read fails there as before. Now the
    // restore gets no answer either, and the status joins both messages.
    radio.Silent = [](const std::string &command) { return command == "DL 0"; };
    transfer.DownloadFromRadio();
    EXPECT_EQ(line.Status.Text(),
              kLost + " The radio did not answer when its DL setting was put back, so it may "
                      "still be in the transfer's dual mode (DL 1): read or write the radio "
                      "again once it answers, or set Dual on the radio as it was.");
    EXPECT_EQ(radio.Sent.back(), "DL 0");
    ExpectIdle();
}

TEST_F(RadioTransferTest, ACompleteReadIsKeptWhenTheRadioDoesNotTakeItsDualSettingBack) {
    struct Case {
        const char *dl;      // the radio's answer to "DL"
        const char *closing; // the read's last command
        const char *reply;   // its answer; nothing: no answer at all
        const char *why;
    };
    // The read ends by sending back whatever value the radio gave for DL, even one that makes no
    // sense, such as 5, x or nothing. Each case then fails this last command in a different way:
    // refused, answered wrongly or not answered.
    const Case cases[] = {
        {"DL 5", "DL 5", "?", "it refused \"DL 5\""},
        {"DL x", "DL x", "XL garbled", "its answer to \"DL x\" did not fit"},
        {"DL ", "DL ", "?", "it refused \"DL \""},
        {"DL 0", "DL 0", nullptr, "it did not answer \"DL 0\""},
    };
    int completed = 0;
    transfer.DownloadCompleted = [&completed] { ++completed; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dl);
        // Slot 5 and the origin are reset so that the checks below prove this run's read and not
        // the previous one's.
        image.Channels.AssignIfChanged(5, std::string(DefaultRecord), "", "");
        image.Origin = ImageOrigin::Defaults;
        completed = 0;
        dlReply = c.dl;
        radio.Replies.clear();
        radio.Silent = nullptr;
        if (c.reply)
            radio.Replies[c.closing] = c.reply;
        else
            radio.Silent = [&c](const std::string &command) { return command == c.closing; };
        radio.Sent.clear();
        transfer.DownloadFromRadio();
        EXPECT_EQ(line.Status.Text(),
                  std::string("The radio's Dual setting could not be put back: ") + c.why +
                      ". The read is complete and kept; set Dual on the radio "
                      "as it was.");
        // All data had arrived before the closing command, so its failure does not turn the read
        // into a failed one.
        EXPECT_EQ(transfer.LastOutcome().Ending, TransferOutcome::End::Finished);
        EXPECT_EQ(TransferSummary(transfer.LastOutcome(), line.Status.Text())
                      .rfind("Read the radio: ", 0),
                  0u);
        EXPECT_EQ(image.Origin, ImageOrigin::Downloaded);
        EXPECT_EQ(completed, 1) << "the read is kept as a backup";
        EXPECT_EQ(image.Channels.At(5).Name, "HOME");
        // A second attempt would mean that the failure path tried to restore DL after the closing
        // command had already tried.
        EXPECT_EQ(std::count(radio.Sent.begin(), radio.Sent.end(), c.closing), 1)
            << "the closing command is sent once";
        EXPECT_EQ(radio.Sent.back(), c.closing);
        ExpectIdle();
    }
}

TEST_F(RadioTransferTest, AnUploadLeavesOutWhatTheRadioCannotBeSentAndRunsWhole) {
    // One unusable value in each of four sections: a position too long, a band limit, a power
    // level and a VFO frequency. The read keeps them as unknown and names them in the status.
    settings = {{"MP", "MP 99999999999999999"},
                {"PV 1", "PV 1,01000,01300"},
                {"PC 0", "PC 0,9"},
                {"VR 6", "VR 6,00999999999,0,0,0,0,0,,09,,09,000600000,0,0"}};
    transfer.DownloadFromRadio();
    EXPECT_EQ(image.Origin, ImageOrigin::Downloaded);
    EXPECT_EQ(line.Status.Text(), "The radio holds values Quarn does not know, left as they are: "
                                  "PV 1,01000,01300, PC 0,9, VFO 440 record of 43 characters, "
                                  "MP "
                                  "99999999999999999.");

    radio.Sent.clear();
    transfer.UploadToRadio(true);
    EXPECT_EQ(transfer.LastOutcome().Ending, TransferOutcome::End::Finished);
    // Entries that are left out still count as steps, so a partly skipped upload ends at its full
    // total.
    EXPECT_EQ(transfer.LastOutcome().Steps, transfer.LastOutcome().Total);
    for (const std::string &sent : radio.Sent)
        for (const char *left : {"MP ", "PV 1,", "PC 0,", "VW 6,"})
            EXPECT_NE(sent.rfind(left, 0), 0u) << sent;
    // Neighbours of the values left out, some from the same sections, must still go out once each:
    // one bad entry does not take its section with it.
    for (const char *went : {"VW 1,", "PV 6,", "PC 1,0", "GU 0"})
        EXPECT_EQ(
            std::count_if(radio.Sent.begin(), radio.Sent.end(),
                          [went](const std::string &sent) { return sent.rfind(went, 0) == 0; }),
            1)
            << went;
    EXPECT_EQ(radio.Sent.back(), "DL 0");
    EXPECT_EQ(line.Status.Text(), "Left as the radio has them, since Quarn does not know their "
                                  "values: PC 0,9, PV 1,01000,01300, VFO 440 record of 43 "
                                  "characters, MP "
                                  "99999999999999999.");
    ExpectIdle();
}

TEST_F(RadioTransferTest, AnEditorValueThatIsNoValueStopsTheUploadBeforeAnyCommand) {
    image.Editor.TabSet1 = EditorPanelState::VfoTab;
    image.Vfos.ShowInEditor(0);
    // An empty frequency cannot be converted. The editor is collected before the first command, so
    // the exception reaches the caller with the radio untouched.
    image.Editor.Controls.LowerVFOEdit = "";
    EXPECT_THROW(transfer.UploadToRadio(true), ConversionError);
    EXPECT_EQ(radio.Sent, std::vector<std::string>{});
    // The failed collection must leave the stored VFO as it was, without a mark.
    EXPECT_FALSE(image.Vfos.ChangeMark(0));
    ExpectIdle();
}

TEST_F(RadioTransferTest, OtherFailureTextsBecomeReadOrWriteError) {
    // AI 0 belongs to the prologue, so the failure comes before any channel is read or written.
    radio.FailOn = "AI 0";
    // A failure text the transfer does not know is replaced by the general message for the
    // direction; "Parity" itself is not shown.
    radio.Failure = [] { throw FailureText("Parity"); };
    transfer.DownloadFromRadio();
    EXPECT_EQ(line.Status.Text(), "Read error.");
    ExpectIdle();
    transfer.UploadToRadio(true);
    EXPECT_EQ(line.Status.Text(), "Write error.");
    ExpectIdle();
}

TEST_F(RadioTransferTest, ErrorObjectsRestoreTheStateAndGoOn) {
    radio.FailOn = "MR 0,0,010";
    // Unlike a failure text, an exception object is passed on to the caller, but only after DL,
    // the progress window and the transfer mark have been put back.
    radio.Failure = [] { throw std::runtime_error("Send Error: 5"); };
    line.Status.SetText("old");
    EXPECT_THROW(transfer.DownloadFromRadio(), std::runtime_error);
    EXPECT_EQ(line.Status.Text(), "");
    // The failing command is not among those sent, so the list goes from slot 9 straight to the
    // restore.
    EXPECT_EQ(std::vector<std::string>(radio.Sent.end() - 2, radio.Sent.end()),
              (std::vector<std::string>{"MR 0,0,009", "DL 0"}));
    ExpectIdle();
}

TEST_F(RadioTransferTest, RefusedCommandEndsTheUploadUnsent) {
    // A CR ends a command on the line. Sent as it is, this name would reach the radio as two
    // commands, the second being "MW 0,0,004", the form that empties a slot.
    image.Channels.AssignIfChanged(3, kHome, "A\rMW 0,0,004", "");
    EXPECT_THROW(transfer.UploadToRadio(false), CommandRefused);
    EXPECT_EQ(AfterPrologue(), (std::vector<std::string>{"MW 0,0,003," + kHome, "DL 0"}));
    // The record went out but the name did not, so the slot counts as unwritten and keeps its
    // mark.
    EXPECT_TRUE(image.Channels.ChangeMark(3));
    ExpectIdle();
}

TEST_F(RadioTransferTest, TransferMarkIsSavedAndRestored) {
    bool busyDuring = false;
    radio.OnCommand = [&](const std::string &) { busyDuring = transfer.Busy(); };
    // Set before the transfer starts, as if something else already held it. The transfer must
    // restore this value and not simply clear it, while Busy follows the transfer alone.
    line.Exchange.TransferInProgress = true;
    transfer.DownloadFromRadio();
    EXPECT_TRUE(busyDuring);
    EXPECT_TRUE(line.Exchange.TransferInProgress);
    EXPECT_FALSE(transfer.Busy());
}

TEST_F(RadioTransferTest, StepCountFollowsTheSections) {
    EXPECT_EQ(image.TransferStepCount(), 282);
    transfer.UploadToRadio(false);
    EXPECT_EQ(line.Progress.Maximum(), 282);
    EXPECT_EQ(line.Progress.Position(), 282);
    // Image and radio are changed together, since a difference would stop the transfer at the
    // model check. Model E has three steps fewer than model A.
    image.RadioModel = kModelE;
    radioModel = kModelE;
    transfer.UploadToRadio(false);
    EXPECT_EQ(line.Progress.Maximum(), 279);
    EXPECT_EQ(line.Progress.Position(), 279);
}

TEST_F(RadioTransferTest, UploadAllEndsWithTheDualSetting) {
    RadioSettingsBlock &settings = image.RadioSettings;
    for (int dual : {0, 1}) {
        settings.Edit(settings.FieldIndex("DualCheckBox"), dual);
        transfer.UploadToRadio(true);
        // The radio reports "DL 0" in both rounds. The final 1 of the second round must therefore
        // come from the Dual setting and not from the restored value.
        EXPECT_EQ(radio.Sent.back(), "DL " + std::to_string(dual));
        // Nothing read them, so the DTMF options are the radio's to keep.
        EXPECT_EQ(line.Status.Text(), "Left as the radio has them, since Quarn does not know "
                                      "their values: TSP, TXH, PT.");
    }
}

TEST_F(RadioTransferTest, UploadNamesTheSettingsTheRadioCannotTake) {
    AprsSettingsBlock &aprs = image.AprsSettings;
    // The latitude degrees need two digits, as in the 51 from SetUp, and -1 means that nothing is
    // chosen in the list.
    aprs.Edit(aprs.FieldIndex("LatDegEdit"), std::string("5"));
    aprs.Edit(aprs.FieldIndex("PositionCommentComboBox"), -1);
    transfer.UploadToRadio(false);
    EXPECT_EQ(line.Status.Text(),
              "Not sent, the radio cannot take their values: My Position, Position Comment.");
    // A value left out was not written, so its mark stays and the user can correct it and send it
    // again.
    EXPECT_TRUE(aprs.ChangeMark(aprs.RowOf(aprs.FieldIndex("LatDegEdit"))));
    for (const std::string &command : radio.Sent)
        EXPECT_TRUE(command.rfind("MP", 0) != 0 && command.rfind("POSC", 0) != 0) << command;
}

// Dual travels with the closing "DL": an upload that ends before it keeps the mark, says so,
// and the next changed-only upload sends it.
TEST_F(RadioTransferTest, DualKeepsItsMarkUntilTheClosingDlReturns) {
    RadioSettingsBlock &settings = image.RadioSettings;
    const int dualRow = settings.RowOf(settings.FieldIndex("DualCheckBox"));
    struct Case {
        const char *what;
        std::string reply; // the radio's answer to "DUP 1"; empty: Cancel is pressed
        std::string status;
    };
    // A refusal names the command the radio did not take; the Dual setting, never reached,
    // only keeps its mark.
    const Case cases[] = {
        {"refused", "?", "Write error. The radio refused \"DUP 1\"."},
        {"not taken", "N", "Write error. The radio did not take \"DUP 1\": it answered N."},
        {"cancelled", "", "Cancelled by user. The Dual setting was not written."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The radio's old value is 1 and the edited one is 0, so the last DL command shows which
        // of the two was sent.
        dlReply = "DL 1";
        settings.Edit(settings.FieldIndex("DualCheckBox"), 0);
        // Gives the upload a "DUP 1" to send before the closing DL, which is where each case
        // interrupts it.
        settings.Edit(settings.FieldIndex("DuplexCheckBox"), 1);
        radio.Sent.clear();
        if (!c.reply.empty())
            radio.Replies["DUP 1"] = c.reply;
        else
            radio.OnCommand = [&](const std::string &command) {
                if (command == "DUP 1")
                    line.Pump.Events.push_back([&] { line.Progress.BitBtn1Click(); });
            };
        transfer.UploadToRadio(false);
        EXPECT_EQ(radio.Sent.back(), "DL 1") << "the radio keeps its old value";
        EXPECT_TRUE(settings.ChangeMark(dualRow));
        EXPECT_EQ(line.Status.Text(), c.status);

        radio.Replies.erase("DUP 1");
        radio.OnCommand = nullptr;
        radio.Sent.clear();
        transfer.UploadToRadio(false);
        // With the disturbance gone, the pending Dual value finally travels in the closing DL, and
        // its mark is cleared.
        EXPECT_EQ(AfterPrologue().back(), "DL 0");
        EXPECT_FALSE(settings.ChangeMark(dualRow));
        EXPECT_EQ(line.Status.Text(), "");
        // Returns both settings to their starting values and uploads them, so the next case begins
        // without marks.
        settings.Edit(settings.FieldIndex("DuplexCheckBox"), 0);
        settings.Edit(settings.FieldIndex("DualCheckBox"), 1);
        transfer.UploadToRadio(false);
    }
}

// A line typed in the packet terminal while a reply is arriving is held back and the transfer
// goes on; Ctrl+C there cancels it; afterwards the terminal sends again.
TEST_F(RadioTransferTest, TerminalLinesWaitForTheTransfer) {
    struct Case {
        const char *what;
        std::string typed;
        std::string written; // as the radio gets it after the transfer
        std::string status;
        std::string note;
    };
    const Case cases[] = {
        {"a line", "BEACON\r", "BEACON", "", "Not sent while a transfer runs: BEACON\n"},
        {"Ctrl+C", "\x03", "\x03", "Cancelled by user.", "Ctrl+C: cancelling the transfer.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        image.Channels.AssignIfChanged(5, kSplit, "OLD", "");
        radio.Sent.clear();
        line.Terminal.History.clear();
        // Cuts the replies into short pieces, so there is a moment when one has partly arrived and
        // the typed line can fall in between.
        radio.PacketLength = 4;
        radio.OnCommand = [&](const std::string &command) {
            if (command != "MR 0,0,005")
                return;
            // Typed after the reply's first piece arrived.
            line.Pump.Events.push_back([&] {
                line.Pump.Events.insert(line.Pump.Events.begin() + 1,
                                        [&] { line.Exchange.SendTerminalLine(c.typed); });
            });
        };
        transfer.DownloadFromRadio();
        EXPECT_EQ(line.Status.Text(), c.status);
        // The channel being read is stored whole in both cases. A line typed into the terminal
        // must not mix with the reply, and Ctrl+C waits for the end of the step like the Cancel
        // button.
        EXPECT_EQ(image.Channels.At(5), (ChannelTable::Slot{kHome, "", "HOME"}));
        EXPECT_EQ(std::count(radio.Sent.begin(), radio.Sent.end(), c.written), 0);
        EXPECT_NE(line.Terminal.History.find(c.note), std::string::npos);
        ExpectIdle();

        radio.OnCommand = nullptr;
        // The same text sent after the transfer must reach the radio, which shows that the
        // terminal was held back only for its duration.
        line.Exchange.SendTerminalLine(c.typed);
        EXPECT_EQ(radio.Sent.back(), c.written);
        line.Pump.Events.clear(); // the terminal's reply, not needed here
    }
}

// A port that is not open explains why nothing answered; a port that is open but silent
// means the radio was lost.
TEST_F(RadioTransferTest, AnUnavailablePortKeepsItsDiagnosis) {
    radio.Silent = [](const std::string &) { return true; };
    transfer.DownloadFromRadio();
    EXPECT_EQ(line.Status.Text(), kLost);
    // The radio stays silent as well, so the different message can come only from the closed port.
    radio.ClosePort();
    transfer.DownloadFromRadio();
    EXPECT_EQ(line.Status.Text(), "Com not initialized.");
    ExpectIdle();
}

// The radio names its model right after its name. A radio of the other model stops both
// procedures before the prologue changes anything on it, and the outcome says which it is.
TEST_F(RadioTransferTest, RadioOfTheOtherModelStopsBeforeAnySection) {
    struct Case {
        const char *what;
        bool download;
        RadioModelId image, radio;
        std::string status;
    };
    const Case cases[] = {
        {"read an E radio as A", true, kModelA, kModelE,
         "The radio is a TH-D7E; Quarn is set to the TH-D7A."},
        {"read an A radio as E", true, kModelE, kModelA,
         "The radio is a TH-D7A; Quarn is set to the TH-D7E."},
        {"write A values to an E radio", false, kModelA, kModelE,
         "This file is for a TH-D7A; the radio is a TH-D7E."},
        {"write E values to an A radio", false, kModelE, kModelA,
         "This file is for a TH-D7E; the radio is a TH-D7A."},
    };
    // A loaded image needs no confirmation, so the full uploads below get as far as the model
    // check.
    image.Origin = ImageOrigin::Loaded;
    image.Channels.AssignIfChanged(5, kSplit, "KEEP", kSplitTx);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        radio.Sent.clear();
        image.RadioModel = c.image;
        radioModel = c.radio;
        if (c.download)
            transfer.DownloadFromRadio();
        else
            transfer.UploadToRadio(true);
        // BCN 0, AI 0 and DL 1 would already change the radio, so the model has to be compared
        // right after TH.
        EXPECT_EQ(radio.Sent, (std::vector<std::string>{"ID", "TH"}));
        EXPECT_EQ(line.Status.Text(), c.status);
        const TransferOutcome &outcome = transfer.LastOutcome();
        EXPECT_TRUE(outcome.ModelDiffers);
        EXPECT_EQ(outcome.RadioModel, std::optional<RadioModelId>(c.radio));
        EXPECT_EQ(outcome.Ending, TransferOutcome::End::Failed);
        EXPECT_EQ(outcome.Steps, 0);
        EXPECT_EQ(TransferSummary(outcome, line.Status.Text()),
                  c.status +
                      (c.download ? " Nothing was read." : " Nothing was written to the radio."));
        EXPECT_NE(RadioTransfer::ModelSwitchQuestion(outcome).find(
                      "Switch Quarn to the " + RadioTransfer::ModelName(c.radio)),
                  std::string::npos);
        // The transfer only reports the difference. Changing the image's model is left to the
        // caller, who can put the question above to the user.
        EXPECT_EQ(image.RadioModel, c.image);
        EXPECT_EQ(image.Channels.At(5), (ChannelTable::Slot{kSplit, kSplitTx, "KEEP"}));
        EXPECT_TRUE(image.Channels.ChangeMark(5));
        EXPECT_EQ(image.Origin, ImageOrigin::Loaded) << "nothing was read";
        ExpectIdle();
    }

    // The radio of the image's model: the outcome names it and asks nothing.
    radioModel = kModelE;
    transfer.UploadToRadio(false);
    EXPECT_EQ(line.Status.Text(), "");
    EXPECT_FALSE(transfer.LastOutcome().ModelDiffers);
    EXPECT_EQ(transfer.LastOutcome().RadioModel, std::optional<RadioModelId>(kModelE));
    EXPECT_EQ(RadioTransfer::ModelSwitchQuestion(transfer.LastOutcome()), "");
}

// Without a model chosen (quarnctl), the image takes the radio's model, with its sections and
// its count of steps.
TEST_F(RadioTransferTest, TakingTheRadiosModelTransfersItsSections) {
    auto sent = [this](const std::string &command) {
        return std::count(radio.Sent.begin(), radio.Sent.end(), command) > 0 ||
               std::any_of(radio.Sent.begin(), radio.Sent.end(), [&](const std::string &c) {
                   // Accepts the command followed by a space or a comma, so a longer command that
                   // merely starts with the same letters does not count.
                   return c.rfind(command + " ", 0) == 0 || c.rfind(command + ",", 0) == 0;
               });
    };
    transfer.TakeRadioModel = true;
    radioModel = kModelE;
    transfer.DownloadFromRadio();
    EXPECT_EQ(line.Status.Text(), "");
    EXPECT_EQ(image.RadioModel, kModelE);
    EXPECT_EQ(image.Editor.Controls.Model, kModelE);
    EXPECT_EQ(transfer.LastOutcome().Total, 279);
    EXPECT_EQ(transfer.LastOutcome().Steps, 279);
    // TXN is read from model E alone and CR, the call channel, from model A alone, which shows
    // whose sections were used.
    EXPECT_TRUE(sent("TXN"));
    EXPECT_FALSE(sent("CR"));

    radioModel = kModelA;
    radio.Sent.clear();
    // The image came from a complete download, so writing everything needs no confirmation, and
    // the image changes back to model A with the radio.
    transfer.UploadToRadio(true);
    EXPECT_EQ(line.Status.Text(), "");
    EXPECT_EQ(image.RadioModel, kModelA);
    EXPECT_EQ(line.Progress.Maximum(), 282);
    EXPECT_EQ(line.Progress.Position(), 282);
    EXPECT_TRUE(sent("CW"));
    EXPECT_FALSE(sent("TXN"));
}

// A write the radio answers with "N" was not taken: the upload stops there as after a refusal,
// names the command and leaves its value marked.
TEST_F(RadioTransferTest, NoValueToASectionWriteStopsTheUpload) {
    RadioSettingsBlock &settings = image.RadioSettings;
    const int duplexRow = settings.RowOf(settings.FieldIndex("DuplexCheckBox"));
    struct Case {
        const char *what;
        bool all;
        std::string prefix; // of the command answered "N"
        std::string status;
    };
    // The call channel was not edited, so a changed-only upload would not send it; that case has
    // to write everything.
    const Case cases[] = {
        {"channel name", false, "MNA 0,005,",
         "Write error. The radio did not take \"MNA 0,005,HOME\": it answered N."},
        {"call channel", true, "CW 0,0,",
         "Write error. The radio did not take \"CW 0,0,00144000000,0,...\": it answered N."},
        {"setting", false, "DUP ", "Write error. The radio did not take \"DUP 1\": it answered N."},
    };
    image.Origin = ImageOrigin::Loaded;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        image.Channels.AssignIfChanged(5, kHome, "HOME", "");
        image.Channels.AssignIfChanged(8, kHome, "EIGHT", "");
        settings.Edit(settings.FieldIndex("DuplexCheckBox"), 1);
        noValuePrefix = c.prefix;
        radio.Sent.clear();
        transfer.UploadToRadio(c.all);
        EXPECT_EQ(line.Status.Text(), c.status);
        EXPECT_EQ(transfer.LastOutcome().Ending, TransferOutcome::End::Failed);
        ASSERT_GE(radio.Sent.size(), 2u);
        // The last command is the DL restore, so the one before it must be the write that was
        // answered with N.
        EXPECT_EQ(radio.Sent[radio.Sent.size() - 2].rfind(c.prefix, 0), 0u)
            << "nothing after the write that was not taken";
        EXPECT_EQ(radio.Sent.back(), "DL 0") << "the radio's DL is put back";
        if (!c.all) {
            // Channels go before the settings: a channel that was not taken stops them all.
            const bool channel = c.prefix == "MNA 0,005,";
            // When the channel name fails, slots 5 and 8 both stay marked, the second because it
            // was never reached. When the setting fails, both channels have already been written
            // and are clear.
            EXPECT_EQ(image.Channels.ChangeMark(5), channel);
            EXPECT_EQ(image.Channels.ChangeMark(8), channel);
            EXPECT_TRUE(settings.ChangeMark(duplexRow));
        }
        ExpectIdle();

        noValuePrefix.clear();
        // Sends what the stopped upload left marked. The two lines after it set Duplex back, so
        // the next case starts from the same state.
        transfer.UploadToRadio(false);
        ASSERT_EQ(line.Status.Text(), "");
        settings.Edit(settings.FieldIndex("DuplexCheckBox"), 0);
        transfer.UploadToRadio(false);
    }
}

// "N" stays an answer to the transfer's own commands around the sections.
TEST_F(RadioTransferTest, TheTransfersOwnCommandsMayAnswerN) {
    // These prepare or restore the radio and carry no value of the image, so N to them loses
    // nothing and the upload still counts as finished.
    for (const char *command : {"BCN 0", "AI 0", "DL 1", "DL 0"})
        radio.Replies[command] = "N";
    image.Channels.AssignIfChanged(5, kHome, "HOME", "");
    transfer.UploadToRadio(false);
    EXPECT_EQ(line.Status.Text(), "");
    EXPECT_EQ(radio.Sent.back(), "DL 0");
    EXPECT_FALSE(image.Channels.ChangeMark(5));
    EXPECT_EQ(transfer.LastOutcome().Ending, TransferOutcome::End::Finished);
}

} // namespace
} // namespace quarn::test
