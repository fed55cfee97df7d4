// Fuzzes the APRS monitor line decoder with any bytes. Properties: no crash; a decoded line
// keeps the line as it came (less its line end) as its raw text and what follows the header's
// first ':' as its payload; a latitude lies in [-90, 90] and a longitude in [-180, 180], and
// one comes only with the other; only a decoded position, object, item or weather report has
// them; a message has its message; distances and bearings from any point are finite.
#include "AprsPacket.h"
#include "FuzzCheck.h"
#include "Geo.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using namespace quarn::aprs;
using quarn::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    const auto packet = DecodeMonitorLine(input);
    if (!packet)
        return 0;
    std::string_view line = input;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    Check(packet->raw == line);
    Check(packet->payload == line.substr(line.find(':') + 1));
    Check(!packet->source.empty() && !packet->destination.empty());
    Check(packet->latitude.has_value() == packet->longitude.has_value());
    if (packet->latitude) {
        Check(*packet->latitude >= -90.0 && *packet->latitude <= 90.0);
        Check(*packet->longitude >= -180.0 && *packet->longitude <= 180.0);
        Check(packet->type != PacketType::Status && packet->type != PacketType::Message &&
              packet->type != PacketType::Other);
        const LatLon at{*packet->latitude, *packet->longitude};
        const LatLon from{47.5, -122.25};
        const double km = DistanceKm(from, at);
        const double bearing = BearingDegrees(from, at);
        Check(std::isfinite(km) && km >= 0 && km <= 20038.0);
        Check(std::isfinite(bearing) && bearing >= 0 && bearing < 360);
    }
    Check((packet->type == PacketType::Message) == packet->message.has_value());
    if (packet->course)
        Check(*packet->course >= 1 && *packet->course <= 360);
    if (packet->speedKnots)
        Check(std::isfinite(*packet->speedKnots) && *packet->speedKnots >= 0);
    if (packet->altitudeFeet)
        Check(std::isfinite(*packet->altitudeFeet));
    Check(PacketTypeName(packet->type) != nullptr);
    return 0;
}
