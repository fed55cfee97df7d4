#pragma once

#include "SettingsBlock.h"

namespace quarn {

// The radio's SSTV texts with their colours, and (model A only) the Sky Command call signs and
// tone. A save file carries all nine settings for both models. Editing the Sky Command fields
// marks them like every other setting, so a changed-only upload sends what the user changed.
// Owned by the radio image.
class SstvSettingsBlock : public SettingsBlock {
public:
    static constexpr int kRows = 9;

    explicit SstvSettingsBlock(ImageState &state);

    // Stores all nine start-up values, then clears every mark.
    void ResetToDefaults() { ResetRows(0, kRows); }

    int CommandCount() const { return CountRows(0, kRows); }
    void ReadFromRadio(RadioLink &link, const ReadSelection &only = {}) {
        ReadRows(link, 0, kRows, only);
    }
    ReadSelection WrittenSteps(bool all) const { return WrittenRows(all, 0, kRows); }
    void WriteToRadio(RadioLink &link, bool all) { WriteRows(link, all, 0, kRows); }
    std::function<void()> ParseFile(SaveFileReader &reader) { return ParseRows(reader, 0, kRows); }
    void LoadFromFile(SaveFileReader &reader) { ParseFile(reader)(); }
    void SaveToFile(SaveFileWriter &writer) { SaveRows(writer, 0, kRows); }

    static const std::vector<std::string> &ColorNames();
};

} // namespace quarn
