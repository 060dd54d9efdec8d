/*
 * Drives the settings dialog as a user would: each test writes the program's ini file and
 * FTP_Dir.ini into a temporary program folder, opens frmSetteings, finds its widgets by object
 * name, types or clicks, presses OK or Cancel, then reads the stored keys back through IniFile and
 * checks the global program state. The fixture resets that global state and the live-list client
 * before and after each test and owns the upload timer handed to the dialog, so its activity and
 * interval show what OK decided. Other tests compare whole files with fixtures, check which
 * controls are locked while clocking, and watch the announcement the live list sends to a local
 * HTTP server.
 */
#include "settings/frmSetteings.h"

#include "data/ConfigFiles.h"
#include "data/Crypt.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "publishing/LiveListClient.h"

#include "support/TempProgramFolder.h"
#include "support/TestHttpServer.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The language and Excel lists every installation carries.
const QByteArray Lists = "[Sprachen]\r\nSprache1=Deutsch\r\nSprache2=English\r\n[Excel]\r\nFormat0=Ohne Excel\r\nFormat1=Excel\r\n";

// Finds a child widget by object name; a missing one is reported with its name as a non-fatal
// failure and the null pointer is returned.
template <class W>
W *Control(const QWidget &dialog, const char *name)
{
    W *w = dialog.findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
QLineEdit *Box(const QWidget &d, const char *name) { return Control<QLineEdit>(d, name); }
// QAbstractButton covers check boxes, radio buttons and push buttons alike, so one lookup serves
// click() and isChecked() on all of them.
QAbstractButton *Button(const QWidget &d, const char *name) { return Control<QAbstractButton>(d, name); }

// A stored value after the dialog closed: "Corvana.ini|Section|Key" or "FTP_Dir.ini|...".
struct Stored
{
    const char *where;
    const char *value; // nullptr: the key is missing
};

// Splits where at '|' into file, section and key; a missing key reads as "<missing>", which the
// case loop expects when value is nullptr.
QString Read(const TempProgramFolder &folder, const char *where)
{
    const QStringList parts = QString::fromLatin1(where).split(QLatin1Char('|'));
    return IniFile(folder.file(parts[0])).GetStringValue(parts[1], parts[2], QStringLiteral("<missing>"));
}

class SettingsDialogTest : public ::testing::Test
{
protected:
    // Each test starts from reset global state, German as interface language and a reset live-list
    // client.
    void SetUp() override
    {
        Global::ResetProgramState();
        Global::UiLanguage = QStringLiteral("Deutsch");
        LiveList().reset();
    }
    // Resetting again keeps a pending announcement or a changed global value from reaching the
    // next test.
    void TearDown() override
    {
        LiveList().reset();
        Global::ResetProgramState();
    }

    // The temporary program folder whose ini files the tests write and the dialog reads and
    // writes.
    TempProgramFolder folder;
    // Handed to every dialog; after OK its activity and interval show whether and how often
    // uploads were set to run.
    QTimer uploadTimer;
};

} // namespace

// Each case names the ini contents (the language and Excel lists are put in front unless the case
// starts with its own [Sprachen]), the FTP_Dir.ini contents, actions before closing, OK or Cancel,
// keys to read back and checks after closing.
TEST_F(SettingsDialogTest, LoadingAndClosingFollowTheStoredValues)
{
    const struct
    {
        const char *name;
        QByteArray corvana, ftp;
        std::function<void(frmSetteings &)> act; // before OK or Cancel
        bool ok;
        QList<Stored> expected;
        std::function<void(const frmSetteings &)> check; // after closing
    } cases[] = {
        {"an address of 5 characters switches the upload off",
         {}, "[FTP-Server]\r\nName=ftp.x\r\n[FTP-User]\r\nName=u\r\n[FTP-Upload]\r\nAktiv=True\r\n",
         [](frmSetteings &d) { Box(d, "txtFTPPassword")->setText(QStringLiteral("pw")); }, true,
         {{"FTP_Dir.ini|FTP-Upload|Aktiv", "False"}},
         [this](const frmSetteings &d) {
             // The tick stays shown, yet OK turns the upload off because "ftp.x" has only 5
             // characters.
             EXPECT_TRUE(Button(d, "chkAktiv")->isChecked());
             EXPECT_FALSE(Global::FtpUploadActive);
             EXPECT_FALSE(uploadTimer.isActive());
         }},
        {"an address of 6 characters with user and password switches it on",
         {}, "[FTP-Server]\r\nName= ftp.xy \r\n[FTP-User]\r\nName=u\r\n[FTP-Upload]\r\nAktiv=true\r\n[FTP-Intervall]\r\nSekunden=400\r\n",
         [](frmSetteings &d) { Box(d, "txtFTPPassword")->setText(QStringLiteral("pw")); }, true,
         {{"FTP_Dir.ini|FTP-Upload|Aktiv", "True"}, {"FTP_Dir.ini|FTP-Server|Name", "ftp.xy"}, {"FTP_Dir.ini|FTP-Intervall|Sekunden", "400"}},
         [this](const frmSetteings &) {
             // " ftp.xy " is stored trimmed, 6 characters, which with user and password turns the
             // upload on.
             EXPECT_TRUE(Global::FtpUploadActive);
             EXPECT_TRUE(uploadTimer.isActive());
             // The timer interval equals the stored period of 400.
             EXPECT_EQ(uploadTimer.interval(), 400);
         }},
        {"a start folder gets the server address in front",
         {}, "[FTP-Server]\r\nName=ftp.example.org\r\n[FTP-Startverzeichnis]\r\nVerzeichnis=/upload\r\n", {}, true,
         {{"FTP_Dir.ini|FTP-Startverzeichnis|Verzeichnis", "ftp.example.org/upload"}}, {}},
        {"a start folder without its slash gets one",
         {}, "[FTP-Server]\r\nName=ftp.example.org\r\n",
         [](frmSetteings &d) { Box(d, "txtFTPStart")->setText(QStringLiteral(" www ")); }, true,
         {{"FTP_Dir.ini|FTP-Startverzeichnis|Verzeichnis", "ftp.example.org/www"}}, {}},
        {"a folder that begins with the address stays as it is",
         {}, "[FTP-Server]\r\nName=ftp.example.org\r\n[FTP-Startverzeichnis]\r\nVerzeichnis=ftp.example.org/www\r\n", {}, true,
         {{"FTP_Dir.ini|FTP-Startverzeichnis|Verzeichnis", "ftp.example.org/www"}}, {}},
        {"a missing upload period shows and stores 10; Enter presses no button",
         {}, {},
         [](frmSetteings &d) {
             // With no stored period the field shows 10.
             EXPECT_EQ(Box(d, "txtFTPIntervall")->text(), QStringLiteral("10"));
             d.show();
             QTest::keyClick(Box(d, "txtFTPIntervall"), Qt::Key_Return);
             // Return in the field leaves result 0: it neither accepted nor rejected the dialog.
             EXPECT_EQ(d.result(), 0);
         },
         true,
         {{"FTP_Dir.ini|FTP-Intervall|Sekunden", "10"}}, {}},
        {"an upload period below 5 becomes 5 on OK",
         {}, {}, [](frmSetteings &d) { Box(d, "txtFTPIntervall")->setText(QStringLiteral("3")); }, true,
         {{"FTP_Dir.ini|FTP-Intervall|Sekunden", "5"}}, {}},
        {"percentage 0 shows and stores 25",
         "[Preistauben]\r\nProzent=0\r\nAktiv=TRUE\r\n", {},
         [](frmSetteings &d) {
             // A stored 0 shows 25, and "TRUE" in capitals still ticks chkPreise.
             EXPECT_EQ(Box(d, "txtProzent")->text(), QStringLiteral("25"));
             EXPECT_TRUE(Button(d, "optProzent")->isChecked());
             EXPECT_TRUE(Button(d, "chkPreise")->isChecked());
         },
         true, {{"Corvana.ini|Preistauben|Prozent", "25"}, {"Corvana.ini|Preistauben|WerteStueck", "False"}, {"Corvana.ini|Preistauben|Aktiv", "True"}}, {}},
        {"a count base of 0 falls back to the percentage",
         "[Preistauben]\r\nWerteStueck=True\r\nStueck=0\r\nProzent=30\r\n", {},
         [](frmSetteings &d) { EXPECT_TRUE(Button(d, "optProzent")->isChecked()); }, true,
         {{"Corvana.ini|Preistauben|WerteStueck", "False"}, {"Corvana.ini|Preistauben|Prozent", "30"}, {"Corvana.ini|Preistauben|Stueck", "0"}}, {}},
        {"the count option with 0 typed stores the percentage base",
         "[Preistauben]\r\nWerteStueck=True\r\nStueck=12\r\nProzent=0\r\n", {},
         [](frmSetteings &d) {
             // The stored count of 12 selects optStueck; typing 0 makes OK store the percentage
             // base instead, with 25 since the stored percentage is 0.
             EXPECT_TRUE(Button(d, "optStueck")->isChecked());
             Box(d, "txtStueck")->setText(QStringLiteral("0"));
         },
         true, {{"Corvana.ini|Preistauben|WerteStueck", "False"}, {"Corvana.ini|Preistauben|Prozent", "25"}}, {}},
        {"a count base stays a count base",
         "[Preistauben]\r\nWerteStueck=true\r\nStueck=12\r\n", {}, {}, true,
         {{"Corvana.ini|Preistauben|WerteStueck", "True"}, {"Corvana.ini|Preistauben|Stueck", "12"}}, {}},
        {"a COM click survives Cancel",
         "[Options]\r\nCOM=1\r\n[Preistauben]\r\nProzent=10\r\nAktiv=True\r\n", {},
         [](frmSetteings &d) {
             // The COM choice and the print tick are stored when clicked, so Cancel keeps them,
             // while the typed 50 is dropped and no language key is written.
             Button(d, "optcom3")->click();
             Box(d, "txtProzent")->setText(QStringLiteral("50"));
             Button(d, "chkasprint")->click();
         },
         false, {{"Corvana.ini|Options|COM", "3"}, {"Corvana.ini|Preistauben|Prozent", "10"}, {"Corvana.ini|Preistauben|Asprint", "True"},
                 {"Corvana.ini|Language|CurrentLanguage", nullptr}}, {}},
        {"the neutral time is written while ticked",
         "[Options]\r\nNeutralZeit=1\r\nNeutralAnfang=22:00:00\r\nNeutralEnde=05:30:00\r\n", {},
         [](frmSetteings &d) {
             // The end time loads as 05:30 and the time edits are enabled while the box is ticked.
             EXPECT_EQ(Control<QTimeEdit>(d, "dtNeutralbis")->time(), QTime(5, 30));
             EXPECT_TRUE(Control<QTimeEdit>(d, "dtNeutralvon")->isEnabled());
             Control<QTimeEdit>(d, "dtNeutralvon")->setTime(QTime(21, 15));
         },
         true, {{"Corvana.ini|Options|NeutralZeit", "1"}, {"Corvana.ini|Options|NeutralAnfang", "21:15:00"}, {"Corvana.ini|Options|NeutralEnde", "05:30:00"}}, {}},
        {"an unticked neutral time leaves the stored times",
         "[Options]\r\nNeutralZeit=1\r\nNeutralAnfang=22:00:00\r\n", {},
         [](frmSetteings &d) {
             // Unticking disables the time edits; the change made afterwards is not stored and the
             // missing end key stays missing.
             Button(d, "chkNeutraleZeit")->click();
             EXPECT_FALSE(Control<QTimeEdit>(d, "dtNeutralvon")->isEnabled());
             Control<QTimeEdit>(d, "dtNeutralvon")->setTime(QTime(21, 15));
         },
         true, {{"Corvana.ini|Options|NeutralZeit", "0"}, {"Corvana.ini|Options|NeutralAnfang", "22:00:00"}, {"Corvana.ini|Options|NeutralEnde", nullptr}}, {}},
        {"missing device keys show and keep the devices the program runs with",
         {}, {},
         [](frmSetteings &d) {
             // With no stored keys the dialog shows MC, ESA and the price-only tick, and OK writes
             // them.
             EXPECT_TRUE(Button(d, "optMC")->isChecked());
             EXPECT_TRUE(Button(d, "chkESAEinsetzen")->isChecked());
             EXPECT_TRUE(Button(d, "chkNoPrice")->isChecked());
         },
         true, {{"Corvana.ini|Options|Over", "MC"}, {"Corvana.ini|Options|Einsetzen", "ESA"}, {"FTP_Dir.ini|FTP-Upload|NurPreiseHtm", "True"}},
         [](const frmSetteings &) {
             // With MC and ESA chosen, the globals after OK report a master unit and basketing by
             // station antenna.
             EXPECT_TRUE(Global::ReaderIsMasterUnit);
             EXPECT_TRUE(Global::BasketingByStationAntenna);
         }},
        {"stored device keys are shown as stored",
         "[Options]\r\nOver=LG\r\nEinsetzen=LG\r\nMetrisch=yds\r\n", "[FTP-Upload]\r\nNurPreiseHtm=true\r\n",
         [](frmSetteings &d) {
             // LG comes back as stored; "true" in lower case for NurPreiseHtm does not tick
             // chkNoPrice, so OK writes "False".
             EXPECT_TRUE(Button(d, "optLG")->isChecked());
             EXPECT_FALSE(Button(d, "chkESAEinsetzen")->isChecked());
             EXPECT_FALSE(Button(d, "chkNoPrice")->isChecked()) << "compared exactly with True";
         },
         true, {{"Corvana.ini|Options|Over", "LG"}, {"Corvana.ini|Options|Einsetzen", "LG"}, {"Corvana.ini|Options|Metrisch", "yds"},
                {"FTP_Dir.ini|FTP-Upload|NurPreiseHtm", "False"}},
         [](const frmSetteings &) {
             // LG clears the master-unit flag and yds clears MetricUnits.
             EXPECT_FALSE(Global::ReaderIsMasterUnit);
             EXPECT_FALSE(Global::MetricUnits);
         }},
        {"the account name takes letters, digits, _ and - only",
         "[Options]\r\nOnlineBerichtUser=rv-07_a\r\nOnlineLiveListe=1\r\n", {},
         [](frmSetteings &d) {
             // The field filters key input: of "x y;'/z" only x, y and z arrive, giving
             // "rv-07_axyz".
             QLineEdit *user = Box(d, "txtOBuser");
             EXPECT_EQ(user->text(), QStringLiteral("rv-07_a"));
             user->setFocus();
             QTest::keyClicks(user, QStringLiteral("x y;'/z"));
             EXPECT_EQ(user->text(), QStringLiteral("rv-07_axyz"));
             // insert goes through the same filter, so "a b;c" adds "abc".
             user->insert(QStringLiteral("a b;c")); // pasted
             EXPECT_EQ(user->text(), QStringLiteral("rv-07_axyzabc"));
         },
         true, {{"Corvana.ini|Options|OnlineBerichtUser", "rv-07_axyzabc"}}, {}},
        {"a stored account name of other characters loads and stays when OK changes something else",
         "[Options]\r\nOnlineBerichtUser=Loft Ost\r\nOnlineLiveListe=1\r\n", {},
         [](frmSetteings &d) {
             // "Loft Ost" holds a space yet loads unchanged and is stored unchanged when only the
             // unit changes.
             EXPECT_EQ(Box(d, "txtOBuser")->text(), QStringLiteral("Loft Ost"));
             EXPECT_TRUE(Button(d, "chkOnlineLiveListe")->isChecked());
             Button(d, "optyds")->click();
         },
         true, {{"Corvana.ini|Options|OnlineBerichtUser", "Loft Ost"}, {"Corvana.ini|Options|OnlineLiveListe", "1"},
                {"Corvana.ini|Options|Metrisch", "yds"}}, {}},
        {"typing into a stored account name filters only what is typed",
         "[Options]\r\nOnlineBerichtUser=verein.west\r\n", {},
         [](frmSetteings &d) {
             QLineEdit *user = Box(d, "txtOBuser");
             user->setFocus();
             // The cursor moves to the end first; "2 x" adds "2x" while the stored dot stays.
             user->end(false);
             QTest::keyClicks(user, QStringLiteral("2 x"));
             EXPECT_EQ(user->text(), QStringLiteral("verein.west2x"));
         },
         true, {{"Corvana.ini|Options|OnlineBerichtUser", "verein.west2x"}}, {}},
        {"a removed account name keeps the live-list ticks",
         "[Options]\r\nOnlineBerichtUser=verein\r\nOnlineLiveListe=1\r\nOnlineLiveApp=1\r\n", {},
         [](frmSetteings &d) { Box(d, "txtOBuser")->clear(); }, true,
         {{"Corvana.ini|Options|OnlineBerichtUser", nullptr}, {"Corvana.ini|Options|OnlineLiveListe", "1"}, {"Corvana.ini|Options|OnlineLiveApp", "1"}}, {}},
        {"the Excel format outside the list becomes 0",
         "[Sprachen]\r\nSprache1=Deutsch\r\n[Excel]\r\nFormat=1\r\nFormat0=Ohne Excel\r\n", {}, {}, true, {{"Corvana.ini|Excel|Format", "0"}},
         [](const frmSetteings &) { EXPECT_EQ(Global::ExcelFormat, 0); }},
        {"the list calculation and the points per distance",
         "[Preistauben]\r\nAspunktliste=False\r\nPreiseZeit=False\r\nanzKmPkt=0\r\n", {},
         [](frmSetteings &d) {
             // Aspunktliste=False with PreiseZeit=False selects the first option, and a stored
             // anzKmPkt of 0 shows 1; clearing both fields then stores 1 for anzKmPkt and 0 for
             // anzPktKm.
             EXPECT_TRUE(Button(d, "optaspunktlist_1")->isChecked());
             EXPECT_EQ(Box(d, "txtKmPkt")->text(), QStringLiteral("1"));
             Button(d, "optaspunktlist_2")->click();
             Box(d, "txtKmPkt")->clear();
             Box(d, "txtPktKm")->clear();
         },
         true, {{"Corvana.ini|Preistauben|Aspunktliste", "False"}, {"Corvana.ini|Preistauben|PreiseZeit", "True"},
                {"Corvana.ini|Preistauben|anzKmPkt", "1"}, {"Corvana.ini|Preistauben|anzPktKm", "0"}}, {}},
        {"no language chosen stores none",
         {}, {},
         [](frmSetteings &d) {
             // Index -1 leaves the German title and OK stores no language.
             Control<QComboBox>(d, "cmbLanguage")->setCurrentIndex(-1);
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Einstellungen"));
         },
         true, {{"Corvana.ini|Language|CurrentLanguage", nullptr}},
         [](const frmSetteings &) { EXPECT_EQ(Global::UiLanguage, QString()); }},
        {"another language is stored and taken on OK",
         {}, {},
         [](frmSetteings &d) {
             auto *list = Control<QComboBox>(d, "cmbLanguage");
             EXPECT_EQ(list->currentText(), QStringLiteral("Deutsch"));
             list->setCurrentIndex(1);
             // language.ini holds translations for both texts, yet only the window title changes
             // while the dialog is open.
             EXPECT_EQ(d.windowTitle(), QStringLiteral("Settings")) << "the first group follows the list at once";
             EXPECT_EQ(Control<QGroupBox>(d, "frmNeutraleZeit")->title().trimmed(), QStringLiteral("Neutrale Zeit"));
         },
         true, {{"Corvana.ini|Language|CurrentLanguage", "English"}},
         [](const frmSetteings &) { EXPECT_EQ(Global::UiLanguage, QStringLiteral("English")); }},
    };
    // One language.ini serves every case, with English texts for the title and the neutral-time
    // group.
    folder.write(QStringLiteral("language.ini"), "[English]\r\nEinstellungen=Settings\r\nNeutrale Zeit=Neutral time\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Global::ResetProgramState();
        Global::UiLanguage = QStringLiteral("Deutsch");
        // Starts from format 1 when the case stores Format=1, so the case whose list holds only
        // Format0 begins outside the list.
        Global::ExcelFormat = c.corvana.contains("Format=1") ? 1 : 0;
        uploadTimer.stop();
        folder.write(QStringLiteral("Corvana.ini"), c.corvana.startsWith("[Sprachen]") ? c.corvana : Lists + c.corvana);
        // Removes the previous case's FTP_Dir.ini, so a case without FTP text starts with no file.
        QFile::remove(folder.file(QStringLiteral("FTP_Dir.ini")));
        if (!c.ftp.isEmpty())
            folder.write(QStringLiteral("FTP_Dir.ini"), c.ftp);
        {
            // The dialog lives in this block, so it is destroyed before the stored values are
            // read.
            frmSetteings dialog({false, false, &uploadTimer});
            if (c.act)
                c.act(dialog);
            // Pressing the button must close the dialog with the matching result.
            Button(dialog, c.ok ? "cmdok" : "cmdcancel")->click();
            EXPECT_EQ(dialog.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
            if (c.check)
                c.check(dialog);
        }
        for (const Stored &s : c.expected)
            EXPECT_EQ(Read(folder, s.where), s.value ? QString::fromUtf8(s.value) : QStringLiteral("<missing>")) << s.where;
    }
}

TEST_F(SettingsDialogTest, OkWritesBothFilesAsExpected)
{
    // Fixtures come from tests/settings/fixtures under the source folder the build passes in.
    const QString fixtures = QStringLiteral(CORVANA_SOURCE_DIR "/tests/settings/fixtures/");
    const auto fixture = [&](const char *name) {
        QFile file(fixtures + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll();
    };
    folder.write(QStringLiteral("Corvana.ini"), fixture("Corvana-before.ini"));
    // The stored password of the fixture is "geheim", scrambled as both programs store it.
    folder.write(QStringLiteral("FTP_Dir.ini"), fixture("FTP_Dir-before.ini").replace("@PASSWORD@", ScramblePassword(QStringLiteral("geheim")).toLatin1()));
    Global::UiLanguage = QStringLiteral("Deutsch");
    {
        frmSetteings dialog({false, false, &uploadTimer});
        // The scrambled stored password loads as plain text.
        EXPECT_EQ(Box(dialog, "txtFTPPassword")->text(), QStringLiteral("geheim"));
        // The "&" checks that a special character survives scrambling and storing; read back and
        // unscrambled it must match.
        Box(dialog, "txtFTPPassword")->setText(QStringLiteral("neu&geheim"));
        Button(dialog, "chkHangUp")->click();
        Button(dialog, "optyds")->click();
        Button(dialog, "cmdok")->click();
    }
    // A byte-for-byte compare also covers key order, line ends and untouched keys.
    EXPECT_EQ(folder.read(QStringLiteral("Corvana.ini")), fixture("Corvana-after.ini"));
    EXPECT_EQ(folder.read(QStringLiteral("FTP_Dir.ini")), fixture("FTP_Dir-after.ini"));
    EXPECT_EQ(UnscramblePassword(IniFile(folder.file(QStringLiteral("FTP_Dir.ini")))
                                     .GetStringValue(QStringLiteral("FTP-Passwort"), QStringLiteral("Passwort"), QString())),
              QStringLiteral("neu&geheim"));
    // The owner may read and write; group and others may do neither.
    const QFileDevice::Permissions permissions = QFile(folder.file(QStringLiteral("FTP_Dir.ini"))).permissions();
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
        << "the file holding the upload password is its owner's only";
}

TEST_F(SettingsDialogTest, WhileClockingTheAutoRefreshAndThePrizeBaseStayLocked)
{
    folder.write(QStringLiteral("Corvana.ini"), Lists + "[Preistauben]\r\nAktiv=True\r\n");
    folder.write(QStringLiteral("FTP_Dir.ini"), "[FTP-Upload]\r\nAktiv=False\r\n");
    for (const bool started : {false, true}) {
        // The first flag is set in both runs while started varies; the address field, the auto
        // refresh and the prize controls are checked in each.
        frmSetteings dialog({true, started, &uploadTimer});
        auto *autoUpdate = Button(dialog, "chkAutoUpdate");
        EXPECT_FALSE(Box(dialog, "txtFTPAdress")->isEnabled());
        // The stored Aktiv=False keeps the address locked until the tick is clicked.
        Button(dialog, "chkAktiv")->click();
        EXPECT_TRUE(Box(dialog, "txtFTPAdress")->isEnabled());
        // Auto refresh stays usable only while not started; the prize frame, chkPreise and
        // txtProzent are locked in both runs.
        EXPECT_EQ(autoUpdate->isEnabled(), !started) << "started " << started;
        EXPECT_FALSE(Control<QGroupBox>(dialog, "fra_3")->isEnabled());
        EXPECT_FALSE(Button(dialog, "chkPreise")->isEnabled());
        EXPECT_FALSE(Box(dialog, "txtProzent")->isEnabled());
    }
}

TEST_F(SettingsDialogTest, OkAnnouncesTheOrganiserToTheLiveList)
{
    TestHttpServer server;
    // Points the live list at the local test server; anzPktKm=5 is in the prize settings.
    const QByteArray settings = Lists + "[Online]\r\nLiveListeURL=" + server.address().toLatin1()
                                + "\r\n[Preistauben]\r\nchkPktKm=1\r\nanzPktKm=5\r\n";
    const struct
    {
        const char *account;
        bool liveList, app;
        QStringList sent; // kstring of the announcement, or nothing
    } cases[] = {
        {"verein", true, true, {QStringLiteral("105")}},
        {"verein", true, false, {QStringLiteral("005")}},
        {"verein", false, true, {}},
        {"", true, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.account);
        server.received.clear();
        folder.write(QStringLiteral("Corvana.ini"), settings);
        {
            frmSetteings dialog({false, false, &uploadTimer});
            Box(dialog, "txtOBuser")->setText(QString::fromLatin1(c.account));
            // Each tick is clicked only when it differs from what loaded, so every case ends with
            // its wanted state.
            if (Button(dialog, "chkOnlineLiveListe")->isChecked() != c.liveList)
                Button(dialog, "chkOnlineLiveListe")->click();
            if (Button(dialog, "chkLiveApp")->isChecked() != c.app)
                Button(dialog, "chkLiveApp")->click();
            Button(dialog, "cmdok")->click();
        }
        // Waits only while the client is still busy, up to 10 seconds, before reading what the
        // server got.
        QSignalSpy idle(&LiveList(), &LiveListClient::idle);
        if (!LiveList().isIdle())
            idle.wait(10000);
        QStringList sent;
        for (const TestHttpServer::Request &r : server.received) {
            // Every request carries ds=oi, the account as oID and fID 0; only kstring differs,
            // "105" with the app ticked and "005" without.
            EXPECT_EQ(r.field("ds"), QStringLiteral("oi"));
            EXPECT_EQ(r.field("oID"), QLatin1String(c.account));
            EXPECT_EQ(r.field("fID"), QStringLiteral("0"));
            sent << r.field("kstring");
        }
        // Nothing is sent when the live list is unticked or the account is empty.
        EXPECT_EQ(sent, c.sent);
    }
}

// A picture of the dialog for looking at its layout; runs only when CORVANA_SCREENSHOTS names a
// folder (scripts/screenshots.sh).
TEST_F(SettingsDialogTest, Screenshot)
{
    const QString out = qEnvironmentVariable("CORVANA_SCREENSHOTS");
    if (out.isEmpty())
        GTEST_SKIP() << "CORVANA_SCREENSHOTS is not set";
    const QString fixtures = QStringLiteral(CORVANA_SOURCE_DIR "/tests/settings/fixtures/");
    QFile corvana(fixtures + QStringLiteral("Corvana-before.ini"));
    QFile ftp(fixtures + QStringLiteral("FTP_Dir-before.ini"));
    ASSERT_TRUE(corvana.open(QIODevice::ReadOnly) && ftp.open(QIODevice::ReadOnly));
    // The fixture is shown with the live list ticked.
    folder.write(QStringLiteral("Corvana.ini"), corvana.readAll().replace("OnlineLiveListe=0", "OnlineLiveListe=1"));
    folder.write(QStringLiteral("FTP_Dir.ini"), ftp.readAll().replace("@PASSWORD@", ScramblePassword(QStringLiteral("geheim")).toLatin1()));
    for (const bool clocking : {false, true}) {
        // Two pictures: the normal dialog and one with both clocking flags set.
        frmSetteings dialog({clocking, clocking, &uploadTimer});
        dialog.show();
        // Handles pending events so the shown dialog is laid out before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QDir(out).filePath(clocking ? QStringLiteral("settings-clocking.png") : QStringLiteral("settings.png"))));
    }
}
