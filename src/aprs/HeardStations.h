#pragma once

#include "AprsPacket.h"
#include "Geo.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::aprs {

using TimePoint = std::chrono::system_clock::time_point;

// "miles" or "kilometres", for a sentence.
const char *UnitWord(DistanceUnit unit);

// How far a station is from the own position, and in which direction.
struct Range {
    double distance = 0; // in the unit asked for
    double bearing = 0;  // degrees from true north, 0 to below 360
};

// One station heard: a source call, or an object or item by its own name.
struct HeardStation {
    std::string name;
    std::string sender; // the source call of the last packet about it
    PacketType type = PacketType::Other; // of the last packet about it
    TimePoint firstHeard{};
    TimePoint lastHeard{};
    int packets = 0;
    std::optional<LatLon> position; // the last one given
    char symbolTable = 0;             // of the last packet that gave a symbol; 0 when none
    char symbolCode = 0;
    std::string comment; // the comment of its last position, object, item or weather report
    std::string status;  // its last status text
    bool statusIsNewer = false;
    bool isObject = false; // an object or an item
    bool killed = false;   // an object or item its owner has taken off the map
    std::optional<int> course;
    std::optional<double> speedKnots;
    std::optional<double> altitudeFeet;

    // The status text when it came after the comment or there is no comment, else the comment.
    const std::string &CommentOrStatus() const;
    // The type as the table shows it: "position", "object", "object, killed", ...
    std::string TypeText() const;
    // The two symbol characters, table then code; empty when none was given.
    std::string SymbolText() const;
};

// A message to the own call sign, or a bulletin or announcement.
struct ReceivedMessage {
    TimePoint heard{};
    std::string from;
    std::string addressee;
    std::string text;
    std::string id;
    bool bulletin = false;
    int copies = 1; // a message sent again (same sender, addressee, text and id) counts here
};

// The stations and messages heard on the radio's TNC, as decoded packets arrive with the time
// they were received. Stations keep the order they were first heard in. No Qt; owned by
// whoever shows them.
class HeardStations {
public:
    static constexpr std::size_t kMaxStations = 2000;
    static constexpr std::size_t kMaxMessages = 500;

    // Messages to this call (case does not matter, the SSID does) are kept. Blanks around it
    // are ignored; an empty call takes bulletins only.
    void SetMyCall(std::string_view call);
    const std::string &MyCall() const { return myCall_; }

    // What Add changed.
    struct Update {
        std::size_t station = 0; // the station's index in Stations()
        bool added = false;      // a station not heard before
        bool removed = false;    // the oldest station gave way: indexes moved
        bool message = false;    // Messages() has a new or repeated message
    };
    Update Add(const Packet &packet, TimePoint heard);

    const std::vector<HeardStation> &Stations() const { return stations_; }
    const HeardStation *Find(std::string_view name) const;
    const std::vector<ReceivedMessage> &Messages() const { return messages_; }
    void Clear();

    // Distance and bearing of a station from the own position; nothing when either position is
    // unknown.
    static std::optional<Range> RangeOf(const HeardStation &station,
                                        const std::optional<LatLon> &own, DistanceUnit unit);

private:
    void AddMessage(const Packet &packet, TimePoint heard, Update &update);

    std::string myCall_;
    std::vector<HeardStation> stations_;
    std::vector<ReceivedMessage> messages_;
};

// Shown texts: every text that came from the radio has its control characters escaped and
// its bytes read as Latin-1 (see TextBytes).
std::string ShownText(std::string_view bytes);

// A distance as shown: one decimal below 100, whole above ("12.4 km", "230 km").
std::string DistanceText(double distance, DistanceUnit unit);
// A bearing as shown: whole degrees ("245°").
std::string BearingText(double bearing);
// "N", "NNE", ... for a bearing, and the same in words ("north-north-east").
const char *CompassPoint(double bearing);
const char *CompassWords(double bearing);
// A position as shown: "47.66700 N, 122.39300 W".
std::string PositionText(const LatLon &point);
// The time in UTC as ISO 8601: "2027-01-04T06:12:26Z".
std::string UtcTimeText(TimePoint time);

// One sentence that says everything a row of the heard table shows, for a screen reader:
// "N7TUG-8, position, last heard 06:12:26, 3 packets, 12.4 kilometres at 245 degrees
// west-south-west, symbol /s Ship (power boat), comment Ballard WA." The symbol's meaning is
// given by the caller (empty when unknown).
std::string StationSentence(const HeardStation &station, const std::optional<Range> &range,
                            DistanceUnit unit, const std::string &lastHeardText,
                            const std::string &symbolMeaning);

} // namespace quarn::aprs
