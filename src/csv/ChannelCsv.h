#pragma once

#include "ChannelTable.h"
#include "ChirpColumns.h"
#include "RadioModel.h"

#include <string>
#include <vector>

namespace quarn {

class RadioImage;

// What an import will do: the slots it stores and one report line per row of the file.
struct CsvImportPlan {
    struct Store {
        int Index = 0;
        ChannelTable::Slot Slot;
    };
    std::vector<Store> Stores;
    std::vector<std::string> Report;
    int Rows = 0;
    int Adapted = 0; // stored with at least one change
    int Skipped = 0;

    // "12 rows: 10 stored (2 adapted), 2 skipped."
    std::string Summary() const;
};

// The memory channels in CHIRP's generic CSV form, both ways.
//
// Export writes every channel in use, regular channels as Locations 0-199 and L0, U0, ... U9
// as Locations 200-219 (with their name in the Comment column). The file is UTF-8: a name's
// bytes are read as Latin-1, as the window shows them, and an import gives them back.
//
// Import finds the columns by name (Location and Frequency must be there), and maps each row
// to the slot of its Location by these rules; what the radio cannot hold is never guessed:
// - skipped: a Location outside 0-219 or given twice; no frequency; a frequency outside
//   118-174 and 400-480 MHz; a transmit frequency (split, or shift) outside the band of the
//   receive frequency (118.000-173.999 or 400.000-479.999 MHz), where the radio does not
//   transmit (said in the memory editor's words); DTCS, reverse tone squelch and cross modes
//   other than Tone->Tone with equal tones and Tone->; a tone the radio does not have; a mode
//   other than FM, NFM and AM; an unknown Duplex.
// - adapted, and said so: a name longer than 8 characters is cut to 8, control characters
//   in it are dropped, and a character above U+00FF or a byte that is not UTF-8 becomes "?"
//   and is named (the radio holds a name as bytes, read as Latin-1); NFM is stored as FM;
//   AM outside the air band (or on model E) as FM; a shift that is no multiple of 10 kHz is rounded
//   to 10 kHz; a shift of 10 MHz or more becomes a split channel; Duplex "off" becomes simplex; a
//   step the radio lacks (or none) becomes the band's usual step (5 kHz on two metres for model
//   A, 12.5 kHz for model E, 25 kHz elsewhere) when that divides the frequency, else the largest of
//   the radio's steps that does; Skip "P" is stored without lockout.
// - the CSV has no reverse column: exported channels drop it, imported ones have it off.
// A row whose fields are all empty is passed over. A malformed file (bad quoting, a missing
// header column, a Location or number that cannot be read, more fields than the header)
// raises CsvFormatError naming the line, and the plan is never made.
class ChannelCsv {
public:
    static ChirpChannel ToChirp(int index, const ChannelTable::Slot &slot);
    static std::string Export(const ChannelTable &table, int *rows = nullptr);

    static CsvImportPlan PlanImport(const std::string &bytes, RadioModelId model);
    // Stores the plan's slots through the table's own edit path (marks, UnsavedChanges) after
    // taking the editor's pending values in, and shows the current channel again.
    static void Apply(const CsvImportPlan &plan, RadioImage &image);
};

} // namespace quarn
