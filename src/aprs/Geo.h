#pragma once

#include <optional>
#include <string_view>

namespace quarn::aprs {

// A point on the earth in decimal degrees, north and east positive.
struct LatLon {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const LatLon &) const = default;
};

// The great-circle distance between two points on a sphere of the earth's mean radius
// (6371.0088 km).
double DistanceKm(double lat1, double lon1, double lat2, double lon2);
double DistanceKm(const LatLon &from, const LatLon &to);

// The initial bearing of the great circle from the first point to the second, in degrees
// clockwise from true north, 0 <= bearing < 360; 0 when the points are one.
double BearingDegrees(double lat1, double lon1, double lat2, double lon2);
double BearingDegrees(const LatLon &from, const LatLon &to);

// The units of the APRS page's Unit setting, by its index: 0 "Miles/°F", 1 "Km/°C".
enum class DistanceUnit { Miles = 0, Kilometres = 1 };

inline constexpr double kKmPerMile = 1.609344;
double KmToMiles(double km);
double MilesToKm(double miles);
// A distance in km in the chosen unit, and the unit's short name ("mi", "km").
double DistanceInUnit(double km, DistanceUnit unit);
const char *DistanceUnitName(DistanceUnit unit);
// The Unit setting's index as a unit; an index past the list counts as its last item and one
// below 0 (no choice) as the first, as the page's radio group shows them.
DistanceUnit DistanceUnitFromIndex(int index);

// The radio's "My Position" as the APRS settings hold it: 17 characters, latitude degrees (2),
// minutes (2) and thousandths of a minute (3), a hemisphere digit (0 north, 1 south),
// longitude degrees (3), minutes (2), thousandths (3), a hemisphere digit (0 east, 1 west).
// Nothing for a value of another form, a hemisphere digit other than 0 and 1 (the direction
// is then unknown), minutes of 60 or more, or a point off the earth (past 90 or 180 degrees).
std::optional<LatLon> ParseMyPosition(std::string_view value);

// The same from the APRS page's six fields: degree texts, minute texts as shown (two digits,
// any one separator character, three digits), hemisphere indexes (0 N or E, 1 S or W).
std::optional<LatLon> ParseMyPositionFields(std::string_view latDegrees,
                                            std::string_view latMinutes, int northSouth,
                                            std::string_view longDegrees,
                                            std::string_view longMinutes, int eastWest);

} // namespace quarn::aprs
