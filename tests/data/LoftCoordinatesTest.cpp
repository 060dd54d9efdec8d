/*
 * Checks how the loft position is read from the [Koordinaten] section of the settings file and how
 * typed degrees are written back. The sign sits on the degrees alone, so a value such as "-0" must
 * survive being read and written for a loft less than one degree west or south.
 */
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/LoftCoordinates.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

TEST(LoftCoordinatesTest, TheLoftIsReadWithItsSignAndTheDecimalsOfItsSeconds)
{
    // In the first case "-0" with 30 minutes gives -0.5, so the sign of the degrees also applies
    // to the minutes and seconds. "30,5" seconds uses a decimal comma: 9 + 30/60 + 30.5/3600. An
    // empty section gives 0, 0 and the text "0".
    const struct
    {
        const char *ini; // the [Koordinaten] section
        double longitude;
        double latitude;
        const char *degreesShown;
    } cases[] = {
        {"LG=-0\r\nLM=30\r\nLS=0\r\nBG=51\r\nBM=0\r\nBS=0\r\n", -0.5, 51, "-0"},
        {"LG=-0\r\nLM=0\r\nLS=36\r\nBG=-0\r\nBM=15\r\nBS=0\r\n", -0.01, -0.25, "-0"},
        {"LG=9\r\nLM=30\r\nLS=30,5\r\nBG=51\r\nBM=0\r\nBS=0\r\n", 9.5 + 30.5 / 3600, 51, "9"},
        {"LG=-3\r\nLM=0\r\nLS=0\r\nBG=40\r\nBM=0\r\nBS=0\r\n", -3, 40, "-3"},
        {"", 0, 0, "0"},
    };
    for (const auto &c : cases) {
        // Each case uses its own program folder, so no settings carry over from an earlier case.
        TempProgramFolder folder;
        folder.write(QStringLiteral("Corvana.ini"), QByteArray("[Koordinaten]\r\n") + c.ini);
        const GeoPoint loft = ReadLoftPoint();
        EXPECT_DOUBLE_EQ(loft.longitude, c.longitude) << c.ini;
        EXPECT_DOUBLE_EQ(loft.latitude, c.latitude) << c.ini;
        EXPECT_EQ(LoftDegreesText(QStringLiteral("LG")), QString::fromLatin1(c.degreesShown)) << c.ini;
    }
}

TEST(LoftCoordinatesTest, DegreesWithinOneDegreeWestAreWrittenSoThatTheSignStays)
{
    TempProgramFolder folder;
    for (const char *typed : {"-0", "-7", "12", ""}) {
        WriteLoftDegrees(QStringLiteral("LG"), QString::fromLatin1(typed));
        // The text reads back exactly as typed, "-0" included; an empty entry reads back as "0".
        EXPECT_EQ(LoftDegreesText(QStringLiteral("LG")), QString::fromLatin1(*typed ? typed : "0")) << typed;
    }
}
