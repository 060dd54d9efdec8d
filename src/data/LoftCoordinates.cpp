/*
 * Converts the loft's coordinates between the [Koordinaten] keys of the settings file and decimal
 * degrees. A degrees value of "-0" is kept as text, so the sign survives the whole-number reads
 * and writes of IniFile.
 */
#include "data/LoftCoordinates.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "data/RuntimeError.h"

#include <cmath>
#include <optional>

namespace {
const QString Coordinates = QStringLiteral("Koordinaten");
} // namespace

bool WrittenNegative(const QString &degrees)
{
    return degrees.trimmed().startsWith(QLatin1Char('-'));
}

double CoordinateSeconds(const QString &text)
{
    const std::optional<double> value = Regional::ParseNumber(text);
    if (!value)
        throw RuntimeError::typeMismatch();
    return Regional::ToSingle(*value);
}

double DecimalDegrees(const QString &degrees, const QString &minutes, const QString &seconds)
{
    const double whole = Regional::Val(degrees);
    // Example: degrees "-0", minutes "30", seconds "0" give whole 0 and value 0.5. WrittenNegative
    // then turns this into -0.5.
    const double value = std::abs(whole) + Regional::Val(minutes) / 60.0 + CoordinateSeconds(seconds) / 3600.0;
    return whole < 0 || WrittenNegative(degrees) ? -value : value;
}

GeoPoint ReadLoftPoint()
{
    const IniFile &ini = SettingsIni();
    auto key = [&ini](const char *name) {
        return ini.GetStringValue(Coordinates, QString::fromLatin1(name), QStringLiteral("0"));
    };
    return {DecimalDegrees(key("LG"), key("LM"), key("LS")), DecimalDegrees(key("BG"), key("BM"), key("BS"))};
}

QString LoftDegreesText(const QString &key)
{
    const qint32 degrees = SettingsIni().GetLongValue(Coordinates, key, 0);
    // GetLongValue returns 0 both for a stored "-0" and for a missing key. The text is therefore
    // read again to tell the negative zero apart.
    if (degrees == 0 && WrittenNegative(SettingsIni().GetStringValue(Coordinates, key, QString())))
        return QStringLiteral("-0");
    return QString::number(degrees);
}

void WriteLoftDegrees(const QString &key, const QString &text)
{
    const double degrees = Regional::Val(text);
    // Val of "-0" is 0, so only the written minus sign selects the text form. Any other value is
    // stored as a whole number, and 0 is stored when the value does not fit 32 bits.
    if (degrees == 0 && WrittenNegative(text))
        SettingsIni().SetStringValue(Coordinates, key, QStringLiteral("-0"));
    else
        SettingsIni().SetLongValue(Coordinates, key, Regional::ToLong(degrees).value_or(0));
}
