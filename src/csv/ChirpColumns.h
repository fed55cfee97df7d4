#pragma once

#include "MemoryRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarn {

// One memory channel as CHIRP's generic CSV describes it, the values already read from text.
// Frequencies are whole hertz, tones tenths of a hertz.
struct ChirpChannel {
    long Location = 0;
    std::string Name;
    Hertz Frequency = 0;
    std::string Duplex;   // "", "+", "-", "split", "off"
    Hertz Offset = 0;     // the shift, or the transmit frequency when Duplex is "split"
    std::string ToneMode; // "", "Tone", "TSQL", "DTCS", "Cross", "TSQL-R", "DTCS-R"
    int RToneTenths = 885;
    int CToneTenths = 885;
    std::string DtcsCode = "023";
    std::string DtcsPolarity = "NN";
    std::string RxDtcsCode = "023";
    std::string CrossMode = "Tone->Tone";
    std::string Mode = "FM";
    Hertz Step = 0;   // 0: the file gives none
    std::string Skip; // "", "S", "P"
    std::string Power;
    std::string Comment;
};

// The columns of CHIRP's generic CSV, each with how it is written from and read into a
// ChirpChannel. One table drives both directions, so they cannot drift apart. Reading finds
// the columns by their header names in any order and ignores names it does not know.
class ChirpColumns {
public:
    struct Column {
        const char *Header;
        std::function<std::string(const ChirpChannel &)> Write;
        // Stores the field's text; an error text when it cannot be read.
        std::function<std::optional<std::string>(const std::string &, ChirpChannel &)> Read;
        bool Required = false;
    };

    static const std::vector<Column> &Table();
    static std::vector<std::string> Header();
    static std::vector<std::string> Row(const ChirpChannel &channel);

    // A decimal text scaled to whole units: ParseScaled("146.52", 6) is 146520000. Blanks
    // around it are ignored; nullopt when it is not a plain non-negative decimal number.
    // Digits past the scale round half up.
    static std::optional<std::int64_t> ParseScaled(const std::string &text, int decimals);
    // A whole number of units as a decimal text with exactly the given decimals.
    static std::string FormatScaled(std::int64_t value, int decimals);
};

} // namespace quarn
