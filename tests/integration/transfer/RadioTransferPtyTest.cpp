/*
 * Runs transfers between the program's radio image and a virtual radio on a pseudo-terminal, and
 * judges them from the image and status text, the radio's log of received commands, and the state
 * it dumps when it stops. A test picks the radio's behaviour through command-line options, drives
 * a transfer or a single command, and replies travel from the port's reader through the event loop
 * pumped on the test's thread. Dumping ends the radio, so the dump comes after the last command a
 * test needs. The later tests disturb the line or interrupt the transfer, and check which slots,
 * change marks and DL setting remain.
 */
#include "LiveRadio.h"

#include "Errors.h"
#include "MemoryRecord.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using namespace std::chrono_literals;
using Slot = ChannelTable::Slot;
using Clock = std::chrono::steady_clock;

// Compared with the whole status text, so any change to the program's wording has to be made here
// as well.
const std::string kLost = "Lost/failed to achieve connection with radio.";
// Whole-image transfers: a packet ends after 2 ms of silence instead of 11 ms.
constexpr std::uint32_t kQuickPackets = 10;

// Copies the slots out by value, so a snapshot stays as it was when the image is later reset or
// overwritten by a download.
std::vector<Slot> SlotsOf(const RadioImage &image) {
    std::vector<Slot> slots;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        slots.push_back(image.Channels.At(i));
    return slots;
}

// Cuts off the log lines that were there before the step under test. The skip is clamped to the
// size, so skipping 5 of 3 lines gives an empty list instead of an iterator past the end.
std::vector<std::string> After(const std::vector<std::string> &lines, std::size_t skip) {
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(skip, lines.size())), lines.end()};
}

TEST(RadioTransferPtyTest, FullDownloadGivesTheRadiosSlots) {
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--fill", "220"}, 2000ms, kQuickPackets);
    radio.Transfer.DownloadFromRadio();
    EXPECT_EQ(radio.Status.Text(), "");
    EXPECT_FALSE(radio.Exchange.TransferInProgress);
    // Ties the progress count to the work: a step left out or counted twice would end at another
    // position, even with every slot right.
    EXPECT_EQ(radio.Progress.Position(), radio.Image.TransferStepCount());

    // This stops the radio, so it has to follow the download.
    const std::vector<Slot> dumped = radio.DumpedSlots();
    const std::vector<Slot> read = SlotsOf(radio.Image);
    int split = 0, named = 0;
    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        SCOPED_TRACE(ChannelTable::ChannelId(i));
        // The radio stores a split channel with offset zero and reports it in split form.
        Slot expected = dumped[i];
        // Cuts the nine offset digits at indexes 30 to 38 and keeps the commas around them. A
        // 43-character record ending in ",09,000000000,0,0" becomes one of 34 characters ending in
        // ",09,,0,0".
        if (!expected.TxRecord.empty())
            expected.RxRecord = expected.RxRecord.substr(0, 30) + expected.RxRecord.substr(39);
        EXPECT_EQ(read[i], expected);
        split += !dumped[i].TxRecord.empty();
        named += !dumped[i].Name.empty();
    }
    // Without a split and a named channel in the fill, the loop above would pass and prove nothing
    // about either.
    EXPECT_GT(split, 0);
    EXPECT_GT(named, 0);
}

// Compares field by field, so a failure says which part of the channel differs.
void ExpectSameChannel(const Slot &read, const Slot &written) {
    EXPECT_EQ(read.Name, written.Name);
    EXPECT_EQ(read.TxRecord, written.TxRecord);
    EXPECT_EQ(read.RxRecord, written.RxRecord);
}

TEST(RadioTransferPtyTest, UploadAllThenDownloadRoundTrips) {
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0"}, 2000ms, kQuickPackets);
    RadioImage &image = radio.Image;
    // Fills every third slot, so written and untouched slots alternate and a shift by one would
    // show. The number is in kHz despite its name: slot 3 gives 144000 + 75 = 144075, and with
    // "00" before and "000" after it the eleven-digit frequency 00144075000.
    for (int i = 0; i < ChannelTable::kSlotCount; i += 3) {
        const std::string mhz = std::to_string(144000 + i * 25);
        const std::string rx = "00" + mhz + "000,0,1,0,0,0,,08,,08,000600000,0,0";
        image.Channels.AssignIfChanged(i, rx, "CH" + std::to_string(i), "");
    }
    // Slots 10 and 211 are not multiples of three, so these split channels replace nothing from
    // the loop. Their offset field is empty, the form in which a split channel is read back.
    image.Channels.AssignIfChanged(10, "00144000000,1,0,0,0,0,,09,,09,,0,0", "SPLIT",
                                   "00118000000,3,");
    image.Channels.AssignIfChanged(211, "00430000000,4,0,0,0,0,,09,,09,,1,1", "", "00440000000,4,");
    const std::vector<Slot> written = SlotsOf(image);

    // Nothing was read from the radio first, so writing everything asks for consent; the answer
    // here lets it run.
    radio.Transfer.ConfirmOverwriteAll = [](ImageOrigin) { return true; };
    radio.Transfer.UploadToRadio(true);
    // Start-up leaves the own position and the position comment without a value, and the
    // DTMF options unknown.
    ASSERT_EQ(radio.Status.Text(),
              "Not sent, the radio cannot take their values: My Position, Position Comment. Left "
              "as the radio has them, since Quarn does not know their values: TSP, TXH, PT.");
    // Clears the image, so the comparison below can succeed only through what the download brings
    // back.
    image.ResetToDefaults();
    radio.Transfer.DownloadFromRadio();
    ASSERT_EQ(radio.Status.Text(), "");

    for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
        SCOPED_TRACE(ChannelTable::ChannelId(i));
        ExpectSameChannel(image.Channels.At(i), written[static_cast<std::size_t>(i)]);
    }
}

TEST(RadioTransferPtyTest, ChangedOnlyUploadSendsExactlyTheEditedSlots) {
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--fill", "30"}, 2000ms, kQuickPackets);
    radio.Transfer.DownloadFromRadio();
    ASSERT_EQ(radio.Status.Text(), "");
    // Marks where the download's commands end in the log, so the upload's can be checked alone.
    const std::size_t downloaded = radio.Sim.LogLines().size();

    // The records are passed back unchanged with a new name, so the name is the only difference in
    // slot 3. The radio is still sent the channel record as well, before the name.
    const Slot three = radio.Image.Channels.At(3);
    const std::string u2 = "00433500000,4,0,0,0,0,,09,,09,000000000,0,0";
    radio.Image.Channels.AssignIfChanged(3, three.RxRecord, "NEWNAME", three.TxRecord);
    radio.Image.Channels.AssignIfChanged(205, u2, "UHF", "");
    radio.Transfer.UploadToRadio(false);
    ASSERT_EQ(radio.Status.Text(), "");

    // The full conversation in order: the opening commands, the DL query, DL 1, the two edited
    // slots, then DL 0 to restore the setting. Slot 205 goes by the name U2 on the line.
    const std::vector<std::string> expected = {"ID",
                                               "TH",
                                               "BCN 0",
                                               "AI 0",
                                               "DL",
                                               "DL 1",
                                               "MW 0,0,003," + three.RxRecord,
                                               "MNA 0,003,NEWNAME",
                                               "MW 0,0,U2," + u2,
                                               "MNA 0,U2,UHF",
                                               "DL 0"};
    // The radio logs in its own process, so the test waits for the expected count before it
    // compares. Equality then also rules out additional commands logged by that time.
    ASSERT_TRUE(radio.Sim.WaitForCommands(downloaded + expected.size(), 5000ms));
    EXPECT_EQ(After(radio.Sim.LogLines(), downloaded), expected);

    const std::vector<Slot> dumped = radio.DumpedSlots();
    EXPECT_EQ(dumped[3].Name, "NEWNAME");
    EXPECT_EQ(dumped[205], (Slot{u2, "", "UHF"}));
}

// The radio has to be sent TC 1 before it identifies itself, so the log shows ID a second time
// after it.
TEST(RadioTransferPtyTest, RadioNeedingTc1IsAccepted) {
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--need-tc", "--fill", "4"}, 2000ms,
                    kQuickPackets);
    radio.Transfer.DownloadFromRadio();
    EXPECT_EQ(radio.Status.Text(), "");
    const std::vector<std::string> log = radio.Sim.LogLines();
    // Keeps begin() + 5 below inside the log.
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5),
              (std::vector<std::string>{"ID", "TC 1", "ID", "TH", "BCN 0"}));
    // Compared without AsRead, so this fill must not contain a split channel.
    EXPECT_EQ(SlotsOf(radio.Image), radio.DumpedSlots());
}

TEST(RadioTransferPtyTest, SilentRadioTimesOutAfterTwoSeconds) {
    LiveRadio radio({"--unpaced", "--silent-after", "0"});
    const auto start = Clock::now();
    radio.Transfer.DownloadFromRadio();
    // Only a lower bound, so a slow machine cannot fail the test.
    EXPECT_GE(Clock::now() - start, 2000ms);
    EXPECT_EQ(radio.Status.Text(), kLost);
    // A single ID shows that the transfer gives up at the first unanswered command, with no retry
    // and no further commands.
    EXPECT_EQ(radio.Sim.LogLines(), (std::vector<std::string>{"ID"}));
    EXPECT_FALSE(radio.Exchange.TransferInProgress);
    EXPECT_FALSE(radio.Progress.Visible());
}

TEST(RadioTransferPtyTest, RadioHangingUpMidDownloadEndsTheTransfer) {
    LiveRadio radio({"--unpaced", "--fill", "8", "--hangup-after", "30"}, 300ms);
    std::string error;
    // A failed write may leave the transfer as an exception. It is kept as one of the accepted
    // endings, and the checks after it still run.
    try {
        radio.Transfer.DownloadFromRadio();
    } catch (const std::runtime_error &failure) {
        error = failure.what();
    }
    // Depending on when the hang-up is seen, the write fails, the reply never comes, or the
    // port's reader reports the failure (its text then stays in the status bar).
    const std::string portProblem = radio.Exchange.PortProblem();
    EXPECT_TRUE(radio.Status.Text() == kLost || !error.empty() ||
                (!portProblem.empty() && radio.Status.Text() == portProblem))
        << "status: " << radio.Status.Text() << ", error: " << error;
    EXPECT_FALSE(radio.Exchange.TransferInProgress);
    EXPECT_FALSE(radio.Progress.Visible());
    EXPECT_TRUE(radio.Sim.WaitForExit(5000ms).has_value());
    // Slot 0 was complete before the hang-up, so the failed transfer must not roll it back.
    EXPECT_EQ(radio.Image.Channels.At(0), radio.DumpedSlots()[0]) << "what was read stays";
    // Closing must also work after the other end has gone, and must leave no reader behind.
    radio.Port.ComClose();
    EXPECT_EQ(radio.Port.Reader(), nullptr);
}

TEST(RadioTransferPtyTest, RepliesInPiecesAreJoined) {
    LiveRadio radio({"--unpaced", "--fill", "2", "--split", "3:25"});
    // Set by hand because no RadioTransfer runs here; without it replies go to the terminal
    // instead of to the waiting query.
    radio.Exchange.TransferInProgress = true;
    // The two numbers are a position counted from 1 and a length: in "ID TH-D7" the fourth
    // character starts "TH-D7", five characters long.
    EXPECT_EQ(radio.Exchange.QueryCommand("ID\r", 4, 5, ""), "TH-D7");
    // The record starts at position 12, after the eleven characters "MR 0,0,001,". The length of
    // 100 is more than the record has, so the result is its full 43 characters, which a lost piece
    // would shorten.
    const std::string rx = radio.Exchange.QueryCommand("MR 0,0,001\r", 12, 100, "");
    EXPECT_EQ(rx.size(), 43u);
    // Channel 150 is outside the small fill, so the query returns the default passed to it.
    EXPECT_EQ(radio.Exchange.QueryCommand("MR 0,0,150\r", 12, 100, "empty"), "empty");
}

TEST(RadioTransferPtyTest, OutsideATransferRepliesGoToTheTerminal) {
    LiveRadio radio({"--unpaced"});
    radio.Exchange.SendCommand("ID\r");
    const auto deadline = Clock::now() + 5s;
    const std::string shown = "ID\r\nID TH-D7\r\n";
    // The reply is shown only when this thread pumps the loop. The deadline ends the wait if it
    // does not come, and the check below then prints what was shown instead.
    while (radio.Terminal.Text() != shown && Clock::now() < deadline)
        radio.Loop.WaitForNextEventUntil(deadline);
    EXPECT_EQ(radio.Terminal.Text(), shown);
    EXPECT_EQ(radio.Exchange.LastReply(), "");
}

TEST(RadioTransferPtyTest, ClosingThePortWhileAPacketWaitsForTheLoopCompletes) {
    LiveRadio radio({"--unpaced"});
    radio.Exchange.SendCommand("ID\r");
    // The reader now blocks in its hand-off until this thread pumps, which ComClose does.
    ASSERT_TRUE(radio.Loop.WaitUntilQueued(Clock::now() + 5s));
    radio.Port.ComClose();
    EXPECT_EQ(radio.Port.Reader(), nullptr);
    // A port that is closing hands over nothing more.
    EXPECT_EQ(radio.Terminal.Text(), "ID\r\n");
    // No event of the closed port may stay queued, where it would run later against a port without
    // a reader.
    EXPECT_FALSE(radio.Loop.ProcessPendingEvents());
}

TEST(RadioTransferPtyTest, ClosedPortShowsItsErrorAndTimesOut) {
    LiveRadio radio({"--unpaced"}, 50ms);
    radio.Port.ComClose();
    // An image still at its start-up values would ask before writing everything, and this test
    // sets no answer.
    radio.Image.Origin = ImageOrigin::Loaded;
    radio.Transfer.UploadToRadio(true);
    // Looks at the second status text shown, to prove the port's error appeared during the upload
    // and not just at its end.
    EXPECT_EQ(radio.Status.History.at(1), "Com not initialized.");
    EXPECT_EQ(radio.Status.Text(), "Com not initialized.") << "the port's text stays";
    EXPECT_TRUE(radio.Sim.LogLines().empty());
}

// Faults on the line never put a wrong value into the image or leave the radio changed while
// it still answers.

// The slots as the program reads them back: the radio keeps a split channel with offset zero.
std::vector<Slot> AsRead(std::vector<Slot> dumped) {
    // Works on its own copy, since the dump is passed by value, and makes the same nine-digit cut
    // as the full download test.
    for (Slot &slot : dumped)
        if (!slot.TxRecord.empty())
            slot.RxRecord = slot.RxRecord.substr(0, 30) + slot.RxRecord.substr(39);
    return dumped;
}

// Ends the radio, so it belongs after a test's last command. It may follow DumpedSlots, which has
// stopped the radio already.
std::string DumpedDl(LiveRadio &radio) {
    radio.Sim.Stop();
    return radio.Sim.DumpedValues().at("DL");
}

// The third command is BCN 0, after ID and TH. If the additional line were taken for the next
// command's reply, every later reply would be off by one and the slots would differ.
TEST(RadioTransferFaultTest, UnsolicitedLineAfterBcnShiftsNoReply) {
    LiveRadio radio(
        {"--unpaced", "--turnaround-ms", "0", "--fill", "220", "--extra-line-after", "3"}, 2000ms,
        kQuickPackets);
    radio.Transfer.DownloadFromRadio();
    EXPECT_EQ(radio.Status.Text(), "");
    // The unsolicited line reaches the terminal after the command it followed. Whether the next
    // command is shown before it depends on timing: the reply ends at its CR, so the next
    // command may go out before the extra line has come.
    const std::string &history = radio.Terminal.History;
    const std::size_t bcn = history.find("BCN 0\r\n");
    ASSERT_NE(bcn, std::string::npos);
    // The leading line feed makes the match start a line, and searching from the BCN position
    // leaves out anything shown earlier.
    EXPECT_NE(history.find("\nBY 0,1\r\n", bcn), std::string::npos) << history;
    EXPECT_EQ(SlotsOf(radio.Image), AsRead(radio.DumpedSlots()));
}

TEST(RadioTransferFaultTest, GarbledRepliesNeverReachTheImage) {
    // The fifth command is the DL query, so the first run fails before a channel is read. The
    // second fails at the fiftieth, in the middle of the channels.
    for (const char *every : {"5", "50"}) {
        SCOPED_TRACE(std::string("garble every ") + every);
        LiveRadio radio(
            {"--unpaced", "--turnaround-ms", "0", "--fill", "220", "--garble-every", every}, 300ms,
            kQuickPackets);
        radio.Transfer.DownloadFromRadio();
        EXPECT_EQ(radio.Status.Text(), kLost);
        const std::vector<Slot> read = SlotsOf(radio.Image);
        const std::vector<Slot> radios = AsRead(radio.DumpedSlots());
        const Slot empty{std::string(DefaultRecord), "", ""};
        int taken = 0;
        for (int i = 0; i < ChannelTable::kSlotCount; ++i) {
            SCOPED_TRACE(ChannelTable::ChannelId(i));
            // A slot is either exactly the radio's or still the default; a mixture of both would
            // mean that a garbled reply got in.
            EXPECT_TRUE(read[i] == radios[i] || read[i] == empty);
            // A slot that is empty in the radio looks the same as one not yet read, so it does not
            // count as taken.
            taken += read[i] == radios[i] && !(radios[i] == empty);
        }
        if (std::string(every) == "5") {
            EXPECT_EQ(taken, 0) << "the DL query was garbled: nothing after it ran";
            EXPECT_EQ(DumpedDl(radio), "0");
        } else {
            EXPECT_GT(taken, 0);
            // The garbled reply was waited out, but the radio still answers: DL goes back.
            EXPECT_EQ(radio.Sim.LogLines().back(), "DL 0");
            EXPECT_EQ(DumpedDl(radio), "0");
        }
    }
}

TEST(RadioTransferFaultTest, SlotInFlightIsLeftAsItWas) {
    // ID, TH, BCN 0, AI 0, DL, DL 1, then channel 000's receive and transmit record; its name
    // never comes.
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--fill", "220", "--silent-after", "8"},
                    300ms, kQuickPackets);
    // Gives slot 0 a local edit, which sets its change mark, so the test can tell an untouched
    // slot from one partly overwritten.
    radio.Image.Channels.AssignIfChanged(0, "00430000000,4,0,0,0,0,,09,,09,,1,1", "OLD",
                                         "00440000000,4,");
    const Slot before = radio.Image.Channels.At(0);
    radio.Transfer.DownloadFromRadio();
    EXPECT_EQ(radio.Status.Text(), kLost);
    // Eight commands were answered and the ninth, the name query, was not. Nothing follows it in
    // the log, not even DL 0, as this radio no longer answers.
    ASSERT_EQ(radio.Sim.LogLines().size(), 9u);
    EXPECT_EQ(radio.Image.Channels.At(0), before);
    // The mark must survive, or a later upload of changes would skip the edit.
    EXPECT_TRUE(radio.Image.Channels.ChangeMark(0));
}

TEST(RadioTransferFaultTest, RefusedWriteKeepsItsMarkAndTheRadioItsChannel) {
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--fill", "10"}, 2000ms, kQuickPackets);
    radio.Transfer.DownloadFromRadio();
    ASSERT_EQ(radio.Status.Text(), "");
    // The 99 in the tone field is what the radio refuses; the good record for slot 2 has 09 there.
    const std::string badTone = "00145125000,2,1,0,1,0,,99,,09,000600000,0,0";
    radio.Image.Channels.AssignIfChanged(2, "00146000000,0,0,0,0,0,,09,,09,000600000,0,0", "TWO",
                                         "");
    radio.Image.Channels.AssignIfChanged(5, badTone, "BAD", "");
    radio.Transfer.UploadToRadio(false);
    EXPECT_EQ(radio.Status.Text(), "Write error. The radio refused \"MW 0,0,005,...\".");
    // Slots go out in ascending order, so slot 2 was written and its mark cleared before slot 5
    // was refused.
    EXPECT_FALSE(radio.Image.Channels.ChangeMark(2));
    EXPECT_TRUE(radio.Image.Channels.ChangeMark(5));
    const std::vector<std::string> log = radio.Sim.LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "DL 0");
    const std::vector<Slot> dumped = radio.DumpedSlots();
    EXPECT_EQ(dumped[2].Name, "TWO");
    EXPECT_NE(dumped[5].Name, "BAD");
}

TEST(RadioTransferFaultTest, AnUploadLeavesOutWhatTheRadioCannotBeSentAndRunsWhole) {
    TempDir dir;
    const std::string state = dir.File("state.txt");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the radio starts and reads it.
    std::ofstream(state) << "PV 1=01000,01300\n";
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--state", state}, 2000ms, kQuickPackets);
    radio.Transfer.DownloadFromRadio();
    ASSERT_EQ(radio.Status.Text(),
              "The radio holds values Quarn does not know, left as they are: PV 1,01000,01300.");
    // A position whose hemisphere digits the page does not have, as a radio may send it.
    struct PositionRadio : RadioLink {
        // Answers the position query with a value the page cannot interpret and returns the
        // caller's default for the others, so no real radio traffic is involved.
        std::string QueryCommand(const std::string &command, int, int,
                                 const std::string &def) override {
            return command == "MP\r" ? "99999999999999999" : def;
        }
        void ExecuteCommand(const std::string &) override {}
        void StepProgress() override {}
    } position;
    radio.Image.AprsSettings.ReadFromRadio(position);

    const std::size_t before = radio.Sim.LogLines().size();
    radio.Transfer.UploadToRadio(true);
    EXPECT_EQ(radio.Status.Text(), "Left as the radio has them, since Quarn does not know their "
                                   "values: PV 1,01000,01300, MP 99999999999999999.");
    EXPECT_EQ(radio.Transfer.LastOutcome().Ending, TransferOutcome::End::Finished);
    const std::vector<std::string> sent = After(radio.Sim.LogLines(), before);
    for (const std::string &line : sent) {
        // rfind with position 0 tests for a prefix: it returns 0 only if the line starts with the
        // text.
        EXPECT_NE(line.rfind("MP ", 0), 0u) << line;
        EXPECT_NE(line.rfind("PV 1,", 0), 0u) << line;
    }
    // The neighbouring PV 2 must still be sent, which shows that the upload leaves out single
    // values and not the whole group.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "PV 2,00136,00173"), sent.end());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), "DL 0");
    radio.Sim.Stop();
    EXPECT_EQ(radio.Sim.DumpedValues().at("PV 1"), "01000,01300");
    EXPECT_EQ(radio.Sim.DumpedValues().at("MP"), "00000000000000000");
}

TEST(RadioTransferFaultTest, CancelPutsDlBack) {
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--fill", "20"}, 2000ms, kQuickPackets);
    // Queued before the transfer starts, the click runs once the download pumps the loop while it
    // waits for a reply.
    radio.Loop.Post([&] { radio.Progress.BitBtn1Click(); });
    radio.Transfer.DownloadFromRadio();
    EXPECT_EQ(radio.Status.Text(), "Cancelled by user.");
    const std::vector<std::string> log = radio.Sim.LogLines();
    // With DL 1 at index 5, a log of at least seven lines makes the final DL 0 a separate, later
    // command.
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log[5], "DL 1");
    EXPECT_EQ(log.back(), "DL 0");
    EXPECT_EQ(DumpedDl(radio), "0");
}

TEST(RadioTransferFaultTest, WriteAllAfterStartUpAsksAndNoSendsNothing) {
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--fill", "20"});
    int asked = 0;
    radio.Transfer.ConfirmOverwriteAll = [&](ImageOrigin) {
        ++asked;
        return false;
    };
    radio.Transfer.UploadToRadio(true);
    EXPECT_EQ(asked, 1);
    // Not even ID may be sent: the question comes before any contact with the radio.
    EXPECT_TRUE(radio.Sim.LogLines().empty());
    const std::vector<Slot> dumped = radio.DumpedSlots();
    EXPECT_NE(dumped[0].RxRecord, std::string(DefaultRecord)) << "the radio keeps its channels";
}

} // namespace
} // namespace quarn::test
