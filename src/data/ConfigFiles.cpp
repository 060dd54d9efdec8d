/*
 * Reads and writes the program's settings through SettingsIni and FtpSettingsIni, with a default
 * and a range for each key, and builds the delivered settings and language files as Windows-1252
 * bytes. Flags are written as "True" or "False" and read either without regard to case or exactly.
 * Numbered lists are read key by key until a blank value. Numbers out of range are replaced and
 * the replacement is written back at once. The start-folder pair converts between the typed remote
 * folder and its stored form with the server address in front.
 */
#include "data/ConfigFiles.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"
#include "data/Win1252.h"

#include <QFile>

void MakeSettingsFilePrivate(const QString &path)
{
    QFile file(path);
    // Opening for writing creates an empty file; an existing file is not opened, so its contents
    // stay.
    if (!file.exists())
        file.open(QIODevice::WriteOnly);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString FlagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

bool FlagSetIgnoringCase(const QString &stored)
{
    return stored.toUpper() == QLatin1String("TRUE");
}

bool FlagSetExactly(const QString &stored)
{
    return stored == QLatin1String("True");
}

QStringList ReadNumberedList(const IniFile &ini, const QString &section, const QString &keyPrefix, int first)
{
    QStringList names;
    // There is no upper bound: only the first missing or blank key ends the loop, so a gap ends
    // the list; Format0, Format1 and then an empty Format2 give two names.
    for (int n = first;; ++n) {
        const QString value = ini.GetStringValue(section, keyPrefix + QString::number(n), QString());
        if (value.trimmed().isEmpty())
            return names;
        names << value;
    }
}

QStringList LanguageNames()
{
    return ReadNumberedList(SettingsIni(), QStringLiteral("Sprachen"), QStringLiteral("Sprache"), 1);
}

QStringList ExcelFormatNames()
{
    return ReadNumberedList(SettingsIni(), QStringLiteral("Excel"), QStringLiteral("Format"), 0);
}

QString ReadUiLanguage()
{
    return SettingsIni().GetStringValue(QStringLiteral("Language"), QStringLiteral("CurrentLanguage"),
                                        QString::fromLatin1(DefaultUiLanguage));
}

bool ReadMetricUnits()
{
    // A missing key reads as "" and so means metric; only exactly "yds" switches to yards.
    return SettingsIni().GetStringValue(QStringLiteral("options"), QStringLiteral("Metrisch"), QString())
           != QLatin1String("yds");
}

bool ReadReaderIsMasterUnit()
{
    return SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("Over"), QString())
           != QLatin1String("LG");
}

bool ReadBasketingByStationAntenna()
{
    return SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("Einsetzen"), QString())
           != QLatin1String("LG");
}

namespace {
// A number that must lie in [low, high]; otherwise `fallback`, written back at once.
qint32 readRanged(const QString &section, const QString &key, qint32 low, qint32 high, qint32 fallback)
{
    // A missing key reads as the default 0; for COM, whose range is 1..4, that gives 1, and 1 is
    // written back to the file.
    const qint32 value = SettingsIni().GetLongValue(section, key, 0);
    if (value >= low && value <= high)
        return value;
    SettingsIni().SetLongValue(section, key, fallback);
    return fallback;
}

QString ftpUploadValue(const char *key)
{
    return FtpSettingsIni().GetStringValue(QStringLiteral("FTP-Upload"), QString::fromLatin1(key), QString());
}
} // namespace

qint32 ReadExcelFormat()
{
    return readRanged(QStringLiteral("Excel"), QStringLiteral("Format"), 0, 1, 0);
}

qint32 ReadComPort()
{
    return readRanged(QStringLiteral("Options"), QStringLiteral("COM"), 1, 4, 1);
}

bool ReadFtpUploadActive()
{
    return FlagSetIgnoringCase(ftpUploadValue("Aktiv"));
}

bool ReadFtpHangUp()
{
    return FlagSetIgnoringCase(ftpUploadValue("Auflegen"));
}

qint32 FtpTimerInterval()
{
    const qint32 stored = FtpSettingsIni().GetLongValue(QStringLiteral("FTP-Intervall"), QStringLiteral("Sekunden"), 0);
    // Cutting the decimal text keeps at most five characters: 123456 gives 12345, and zero or a
    // negative value ends below 5 and is raised to 5.
    const qint32 interval = QString::number(stored).left(5).toInt();
    return qMax(interval, 5);
}

QString StoredStartFolder(const QString &serverAddress, const QString &typedFolder)
{
    const QString folder = typedFolder.trimmed();
    // An empty address is a prefix of every text, so the typed folder is then returned unchanged;
    // with address "ftp.a" and typed "up", the result is "ftp.a/up".
    if (folder.startsWith(serverAddress) || folder.isEmpty())
        return folder;
    if (folder.startsWith(QLatin1Char('/')))
        return serverAddress + folder;
    return serverAddress + QLatin1Char('/') + folder;
}

QString RemoteStartFolder(const QString &serverAddress, const QString &storedFolder)
{
    // This removes a length, not a matching prefix, so it gives the folder back only when the
    // stored form begins with the address.
    return storedFolder.mid(serverAddress.size());
}

QByteArray DeliveredLanguageIni()
{
    // Each line is encoded in the Windows code page, so "ö" takes a single byte.
    return Win1252::encodeLines({
        QStringLiteral("[English]"),
        QStringLiteral("Fehler beim oeffnen der Datenbank!=Error while opening the database!"),
        QStringLiteral("Laufzeitfehler=Run-time error"),
        QStringLiteral("nicht gefunden!=not found!"),
        QStringLiteral("nicht bezahlt!=not paid!"),
        QStringLiteral("Zuechter suchen=Search breeder"),
        QStringLiteral("Taube suchen=Search pigeon"),
        QStringLiteral("Abstammung=Pedigree"),
        QStringLiteral("Abstammung gelöscht!=Pedigree deleted!"),
        QStringLiteral("Fehler: QX4400 konnte nicht aktiviert werden!=Error: QX4400 could not be activated!"),
        QStringLiteral("--- Ende der Platzierungen ---=--- End of placings ---"),
        QStringLiteral("Auflassort=Release point"),
        QStringLiteral("Auflass=Release"),
        QStringLiteral("Gesamt gesetzt=Total basketed"),
    });
}

QByteArray DeliveredSettingsIni()
{
    return Win1252::encodeLines({
        QStringLiteral("[Sprachen]"),
        QStringLiteral("Sprache1=Deutsch"),
        QStringLiteral("Sprache2=English"),
        QString(),
        QStringLiteral("[Excel]"),
        QStringLiteral("Format0=Ohne Excel"),
        QStringLiteral("Format1=Excel"),
    });
}
