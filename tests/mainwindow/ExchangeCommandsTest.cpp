/*
 * Tests the main window's exchange menu commands through the real menu actions: database backup,
 * CSV export and import, the optional spreadsheet exchange, and the swinging progress mark.
 * Message boxes are recorded in boxes and file dialogs in dialogs; the tests queue answers for
 * both before they trigger a command. Tests that need known breeders and pigeons build them with
 * ExchangeFixture before calling start(). After each command the tests check the files written,
 * the database contents, the saved settings, and which dialogs were asked.
 */
#include "MainWindowTestKit.h"

#include "data/Backup.h"
#include "data/Database.h"
#include "data/Win1252.h"
#include "mainwindow/MainLayout.h"
#include "support/ExchangeFixture.h"
#include "support/FileDialogRecorder.h"
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QLabel>
#include <QSqlQuery>
#include <QThread>
#include <QTime>

namespace {
class ExchangeCommands : public MainWindowTest
{
protected:
    // Finds the menu action by its object name and fires it as a menu click would, so the same
    // handler runs as for the operator.
    void trigger(const char *menu) { window->menuAction(QString::fromLatin1(menu))->trigger(); }

    // A backup taken now and one taken a moment later fall into the same minute.
    static void awayFromTheMinuteEnd()
    {
        // From second 57 onwards it sleeps in 200 ms steps until the next minute begins, which
        // leaves at least three seconds for both backups to share one stamp.
        while (QTime::currentTime().second() >= 57)
            QThread::msleep(200);
    }

    // Records each file dialog asked for and answers it from the queued answers list.
    FileDialogRecorder dialogs;
};
} // namespace

TEST_F(ExchangeCommands, BackupWhileTheProgramHoldsTheDatabase)
{
    start();
    window->mnuErfassen_Click();
    for (int i = 0; i < 200; ++i)
        insertPigeon(QStringLiteral("R-%1").arg(i), 1);
    awayFromTheMinuteEnd();
    // The stamp is taken before either backup, so both backups and the expected folder name share
    // this minute.
    const QString stamp = BackupStamp(QDateTime::currentDateTime());
    const QString folder = db.file("backup/" + stamp);
    boxes.shown.clear();

    trigger("mnuDatensicherung");
    insertPigeon("R-danach", 1);
    trigger("mnuDatensicherung"); // the same minute: the files are replaced

    const QString ok = "Datensicherung OK: " + QDir::toNativeSeparators(folder);
    EXPECT_EQ(boxes.texts(), (QStringList{ok, ok}));
    EXPECT_EQ(boxes.shown.value(0).icon, QMessageBox::Information);
    // 201 pigeons means 200 plus R-danach, so the copy on disk comes from the second backup and
    // replaced the first one.
    EXPECT_EQ(CheckDatabaseCopy(folder + "/Data.mdb", "Tauben"), std::make_pair(QString("ok"), 201));
    // no upload settings saved yet: the other two files are there
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"Corvana.ini", "Data.mdb"}));
    // The last successful backup is remembered under Options/lastBackup by its stamp.
    EXPECT_EQ(setting("Options", "lastBackup"), stamp);
    EXPECT_TRUE(window->DatabaseOpen());
}

TEST_F(ExchangeCommands, AReadOnlyBackupFolderIsReportedAndTheProgramWorksOn)
{
    start();
    window->mnuErfassen_Click();
    QDir().mkpath(db.file("backup"));
    boxes.shown.clear();
    {
        const ReadOnlyFolder readOnly(db.file("backup"));
        trigger("mnuDatensicherung");
    }
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Datensicherung Fehler:")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains(QDir::toNativeSeparators(db.file("backup")))) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
    // A failed backup saves no stamp; the test kit's setting() reports an absent key as
    // "<missing>".
    EXPECT_EQ(setting("Options", "lastBackup"), "<missing>");
    EXPECT_TRUE(window->DatabaseOpen());
    // Writing a new breeder after the failure shows the database stayed open and writable.
    const qint64 breeder = insertBreeder("Danach");
    EXPECT_GT(breeder, 0);
}

// The visible list decides the layout; a list without one offers no dialog.
TEST_F(ExchangeCommands, ExportWritesTheLayoutOfTheVisibleList)
{
    const ExchangeFixture data(db);
    // A stored training with the fixture's SavedTraining id gives the saved-training mode a list
    // to export.
    db.insert("STraining", {{"STrainingID", ExchangeFixture::SavedTraining}, {"Datum", "2026-05-14 00:00:00"}});
    start();
    const QString target = db.file("ausgabe.csv");
    struct Case
    {
        const char *name;
        std::function<void()> enterMode;
        QString expected; // file; empty: no dialog at all
    };
    const Case cases[] = {
        {"master data", [this] { window->mnuErfassen_Click(); }, "MasterData.csv"},
        {"saved training", [this] { window->mnuOpenTraining_Click(); }, "SavedTrainingResult.csv"},
        {"race plan", [this] { window->mnuReiseplan_Click(); }, QString()},
        {"start board", [this] { window->ShowStartBoard(); }, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the target first ensures the file read below was written by this case.
        QFile::remove(target);
        c.enterMode();
        dialogs.asked.clear();
        dialogs.answers = {target};
        trigger("mnuExport");
        // Race plan and start board have no exportable list, so no file dialog may be asked for.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(dialogs.asked.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0].title, "Export");
        EXPECT_EQ(dialogs.asked[0].presetName, "Export.csv");
        // The dialog opens in the database folder, given with a trailing slash.
        EXPECT_EQ(dialogs.asked[0].folder, db.path() + "/");
        EXPECT_EQ(db.read("ausgabe.csv"), ExpectedExchangeFile(c.expected));
    }

    // cancelled: nothing written
    QFile::remove(target);
    window->mnuErfassen_Click();
    dialogs.asked.clear();
    // No answer is queued, so the dialog is cancelled and no file may appear.
    dialogs.answers.clear();
    trigger("mnuExport");
    EXPECT_EQ(dialogs.asked.size(), 1);
    EXPECT_FALSE(QFile::exists(target));
}

// A bad line in the middle, with the deletion answered Yes: nothing changes and the operator is
// told where and why; a sound file then imports and the lists show it.
TEST_F(ExchangeCommands, ImportLandsWholeOrNotAtAll)
{
    const ExchangeFixture data(db);
    start();
    window->mnuErfassen_Click();
    const QStringList before = MasterDataSnapshot(db);
    // The third line, "N2;Neu", has too few fields, so the import has to stop there even though
    // the lines before it are valid.
    db.write("bad.csv", Win1252::encodeLines({"Taube;Züchter;Land;Ring;Farbe;Gruppe", "N1;Neu;Land;;;;", "N2;Neu", "N3;Neu;Land;;;;"}));
    boxes.shown.clear();
    boxes.answers = {QMessageBox::Yes};
    dialogs.answers = {db.file("bad.csv")};
    trigger("mnuImport");

    ASSERT_EQ(boxes.shown.size(), 2 + 1); // deletion question, failure, the device start of master-data mode
    EXPECT_EQ(boxes.shown[0].text, "bestehende Züchter / Taubendaten löschen?");
    EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::Yes);
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Import abgebrochen in Zeile 3:")) << boxes.shown[1].text.toStdString();
    // The unchanged snapshot shows that neither the deletion answered Yes nor the valid first line
    // was kept.
    EXPECT_EQ(MasterDataSnapshot(db), before);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::MasterData);

    db.write("good.csv", Win1252::encodeLines({"N1;O'Brien;Irland;;;;"}));
    boxes.shown.clear();
    // No keeps the existing breeders and pigeons; the single line then moves pigeon N1 to the
    // fixture's breeder O'Brien.
    boxes.answers = {QMessageBox::No};
    dialogs.answers = {db.file("good.csv")};
    trigger("mnuImport");
    // Box 0 is the deletion question, so the result message is the second box.
    EXPECT_EQ(boxes.texts().value(1), "Import durchgeführt!");
    EXPECT_EQ(db.scalar("SELECT ZuechterID FROM Tauben WHERE Nummer = 'N1'").toLongLong(), data.obrien);
    EXPECT_EQ(window->ZListe->topLevelItemCount(), 4);
}

TEST_F(ExchangeCommands, TheSpreadsheetExchangeRunsOnlyWhenChosenAndAfterOk)
{
    const ExchangeFixture data(db);
    start();
    db.write("Gesamtliste.csv", Win1252::encodeLines({"Gesamtliste", "Kopf", "1"}));
    const QByteArray sheet = db.read("Gesamtliste.csv");
    // A fixed sort order takes the place of the window's own one during this test.
    window->ExcelSortOrder = [] { return QStringLiteral(" TaubenNummer "); };
    boxes.shown.clear();

    // With format 0, neither call asks anything or touches the sheet.
    Global::ExcelFormat = 0;
    window->ExportExcelIfEnabled();
    window->ImportExcelIfEnabled();
    EXPECT_TRUE(boxes.shown.isEmpty());

    Global::ExcelFormat = 1;
    // Cancelling the warning about open sheets stops the export before Gesamtliste.csv is
    // rewritten.
    boxes.answers = {QMessageBox::Cancel};
    window->ExportExcelIfEnabled();
    EXPECT_EQ(boxes.texts(), QStringList{"Schliessen Sie alle Excel-Tabellen, bis auf die zu exportierende Tabelle!"});
    EXPECT_EQ(db.read("Gesamtliste.csv"), sheet);

    boxes.shown.clear();
    // With no Cancel queued, the warning is passed and the export runs; the success message is the
    // second box.
    window->ExportExcelIfEnabled();
    EXPECT_EQ(boxes.texts().value(1), "Die Tabelle wurde erfolgreich exportiert!\r\n"
                                      "Um die exportierten Daten zu uebernehmen, speichern sie die Excel-Tabelle!");
    EXPECT_EQ(Win1252::decodeLines(db.read("Gesamtliste.csv")).value(2),
              QString("%1;Café „Taube“ – Œ€;AT-1-Œ;;;;;").arg(data.cafe));
    EXPECT_FALSE(window->picExcel->isVisibleTo(window.get()));

    boxes.shown.clear();
    window->ImportExcelIfEnabled();
    EXPECT_EQ(boxes.texts().value(1), "Die Tabelle wurde erfolgreich importiert!");

    // Without the sheet file, the import has to fail with error #282 instead of succeeding.
    QFile::remove(db.file("Gesamtliste.csv"));
    boxes.shown.clear();
    window->ImportExcelIfEnabled();
    EXPECT_EQ(boxes.texts().value(1), "Fehler #282:\r\nDie Tabelle konnte nicht importiert werden!\r\n"
                                      "Entweder ist sie leer, nicht eindeutig geoeffnet oder hat ein falsches Format!");
}

// The mark moves right in steps of 45 twips until it nears the panel's right end, then back to
// exactly 0, where it turns again.
TEST_F(ExchangeCommands, TheProgressMarkSwingsBetweenThePanelsEnds)
{
    start();
    window->resize(1024, 768);
    window->ShowExcelProgress("Exportiere Excel-Tabelle");
    EXPECT_TRUE(window->picExcel->isVisibleTo(window.get()));
    EXPECT_EQ(window->lblExcel->text(), "Exportiere Excel-Tabelle");
    const double dpi = DpiOf(window->picExcel);
    bool movingRight = true;
    int steps = 0;
    while (movingRight && steps < 1000) {
        window->StepExcelProgress(movingRight);
        ++steps;
    }
    EXPECT_EQ(steps, 85); // 85 × 45 = 3825: with the mark's 600 beyond 4500 − 100
    // The mark's x position is the 3825 twips converted at the panel's own dpi.
    EXPECT_EQ(window->imgExcel->x(), TwipsToPixels(3825, dpi));
    // When CORVANA_SCREENSHOTS names a folder, a picture of the window at the turning point is
    // saved there.
    if (const QByteArray shot = qgetenv("CORVANA_SCREENSHOTS"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot) + "/excel-progress.png");
    while (!movingRight && steps < 1000) {
        window->StepExcelProgress(movingRight);
        ++steps;
    }
    // The way back takes the same 85 steps: 170 in total.
    EXPECT_EQ(steps, 170);
    EXPECT_EQ(window->imgExcel->x(), 0);
    window->HideExcelProgress();
    EXPECT_FALSE(window->picExcel->isVisibleTo(window.get()));
}
