#pragma once

#include "SettingsBlock.h"

namespace quarn {

// The radio's function, display, power-save, TNC and auxiliary settings: twenty settings of
// both models and the two model-E extras (tone hold at 1750 Hz, narrow deviation), which travel
// only for model E and stand last in a save file. The Dual setting has no command of its own:
// it shows and replaces the dual-mode value the transfer takes at its start and sends back at
// its end. Owned by the radio image.
class RadioSettingsBlock : public SettingsBlock {
public:
    static constexpr int kMainRows = 20;
    static constexpr int kRows = 22;

    explicit RadioSettingsBlock(ImageState &state);

    // The start-up values of the twenty main settings, then the DTMF options shown on the
    // same tab (ResetDtmfOptions), then every mark cleared. The extras keep their values.
    void ResetToDefaults();
    std::function<void()> ResetDtmfOptions;

    int CommandCount() const { return CountRows(0, kMainRows); }
    int ExtrasCommandCount() const { return CountRows(kMainRows, kRows); }
    void ReadFromRadio(RadioLink &link, const ReadSelection &only = {}) {
        ReadRows(link, 0, kMainRows, only);
    }
    void ReadExtrasFromRadio(RadioLink &link, const ReadSelection &only = {}) {
        ReadRows(link, kMainRows, kRows, only);
    }
    ReadSelection WrittenSteps(bool all) const { return WrittenRows(all, 0, kMainRows); }
    ReadSelection WrittenExtrasSteps(bool all) const { return WrittenRows(all, kMainRows, kRows); }
    void WriteToRadio(RadioLink &link, bool all) { WriteRows(link, all, 0, kMainRows); }
    void WriteExtrasToRadio(RadioLink &link, bool all) { WriteRows(link, all, kMainRows, kRows); }

    // Read the lines and return what stores them, so a load checks the whole file first.
    std::function<void()> ParseFile(SaveFileReader &reader) {
        return ParseRows(reader, 0, kMainRows);
    }
    std::function<void()> ParseExtrasFile(SaveFileReader &reader) {
        return ParseRows(reader, kMainRows, kRows);
    }
    void LoadFromFile(SaveFileReader &reader) { ParseFile(reader)(); }
    void LoadExtrasFromFile(SaveFileReader &reader) { ParseExtrasFile(reader)(); }
    void SaveToFile(SaveFileWriter &writer) { SaveRows(writer, 0, kMainRows); }
    void SaveExtrasToFile(SaveFileWriter &writer) { SaveRows(writer, kMainRows, kRows); }
};

} // namespace quarn
