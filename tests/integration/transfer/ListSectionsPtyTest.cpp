/*
 * Takes a virtual radio through a download, a few edits and a changed-only upload, once for each
 * model. The upload is checked twice: first by the exact commands the simulator logged after the
 * download, then by comparing its dumped state with the program's tables. The log is read while
 * the simulator runs, the dump after it has stopped.
 */
#include "LiveRadio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using namespace std::chrono_literals;

// The VFOs, call channels and DTMF memories over the real port against the virtual radio:
// a download gives the radio's values, a changed-only upload sends exactly the edited entries
// and the radio then holds what the program holds.
class ListSectionsPtyTest : public ::testing::TestWithParam<const char *> {};

// A missing key gives a text that names it, so a failed comparison says what was absent, and a
// missing value stays distinct from an empty one.
std::string ValueOf(const std::map<std::string, std::string> &values, const std::string &key) {
    auto found = values.find(key);
    return found == values.end() ? "<missing " + key + ">" : found->second;
}

// The radio reports a split call channel in split form: without its offset field.
std::string AsReported(const std::string &record, bool split) {
    // Drops the nine characters at 30 to 38: "00145000000,1,0,0,0,0,,09,,09,000000000,0,0" becomes
    // "00145000000,1,0,0,0,0,,09,,09,,0,0". The record needs at least 39 characters, or substr
    // throws.
    return split ? record.substr(0, 30) + record.substr(39) : record;
}

TEST_P(ListSectionsPtyTest, DownloadThenChangedOnlyUploadRoundTrips) {
    const std::string model = GetParam();
    const bool modelA = model == "A";
    LiveRadio radio({"--unpaced", "--turnaround-ms", "0", "--model", model, "--fill", "1"}, 2000ms,
                    10);
    RadioImage &image = radio.Image;
    image.RadioModel = modelA ? kModelA : kModelE;
    image.Editor.Controls.Model = image.RadioModel;
    image.ResetToDefaults();

    radio.Transfer.DownloadFromRadio();
    ASSERT_EQ(radio.Status.Text(), "");
    EXPECT_EQ(radio.Progress.Position(), modelA ? 282 : 279);
    EXPECT_EQ(image.Vfos.At(1).Power, 1) << "PC 0,2 is Low";
    EXPECT_EQ(image.Vfos.At(3).Power, 2) << "PC 1,3 is EL";
    EXPECT_EQ(image.Dtmf.TxSpeed(), 1);
    EXPECT_TRUE(image.Dtmf.TxHold());
    EXPECT_EQ(image.Dtmf.Pause(), 4);
    // Marks where the download's commands end in the log, so that the upload's can be cut out
    // below.
    const std::size_t downloaded = radio.Sim.LogLines().size();

    // Edit one entry of each list and one option.
    const std::string s144 = "00147000000,0,2,0,0,1,,09,,16,000600000,0";
    // Index 2 is VFO 3. The upper limit is passed before the lower, while the PV command sends
    // them the other way round.
    image.Vfos.AssignIfChanged(2, s144, 0, 148, 144);
    const std::string callSplit = "00145000000,1,0,0,0,0,,09,,09,,0,0";
    image.CallChannels.AssignIfChanged(0, callSplit, "00144500000,1,");
    image.Editor.TabSet1 = EditorPanelState::DtmfTab;
    // Memory 3 is selected before its texts are set, so the edits belong to it. The trailing space
    // in the code must survive the upload.
    image.Dtmf.ShowInEditor(3);
    image.Editor.Controls.DTMFEdit = "#31 ";
    image.Editor.Controls.DTMFNameEdit = "Gate";
    image.Dtmf.UserSetPause(6);

    radio.Transfer.UploadToRadio(false);
    ASSERT_EQ(radio.Status.Text(), "");
    // DL is read, switched to 1 for the transfer and put back at the end from SavedDlSetting.
    // Settings that were not edited, such as PC and TSP, must not appear.
    std::vector<std::string> expected = {"ID", "TH",   "BCN 0",        "AI 0",
                                         "DL", "DL 1", "VW 3," + s144, "PV 3,00144,00148"};
    if (modelA) {
        // The split record goes out with its empty offset field filled by nine zeros.
        expected.push_back("CW 0,0,00145000000,1,0,0,0,0,,09,,09,000000000,0,0");
        expected.push_back("CW 0,1,00144500000,1,");
    }
    expected.insert(expected.end(),
                    {"DM 03,#31 ", "DMN 03,Gate", "PT 6", "DL " + image.SavedDlSetting});
    // The simulator may log the last command after UploadToRadio has returned, so the log is read
    // only once the full number is there.
    ASSERT_TRUE(radio.Sim.WaitForCommands(downloaded + expected.size(), 5000ms));
    const std::vector<std::string> log = radio.Sim.LogLines();
    EXPECT_EQ(
        std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(downloaded), log.end()),
        expected);
    // Model E is sent no call channel, so the edit stays marked as changed.
    EXPECT_EQ(image.CallChannels.ChangeMark(0), !modelA) << "model E keeps the mark";

    // What the radio holds now is what the program holds.
    radio.Sim.Stop();
    const auto values = radio.Sim.DumpedValues();
    for (int i = 0; i < VfoTable::kEntryCount; ++i) {
        const std::string v = std::to_string(VfoTable::kVfoNumbers[static_cast<std::size_t>(i)]);
        const VfoTable::Entry &entry = image.Vfos.At(i);
        EXPECT_EQ(ValueOf(values, "VR " + v), entry.Record) << v;
        char limits[16];
        std::snprintf(limits, sizeof limits, "%05d,%05d", entry.LowerLimit, entry.UpperLimit);
        EXPECT_EQ(ValueOf(values, "PV " + v), limits) << v;
    }
    // The radio's power numbers are one above the program's: PC 2 was read as Power 1 and PC 3 as
    // Power 2.
    EXPECT_EQ(ValueOf(values, "PC 0"), "2");
    EXPECT_EQ(ValueOf(values, "PC 1"), "3");
    if (modelA) {
        for (int i = 0; i < CallChannelTable::kEntryCount; ++i) {
            const std::string n = std::to_string(i);
            const CallChannelTable::Entry &entry = image.CallChannels.At(i);
            const bool split = !entry.TxRecord.empty();
            // The program keeps a split entry without its offset field, so the dumped record is
            // cut to that form before comparing.
            EXPECT_EQ(AsReported(ValueOf(values, "CR " + n + ",0"), split), entry.Record) << i;
            EXPECT_EQ(split ? ValueOf(values, "CR " + n + ",1") : "", entry.TxRecord) << i;
        }
    } else {
        EXPECT_EQ(values.count("CR 0,0"), 0u);
    }
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i) {
        // The single leading zero gives the two-digit key for indexes below ten.
        const std::string n = "0" + std::to_string(i);
        EXPECT_EQ(ValueOf(values, "DM " + n), image.Dtmf.At(i).Code) << i;
        EXPECT_EQ(ValueOf(values, "DMN " + n), image.Dtmf.At(i).Name) << i;
    }
    EXPECT_EQ(ValueOf(values, "TSP"), "1");
    EXPECT_EQ(ValueOf(values, "TXH"), "1");
    EXPECT_EQ(ValueOf(values, "PT"), "6");
}

INSTANTIATE_TEST_SUITE_P(BothModels, ListSectionsPtyTest, ::testing::Values("A", "E"));

} // namespace
} // namespace quarn::test
