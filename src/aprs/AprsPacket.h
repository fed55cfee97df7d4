#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::aprs {

// One hop of a packet's path: the call as it stands (without the '*' mark) and whether a
// digipeater has repeated the packet through it ('*' on it or on a later hop).
struct PathHop {
    std::string call;
    bool used = false;
};

enum class PacketType { Position, Status, Message, Object, Item, Weather, Other };

// "position", "status", "message", "object", "item", "weather", "other".
const char *PacketTypeName(PacketType type);

// An APRS message (":ADDRESSEE:text{id"), its acknowledgement ("ack<id>") or rejection
// ("rej<id>"). Bulletins and announcements are messages to BLN...
struct Message {
    std::string addressee; // trimmed of its padding blanks
    std::string text;      // without the "{id" part
    std::string id;        // empty when the message has none
    bool ack = false;
    bool rej = false;
    bool IsBulletin() const;
};

// Weather values where the packet gives them; units as APRS sends them.
struct Weather {
    std::optional<int> windDirection;  // degrees
    std::optional<int> windSpeed;      // mph
    std::optional<int> windGust;       // mph
    std::optional<int> temperature;    // degrees Fahrenheit
    std::optional<int> rainLastHour;   // hundredths of an inch
    std::optional<int> rainLast24Hours;   // hundredths of an inch
    std::optional<int> rainSinceMidnight; // hundredths of an inch
    std::optional<int> humidity;       // percent
    std::optional<int> pressure;       // tenths of hPa
};

// What one monitor line says, decoded as far as it goes. Every text is the bytes as received.
struct Packet {
    std::string source;
    std::string destination;
    std::vector<PathHop> path;
    PacketType type = PacketType::Other;
    std::optional<double> latitude;  // decimal degrees, north positive
    std::optional<double> longitude; // decimal degrees, east positive
    char symbolTable = 0;            // '/', '\\' or an overlay character; 0 when none
    char symbolCode = 0;
    std::optional<int> course;       // degrees, 1..360 (360 is north)
    std::optional<double> speedKnots;
    std::optional<double> altitudeFeet;
    std::optional<double> rangeMiles; // a compressed position's radio range, or RNGrrrr
    std::optional<Message> message;
    std::optional<Weather> weather;
    std::string objectName;          // objects and items: their own name, trimmed
    bool killed = false;             // objects and items: '_' instead of '*' or '!'
    bool micE = false;
    // Mic-E: the three message bits of the destination (A, B, C from the most significant),
    // whether any of them is a custom one, and the message they stand for ("Off Duty" ...
    // "Emergency", "Custom 0" ... "Custom 6", "Unknown" when standard and custom bits mix).
    int micEBits = -1;
    bool micECustom = false;
    std::string micEStatus;
    std::string timestamp;           // the 7 characters ("092345z", "234517h") or 8 digits
    std::string comment;             // status text, or the comment after the position
    std::string payload;             // the information field, whole
    std::string raw;                 // the line as received, without its line end
};

// Decodes one line in the TNC2 monitor form "SRC>DST,PATH*,...:payload". A line that is not in
// that form is not an error: nothing is returned and the caller shows it as it is. Never
// throws, and takes time linear in the line's length.
std::optional<Packet> DecodeMonitorLine(std::string_view line);

} // namespace quarn::aprs
