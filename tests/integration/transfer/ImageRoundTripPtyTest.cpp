#include "LiveRadio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

namespace quarn::test {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kQuickPackets = 10;

void StartUp(RadioImage &image, RadioModelId model) {
    image.RadioModel = model;
    image.ResetToDefaults();
    image.AprsSettings.InitialState();
    image.UnsavedChanges = false;
}

// Radio -> program -> save file -> a fresh program -> a fresh radio: the second radio ends in
// the first radio's state, settings included.
TEST(ImageRoundTripPtyTest, RadioToFileToFreshRadioLosesNothing) {
    for (const char *model : {"A", "E"}) {
        SCOPED_TRACE(model);
        const RadioModelId id = model[0] == 'A' ? kModelA : kModelE;
        const std::vector<std::string> args = {"--unpaced", "--turnaround-ms", "0", "--model",
                                               model};
        std::string file;
        std::map<std::string, std::string> first;
        {
            std::vector<std::string> filled = args;
            filled.insert(filled.end(), {"--fill", "220"});
            LiveRadio radio(filled, 2000ms, kQuickPackets);
            StartUp(radio.Image, id);
            radio.Transfer.DownloadFromRadio();
            ASSERT_EQ(radio.Status.Text(), "");
            EXPECT_EQ(radio.Progress.Position(), radio.Image.TransferStepCount());
            StringLineSink sink;
            SaveFileWriter writer(sink);
            radio.Image.SaveAllSections(writer);
            EXPECT_EQ(writer.CutCount(), 0);
            file = sink.Text();
            radio.Sim.Stop();
            first = radio.Sim.DumpedValues();
        }
        LiveRadio fresh(args, 2000ms, kQuickPackets);
        StartUp(fresh.Image, id);
        StringByteSource source(file);
        fresh.Image.LoadAllSections(source);
        fresh.Transfer.UploadToRadio(true);
        // A file does not hold the DTMF options, so the radio keeps its own.
        ASSERT_EQ(fresh.Status.Text(), "Left as the radio has them, since Quarn does not know "
                                       "their values: TSP, TXH, PT.");
        fresh.Sim.Stop();
        std::map<std::string, std::string> second = fresh.Sim.DumpedValues();
        // The DTMF options travel to and from the radio but are not part of a save file.
        for (const char *option : {"TSP", "TXH", "PT"}) {
            first.erase(option);
            second.erase(option);
        }
        for (const auto &[key, value] : first) {
            auto found = second.find(key);
            EXPECT_TRUE(found != second.end() && found->second == value)
                << key << ": " << value << " became "
                << (found == second.end() ? "nothing" : found->second);
        }
        EXPECT_EQ(second.size(), first.size());
        // The filled radio differs from a fresh one in its settings, so the comparison covers
        // them.
        EXPECT_EQ(second.at("MES"), "Quarn!");
        EXPECT_EQ(second.at("ICO"), "1,\\k");
        EXPECT_EQ(second.at("MP"), "51285000000072501");
    }
}

} // namespace
} // namespace quarn::test
