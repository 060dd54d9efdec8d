/*
 * Tests the main window's start-up: how the two settings files are read and which values are
 * written back, the start board and its counts, the window's size, translated texts, the toolbar
 * pictures, the single-instance lock, the exit code of a refused start, a missing or broken
 * database, and the notice of a newer online version. Most tests use the MainWindowTest fixture
 * with its start() and its recorded message boxes (boxes). The table-driven tests instead build a
 * fresh TestDatabase and MsgBoxRecorder in each loop pass, so no case sees what an earlier one
 * wrote. LeaveLockOfAKilledCopy makes a stale lock file for the lock cases by giving QLockFile's
 * contents the number of a process that has already ended.
 */
#include "MainWindowTestKit.h"
#include "VersionServer.h"

#include "data/Database.h"
#include "data/ProgramFolder.h"
#include "mainwindow/VersionCheck.h"
#include "mainwindow/frmupdate.h"
#include "platform/SerialControl.h"
#include "support/DiskThatTakesNoBytes.h"
#include "support/ReadOnlyFolder.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <sys/wait.h>
#include <unistd.h>

namespace {
struct StartCase
{
    const char *file;
    const char *section;
    const char *key;
    const char *stored;                       // nullptr: the key is missing
    // Checked after Form_Load; it may read the window or the Global values that start-up set.
    std::function<bool(const frmMain &)> holds;
    const char *afterStart;                   // the stored text after start-up
};

// True only when exactly the menu item for `port` among mnuCOM_1 to mnuCOM_4 is checked. A port
// outside 1..4 passes only if none of the four is checked.
bool comTicked(const frmMain &w, int port)
{
    for (int i = 1; i <= 4; ++i)
        if (w.menuAction(QStringLiteral("mnuCOM_%1").arg(i))->isChecked() != (i == port))
            return false;
    return true;
}
// The lock file that a copy leaves in `folder` when it is killed: QLockFile's own contents with
// the number of a process that has ended, and no lock held on the file.
void LeaveLockOfAKilledCopy(const QString &folder)
{
    // The lock file sits directly in the given folder, under the fixed name the lock tests check
    // for.
    const QString path = QDir(folder).filePath(QStringLiteral("Corvana.lock"));
    QByteArray contents;
    {
        // Locking makes QLockFile write its own contents. Leaving this block unlocks the lock and
        // removes the file, so only the bytes read here survive.
        QLockFile lock(path);
        // A timeout of 0 tries once without waiting; the folder is fresh, so the lock is expected
        // to be free.
        EXPECT_TRUE(lock.tryLock(0));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    // The child exits at once and waitpid reaps it, so `ended` is the number of a process that no
    // longer runs, and the lock has no live owner.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    // The file was removed when the lock was released, so WriteOnly creates it again.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first line, which holds the process number, is replaced; the rest is kept from the
    // first newline on. For example, contents "4711\nrest" with ended 4712 become "4712\nrest".
    file.write(QByteArray::number(ended) + contents.mid(contents.indexOf('\n')));
}
} // namespace

TEST(StartUp, SettingsAreReadAndOutOfRangeValuesWrittenBack)
{
    // The table fixes how the values are read. An out-of-range Excel format (2 or -1) becomes 0
    // and is written back. A missing or out-of-range COM port becomes 1 and is written. Sekunden
    // 123456 gives an interval of 12345 while the stored text is kept. Metrisch and Over are
    // compared with case: "yds" and "YDS", and "lg" and "LG", give opposite results. A missing key
    // with a default stays missing.
    const StartCase cases[] = {
        {"Corvana.ini", "Excel", "Format", "2", [](const frmMain &) { return Global::ExcelFormat == 0; }, "0"},
        {"Corvana.ini", "Excel", "Format", "-1", [](const frmMain &) { return Global::ExcelFormat == 0; }, "0"},
        {"Corvana.ini", "Excel", "Format", "1", [](const frmMain &) { return Global::ExcelFormat == 1; }, "1"},
        {"Corvana.ini", "Excel", "Format", nullptr, [](const frmMain &) { return Global::ExcelFormat == 0; }, nullptr},
        {"Corvana.ini", "Options", "COM", nullptr, [](const frmMain &w) { return comTicked(w, 1); }, "1"},
        {"Corvana.ini", "Options", "COM", "0", [](const frmMain &w) { return comTicked(w, 1); }, "1"},
        {"Corvana.ini", "Options", "COM", "5", [](const frmMain &w) { return comTicked(w, 1); }, "1"},
        {"Corvana.ini", "Options", "COM", "3", [](const frmMain &w) { return comTicked(w, 3); }, "3"},
        {"FTP_Dir.ini", "FTP-Intervall", "Sekunden", nullptr, [](const frmMain &w) { return w.tmrFTP->interval() == 5; }, nullptr},
        {"FTP_Dir.ini", "FTP-Intervall", "Sekunden", "20", [](const frmMain &w) { return w.tmrFTP->interval() == 20; }, "20"},
        {"FTP_Dir.ini", "FTP-Intervall", "Sekunden", "123456", [](const frmMain &w) { return w.tmrFTP->interval() == 12345; }, "123456"},
        {"Corvana.ini", "options", "Metrisch", "yds", [](const frmMain &) { return !Global::MetricUnits; }, "yds"},
        {"Corvana.ini", "options", "Metrisch", "YDS", [](const frmMain &) { return Global::MetricUnits; }, "YDS"},
        {"Corvana.ini", "Options", "Metrisch", nullptr, [](const frmMain &) { return Global::MetricUnits; }, nullptr},
        {"FTP_Dir.ini", "FTP-Upload", "Aktiv", "tRuE", [](const frmMain &) { return Global::FtpUploadActive; }, "tRuE"},
        {"FTP_Dir.ini", "FTP-Upload", "Auflegen", "Ja", [](const frmMain &) { return !Global::FtpHangUp; }, "Ja"},
        {"Corvana.ini", "Options", "Over", "lg", [](const frmMain &) { return Global::ReaderIsMasterUnit; }, "lg"},
        {"Corvana.ini", "Options", "Over", "LG", [](const frmMain &) { return !Global::ReaderIsMasterUnit; }, "LG"},
        {"Corvana.ini", "Options", "Einsetzen", nullptr, [](const frmMain &) { return Global::BasketingByStationAntenna; }, nullptr},
        {"Corvana.ini", "Language", "CurrentLanguage", nullptr, [](const frmMain &) { return Global::UiLanguage == QLatin1String("Deutsch"); }, nullptr},
        {"Corvana.ini", "Language", "CurrentLanguage", "English", [](const frmMain &) { return Global::UiLanguage == QLatin1String("English"); }, "English"},
        // A report password kept as plain text is stored scrambled at once, in a file only its owner reads.
        {"Corvana.ini", "Online", "BerichtFTPPasswort", "geheim",
         [](const frmMain &) {
             // Passes when neither the group nor others may read the settings file after start-up.
             return (QFile(SettingsIni().File()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) == 0;
         },
         "9164 0000 6054 4059 6221 402D 605A 4028"},
    };
    for (const StartCase &c : cases) {
        // Names the case in each failure message, for example "[Excel] Format=2" or "[Options]
        // COM=(missing)".
        const QString label = QStringLiteral("[%1] %2=%3").arg(QLatin1String(c.section), QLatin1String(c.key),
                                                                c.stored ? QLatin1String(c.stored) : QLatin1String("(missing)"));
        // A new folder in each pass, so values written back in one case can't reach the next.
        TestDatabase folder;
        MsgBoxRecorder boxes;
        const IniFile ini(folder.file(QString::fromLatin1(c.file)));
        // The key is written only for a non-null text, which is how a case leaves it missing.
        if (c.stored)
            ini.SetStringValue(QLatin1String(c.section), QLatin1String(c.key), QLatin1String(c.stored));
        frmMain window;
        // ASSERT returns from the whole test, so a failed start ends the loop as well.
        ASSERT_TRUE(window.Form_Load()) << label.toStdString();
        EXPECT_TRUE(c.holds(window)) << label.toStdString();
        // In every case start-up leaves the FTP timer stopped, whatever the stored interval.
        EXPECT_FALSE(window.tmrFTP->isActive()) << label.toStdString();
        // Reading with "<missing>" as the default tells an absent key apart from an empty one.
        EXPECT_EQ(ini.GetStringValue(QLatin1String(c.section), QLatin1String(c.key), QStringLiteral("<missing>")),
                  c.afterStart ? QLatin1String(c.afterStart) : QLatin1String("<missing>"))
            << label.toStdString();
        // None of the values, out of range or not, may show a message box.
        EXPECT_TRUE(boxes.shown.isEmpty()) << label.toStdString();
        // Each window is closed before the next pass builds its own.
        window.close();
    }
}

// One breeder and two pigeons, one marked inactive (Aktiv 0). The expected count of 2 shows that
// inactive pigeons are counted too.
TEST_F(MainWindowTest, StartUpEndsOnTheStartBoardWithTheCounts)
{
    const qint64 breeder = insertBreeder(QStringLiteral("Müller"));
    insertPigeon(QStringLiteral("DV-1"), breeder);
    insertPigeon(QStringLiteral("DV-2"), breeder, {{QStringLiteral("Aktiv"), 0}});
    start();
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->IsShown(window->ToolBar));
    EXPECT_FALSE(window->IsShown(window->StatusBar));
    EXPECT_FALSE(window->IsShown(window->picUeberschrift));
    EXPECT_TRUE(window->IsShown(window->PicHintergrund));
    EXPECT_TRUE(window->IsShown(window->picBoard));
    EXPECT_EQ(window->lblZEPoverview->text(), QStringLiteral("Züchter: \r\nTauben: \r\nPreisflüge: \r\nTraining: \r\n"));
    // Each count is padded to four characters and ends with \r\n, one line for each caption in
    // lblZEPoverview.
    EXPECT_EQ(window->lblanz->text(), QStringLiteral("   1\r\n   2\r\n   0\r\n   0\r\n"));
    const ProgramVersion own = OwnVersion();
    // The minor number is padded to two digits: major 2 with minor 5 reads "Version 2.05".
    EXPECT_EQ(window->LogoLabel.value(1)->text(), QStringLiteral("Version %1.%2").arg(own.major).arg(own.minor, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(window->LogoLabel.value(3)->text(), QStringLiteral("Revision: %1").arg(own.revision));
    EXPECT_EQ(Global::DegreeSign, QStringLiteral("\u00B0 "));
    EXPECT_TRUE(window->StatusBar->isSimpleStyle());
    EXPECT_TRUE(window->Timer1->isActive());
    // Timer1 runs on the start board at 900 ms.
    EXPECT_EQ(window->Timer1->interval(), 900);
    // The serial port stays closed until a mode that needs the device is entered.
    EXPECT_FALSE(window->Comm->isOpen());
    EXPECT_TRUE(window->DatabaseOpen());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The window takes the screen's free area whatever its size; restored it keeps inside it too.
TEST_F(MainWindowTest, TheWindowOpensMaximisedWithinTheScreensFreeArea)
{
    start();
    const QRect area = window->screen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so the whole window must fit inside
    // the free area.
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(area.contains(window->frameGeometry()));
    // Restoring the window must not move it outside the area either.
    window->showNormal();
    EXPECT_TRUE(area.contains(window->frameGeometry()));
}

TEST_F(MainWindowTest, OverviewCountsShowWholeNumbersAndDoNotAccumulate)
{
    const qint64 breeder = insertBreeder(QStringLiteral("Viele"));
    // The recursive CTE counts i from 1 to 12345 and inserts one pigeon per number, named R1 to
    // R12345, all for the one breeder.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12345) "
                           "INSERT INTO Tauben (Nummer, ZuechterID) SELECT 'R' || i, ? FROM n"),
            {breeder});
    start();
    window->ShowOverviewCounts();
    // 12345 is wider than the four-character padding, so it is shown unpadded.
    EXPECT_EQ(window->lblanz->text(), QStringLiteral("   1\r\n12345\r\n   0\r\n   0\r\n"));
    // Right alignment lines up counts of different widths under one another.
    EXPECT_TRUE(window->lblanz->alignment() & Qt::AlignRight);
    // The whole number fits the label at its font.
    EXPECT_LE(QFontMetrics(window->lblanz->font()).horizontalAdvance(QStringLiteral("12345")), window->lblanz->width());
}

TEST_F(MainWindowTest, TheUserInterfaceIsTranslatedAtStartUp)
{
    // The [English] section maps German source texts to English ones. Texts with no entry, such as
    // the Reiseplan menu, keep their German wording.
    db.write(QStringLiteral("language.ini"),
             "[English]\r\n&Stammdaten erfassen=&Master data\r\nNeu=New\r\nAuflassort=Release point\r\n"
             "Name=Name EN\r\nStatistik:=Statistics:\r\nZuechter gesamt=Breeders\r\nAbbrechen=Cancel\r\n");
    // English is chosen only through the settings file.
    setting(QStringLiteral("Language"), QStringLiteral("CurrentLanguage"), QStringLiteral("English"));
    start();
    EXPECT_EQ(window->menuAction(QStringLiteral("mnuErfassen"))->text(), QStringLiteral("&Master data"));
    EXPECT_EQ(window->menuAction(QStringLiteral("mnuReiseplan"))->text(), QStringLiteral("&Reiseplan"));
    EXPECT_EQ(window->ToolBar->toolTip(QStringLiteral("Neu")), QStringLiteral("New"));
    EXPECT_EQ(window->ReiseplanListe->headerItem()->text(0), QStringLiteral("Release point"));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Statistics:"));
    EXPECT_EQ(window->cmdAbbrechen->text(), QStringLiteral("Cancel"));
    // The breeder list's headers wait for the master-data entry.
    EXPECT_EQ(window->ZListe->headerItem()->text(0), QStringLiteral("Name"));
    window->mnuErfassen_Click();
    EXPECT_EQ(window->ZListe->headerItem()->text(0), QStringLiteral("Name EN"));
    // The status panel uses the translated "Zuechter gesamt" followed by the count.
    EXPECT_EQ(window->StatusBar->panelText(1), QStringLiteral("Breeders: 0 "));
}

// Qt's own texts and calendars follow the language chosen in the settings.
TEST_F(MainWindowTest, QtsOwnTextsSpeakTheChosenLanguage)
{
    // Each case gives the language chosen (or none) and the texts that Qt's message box buttons, a
    // line edit's context menu and a calendar's month name must then show.
    const struct
    {
        const char *language; // nullptr: none chosen
        const char *yes, *no, *cancel, *undo, *may;
    } cases[] = {
        {nullptr, "&Ja", "&Nein", "Abbrechen", "&Rückgängig", "Mai"},
        {"English", "&Yes", "&No", "Cancel", "&Undo", "May"},
        {"Deutsch", "&Ja", "&Nein", "Abbrechen", "&Rückgängig", "Mai"},
        {"Klingonisch", "&Ja", "&Nein", "Abbrechen", "&Rückgängig", "Mai"}, // untranslated texts stay German
    };
    for (const auto &c : cases) {
        // With no language the key is left as it is, and the German texts must appear.
        if (c.language)
            setting(QStringLiteral("Language"), QStringLiteral("CurrentLanguage"), QString::fromUtf8(c.language));
        const std::string label = c.language ? c.language : "(none chosen)";
        start();
        QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), c.yes) << label;
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), c.no) << label;
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), c.cancel) << label;
        QLineEdit field;
        // createStandardContextMenu hands the menu to the caller, so unique_ptr deletes it.
        std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        // The first action is Undo. Its text can carry a shortcut after a tab, so only the part
        // before the first tab is compared.
        EXPECT_EQ(menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0).toStdString(), c.undo) << label;
        QCalendarWidget calendar;
        // standaloneMonthName(5) is the fifth month, whose name tells the calendar's language.
        EXPECT_EQ(calendar.locale().standaloneMonthName(5).toStdString(), c.may) << label;
        window->close();
        window.reset();
    }
}

// The toolbar's pictures come from the desktop's icon theme by their standard names: grey in
// the normal list, in colour under the pointer.
TEST_F(MainWindowTest, ToolbarPicturesComeFromTheIconThemeGreyUntilThePointerIsOverThem)
{
    // Each toolbar key is paired with the theme icon name its picture must come from. Badged
    // pictures add a second picture in the lower right corner.
    const struct
    {
        const char *key, *themeName;
        bool badged = false; // the picture carries a second one in its lower right corner
    } cases[] = {
        {"Neu", "document-new"},
        {"Eigenschaften", "document-properties"},
        {"Loeschen", "edit-delete"},
        {"Antenne", "network-wireless"},
        {"Zuordnen", "insert-link"},
        {"RingLoeschen", "list-remove"},
        {"Suchen", "edit-find"},
        {"Drucken", "document-print"},
        {"Top25", "document-print", true},
        {"AlleEinsetzen", "edit-select-all"},
        {"GesetztLoeschen", "edit-clear-all"},
        {"EinsatzlisteDruck", "document-print-preview"},
        {"Fehlende Tauben", "appointment-missed"},
    };
    start();
    const QSize size = window->ToolBar->iconSize();
    const auto image = [](const QPixmap &pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); };
    // Top-left square of two fifths of the icon size, kept clear of the badge: at 22 pixels it is
    // 8 by 8 (22 * 2 / 5 = 8).
    const QRect freeOfBadge(0, 0, size.width() * 2 / 5, size.height() * 2 / 5);
    for (const auto &c : cases) {
        // The test depends on the desktop's theme; an icon missing from it stops the test with a
        // message naming it.
        ASSERT_TRUE(QIcon::hasThemeIcon(QString::fromLatin1(c.themeName))) << c.themeName << " is not in the icon theme";
        const QIcon icon = window->ToolBar->button(QString::fromLatin1(c.key))->icon();
        // QIcon::Active is the mode for the pointer over the button; its picture must match the
        // theme's coloured one.
        const QImage coloured = image(icon.pixmap(size, QIcon::Active));
        const QImage theme = image(QIcon::fromTheme(QString::fromLatin1(c.themeName)).pixmap(size));
        if (c.badged) {
            // A badged picture must equal the theme picture in the corner away from the badge and
            // differ from it as a whole.
            EXPECT_EQ(coloured.copy(freeOfBadge), theme.copy(freeOfBadge)) << c.key;
            EXPECT_NE(coloured, theme) << c.key;
        } else {
            EXPECT_EQ(coloured, theme) << c.key;
        }
        // QIcon::Normal is the mode of the plain list, and every pixel of it must be grey.
        const QImage grey = image(icon.pixmap(size, QIcon::Normal));
        // A null picture fails too, because the loops below would not visit any pixel of it.
        bool allGrey = !grey.isNull();
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QRgb p = grey.pixel(x, y);
                // A pixel is grey when its red, green and blue values are equal.
                allGrey = allGrey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            }
        EXPECT_TRUE(allGrey) << c.key;
    }
}

TEST_F(MainWindowTest, ASecondCopyIsRefusedUntilTheFirstHasEnded)
{
    // The fixture's window holds the lock for the program folder.
    start();
    {
        // The second window lives only in this block and is destroyed before the first is closed.
        frmMain second;
        // Form_Load returns false for the refused copy and shows no window.
        EXPECT_FALSE(second.Form_Load());
        EXPECT_FALSE(second.isVisible());
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Das Programm ist bereist gestartet!")});
        // The running-copy refusal is a warning, unlike the critical box for a folder that can't
        // be written.
        EXPECT_EQ(boxes.shown.value(0).icon, QMessageBox::Warning);
    }
    // Once the first window is closed and destroyed, a new window may load again.
    window->close();
    window.reset();
    frmMain third;
    EXPECT_TRUE(third.Form_Load());
    third.close();
}

// A lock held by a running copy is told apart from a lock that can't be made in the folder, and
// from the lock of a killed copy that a folder which became read-only keeps.
TEST(StartUpLock, ARunningCopyIsToldApartFromAFolderThatCantBeUsed)
{
    using Outcome = SingleInstance::Outcome;
    const char *notWritable = "Corvana darf im Programmordner %1 nicht schreiben (schreibgeschützt oder fehlende "
                              "Rechte). Geben Sie Ihrem Benutzer Lese- und Schreibrechte auf den Ordner.";
    // Another SingleInstance takes the lock first. The shared pointer it returns keeps the lock
    // held while the case's own instance tries to acquire it.
    const auto anotherCopy = [](const QString &folder) {
        auto other = std::make_shared<SingleInstance>();
        EXPECT_EQ(other->acquire(folder), Outcome::Held);
        return other;
    };
    // One lock case: what to arrange in the folder, the outcome and refusal text expected, and
    // whether the lock file may remain afterwards.
    struct Case
    {
        const char *name;
        // The returned object must live while acquire runs. Using shared_ptr<void> lets any guard
        // type be returned, or nullptr for none.
        std::function<std::shared_ptr<void>(const QString &folder)> arrange;
        Outcome outcome;
        const char *text; // %1: the folder
        // Only the stale lock in a read-only folder remains, since the file can't be removed from
        // such a folder.
        bool lockStays = false;
    } cases[] = {
        {"free folder", [](const QString &) { return nullptr; }, Outcome::Held, ""},
        {"another copy", anotherCopy, Outcome::RunningCopy, "Das Programm ist bereist gestartet!"},
        {"read-only folder", [](const QString &folder) { return std::make_shared<ReadOnlyFolder>(folder); },
         Outcome::NotWritable, notWritable},
        {"a killed copy's lock",
         [](const QString &folder) {
             // A lock left by an ended process is taken over, so acquiring succeeds.
             LeaveLockOfAKilledCopy(folder);
             return nullptr;
         },
         Outcome::Held, ""},
        {"a killed copy's lock in a folder that became read-only",
         [](const QString &folder) {
             // The stale lock is written before the folder is made read-only, because afterwards
             // nothing could be written there.
             LeaveLockOfAKilledCopy(folder);
             return std::make_shared<ReadOnlyFolder>(folder);
         },
         Outcome::NotWritable, notWritable, true},
        {"another copy in a folder that became read-only",
         [anotherCopy](const QString &folder) {
             // A pair destroys its second member before its first, so the ReadOnlyFolder in second
             // goes before the SingleInstance in first.
             auto other = anotherCopy(folder);
             // The folder is writable again before the other copy ends.
             return std::make_shared<std::pair<std::shared_ptr<void>, ReadOnlyFolder>>(other, folder);
         },
         Outcome::RunningCopy, "Das Programm ist bereist gestartet!"},
        {"full disk", [](const QString &) { return std::make_shared<DiskThatTakesNoBytes>(); }, Outcome::NotMade,
         "Corvana kann im Programmordner %1 die Datei Corvana.lock nicht anlegen. Prüfen Sie, ob der Ordner besteht "
         "und der Datenträger voll oder defekt ist."},
    };
    for (const Case &c : cases) {
        // A new program folder in each pass, so no lock file passes from one case to the next.
        TempProgramFolder folder;
        Outcome outcome = Outcome::Held;
        {
            const std::shared_ptr<void> arranged = c.arrange(folder.path());
            SingleInstance instance;
            outcome = instance.acquire(folder.path());
        }
        EXPECT_EQ(outcome, c.outcome) << c.name;
        // LockRefusalText must give the expected message for the outcome, with the folder filled
        // in.
        EXPECT_EQ(LockRefusalText(outcome, folder.path()), QString::fromUtf8(c.text).arg(folder.path())) << c.name;
        // Once both the instance and the arranged object are gone, the lock file must be gone as
        // well, except where lockStays is set.
        EXPECT_EQ(QFile::exists(folder.file(QStringLiteral("Corvana.lock"))), c.lockStays) << c.name;
    }
}

// A read-only program folder must give its own critical message, not the running-copy one.
TEST_F(MainWindowTest, AFolderThatCantBeWrittenIsNotTakenForARunningCopy)
{
    {
        // The folder becomes writable again when this block ends, before the boxes are checked.
        const ReadOnlyFolder readOnly(db.path());
        frmMain window;
        EXPECT_FALSE(window.Form_Load());
        EXPECT_FALSE(window.isVisible());
    }
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Corvana darf im Programmordner %1 nicht schreiben (schreibgeschützt oder fehlende Rechte). "
                             "Geben Sie Ihrem Benutzer Lese- und Schreibrechte auf den Ordner.")
                  .arg(db.path()));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
}

// A start that refuses to run ends the program with a code other than 0, so that a script or a
// launcher can tell.
TEST(StartUpExit, ARefusedStartEndsWithANonZeroCode)
{
    // One refused start: what to arrange before the program runs, and the start of the one message
    // it must show.
    struct Case
    {
        const char *name;
        // Returns what must live while the program starts, and may name another program folder.
        std::function<std::shared_ptr<void>(TestDatabase &db, QString &folder)> arrange;
        const char *message; // the start of the one message shown
    } cases[] = {
        {"another copy runs",
         [](TestDatabase &db, QString &) {
             auto other = std::make_shared<SingleInstance>();
             EXPECT_EQ(other->acquire(db.path()), SingleInstance::Outcome::Held);
             return other;
         },
         "Das Programm ist bereist gestartet!"},
        {"the database can't be opened",
         [](TestDatabase &db, QString &) {
             // The database is closed before Data.mdb is overwritten with bytes that are not
             // SQLite.
             CloseDB();
             // The length is given explicitly because the text contains NUL bytes; without it
             // QByteArray would stop at the first NUL.
             db.write(QStringLiteral("Data.mdb"), QByteArray("Standard Jet DB\0\1\2 not sqlite at all", 36));
             return nullptr;
         },
         "Fehler beim oeffnen der Datenbank!"},
        {"the folder can't be written",
         [](TestDatabase &db, QString &) { return std::make_shared<ReadOnlyFolder>(db.path()); },
         "Corvana darf im Programmordner"},
        {"a killed copy's lock in a folder that can't be written",
         [](TestDatabase &db, QString &) {
             LeaveLockOfAKilledCopy(db.path());
             return std::make_shared<ReadOnlyFolder>(db.path());
         },
         "Corvana darf im Programmordner"},
        {"the folder can't be laid down",
         [](TestDatabase &db, QString &folder) {
             // A folder path below the Data.mdb file, which is a regular file, so no folder can be
             // created there.
             folder = db.file(QStringLiteral("Data.mdb")) + QStringLiteral("/Corvana");
             return nullptr;
         },
         "Der Programmordner konnte nicht angelegt werden!"},
    };
    for (const Case &c : cases) {
        TestDatabase db;
        MsgBoxRecorder boxes;
        // The run uses db's folder unless the case gives another one.
        QString folder = db.path();
        int code = 0;
        {
            const std::shared_ptr<void> arranged = c.arrange(db, folder);
            // The whole program runs with --folder; the arranged object lives until the run
            // returns.
            code = RunMainProgram({QStringLiteral("Corvana"), QStringLiteral("--folder"), folder});
        }
        // Every refusal case expects exit code 1.
        EXPECT_EQ(code, 1) << c.name;
        ASSERT_EQ(boxes.shown.size(), 1) << c.name;
        EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << boxes.shown[0].text.toStdString();
        // The program folder is set back to db's folder after each run, whichever folder the run
        // was given.
        SetProgramFolder(db.path());
    }
}

TEST_F(MainWindowTest, AMissingDatabaseIsReportedAndNotCreated)
{
    // The database is closed before its file is removed.
    CloseDB();
    ASSERT_TRUE(QFile::remove(db.file(QStringLiteral("Data.mdb"))));
    window = std::make_unique<frmMain>();
    EXPECT_FALSE(window->Form_Load());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.value(0).text.startsWith(QStringLiteral("Fehler beim oeffnen der Datenbank!")));
    EXPECT_FALSE(window->isVisible());
    // The failed start reports the missing file and does not create a new, empty one.
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("Data.mdb"))));
}

TEST_F(MainWindowTest, ABrokenDatabaseIsReportedAndLeftAsItWas)
{
    CloseDB();
    const QByteArray garbage("Standard Jet DB\0\1\2 not sqlite at all", 36);
    db.write(QStringLiteral("Data.mdb"), garbage);
    window = std::make_unique<frmMain>();
    EXPECT_FALSE(window->Form_Load());
    // More than one box may appear here, so only the last is checked.
    EXPECT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.texts().last().startsWith(QStringLiteral("Fehler beim oeffnen der Datenbank!")));
    // The broken file must be byte for byte what was written, so start-up does not repair or
    // replace it.
    EXPECT_EQ(db.read(QStringLiteral("Data.mdb")), garbage);
}

TEST_F(MainWindowTest, AnUnreadableSettingsFileGivesTheDefaults)
{
    QByteArray garbage;
    // 37 is odd, so i * 37 % 256 takes every byte value once in each block of 256 bytes, including
    // NUL and newline; i = 7 gives 259 % 256 = 3.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 37) % 256));
    db.write(QStringLiteral("Corvana.ini"), garbage);
    db.write(QStringLiteral("FTP_Dir.ini"), garbage);
    // Both settings files hold the same bytes, and start-up must still reach the start board.
    start();
    EXPECT_EQ(Global::UiLanguage, QStringLiteral("Deutsch"));
    EXPECT_EQ(Global::ExcelFormat, 0);
    EXPECT_TRUE(Global::MetricUnits);
    EXPECT_EQ(window->tmrFTP->interval(), 5);
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);
}

TEST_F(MainWindowTest, ANewerVersionOnlineShowsTheNoticeBeforeTheWindow)
{
    // The server's answer is a version with major, minor and revision; the notice shows it as
    // "99.0 Rev. 1".
    VersionServer server("99.0_1\r\n");
    setting(QStringLiteral("Update"), QStringLiteral("URL"), server.base());
    setting(QStringLiteral("Update"), QStringLiteral("Link"), QStringLiteral("  www.example.org/download "));
    QString appData;
    QString version;
    bool mainWindowShown = true;
    QStringList opened;
    // OpenLink is replaced so that clicking the link only records the URL.
    frmupdate::OpenLink = [&](const QString &url) { opened << url; };
    // The answer runs while the notice is shown modally during start(), which is when the main
    // window's visibility is read.
    AnswerNextModal([&](QWidget *modal) {
        auto *notice = qobject_cast<frmupdate *>(modal);
        ASSERT_NE(notice, nullptr);
        appData = notice->lblAppData->text();
        version = notice->lblversion->text();
        mainWindowShown = window->isVisible();
        notice->lbllink_Click();
        // Closing the notice lets start() go on to the start board.
        notice->cmdSchliessen->click();
    });
    start();
    EXPECT_EQ(appData, QStringLiteral("Eine neuere Version von KAVRO Corvana ist verfügbar!"));
    EXPECT_EQ(version, QStringLiteral("Online: 99.0 Rev. 1"));
    EXPECT_FALSE(mainWindowShown);
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://www.example.org/download")});
    EXPECT_EQ(window->OnlineVersionText, QStringLiteral("99.0 Rev. 1"));
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);
}

TEST_F(MainWindowTest, AnUnusableVersionAnswerShowsNothing)
{
    // Sixty '9' characters are not an answer that can be used as a version: no version text, no
    // box, and the window is shown.
    VersionServer server(QByteArray(60, '9'));
    setting(QStringLiteral("Update"), QStringLiteral("URL"), server.base());
    start();
    EXPECT_TRUE(window->OnlineVersionText.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(window->isVisible());
}

// A link made only of blanks must not call OpenLink.
TEST(UpdateNotice, ALinkOfBlanksOpensNothing)
{
    QStringList opened;
    frmupdate::OpenLink = [&](const QString &url) { opened << url; };
    frmupdate notice;
    notice.lbllink->setText(QStringLiteral("   "));
    notice.lbllink_Click();
    EXPECT_TRUE(opened.isEmpty());
}
