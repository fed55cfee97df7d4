#include "RadioImage.h"

#include "Errors.h"

#include <gtest/gtest.h>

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

    struct Case {
        const char *what;
        std::string text;
        int failingLine;
    } cases[] = {
        {"one line short", file.substr(0, file.size() - 2), 660},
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

TEST(RadioImageTest, RecordOfTheShownRowThatCannotBeShownLoadsAndIsNotEditable)
{
    // Whatever a save wrote loads back: a bad record only keeps the editor off that channel.
    const std::string bad = "00145125000,x,1,0,1,0,,12,,09,000600000,0,0";
    RadioImage source;
    source.Channels.AssignIfChanged(0, bad, "BAD", "");
    std::string file = SavedImage(source);

    RadioImage image;
    image.ResetToDefaults();
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    image.UnsavedChanges = true;
    StringByteSource bytes(file);
    EXPECT_NO_THROW(image.LoadAllSections(bytes));
    EXPECT_EQ(image.Channels.At(0).RxRecord, bad);
    EXPECT_FALSE(image.UnsavedChanges);
    EXPECT_FALSE(image.Editor.Editable());
    EXPECT_EQ(SavedImage(image), file);
}

TEST(RadioImageTest, TransferOrderCountsSteps)
{
    RadioImage image;
    EXPECT_EQ(image.TransferStepCount(), 220);
    ASSERT_FALSE(image.TransferSections().empty());
    EXPECT_EQ(image.TransferSections().front().Name, "memory channels");
}
