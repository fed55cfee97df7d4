/*
 * Keeps a bounded table of stations and a bounded list of messages, both fed by Add, and turns
 * their entries into display text. Add finds or creates the entry for a packet, merges in the
 * fields the packet carries, and passes messages on to AddMessage, which filters them by the call
 * given to SetMyCall. That call is tested as each message arrives, so it has to be set beforehand;
 * changing it later does not revisit the list.
 */
#include "HeardStations.h"

#include "Files.h"
#include "Geo.h"
#include "TextBytes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace quarn::aprs {

namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string Trimmed(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool CarriesPosition(PacketType type) {
    return type == PacketType::Position || type == PacketType::Object ||
           type == PacketType::Item || type == PacketType::Weather;
}

} // namespace

const char *UnitWord(DistanceUnit unit) {
    return unit == DistanceUnit::Kilometres ? "kilometres" : "miles";
}

const std::string &HeardStation::CommentOrStatus() const {
    if (!status.empty() && (statusIsNewer || comment.empty()))
        return status;
    return comment;
}

std::string HeardStation::TypeText() const {
    std::string text = PacketTypeName(type);
    if (killed)
        text += ", killed";
    return text;
}

std::string HeardStation::SymbolText() const {
    if (symbolCode == 0)
        return {};
    // A code without a table is shown with '/', so the result has two characters whenever a code
    // is known.
    return std::string{symbolTable == 0 ? '/' : symbolTable, symbolCode};
}

void HeardStations::SetMyCall(std::string_view call) {
    myCall_ = Upper(Trimmed(call));
}

// Compares exact bytes and returns the first match, so when a station and an object share a name,
// the one added earlier wins. The pointer goes stale once Add or Clear changes the vector.
const HeardStation *HeardStations::Find(std::string_view name) const {
    for (const HeardStation &station : stations_)
        if (station.name == name)
            return &station;
    return nullptr;
}

void HeardStations::Clear() {
    stations_.clear();
    messages_.clear();
}

HeardStations::Update HeardStations::Add(const Packet &packet, TimePoint heard) {
    Update update;
    const bool object = packet.type == PacketType::Object || packet.type == PacketType::Item;
    const std::string &name = object && !packet.objectName.empty() ? packet.objectName
                                                                   : packet.source;
    auto found = std::find_if(stations_.begin(), stations_.end(), [&](const HeardStation &s) {
        // The kind is part of the key, so an object named like a call sign does not overwrite that
        // station.
        return s.name == name && s.isObject == object;
    });
    if (found == stations_.end()) {
        if (stations_.size() >= kMaxStations) {
            // The station heard longest ago gives way.
            auto oldest = std::min_element(
                stations_.begin(), stations_.end(),
                [](const HeardStation &a, const HeardStation &b) { return a.lastHeard < b.lastHeard; });
            // Making room before the push keeps the size at kMaxStations or below.
            stations_.erase(oldest);
            update.removed = true;
        }
        HeardStation station;
        station.name = name;
        station.isObject = object;
        station.firstHeard = heard;
        stations_.push_back(std::move(station));
        // Both erase and push_back can invalidate iterators, so found is taken afresh before the
        // index is worked out from it.
        found = stations_.end() - 1;
        update.added = true;
    }
    update.station = static_cast<std::size_t>(found - stations_.begin());

    HeardStation &station = *found;
    station.sender = packet.source;
    station.type = packet.type;
    // A packet handed in late does not turn the time back: 12:00:05 followed by 12:00:03 stays
    // 12:00:05.
    station.lastHeard = std::max(station.lastHeard, heard);
    ++station.packets;
    if (object)
        station.killed = packet.killed;
    // Fields the packet lacks keep their earlier values, so position, course and speed may stem
    // from different packets. Half a position is ignored.
    if (packet.latitude && packet.longitude)
        station.position = LatLon{*packet.latitude, *packet.longitude};
    if (packet.symbolCode != 0) {
        station.symbolTable = packet.symbolTable;
        station.symbolCode = packet.symbolCode;
    }
    if (packet.type == PacketType::Status) {
        station.status = packet.comment;
        station.statusIsNewer = true;
    } else if (CarriesPosition(packet.type) &&
               (packet.type != PacketType::Weather || packet.latitude)) {
        // A weather report without a latitude does not get here, so it leaves the comment of the
        // last position standing. An empty comment does replace the old one, and CommentOrStatus
        // then falls back to the status.
        station.comment = packet.comment;
        station.statusIsNewer = false;
    }
    if (packet.course)
        station.course = packet.course;
    if (packet.speedKnots)
        station.speedKnots = packet.speedKnots;
    if (packet.altitudeFeet)
        station.altitudeFeet = packet.altitudeFeet;

    if (packet.type == PacketType::Message && packet.message)
        AddMessage(packet, heard, update);
    return update;
}

void HeardStations::AddMessage(const Packet &packet, TimePoint heard, Update &update) {
    const Message &message = *packet.message;
    if (message.ack || message.rej)
        return;
    const bool bulletin = message.IsBulletin();
    const std::string addressee = Upper(Trimmed(message.addressee));
    // Both sides have been trimmed and upper-cased, so "mycall-7 " matches MYCALL-7. Bulletins
    // pass whatever the own call is.
    if (!bulletin && (myCall_.empty() || addressee != myCall_))
        return;
    for (ReceivedMessage &kept : messages_) {
        // A repeat keeps the message's place in the list. The addressee is compared as received,
        // blanks and case included.
        if (kept.from == packet.source && kept.addressee == message.addressee &&
            kept.text == message.text && kept.id == message.id) {
            ++kept.copies;
            kept.heard = std::max(kept.heard, heard);
            update.message = true;
            return;
        }
    }
    // The front is the message stored first, which goes even if a repeat of it was heard recently.
    if (messages_.size() >= kMaxMessages)
        messages_.erase(messages_.begin());
    messages_.push_back(ReceivedMessage{.heard = heard,
                                        .from = packet.source,
                                        .addressee = message.addressee,
                                        .text = message.text,
                                        .id = message.id,
                                        .bulletin = bulletin});
    update.message = true;
}

std::optional<Range> HeardStations::RangeOf(const HeardStation &station,
                                            const std::optional<LatLon> &own,
                                            DistanceUnit unit) {
    if (!own || !station.position)
        return std::nullopt;
    const LatLon &to = *station.position;
    const double km = DistanceKm(*own, to);
    double bearing = BearingDegrees(*own, to);
    if (!std::isfinite(km) || !std::isfinite(bearing))
        return std::nullopt;
    // fmod keeps the sign of its input: -115 stays -115 and becomes 245 by adding 360.
    bearing = std::fmod(bearing, 360.0);
    if (bearing < 0)
        bearing += 360.0;
    return Range{DistanceInUnit(km, unit), bearing};
}

std::string ShownText(std::string_view bytes) {
    return ShownBytes(bytes);
}

std::string DistanceText(double distance, DistanceUnit unit) {
    char text[64];
    // From 99.95 one decimal would round up to "100.0", so 99.94 gives "99.9" and 99.96 gives
    // "100".
    if (distance < 99.95)
        std::snprintf(text, sizeof text, "%.1f %s", distance, DistanceUnitName(unit));
    else
        std::snprintf(text, sizeof text, "%.0f %s", distance, DistanceUnitName(unit));
    return text;
}

std::string BearingText(double bearing) {
    // The remainder is taken after rounding, so 359.6 becomes 360 and then 0.
    long degrees = std::lround(bearing) % 360;
    return std::to_string(degrees) + "\u00b0";
}

namespace {

// Each point covers 22.5 degrees centred on itself, hence the half step before floor. 245 gives
// 10.89 + 0.5, so 11 (WSW); 350 gives 16.06, and the remainder brings 16 back to 0 (N). The
// bearing must be finite, as RangeOf's are.
int PointIndex(double bearing) {
    double b = std::fmod(bearing, 360.0);
    if (b < 0)
        b += 360.0;
    return static_cast<int>(std::floor(b / 22.5 + 0.5)) % 16;
}

} // namespace

const char *CompassPoint(double bearing) {
    // PointIndex counts clockwise from north, so this order and that of kWords must stay in step
    // with it.
    static constexpr const char *kPoints[] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                              "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    return kPoints[PointIndex(bearing)];
}

const char *CompassWords(double bearing) {
    static constexpr const char *kWords[] = {
        "north",      "north-north-east", "north-east", "east-north-east",
        "east",       "east-south-east",  "south-east", "south-south-east",
        "south",      "south-south-west", "south-west", "west-south-west",
        "west",       "west-north-west",  "north-west", "north-north-west"};
    return kWords[PointIndex(bearing)];
}

std::string PositionText(const LatLon &point) {
    char text[80];
    std::snprintf(text, sizeof text, "%.5f %c, %.5f %c", std::fabs(point.latitude),
                  point.latitude < 0 ? 'S' : 'N', std::fabs(point.longitude),
                  point.longitude < 0 ? 'W' : 'E');
    return text;
}

std::string UtcTimeText(TimePoint time) {
    const std::time_t moment = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    if (!platform::UtcTime(moment, utc))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string StationSentence(const HeardStation &station, const std::optional<Range> &range,
                            DistanceUnit unit, const std::string &lastHeardText,
                            const std::string &symbolMeaning) {
    std::string s = ShownText(station.name) + ", " + PacketTypeName(station.type);
    if (station.isObject && station.sender != station.name)
        s += " from " + ShownText(station.sender);
    if (station.killed)
        s += ", killed";
    if (!lastHeardText.empty())
        s += ", last heard " + lastHeardText;
    s += ", " + std::to_string(station.packets) + (station.packets == 1 ? " packet" : " packets");
    if (range) {
        std::string distance = DistanceText(range->distance, unit);
        // Cuts the short unit off at the blank DistanceText puts before it, so "12.4 km" is read
        // as "12.4 kilometres".
        distance.resize(distance.find(' '));
        s += ", " + distance + " " + UnitWord(unit) + " at " +
             std::to_string(std::lround(range->bearing) % 360) + " degrees " +
             CompassWords(range->bearing);
    } else if (station.position) {
        s += ", at " + PositionText(*station.position);
    } else {
        s += ", no position";
    }
    if (station.symbolCode != 0) {
        s += ", symbol " + ShownText(station.SymbolText());
        if (!symbolMeaning.empty())
            s += " " + symbolMeaning;
    }
    const std::string &text = station.CommentOrStatus();
    // CommentOrStatus returns one of the two members by reference, so comparing addresses gives
    // the right label even when both hold the same words.
    if (!text.empty())
        s += (&text == &station.status ? ", status " : ", comment ") + ShownText(text);
    return s + ".";
}

} // namespace quarn::aprs
