#pragma once
#include <QString>
#include <QtGlobal>

class IniFile;

// Program-wide state of the main program. Everything starts zero, empty or false and is
// reached directly by every part of the program (one user-interface thread, no locks).
namespace Global {
inline qint32 CurrentFlightID = 0;
inline QString CurrentFlightLabel;
inline bool IsNewRecord = false;
inline bool MetricUnits = false;
inline bool ReaderIsMasterUnit = false;
inline bool BasketingByStationAntenna = false;
inline qint32 ExcelFormat = 0;
inline bool FtpUploadActive = false;
inline bool FtpHangUp = false;
inline QString DegreeSign;
inline qint32 TopListPrintedRows = 0;
inline QString UiLanguage;
inline bool TextFilterBusy = false;

// Puts every variable back to its start value (tests, and a fresh start of the main window).
void ResetProgramState();
} // namespace Global

// The program-wide settings objects, made on first use on the program folder's files.
IniFile &SettingsIni();     // Corvana.ini
IniFile &LanguageIni();     // language.ini
IniFile &FtpSettingsIni();  // FTP_Dir.ini
// Points the three objects at the current program folder again (after SetProgramFolder).
void ResetSettingsObjects();

// The German text translated into the language `section` (empty: UiLanguage), or the text itself.
QString Translate(const QString &text, const QString &section = QString());
