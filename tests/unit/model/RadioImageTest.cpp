#include "RadioImage.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarn;

namespace {

const std::string kHome = "00145125000,2,1,0,1,0,,12,,09,000600000,0,0";

std::string SavedImage(RadioImage &image)
{
    StringLineSink sink;
    SaveFileWriter writer(sink);
    image.SaveAllSections(writer);
    return sink.Text();
}

} // namespace

TEST(RadioImageTest, SaveClearsUnsavedChangesAndLoadRestores)
{
    RadioImage image;
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    image.ResetToDefaults();
    image.Channels.AssignIfChanged(0, kHome, "HOME", "");
    EXPECT_TRUE(image.UnsavedChanges);
    std::string file = SavedImage(image);
    EXPECT_FALSE(image.UnsavedChanges);

    RadioImage loaded;
    loaded.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    loaded.ResetToDefaults();
    StringByteSource source(file);
    loaded.LoadAllSections(source);
    EXPECT_EQ(loaded.Channels.At(0), image.Channels.At(0));
    EXPECT_FALSE(loaded.UnsavedChanges);
    EXPECT_EQ(loaded.Channels.CurrentIndex, 0);
    EXPECT_EQ(loaded.Editor.Controls.MemoryNameEdit, "HOME");
}

TEST(RadioImageTest, IncompleteFileChangesNothing)
{
    RadioImage source;
    source.Channels.AssignIfChanged(0, kHome, "HOME", "");
    source.Channels.AssignIfChanged(100, kHome, "MID", "");
    std::string file = SavedImage(source);
    const int lines = static_cast<int>(std::count(file.begin(), file.end(), '\n'));

    struct Case {
        const char *what;
        std::string text;
        int failingLine;
    } cases[] = {
        {"one line short", file.substr(0, file.size() - 2), lines},
        {"empty file", "", 1},
        {"overlong line", std::string(100, '0') + file.substr(file.find('\n')), 1},
    };
    for (const auto &c : cases) {
        RadioImage image;
        image.ResetToDefaults();
        image.UnsavedChanges = false;
        StringByteSource bytes(c.text);
        try {
            image.LoadAllSections(bytes);
            ADD_FAILURE() << c.what << " loaded";
        } catch (const FileError &e) {
            EXPECT_EQ(e.LineNumber(), c.failingLine) << c.what;
        }
        EXPECT_EQ(image.Channels.At(0).RxRecord, DefaultRecord) << c.what;
        EXPECT_FALSE(image.Channels.ChangeMark(0)) << c.what;
        EXPECT_FALSE(image.UnsavedChanges) << c.what;
    }
}

TEST(RadioImageTest, RecordOfTheShownRowThatCannotBeShownChangesNothing)
{
    RadioImage source;
    source.Channels.AssignIfChanged(0, "00145125000,x,1,0,1,0,,12,,09,000600000,0,0", "BAD", "");
    std::string file = SavedImage(source);

    RadioImage image;
    image.ResetToDefaults();
    image.UnsavedChanges = false;
    StringByteSource bytes(file);
    EXPECT_THROW(image.LoadAllSections(bytes), ConversionError);
    EXPECT_EQ(image.Channels.At(0).RxRecord, DefaultRecord);
    EXPECT_FALSE(image.UnsavedChanges);
}

std::vector<std::string> Tail(const std::vector<std::string> &names, std::size_t n)
{
    return {names.end() - static_cast<std::ptrdiff_t>(std::min(n, names.size())), names.end()};
}

TEST(RadioImageTest, TransferOrderCountsSteps)
{
    for (RadioModelId model : {kModelA, kModelE}) {
        RadioImage image;
        image.RadioModel = model;
        std::vector<std::string> names;
        int steps = 0;
        for (const auto &section : image.TransferSections()) {
            names.push_back(section.Name);
            steps += section.CommandCount();
        }
        EXPECT_EQ(image.TransferStepCount(), steps);
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), "memory channels");
        EXPECT_EQ(Tail(names, 4), (std::vector<std::string>{"radio settings",
                                                            "radio settings extras",
                                                            "APRS settings", "SSTV settings"}));
        // The settings blocks' share: 20 + 12 + 9 steps for model A, 20 + 2 + 12 + 6 for E.
        const int settings = image.RadioSettings.CommandCount() +
                             image.RadioSettings.ExtrasCommandCount() +
                             image.AprsSettings.CommandCount() + image.SstvSettings.CommandCount();
        EXPECT_EQ(settings, model == kModelA ? 41 : 40);
    }
}

TEST(RadioImageTest, FileOrderEndsWithTheSettingsAndTheExtrasLast)
{
    RadioImage image;
    std::vector<std::string> names;
    for (const auto &section : image.FileSections())
        names.push_back(section.Name);
    EXPECT_EQ(names.front(), "memory channels");
    EXPECT_EQ(Tail(names, 4), (std::vector<std::string>{"radio settings", "APRS settings",
                                                        "SSTV settings",
                                                        "radio settings extras"}));
    // The settings take the file's last 51 lines: 20 radio, 20 APRS, 9 SSTV, 2 extras.
    const std::string file = SavedImage(image);
    std::size_t lines = std::count(file.begin(), file.end(), '\n');
    StringLineSink sink;
    SaveFileWriter writer(sink);
    image.Channels.SaveToFile(writer);
    EXPECT_GE(lines, static_cast<std::size_t>(writer.LinesWritten()) + 51);
}
