// Fuzzes the whole save-file load. Round-trip property: whatever loads saves without cutting
// anything and loads back to the same image, and its second save is byte for byte the first.
#include "FuzzCheck.h"
#include "RadioImage.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

using namespace quarn;
using fuzz::Check;

namespace {

// An image as the window has it: the Channels list shown at the given grid row.
void Prepare(RadioImage &image, int row) {
    image.ResetToDefaults();
    image.Editor.Controls.ClearEditor();
    image.Editor.TabSet1 = EditorPanelState::ChannelsTab;
    image.Editor.ChannelGridRow = row;
    image.UnsavedChanges = false;
}

std::string Save(RadioImage &image, int &cuts) {
    StringLineSink sink;
    SaveFileWriter writer(sink);
    image.SaveAllSections(writer);
    cuts = writer.CutCount();
    return sink.Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the channel the editor shows, so a load shows every kind of record.
    const int row = 1 + data[0] % ChannelTable::kSlotCount;
    const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);

    RadioImage image;
    Prepare(image, row);
    try {
        StringByteSource source(bytes);
        image.LoadAllSections(source);
    } catch (const FileError &) {
        return 0; // refused as a whole: checked by the unit tests
    }

    int cuts = 0;
    const std::string saved = Save(image, cuts);
    Check(cuts == 0);

    RadioImage again;
    Prepare(again, row);
    StringByteSource source(saved);
    again.LoadAllSections(source); // must not throw
    for (int i = 0; i < ChannelTable::kSlotCount; ++i)
        Check(again.Channels.At(i) == image.Channels.At(i));
    Check(Save(again, cuts) == saved);
    return 0;
}
