#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

class RadioImage;

// One line of the printed channel card: a memory channel in use, as the user reads it off the
// card beside the radio. Frequencies are MHz texts with the separator the card was built with.
struct ChannelCardRow {
    std::string Channel;   // "000".."199", "L0", "U0", ...
    std::string Frequency; // the receive frequency, "145.500"
    std::string Name;      // the bytes as stored, not escaped
    std::string Shift;     // "+", "-", "Split" or empty; " R" (or "R") when reversed
    std::string Offset;    // the offset, or the transmit frequency of a split channel
    std::string Tone;      // "T 88.5" (tone), "CT 88.5" (CTCSS) or empty
    std::string Step;      // "12.5 kHz"
    bool Lockout = false;
    bool operator==(const ChannelCardRow &) const = default;
};

// The card: what it is for and the channels in use, in slot order (000-199, then L0, U0, ...).
struct ChannelCard {
    std::string Model;    // "TH-D7A" or "TH-D7E"
    std::string FileName; // the file's name (UTF-8) without its folder; empty when not saved
    // Where an image without a file came from ("from backup 2026-12-15 17:02:33 (A)"); may be
    // empty.
    std::string Origin;
    std::string Date;     // the day it was made, as the caller gives it ("2026-12-16")
    std::vector<ChannelCardRow> Rows;
};

// The card of an image. Empty slots are left out; the row's columns come from the channel list's
// summaries, so card and list always agree.
ChannelCard BuildChannelCard(const RadioImage &image, std::string_view filePath, std::string date,
                             char separator = '.');

// The card as one self-contained HTML page (inline CSS, no scripts or outside files) made for
// printing: a compact table that puts some 60 channels on an A4 page. The page is UTF-8: a
// name's bytes read as Latin-1, as the window shows them. Every text from the file is escaped.
std::string ChannelCardHtml(const ChannelCard &card);

// UTF-8 text escaped for HTML element content and quoted attribute values: & < > " ', and
// control characters shown as the program shows them everywhere (EscapeControlCharacters: "\t",
// "\x01"). A byte that is not part of valid UTF-8 becomes U+FFFD, so the result is always valid
// UTF-8.
std::string HtmlEscape(std::string_view text);

} // namespace quarn
