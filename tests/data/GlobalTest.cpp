/*
 * Checks the program-wide helpers against settings files written into a fresh TempProgramFolder:
 * text translation through the language file, the option readers with their fallbacks and
 * write-back corrections, the FTP values and flag texts, numbered lists and the stored FTP start
 * folder. Each case writes only the files it needs before calling a reader, so the reader sees
 * just that content. Translate also reads Global::UiLanguage, so every translation test sets it
 * before calling.
 */
#include "data/ConfigFiles.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Win1252.h"
#include "support/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
// Writes the language file as Windows-1252 bytes with CRLF line ends; the English section holds
// one empty translation (Leer) so the fallback for an empty value can be checked.
void writeLanguageFile(const TempProgramFolder &folder)
{
    folder.write(QStringLiteral("language.ini"),
                 Win1252::encode(QStringLiteral("[English]\r\nJa=Yes\r\nLeer=\r\nAbstammung gelöscht!=Pedigree deleted!\r\n"
                                                "[Français]\r\nJa=Oui\r\n")));
}
} // namespace

TEST(Translate, FallsBackToTheGermanText)
{
    TempProgramFolder folder;
    writeLanguageFile(folder);
    // Blank section arguments in the table resolve to this language, so it must be set before the
    // loop runs.
    Global::UiLanguage = QStringLiteral("English");
    const struct
    {
        QString text;
        QString section;
        QString expected;
    } cases[] = {
        {"Ja", "", "Yes"},
        {"Ja", "   ", "Yes"},                  // a blank section means the current language
        {"Ja", " Français ", "Oui"},           // the section is trimmed
        {"Ja", "english", "Yes"},              // section names ignore case
        {"Abstammung gelöscht!", "", "Pedigree deleted!"},
        {"Nein", "", "Nein"},                  // no key
        {"Leer", "", "Leer"},                  // an empty translation
        {"Ja", "Deutsch", "Ja"},               // no section
        {"", "", ""},
    };
    // Every miss (no section, no key, an empty translation) returns the text unchanged, so the
    // German source text is the fallback; an empty text gives an empty result.
    for (const auto &c : cases)
        EXPECT_EQ(Translate(c.text, c.section), c.expected) << qPrintable(c.text) << "/" << qPrintable(c.section);

    // With German as the interface language there is no Deutsch section, so the default section
    // also yields the source text.
    Global::UiLanguage = QStringLiteral("Deutsch");
    EXPECT_EQ(Translate(QStringLiteral("Ja")), QStringLiteral("Ja"));
}

TEST(Translate, AMissingLanguageFileChangesNothing)
{
    TempProgramFolder folder;
    Global::UiLanguage = QStringLiteral("English");
    // With no language file the text comes back unchanged, and the check after the calls shows the
    // lookup does not create the file.
    EXPECT_EQ(Translate(QStringLiteral("Ja")), QStringLiteral("Ja"));
    EXPECT_EQ(Translate(QString()), QString());
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("language.ini"))));
}

TEST(SettingsFiles, ProgramWideValuesFollowTheirReadingRules)
{
    const struct
    {
        QByteArray options;
        bool metric, readerIsMaster, stationAntenna;
    } cases[] = {
        {"", true, true, true},
        {"Metrisch=yds\r\nOver=LG\r\nEinsetzen=LG\r\n", false, false, false},
        {"Metrisch=YDS\r\nOver=lg\r\nEinsetzen=ESA\r\n", true, true, true},
        {"Metrisch=meter\r\nOver=MC\r\nEinsetzen=lg\r\n", true, true, true},
        {"Metrisch=\r\nOver=xyz\r\n", true, true, true},
    };
    // Each row gets its own folder so settings from an earlier row cannot leak into it. The rows
    // show the matches are case-sensitive: only the exact texts yds and LG turn an option off,
    // while YDS, lg, ESA, meter, MC, xyz or an empty value keep the default true.
    for (const auto &c : cases) {
        TempProgramFolder folder;
        folder.write(QStringLiteral("Corvana.ini"), "[options]\r\n" + c.options);
        EXPECT_EQ(ReadMetricUnits(), c.metric) << c.options.constData();
        EXPECT_EQ(ReadReaderIsMasterUnit(), c.readerIsMaster) << c.options.constData();
        EXPECT_EQ(ReadBasketingByStationAntenna(), c.stationAntenna) << c.options.constData();
    }

    TempProgramFolder folder;
    // Without a settings file the interface language is Deutsch; writing the key through
    // SettingsIni creates the file, and the next read sees it.
    EXPECT_EQ(ReadUiLanguage(), QStringLiteral("Deutsch"));
    SettingsIni().SetStringValue(QStringLiteral("Language"), QStringLiteral("CurrentLanguage"), QStringLiteral("English"));
    EXPECT_EQ(ReadUiLanguage(), QStringLiteral("English"));
}

TEST(SettingsFiles, OutOfRangeNumbersAreWrittenBack)
{
    const struct
    {
        QByteArray stored; // nothing: key missing
        qint32 excel, com;
    } cases[] = {
        {{}, 0, 1}, // COM missing counts as 0 and is written back as 1; Format missing stays missing
        {"7", 0, 1},
        {"-1", 0, 1},
        {"1", 1, 1},
        {"3", 0, 3},
        {"4", 0, 4},
        {"5", 0, 1},
    };
    // Only 1 survives as a stored format; 7, -1 and 3 read as 0. The COM port keeps 1, 3 and 4 and
    // turns 7, -1 and 5 into 1. The corrected number is written back, which the two reads after
    // the calls check.
    for (const auto &c : cases) {
        TempProgramFolder folder;
        if (!c.stored.isNull())
            folder.write(QStringLiteral("Corvana.ini"), "[Excel]\r\nFormat=" + c.stored + "\r\n[Options]\r\nCOM=" + c.stored + "\r\n");
        EXPECT_EQ(ReadExcelFormat(), c.excel) << c.stored.constData();
        EXPECT_EQ(ReadComPort(), c.com) << c.stored.constData();
        const QString excel = SettingsIni().GetStringValue(QStringLiteral("Excel"), QStringLiteral("Format"), QStringLiteral("-"));
        const QString com = SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("COM"), QStringLiteral("-"));
        // A missing Format key is not written back: the reader returns 0 but the key stays absent,
        // while a missing COM is stored as 1.
        if (c.stored.isNull())
            EXPECT_EQ(excel, QStringLiteral("-"));
        else
            EXPECT_EQ(excel, QString::number(c.excel));
        EXPECT_EQ(com, QString::number(c.com));
    }
}

TEST(SettingsFiles, FtpValuesAndFlags)
{
    const struct
    {
        QByteArray sekunden;
        qint32 interval;
    } intervals[] = {{{}, 5}, {"123456", 12345}, {"10", 10}, {"3", 5}, {"-7", 5}, {"abc", 5}, {"20.5", 20}};
    // Missing, non-numeric, negative or too small (3) values give 5; 10 is kept, 20.5 gives 20 and
    // the six-digit value comes back as 12345.
    for (const auto &c : intervals) {
        TempProgramFolder folder;
        if (!c.sekunden.isNull())
            folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Intervall]\r\nSekunden=" + c.sekunden + "\r\n");
        EXPECT_EQ(FtpTimerInterval(), c.interval) << c.sekunden.constData();
    }

    TempProgramFolder folder;
    // Aktiv counts as set from lower-case true, while Falsch counts as not set.
    folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Upload]\r\nAktiv=true\r\nAuflegen=Falsch\r\nNurPreiseHtm=true\r\n");
    EXPECT_TRUE(ReadFtpUploadActive());
    EXPECT_FALSE(ReadFtpHangUp());
    const QString nurPreise = FtpSettingsIni().GetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("NurPreiseHtm"), QString());
    // The two flag tests differ on case: lower-case true passes only the case-blind check, the
    // text FlagText writes for true passes the exact one, and false is written as False.
    EXPECT_TRUE(FlagSetIgnoringCase(nurPreise));
    EXPECT_FALSE(FlagSetExactly(nurPreise));
    EXPECT_TRUE(FlagSetExactly(FlagText(true)));
    EXPECT_EQ(FlagText(false), QStringLiteral("False"));
}

TEST(SettingsFiles, NumberedListsEndAtTheFirstEmptyEntry)
{
    TempProgramFolder folder;
    // Sprache3 holds only blanks, which ends the list, so Sprache4 is never reached; a Format1
    // entry on its own yields no format names.
    folder.write(QStringLiteral("Corvana.ini"),
                 "[Sprachen]\r\nSprache1=Deutsch\r\nSprache2=English\r\nSprache3=   \r\nSprache4=Dansk\r\n"
                 "[Excel]\r\nFormat1=Excel\r\n");
    EXPECT_EQ(LanguageNames(), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("English")}));
    EXPECT_TRUE(ExcelFormatNames().isEmpty());

    // The shipped default settings give Deutsch as first language and two format names.
    folder.write(QStringLiteral("Corvana.ini"), DeliveredSettingsIni());
    EXPECT_EQ(LanguageNames().first(), QStringLiteral("Deutsch"));
    EXPECT_EQ(ExcelFormatNames().size(), 2);
}

TEST(SettingsFiles, StartFolderBeginsWithTheServerAddress)
{
    const struct
    {
        const char *address, *typed, *stored;
    } cases[] = {
        {"ftp.example.org", "  upload ", "ftp.example.org/upload"},
        {"ftp.example.org", "/upload", "ftp.example.org/upload"},
        {"ftp.example.org", "ftp.example.org/upload", "ftp.example.org/upload"},
        {"ftp.example.org", "", ""},
        {"ftp.example.org", "/mirror/ftp.example.org", "ftp.example.org/mirror/ftp.example.org"},
        {"", "upload", "upload"},
    };
    // The typed folder is trimmed and loses a leading slash; the address is put in front unless
    // the folder already starts with it, even when the address appears later in the path. An empty
    // folder stays empty, and an empty address leaves the typed folder as it is.
    for (const auto &c : cases) {
        const QString stored = StoredStartFolder(QString::fromLatin1(c.address), QString::fromLatin1(c.typed));
        EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << c.typed;
    }
    // RemoteStartFolder goes the other way: it removes the address and keeps the slash before the
    // folder.
    EXPECT_EQ(RemoteStartFolder(QStringLiteral("ftp.example.org"), QStringLiteral("ftp.example.org/upload")),
              QStringLiteral("/upload"));
}

TEST(SettingsFiles, TheDeliveredLanguageFileTranslates)
{
    TempProgramFolder folder;
    folder.write(QStringLiteral("language.ini"), DeliveredLanguageIni());
    Global::UiLanguage = QStringLiteral("English");
    // The shipped language file must hold the same English entry that the test file above uses.
    EXPECT_EQ(Translate(QStringLiteral("Abstammung gelöscht!")), QStringLiteral("Pedigree deleted!"));
    Global::UiLanguage = QStringLiteral("Deutsch");
    EXPECT_EQ(Translate(QStringLiteral("Abstammung gelöscht!")), QStringLiteral("Abstammung gelöscht!"));
}
