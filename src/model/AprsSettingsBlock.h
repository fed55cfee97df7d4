#pragma once

#include "SettingsBlock.h"

namespace quarn {

// The radio's APRS settings: own call sign, GPS input, own position, position comment, icon,
// status text, beacon interval, packet path, beacon method, UNPROTO text, position limit and
// units, the same for both models. The position and the icon are composite settings with
// several controls each. Owned by the radio image.
class AprsSettingsBlock : public SettingsBlock {
public:
    static constexpr int kRows = 12;

    explicit AprsSettingsBlock(ImageState &state);

    // Stores the start-up values of call sign, GPS input, built-in icon, beacon interval,
    // beacon method, limit and units, then clears every mark.
    void ResetToDefaults() { ResetRows(0, kRows); }
    // The end of start-up: the icon kind on its first item, and the icon's mark that this
    // raised cleared again.
    void InitialState();

    int CommandCount() const { return CountRows(0, kRows); }
    void ReadFromRadio(RadioLink &link, const ReadSelection &only = {}) {
        ReadRows(link, 0, kRows, only);
    }
    ReadSelection WrittenSteps(bool all) const { return WrittenRows(all, 0, kRows); }
    void WriteToRadio(RadioLink &link, bool all) { WriteRows(link, all, 0, kRows); }
    std::function<void()> ParseFile(SaveFileReader &reader) { return ParseRows(reader, 0, kRows); }
    void LoadFromFile(SaveFileReader &reader) { ParseFile(reader)(); }
    void SaveToFile(SaveFileWriter &writer) { SaveRows(writer, 0, kRows); }

    // The built-in icon list takes input for kind 0, the table and symbol lists otherwise.
    bool Enabled(int field) const override;

    static constexpr int kIconRow = 4;
};

} // namespace quarn
