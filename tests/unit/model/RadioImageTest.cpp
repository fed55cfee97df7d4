/*
 * Exercises a whole radio image as it is saved to text, loaded back and split into the sections
 * sent to a radio. Most tests build an image through its tables, save it into a string and feed
 * that string, whole or damaged, to a second image. A good file replaces the contents and marks
 * what changed, while a refused one must leave the receiving image and its unsaved flag as they
 * were. Other tests fix the order of sections in the file and in a transfer, which differ, and the
 * step and mark counts that depend on the model.
 */
#include "ChangeMarks.h"
#include "RadioImage.h"

#include "Errors.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarn;

namespace {

const std::string kHome = "00145125000,2,1,0,1,0,,12,,09,000600000,0,0";

// Saving clears the image's UnsavedChanges flag, so the image cannot be const. A test that needs
// the flag set must set it after calling this.
std::string SavedImage(RadioImage &image)
{
    StringLineSink sink;
    SaveFileWriter writer(sink);
    image.SaveAllSections(writer);
    return sink.Text();
}

} // namespace

// The load also fills the editor: channel 000 becomes current and its name appears in the name
// control. Selecting the channels tab beforehand is part of that setup.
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

// Channel 100 is filled as well as channel 000, so the file has data well beyond its first line.
// In the one-line-short case much of it reads correctly before the failure, and still none of it
// may reach the image.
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
        // Cleared after the reset so that a true flag later can only come from the failed load.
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

// The surplus is noticed only after every section has been read, so this also shows that the
// values are not applied until the end of the file has been checked. Of the ten extra lines the
// error quotes the first, at one past the last image line.
TEST(RadioImageTest, LinesAfterACompleteImageAreRefused)
{
    RadioImage source;
    source.Channels.AssignIfChanged(0, kHome, "HOME", "");
    const std::string file = SavedImage(source);
    const int lines = static_cast<int>(std::count(file.begin(), file.end(), '\n'));
    std::string garbage;
    for (int i = 0; i < 10; ++i)
        garbage += "garbage\r\n";

    RadioImage image;
    image.ResetToDefaults();
    image.UnsavedChanges = false;
    StringByteSource junk(file + garbage);
    try {
        image.LoadAllSections(junk);
        ADD_FAILURE() << "the file was taken";
    } catch (const FileError &e) {
        EXPECT_EQ(e.LineNumber(), lines + 1);
        EXPECT_EQ(e.Reason(), "line " + std::to_string(lines + 1) +
                                  ": the image is complete at line " + std::to_string(lines) +
                                  ", but the file goes on with \"garbage\"");
    }
    EXPECT_EQ(image.Channels.At(0).RxRecord, DefaultRecord);
    EXPECT_FALSE(image.UnsavedChanges);

    // Blank lines at the end hold nothing and are passed over.
    StringByteSource blank(file + "\r\n  \r\n");
    image.LoadAllSections(blank);
    EXPECT_EQ(image.Channels.At(0), source.Channels.At(0));
}

TEST(RadioImageTest, MalformedRecordIsRefusedAndChangesNothing)
{
    // A record without the record's layout would show as an empty channel and be written back
    // over the radio's: the whole file is refused, naming the line.
    const std::string bad = "00145125000,x,1,0,1,0,,12,,09,000600000,0,0";
    RadioImage source;
    // AssignIfChanged takes the malformed record without complaint, which lets the test produce
    // such a file. The layout is checked on loading.
    source.Channels.AssignIfChanged(0, bad, "BAD", "");
    std::string file = SavedImage(source);

    RadioImage image;
    image.ResetToDefaults();
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    const std::string before = SavedImage(image);
    // Has to follow the save above, which clears the flag. Starting from true shows that a refused
    // load does not reset it.
    image.UnsavedChanges = true;
    StringByteSource bytes(file);
    try {
        image.LoadAllSections(bytes);
        ADD_FAILURE() << "the file was taken";
    } catch (const FileError &e) {
        EXPECT_EQ(e.LineNumber(), 1);
        EXPECT_EQ(e.Reason(), "line 1: channel 000: the step (character 13) must be a digit 0-9, "
                              "found \"x\"");
    }
    // Checked before the next line, because SavedImage would clear the flag. Comparing the full
    // saved text then covers every section, not just the first channel.
    EXPECT_TRUE(image.UnsavedChanges);
    EXPECT_EQ(SavedImage(image), before);
}

// The count is limited to the list's size, so a list shorter than n comes back whole instead of
// starting before its first element.
std::vector<std::string> Tail(const std::vector<std::string> &names, std::size_t n)
{
    return {names.end() - static_cast<std::ptrdiff_t>(std::min(n, names.size())), names.end()};
}

// The total step count must equal the sum over the sections for both models. In a transfer the
// extras come straight after the radio settings.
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

// Unlike in a transfer, the extras stand at the very end here. The line positions tested further
// down rely on this order, so moving a section would make existing files load into the wrong
// fields.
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
    EXPECT_EQ(names.size(), 8u);
}

TEST(RadioImageTest, TransferSectionsByModel)
{
    RadioImage image;
    std::vector<std::string> names;
    for (const auto &section : image.TransferSections())
        names.push_back(section.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"memory channels", "VFOs", "call channels",
                                               "DTMF memories", "radio settings",
                                               "radio settings extras", "APRS settings",
                                               "SSTV settings"}));
    // Model E takes three steps fewer. One comes from the settings blocks, 41 against 40 for
    // models A and E, and the other two fit its having no call channels to send.
    EXPECT_EQ(image.TransferStepCount(), 282);
    image.RadioModel = kModelE;
    EXPECT_EQ(image.TransferStepCount(), 279);
}

TEST(RadioImageTest, SaveFileHoldsTheListsInOrderAndLoadsBack)
{
    RadioImage image;
    image.ResetToDefaults();
    image.Vfos.AssignIfChanged(2, "00145500000,2,1,0,1,0,,12,,09,000600000,0", 1, 147, 144);
    image.CallChannels.AssignIfChanged(1, "00440000000,6,0,0,0,0,,09,,09,,0,0", "00435000000,6,");
    image.Editor.TabSet1 = EditorPanelState::DtmfTab;
    // Memory 9 is selected first, then its controls are filled, and CollectFromEditor stores them.
    // This sends the entry through the editor path instead of assigning it directly.
    image.Dtmf.ShowInEditor(9);
    image.Editor.Controls.DTMFEdit = "0123";
    image.Editor.Controls.DTMFNameEdit = "LAST";
    image.Dtmf.CollectFromEditor();
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    const std::string file = SavedImage(image);

    std::vector<std::string> lines;
    // Only text that ends in a carriage return and line feed becomes a line, so a file lacking its
    // final line ending would come out one short of 751.
    for (std::size_t pos = 0, end; (end = file.find("\r\n", pos)) != std::string::npos;
         pos = end + 2)
        lines.push_back(file.substr(pos, end - pos));
    ASSERT_EQ(lines.size(), 751u);
    EXPECT_EQ(lines[660], "00118000000,3,0,0,0,0,,09,,09,000600000,0"); // VFO "118" record
    // A VFO takes four lines, so entry 2 starts at 660 + 2 * 4 = 668. Call channels and DTMF
    // memories take two each, which puts DTMF memory 9 at 680 + 9 * 2 = 698.
    EXPECT_EQ(lines[668], "00145500000,2,1,0,1,0,,12,,09,000600000,0");
    EXPECT_EQ(lines[669], "147");
    EXPECT_EQ(lines[670], "144");
    EXPECT_EQ(lines[671], "1");
    EXPECT_EQ(lines[678], "00440000000,6,0,0,0,0,,09,,09,,0,0");
    EXPECT_EQ(lines[679], "00435000000,6,");
    EXPECT_EQ(lines[698], "0123");
    EXPECT_EQ(lines[699], "LAST");
    EXPECT_EQ(lines[709], "Hello!!");  // radio settings: the power-on message
    EXPECT_EQ(lines[720], "NOCALL");   // APRS: own call sign
    EXPECT_EQ(lines[746], "NOCALL");   // SSTV: commander call sign
    EXPECT_EQ(lines[748], "7");        // Sky Command tone "88.5 Hz"
    EXPECT_EQ(lines[749], "0");        // extras: tone hold, then narrow deviation

    RadioImage loaded;
    loaded.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    loaded.ResetToDefaults();
    StringByteSource source(file);
    loaded.LoadAllSections(source);
    for (int i = 0; i < VfoTable::kEntryCount; ++i)
        EXPECT_EQ(loaded.Vfos.At(i), image.Vfos.At(i)) << i;
    for (int i = 0; i < CallChannelTable::kEntryCount; ++i)
        EXPECT_EQ(loaded.CallChannels.At(i), image.CallChannels.At(i)) << i;
    for (int i = 0; i < DtmfTable::kMemoryCount; ++i)
        EXPECT_EQ(loaded.Dtmf.At(i), image.Dtmf.At(i)) << i;
    // What the file changed is marked, so a changed-only upload sends it.
    EXPECT_TRUE(loaded.Vfos.ChangeMark(2));
    // VFO 0 was never altered, so the file holds the same values as the freshly reset image and
    // leaves no mark.
    EXPECT_FALSE(loaded.Vfos.ChangeMark(0));
    EXPECT_TRUE(loaded.CallChannels.ChangeMark(1));
    EXPECT_TRUE(loaded.Dtmf.ChangeMark(9));
    // Change marks and the unsaved flag are independent: after a load, entries can be waiting for
    // the radio while nothing is waiting to be saved to the file.
    EXPECT_FALSE(loaded.UnsavedChanges);
}

// The window's marked count: what a changed-only write of the selected model would send.
TEST(RadioImageTest, ChangeMarkCountCountsWhatAChangedOnlyWriteSends)
{
    RadioImage image;
    image.ResetToDefaults();
    // Later checks use differences from this count, so they hold even if a reset image already
    // carries marks.
    const ChangeMarkCount start = ChangeMarkCount::Of(image);

    image.Channels.AssignIfChanged(3, kHome, "A", "");
    image.Channels.AssignIfChanged(4, kHome, "B", "");
    image.CallChannels.AssignIfChanged(0, kHome, "");
    // One drop-down setting the model transfers, edited to another item.
    SettingsBlock &block = image.RadioSettings;
    int field = 0;
    // Looks for the first drop-down with a second item to choose and a row that the selected model
    // transfers. A field that is not transferred would leave the settings count unchanged.
    while (!(block.Field(field).Kind == ControlKind::DropDownList &&
             block.Field(field).Items.size() > 1 && block.Transferred(block.RowOf(field))))
        ++field;
    // Picks item 1 if item 0 is current and item 0 otherwise, so the edit always changes the
    // value.
    block.Edit(field, block.Number(field) == 0 ? 1 : 0);

    ChangeMarkCount a = ChangeMarkCount::Of(image);
    EXPECT_EQ(a.Entries - start.Entries, 3);
    EXPECT_EQ(a.Settings - start.Settings, 1);

    // Model E has no call channels to send: their mark is not counted.
    image.RadioModel = kModelE;
    // Of the three marked entries only memory channels 003 and 004 remain. The call channel was
    // not edited in between, so switching the model alone lowers the count.
    EXPECT_EQ(ChangeMarkCount::Of(image).Entries - start.Entries, 2);
}
