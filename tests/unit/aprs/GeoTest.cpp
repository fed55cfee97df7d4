/*
 * Checks the great-circle distance and bearing between two places, the conversion between
 * kilometres and miles, and the reading of a station's own position. The first two tests compare
 * with known geometry, such as quarter circles whose length follows from the Earth's radius alone.
 * The position tests pin down the digit string the radio uses and check that the form's separate
 * fields lead to the same value.
 */
#include "Geo.h"

#include <gtest/gtest.h>

using namespace quarn::aprs;

namespace {

// The worked example of the aviation formulary: Los Angeles (33 deg 57' N, 118 deg 24' W) to
// New York JFK (40 deg 38' N, 73 deg 47' W) is 0.623585 radians of a great circle, on an initial
// course of 65.89 degrees.
const LatLon kLax{33 + 57.0 / 60, -(118 + 24.0 / 60)};
// Western longitudes are negative, here and in all of these tests.
const LatLon kJfk{40 + 38.0 / 60, -(73 + 47.0 / 60)};

TEST(Geo, DistanceAndBearingOfAKnownPair) {
    EXPECT_NEAR(DistanceKm(kLax, kJfk), 0.623585 * 6371.0088, 0.01);
    EXPECT_NEAR(BearingDegrees(kLax, kJfk), 65.89, 0.01);
    EXPECT_NEAR(DistanceKm(kJfk, kLax), DistanceKm(kLax, kJfk), 1e-9);
    // The distance is 0.623585 x 6371.0088 = 3972.87 km, and divided by 1.609344 that is 2468.62
    // miles.
    EXPECT_NEAR(DistanceInUnit(DistanceKm(kLax, kJfk), DistanceUnit::Miles), 2468.6, 0.1);
}

struct GeoCase {
    LatLon from, to;
    double km, bearing;
};

TEST(Geo, DistanceAndBearingAcrossHemispheresAndTheDateLine) {
    // A quarter of a great circle, about 10007.56 km, is the way from the equator to a pole or
    // over 90 degrees along the equator.
    const double quarter = 6371.0088 * 3.14159265358979323846 / 2;
    const GeoCase cases[] = {
        {{0, 0}, {0, 90}, quarter, 90},
        {{0, 0}, {90, 0}, quarter, 0},
        {{0, 0}, {-90, 0}, quarter, 180},
        {{0, 10}, {0, -80}, quarter, 270},
        {{0, 179.5}, {0, -179.5}, 111.195, 90},
        {{-33.8688, 151.2093}, {-33.8688, 151.2093}, 0, 0},
    };
    // Across the date line the way must be the short one: 179.5 to -179.5 is one degree, 111.195
    // km, and not 359. Two equal places have no direction, and 0 is expected for them.
    for (const auto &c : cases) {
        EXPECT_NEAR(DistanceKm(c.from, c.to), c.km, 0.01);
        EXPECT_NEAR(BearingDegrees(c.from, c.to), c.bearing, 1e-6);
    }
}

TEST(Geo, UnitsOfTheUnitSetting) {
    EXPECT_NEAR(KmToMiles(1.609344), 1.0, 1e-12);
    EXPECT_NEAR(MilesToKm(100), 160.9344, 1e-9);
    EXPECT_NEAR(DistanceInUnit(160.9344, DistanceUnit::Miles), 100, 1e-9);
    EXPECT_EQ(DistanceInUnit(235.14, DistanceUnit::Kilometres), 235.14);
    EXPECT_STREQ(DistanceUnitName(DistanceUnit::Miles), "mi");
    EXPECT_STREQ(DistanceUnitName(DistanceUnit::Kilometres), "km");
    // An index outside the list still gives a unit: below 0 it is miles, above 1 kilometres.
    EXPECT_EQ(DistanceUnitFromIndex(0), DistanceUnit::Miles);
    EXPECT_EQ(DistanceUnitFromIndex(1), DistanceUnit::Kilometres);
    EXPECT_EQ(DistanceUnitFromIndex(5), DistanceUnit::Kilometres);
    EXPECT_EQ(DistanceUnitFromIndex(-1), DistanceUnit::Miles);
}

// The 17 digits are 47 40020 0 and 122 23580 1: degrees, minutes in thousandths and a hemisphere
// digit, where 1 means south or west.
TEST(Geo, MyPositionAsTheRadioHoldsIt) {
    const auto p = ParseMyPosition("47400200122235801");
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->latitude, 47 + 40.020 / 60, 1e-9);
    EXPECT_NEAR(p->longitude, -(122 + 23.580 / 60), 1e-9);
    const auto south = ParseMyPosition("33512001151125000");
    ASSERT_TRUE(south);
    EXPECT_NEAR(south->latitude, -(33 + 51.200 / 60), 1e-9);
    EXPECT_NEAR(south->longitude, 151 + 12.500 / 60, 1e-9);
    EXPECT_EQ(ParseMyPosition("00000000000000000"), (LatLon{0, 0}));
    EXPECT_EQ(ParseMyPosition("90000000180000001"), (LatLon{90, -180}));
    // These are a length of 0, 16 or 18, a hemisphere digit of 2, minutes of 60, degrees past 90
    // or 180, and a dot.
    for (const char *bad : {"", "4740020012223580", "474002001222358011", "47400202122235801",
                            "47600200122235801", "91000000122235801", "47400200181000001",
                            "4740.0200122235801", "47400200122235802"})
        EXPECT_FALSE(ParseMyPosition(bad).has_value()) << bad;
}

// Minutes may have a comma or a dot. An unchosen hemisphere (-1), blank fields or minutes without
// their leading zero give nothing.
TEST(Geo, MyPositionFromThePageFields) {
    const auto p = ParseMyPositionFields("47", "40,020", 0, "122", "23.580", 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, *ParseMyPosition("47400200122235801"));
    EXPECT_FALSE(ParseMyPositionFields("47", "40,020", -1, "122", "23.580", 1));
    EXPECT_FALSE(ParseMyPositionFields("", "  ,   ", 0, "", "  ,   ", 0));
    EXPECT_FALSE(ParseMyPositionFields("47", "4,020", 0, "122", "23.580", 1));
}

} // namespace
