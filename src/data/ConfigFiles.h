#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class IniFile;

// Names, stored forms and reading rules of the settings files Corvana.ini, FTP_Dir.ini and
// language.ini. The files lie in the program folder; both programs use the same FTP_Dir.ini.

inline constexpr char SettingsFileName[] = "Corvana.ini";
inline constexpr char FtpSettingsFileName[] = "FTP_Dir.ini";
inline constexpr char LanguageFileName[] = "language.ini";

inline constexpr char DefaultUiLanguage[] = "Deutsch";

// A settings file that holds a password: created when missing, and readable and writable by its
// owner only (later writes keep that).
void MakeSettingsFilePrivate(const QString &path);

// "True"/"False" flags: always written as exactly "True" or "False". Some readers compare
// without regard to case, others exactly.
QString FlagText(bool on);
bool FlagSetIgnoringCase(const QString &stored); // upper-cased equals "TRUE"
bool FlagSetExactly(const QString &stored);      // equals "True"

// A list kept as keys prefix+first, prefix+first+1, ...; it ends at the first key whose value,
// trimmed, is empty.
QStringList ReadNumberedList(const IniFile &ini, const QString &section, const QString &keyPrefix, int first);
QStringList LanguageNames();    // [Sprachen] Sprache1, Sprache2, ... of Corvana.ini
QStringList ExcelFormatNames(); // [Excel] Format0, Format1, ... of Corvana.ini

// The program-wide values as start-up and the settings dialog take them from the files.
QString ReadUiLanguage();                 // [Language] CurrentLanguage, default "Deutsch"
bool ReadMetricUnits();                   // not exactly "yds" in [Options] Metrisch
bool ReadReaderIsMasterUnit();            // not "LG" in [Options] Over
bool ReadBasketingByStationAntenna();     // not "LG" in [Options] Einsetzen
qint32 ReadExcelFormat();                 // [Excel] Format; outside 0..1 becomes 0, written back
qint32 ReadComPort();                     // [Options] COM; outside 1..4 becomes 1, written back
bool ReadFtpUploadActive();               // [FTP-Upload] Aktiv of FTP_Dir.ini, any case of "True"
bool ReadFtpHangUp();                     // [FTP-Upload] Auflegen, likewise
// The upload timer's interval in milliseconds: the decimal text of [FTP-Intervall] Sekunden cut
// to its first five characters, at least 5.
qint32 FtpTimerInterval();

// [FTP-Startverzeichnis] Verzeichnis begins with the server address: the typed folder (trimmed)
// is stored as typed when it already begins with the address (an empty address always does);
// otherwise "" stays "", "/x" becomes address + "/x", "x" becomes address + "/x". A folder that
// holds the address further on is prefixed too: the upload program cuts the address's length
// off its start.
QString StoredStartFolder(const QString &serverAddress, const QString &typedFolder);
// The remote folder of a stored Verzeichnis: as many leading characters removed as the server
// address has.
QString RemoteStartFolder(const QString &serverAddress, const QString &storedFolder);

// The files delivered into a new program folder (Windows-1252 bytes, CR LF lines).
QByteArray DeliveredLanguageIni();
QByteArray DeliveredSettingsIni();
