/*
 * Binds three IniFile objects to files of the program folder on first use. ResetSettingsObjects
 * clears each binding, so the next access resolves the file anew. Translate looks the German text
 * up in the language file.
 */
#include "data/Global.h"

#include "data/ConfigFiles.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"

namespace {
IniFile g_settingsIni;
IniFile g_languageIni;
IniFile g_ftpSettingsIni;

IniFile &ensureFile(IniFile &ini, const char *name)
{
    if (ini.File().isEmpty())
        ini.setFile(ProgramFile(QString::fromLatin1(name)));
    return ini;
}
} // namespace

namespace Global {
void ResetProgramState()
{
    CurrentFlightID = 0;
    CurrentFlightLabel.clear();
    IsNewRecord = false;
    MetricUnits = false;
    ReaderIsMasterUnit = false;
    BasketingByStationAntenna = false;
    ExcelFormat = 0;
    FtpUploadActive = false;
    FtpHangUp = false;
    DegreeSign.clear();
    TopListPrintedRows = 0;
    UiLanguage.clear();
    TextFilterBusy = false;
}
} // namespace Global

IniFile &SettingsIni() { return ensureFile(g_settingsIni, SettingsFileName); }
IniFile &LanguageIni() { return ensureFile(g_languageIni, LanguageFileName); }
IniFile &FtpSettingsIni() { return ensureFile(g_ftpSettingsIni, FtpSettingsFileName); }

void ResetSettingsObjects()
{
    g_settingsIni.setFile(QString());
    g_languageIni.setFile(QString());
    g_ftpSettingsIni.setFile(QString());
}

// A blank or whitespace-only section falls back to UiLanguage. The text is both key and default,
// so an unknown text comes back unchanged.
QString Translate(const QString &text, const QString &section)
{
    QString language = section.trimmed();
    if (language.isEmpty())
        language = Global::UiLanguage;
    if (text.isEmpty())
        return QString();
    return LanguageIni().GetStringValue(language, text, text);
}
