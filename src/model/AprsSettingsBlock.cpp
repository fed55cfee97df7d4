/*
 * Describes the APRS settings as a table in which a row ties a radio query and write command to
 * the controls that hold its value. Rows() builds the table once and hands it to SettingsBlock,
 * whose row functions do the transfers, file access and defaults. Code here and in the header
 * reaches back into the table by row number and by control name, so order and names in Rows() have
 * to agree with both. What remains in this class concerns the icon: its start-up state and which
 * of its lists take input.
 */
#include "AprsSettingsBlock.h"

namespace quarn {

namespace {

// The free texts: a read gives back up to 100 characters.
constexpr int kTextLength = 100;

// Builds a row with a single control. The field comes by value and is moved in, so a caller can
// pass the result of TextField or WithFit directly.
SettingRow Text(const char *caption, const char *query, int start, int length, const char *onN,
                const char *write, TextRule send, SettingField field) {
    // Designated initializers have to follow the order in which SettingRow declares its members.
    // Members not named here, such as Width, keep their defaults.
    return {.Caption = caption,
            .Convert = Conversion::Text,
            .Fields = {std::move(field)},
            .Query = query,
            .Start = start,
            .Length = length,
            .OnN = onN,
            .Write = write,
            .Send = send};
}

// Gives 94 items, one per character, so a list index is the character's distance from '!': index 0
// is '!' and index 14 is '/'.
std::vector<std::string> Symbols() {
    std::vector<std::string> items;
    // The last character, '~', is 126, so c can still step to 127 and end the loop without
    // overflowing a signed char.
    for (char c = '!'; c <= '~'; ++c)
        items.emplace_back(1, c);
    return items;
}

// The order is fixed from outside: kIconRow is 4 because the icon is the fifth row, and kRows has
// to equal the number of rows. A row put in before the icon moves both values; one added after it
// moves kRows alone.
std::vector<SettingRow> Rows() {
    // Latitude and longitude minutes share one field description with the minute mask set; the
    // copy differs just in its control name.
    SettingField minutes = TextField("LatMinEdit", "", 6, "", {}, false);
    minutes.MinuteMask = true;
    SettingField longMinutes = minutes;
    longMinutes.Control = "LongMinEdit";
    return {
        Text("My Call", "MYC", 5, 10, "NOCALL", "MYC ", {.Trim = true, .IfEmpty = "NOCALL"},
             WithFit(TextField("MyCallEdit", "My Call", 0, "NOCALL",
                               {.Trim = true, .IfEmpty = "NOCALL"}),
                     kCallSignFit)),
        IndexRow("GPS", "GU", 4, "GU ", GroupField("GPSRadioGroup", "GPS", {"None", "NMEA"}, 2, 0)),
        {.Caption = "My Position",
         .Convert = Conversion::Position,
         .Fields = {TextField("LatDegEdit", "Latitude", 0, "", {}, false), minutes,
                    GroupField("NSRadioGroup", "", {"N", "S"}, 2, -1, false),
                    TextField("LongDegEdit", "Longitude", 0, "", {}, false), longMinutes,
                    GroupField("EWRadioGroup", "", {"E", "W"}, 2, -1, false)},
         .Query = "MP",
         .Start = 4,
         .Length = 17,
         .OnN = "00000000000000000",
         .Write = "MP "},
        IndexRow("Position Comment", "POSC", 6, "POSC ",
                 ListField("PositionCommentComboBox", "Position Comment",
                           {"Off Duty", "En Route", "In Service", "Returning", "Committed",
                            "Special", "Priority", "Emergency"},
                           -1, false)),
        {.Caption = "Icon",
         .Convert = Conversion::Icon,
         .Fields =
             {GroupField("IconRadioGroup", "", {"", ""}, 1, 0, false),
              ListField("IconComboBox", "",
                        {"Kenwood W", "Runner", "House", "Tent", "Sailboat", "Slow Scan", "Plane",
                         "Powerboat", "Car", "Bicycle", "Pyramid", "SUV", "Bus", "Pickup", "Van"},
                        0),
              ListField("TableComboBox", "Table", {"/", "\\"}, -1, false, LineKind::ItemText),
              ListField("SymbolComboBox", "Symbol", Symbols(), -1, false, LineKind::ItemText)},
         .Query = "ICO",
         .Start = 5,
         .Length = 4,
         .OnN = "0,0",
         .Write = "ICO "},
        Text("Status Text", "STAT", 6, kTextLength, "", "STAT ", {.Trim = true, .IfEmpty = " "},
             WithFit(TextField("StatusTextEdit", "Status Text", 0, "", {}, false),
                     {TextForm::Free, kTextLength})),
        IndexRow("TX Interval", "TXI", 5, "TXI ",
                 [] {
                     // Typed has to be set on the finished field, which an initializer list cannot
                     // do in place, hence the lambda that is called at once.
                     SettingField f = ListField(
                         "TXIntervalComboBox", "TX Interval",
                         {".5 min", "1 min", "2 min", "5 min", "10 min", "20 min", "30 min"}, 3);
                     f.Typed = true;
                     return f;
                 }()),
        // Addresses and paths are kept in upper case.
        Text("Packet Path", "PP", 4, kTextLength, "", "PP ", {},
             WithFit(TextField("PacketPathEdit", "Packet Path", 0, "RELAY,WIDE", {}, false),
                     {TextForm::Upper, kTextLength})),
        IndexRow(
            "Beacon Method", "DTX", 5, "DTX ",
            GroupField("BeaconMethodRadioGroup", "Beacon Method", {"Manual", "PTT", "Auto"}, 3, 0)),
        Text("UNPROTOCOL", "UPR", 5, kTextLength, "", "UPR ", {.Trim = true, .IfEmpty = "APK001"},
             WithFit(TextField("UNPROTOEdit", "UNPROTOCOL", 0, "APK001", {}, false),
                     {TextForm::Upper, kTextLength})),
        {.Caption = "Position Limit",
         .Convert = Conversion::Integer,
         .Fields = {SpinField("PositionLimitSpinEdit", "Position Limit", 0, 2500, 10, 0)},
         .Query = "ARL",
         .Start = 5,
         .Length = 4,
         .OnN = "0000",
         .Write = "ARL ",
         .Width = 4},
        IndexRow("Unit", "UNIT", 6, "UNIT ",
                 GroupField("UnitRadioGroup", "Unit", {"Miles/\u00b0F", "Km/\u00b0C"}, 2, 0)),
    };
}

} // namespace

// Rows() is a free function and touches no member, so it can run before the base class is
// constructed.
AprsSettingsBlock::AprsSettingsBlock(ImageState &state) : SettingsBlock(state, Rows()) {}

void AprsSettingsBlock::InitialState() {
    const int kind = FieldIndex("IconRadioGroup");
    Store(kind, 0);
    // Has to follow Store, which raises the mark. The other way round, the icon would start up as
    // changed and go out with a changed-only write.
    ClearMark(kIconRow);
}

// The answer depends on the stored icon kind, so it has to be asked again when the kind changes.
// With kind 0 IconComboBox is enabled and the table and symbol lists are not; any other number
// turns that round.
bool AprsSettingsBlock::Enabled(int field) const {
    const int kind = Number(FieldIndex("IconRadioGroup"));
    const std::string &control = Field(field).Control;
    if (control == "IconComboBox")
        return kind == 0;
    if (control == "TableComboBox" || control == "SymbolComboBox")
        return kind != 0;
    return true;
}

} // namespace quarn
