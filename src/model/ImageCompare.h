#pragma once

#include <string>
#include <vector>

namespace quarn {

class RadioImage;

// Every difference between two radio images, section by section, in the user's words:
// "Channel 012: 145.500 -> 145.525 MHz, name RPT -> RPT2", "APRS, TX Interval: 5 min ->
// 10 min", "DTMF 3: code 555 -> 5551". Built from the sections' own values, so the compare
// window, quarnctl diff and the Write radio question say the same. Values that save files do
// not hold (the DTMF options) are not compared. The report is UTF-8: the texts of the radio
// read as the window shows them, their control characters escaped.
struct ImageDifferences {
    struct Section {
        std::string Name;               // "Memory channels", "APRS settings", ...
        std::vector<std::string> Lines; // one per differing entry or setting
    };
    std::vector<Section> Sections; // every section in save-file order, also those with none

    int Total() const;
    bool Same() const { return Total() == 0; }
    // Differing memory channels, and every other differing entry or setting.
    int ChannelCount() const;
    int SettingCount() const { return Total() - ChannelCount(); }

    // The whole report: a heading with the count for each section that differs and its lines
    // below, or one sentence saying nothing differs.
    std::string Text() const;
};

struct CompareOptions {
    // Only what a write to the newer image's radio model sends: settings and call channels
    // the model does not have are left out.
    bool OnlyTransferred = false;
};

// What changes from `older` to `newer`.
ImageDifferences CompareImages(const RadioImage &older, const RadioImage &newer,
                               CompareOptions options = {});

} // namespace quarn
