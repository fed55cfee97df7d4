/*
 * Computes great-circle distances and bearings on a sphere and reads the radio's position from its
 * digit string. Angles come in as degrees and are turned into radians for the trigonometry; the
 * overloads for points only unpack them. A position given as six separate fields is joined into
 * the 17-digit form and sent through the same parser, so both inputs meet the same range checks.
 * No state is kept between calls.
 */
#include "Geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace quarn::aprs {

namespace {

constexpr double kEarthRadiusKm = 6371.0088;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

bool Digits(std::string_view text, std::size_t count) {
    if (text.size() != count)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Checks nothing itself: Angle passes it at most three characters, already tested as digits, so
// the sum cannot overflow.
int Number(std::string_view digits) {
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Degrees, minutes and thousandths of a minute, all checked as digits, into decimal degrees.
std::optional<double> Angle(std::string_view degrees, std::string_view minutes,
                            std::string_view thousandths, int hemisphere, double limit) {
    if (hemisphere != 0 && hemisphere != 1)
        return std::nullopt;
    const int wholeMinutes = Number(minutes);
    if (wholeMinutes >= 60)
        return std::nullopt;
    // 48 degrees, 07 minutes and 500 thousandths give 48 + 7.5 / 60 = 48.125.
    const double value =
        Number(degrees) + (wholeMinutes + Number(thousandths) / 1000.0) / 60.0;
    // The limit itself passes: 90 degrees 00.000 is accepted, 90 degrees 00.001 is not.
    if (value > limit)
        return std::nullopt;
    return hemisphere == 1 ? -value : value;
}

} // namespace

double DistanceKm(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = Radians(lat1), p2 = Radians(lat2);
    // The longitude difference needs no wrapping at the date line: from 179 to -179 it is -358
    // degrees, and the squared sine of its half equals that for 2 degrees.
    const double dp = Radians(lat2 - lat1), dl = Radians(lon2 - lon1);
    const double a = std::sin(dp / 2) * std::sin(dp / 2) +
                     std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // Rounding can carry a slightly past 1 for points on opposite sides of the earth; without the
    // max the root would then be NaN.
    return 2 * kEarthRadiusKm * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

double DistanceKm(const LatLon &from, const LatLon &to) {
    return DistanceKm(from.latitude, from.longitude, to.latitude, to.longitude);
}

double BearingDegrees(double lat1, double lon1, double lat2, double lon2) {
    const double p1 = Radians(lat1), p2 = Radians(lat2), dl = Radians(lon2 - lon1);
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    if (y == 0 && x == 0)
        return 0;
    double bearing = std::atan2(y, x) * 180.0 / std::numbers::pi;
    // atan2 gives -180 to 180, so due west comes out as -90 and becomes 270.
    if (bearing < 0)
        bearing += 360.0;
    // A tiny negative angle plus 360 can round to exactly 360, which is folded to 0 to keep the
    // range half open.
    return bearing >= 360.0 ? 0.0 : bearing;
}

double BearingDegrees(const LatLon &from, const LatLon &to) {
    return BearingDegrees(from.latitude, from.longitude, to.latitude, to.longitude);
}

double KmToMiles(double km) { return km / kKmPerMile; }
double MilesToKm(double miles) { return miles * kKmPerMile; }

double DistanceInUnit(double km, DistanceUnit unit) {
    return unit == DistanceUnit::Miles ? KmToMiles(km) : km;
}

const char *DistanceUnitName(DistanceUnit unit) {
    return unit == DistanceUnit::Miles ? "mi" : "km";
}

DistanceUnit DistanceUnitFromIndex(int index) {
    return index >= 1 ? DistanceUnit::Kilometres : DistanceUnit::Miles;
}

std::optional<LatLon> ParseMyPosition(std::string_view value) {
    // The length check also makes the fixed offsets below valid.
    if (!Digits(value, 17))
        return std::nullopt;
    const auto lat = Angle(value.substr(0, 2), value.substr(2, 2), value.substr(4, 3),
                           value[7] - '0', 90.0);
    const auto lon = Angle(value.substr(8, 3), value.substr(11, 2), value.substr(13, 3),
                           value[16] - '0', 180.0);
    if (!lat || !lon)
        return std::nullopt;
    return LatLon{*lat, *lon};
}

std::optional<LatLon> ParseMyPositionFields(std::string_view latDegrees,
                                            std::string_view latMinutes, int northSouth,
                                            std::string_view longDegrees,
                                            std::string_view longMinutes, int eastWest) {
    auto minutes = [](std::string_view text) -> std::optional<std::string> {
        // The size is tested first because substr(3) throws on a shorter text. The character at
        // index 2 is dropped, so "07.500" becomes "07500".
        if (text.size() != 6 || !Digits(text.substr(0, 2), 2) || !Digits(text.substr(3), 3))
            return std::nullopt;
        return std::string(text.substr(0, 2)) + std::string(text.substr(3));
    };
    const auto latMin = minutes(latMinutes);
    const auto longMin = minutes(longMinutes);
    // The exact widths keep each field at its offset in the joined string. The hemisphere indexes
    // are tested before they are narrowed to a character, where a large value could wrap round to
    // a valid digit.
    if (!Digits(latDegrees, 2) || !Digits(longDegrees, 3) || !latMin || !longMin ||
        (northSouth != 0 && northSouth != 1) || (eastWest != 0 && eastWest != 1))
        return std::nullopt;
    return ParseMyPosition(std::string(latDegrees) + *latMin + char('0' + northSouth) +
                           std::string(longDegrees) + *longMin + char('0' + eastWest));
}

} // namespace quarn::aprs
