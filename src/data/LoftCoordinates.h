#pragma once
#include <QString>

// A point in decimal degrees.
struct GeoPoint
{
    double longitude = 0;
    double latitude = 0;
    bool isZero() const { return longitude == 0 && latitude == 0; }
};

// |degrees| + minutes / 60 + seconds / 3600, negative when the degrees are below 0 or written
// with a minus sign ("-0" lies west of Greenwich or south of the equator). Degrees and minutes
// are read by Val, the seconds as a regional number in single precision.
// Throws RuntimeError (13) when the seconds are no number.
double DecimalDegrees(const QString &degrees, const QString &minutes, const QString &seconds);

// Seconds of a coordinate as a regional number in single precision; throws RuntimeError (13)
// when the text is no number.
double CoordinateSeconds(const QString &text);

// True when a degrees text carries a minus sign ("-0" included).
bool WrittenNegative(const QString &degrees);

// The loft's home coordinates from [Koordinaten] of Corvana.ini: degrees with their sign (a
// loft less than one degree west or south is stored as "-0", which a whole-number read turns
// into 0), seconds with their decimals. 0/0 when none are stored. Every reader of the loft
// goes through here.
GeoPoint ReadLoftPoint();

// A degrees key of [Koordinaten] ("LG", "BG") as the coordinate fields show it: "-0" kept.
QString LoftDegreesText(const QString &key);

// Writes a degrees key of [Koordinaten] from a field text: a whole number, or "-0" so that the
// sign of a loft within one degree west or south is not lost.
void WriteLoftDegrees(const QString &key, const QString &text);
