/*
 * Checks CalcDistance against a table of longitude-latitude pairs in whole metres, each pair in
 * both directions; -1 marks both antipodal points and NaN or infinite input. One degree of
 * latitude at longitude 9 gives 111258 m, while one degree of longitude at latitude 51 gives only
 * 70197 m.
 */
#include "data/CalcDistance.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CalcDistance, GivesTheProgramsWholeMetres)
{
    const struct
    {
        double lon1, lat1, lon2, lat2;
        qint32 metres;
    } cases[] = {
        {9, 51, 9, 51, 0},
        {9, 51, 9, 52, 111258},
        {9, 51, 10, 51, 70197},
        {9.5, 51.7, 4.35, 50.85, 371521},
        {0, 0, 180, 0, 19903144},
        {0, 90, 0, -90, -1}, // opposite ends of a diameter
        {NAN, 51, 9, 52, -1},
        {9, 51, INFINITY, 52, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CalcDistance(c.lon1, c.lat1, c.lon2, c.lat2), c.metres) << c.lon1 << " " << c.lat1;
        EXPECT_EQ(CalcDistance(c.lon2, c.lat2, c.lon1, c.lat1), c.metres) << "swapped points";
    }
    // Latitude enters the ellipsoid terms: longitude and latitude are not interchangeable.
    EXPECT_NE(CalcDistance(51.7, 9.5, 50.85, 4.35), 371521);
}
