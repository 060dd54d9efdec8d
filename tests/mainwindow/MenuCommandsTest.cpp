// The menu tree of the main window and the menu commands without a window of their own.
#include "RecordCommandsTestKit.h"

#include "data/ConfigFiles.h"
#include "data/Global.h"
#include "settings/SoundPlay.h"
#include "support/FakeAudio.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

// Adds no members to RecordCommandsTest, so these tests share its fixture under their own suite
// name.
class MenuCommandsTest : public RecordCommandsTest
{
};

// Walks every action of the menus in display order against a table, so an entry that is moved,
// added, renamed or given another state fails either the count check or the row that it shifts.
TEST_F(MenuCommandsTest, TheMenuTreeHasEveryEntryOfTheDesign)
{
    // name, caption, key, hidden, disabled, check mark; the order is the display order.
    const struct
    {
        // An empty caption marks a separator row. An empty key means no shortcut, because a
        // QKeySequence built from an empty string is empty.
        const char *name, *caption, *key;
        // hidden and disabled are the negations of what isVisible and isEnabled report. checkable
        // says whether the entry can carry a tick at all, not whether it has one.
        bool hidden, disabled, checkable;
    } design[] = {
        {"mnuProgramm", "&Programm", "", false, false, false},
        {"mnuErfassen", "&Stammdaten erfassen", "F3", false, false, false},
        {"mnuEinsetzen", "&Einsetzen", "F4", false, false, false},
        {"mnuKonstatieren", "&Konstatieren", "", false, false, false},
        {"mnuPreisflug", "&Preisflug", "F5", false, false, false},
        {"mnutraining", "&Trainingsflug", "F6", false, false, false},
        {"mnuReiseplan", "&Reiseplan", "F7", false, false, false},
        {"mnuLinie1", "", "", false, false, false},
        {"mnuKoordinaten", "&Heimatkoordinaten festlegen", "", false, false, true},
        {"mnuUhrEinstellen", "&PC-Uhr einstellen", "", false, false, false},
        {"mnuCOMAnschluss", "&COM-Anschluss", "", true, false, false},
        {"mnuCOM_1", "COM &1", "", false, false, true},
        {"mnuCOM_2", "COM &2", "", false, false, true},
        {"mnuCOM_3", "COM &3", "", false, false, true},
        {"mnuCOM_4", "COM &4", "", false, false, true},
        {"mnuZeileDrucken", "&Konstatierzeile drucken", "", true, false, true},
        {"mnuLinie2", "", "", false, false, false},
        {"mnuonlinebericht", "Online Bericht", "", false, false, false},
        {"mnuSettings", "Einstellungen", "", false, false, false},
        {"mnuLinie3", "", "", false, false, false},
        {"mnuBeenden", "&Beenden", "", false, false, false},
        {"mnuExtras", "Extras", "", false, false, false},
        {"mnuDruckweiterleitung", "Druckweiterleitung ...", "", true, false, false},
        {"mnuImport", "Import", "", true, false, false},
        {"mnuExport", "Export", "", false, true, false},
        {"mnuDatensicherung", "Datensicherung", "", false, false, false},
        {"mnutaubenzusammenfuehren", "Tauben zusammenführen", "", false, true, false},
        {"mnuAspointscalc", "Berechnung Aspunkte/Zeit Liste", "", false, false, false},
        {"mnuline4", "", "", true, false, false},
        {"mnuLine5", "", "", true, false, false},
        {"mnuAnkunftdel", "Ankunftzeiten zurücksetzen", "", true, false, false},
        {"mnuline6", "", "", true, false, false},
        {"NewBox", "Neue Boxnummer", "F8", true, false, false},
        {"mnutrainingtop", "Training", "", false, false, false},
        {"mnuOpenTraining", "Trainingsdaten öffnen", "", false, false, false},
        {"mnuTrainingsave", "Trainingsdaten speichern", "", false, true, false},
        {"mnuTraiRace", "Training <--> Rennen", "", true, false, false},
        {"mnuFragezeichen", "&?", "", true, true, false},
        {"mnuInfo", "&Info", "", false, false, false},
    };
    start();
    // actionsInOrder must give one flat list in which each menu title comes right before its
    // entries, as the table lays out the port items after mnuCOMAnschluss.
    const QList<QAction *> entries = window->Menus->actionsInOrder();
    // ASSERT stops the test on a count mismatch, because the loop below indexes entries by table
    // position and would otherwise read past the list.
    ASSERT_EQ(entries.size(), qsizetype(std::size(design)));
    for (size_t i = 0; i < std::size(design); ++i) {
        const auto &d = design[i];
        // Each failure inside the loop then names the entry it belongs to.
        SCOPED_TRACE(d.name);
        QAction *entry = entries[qsizetype(i)];
        // The action looked up by name must be the very object at this position, so look-up by
        // name and the ordered list agree.
        EXPECT_EQ(entry, window->menuAction(QLatin1String(d.name)));
        EXPECT_EQ(entry->objectName(), QLatin1String(d.name));
        EXPECT_EQ(entry->text(), QString::fromUtf8(d.caption));
        // The table marks a separator only by its empty caption, so a captioned entry must not be
        // a separator and an uncaptioned one must be.
        EXPECT_EQ(entry->isSeparator(), *d.caption == '\0');
        EXPECT_EQ(entry->shortcut(), QKeySequence(QString::fromLatin1(d.key)));
        EXPECT_EQ(entry->isVisible(), !d.hidden);
        if (!d.hidden) // a hidden action reports itself disabled
            EXPECT_EQ(entry->isEnabled(), !d.disabled);
        EXPECT_EQ(entry->isCheckable(), d.checkable);
        // After start, mnuCOM_1 is the only entry allowed to show a tick; whether it has one is
        // not checked here.
        EXPECT_FALSE(entry->isChecked() && QLatin1String(d.name) != QLatin1String("mnuCOM_1")) << "only the stored port is ticked";
    }
    // The commands of this part of the program are attached (NewBox has none).
    for (const char *name : {"mnuAnkunftdel", "mnuTraiRace", "mnuCOM_1", "mnuCOM_4", "mnuZeileDrucken", "mnuUhrEinstellen",
                             "mnuSettings", "mnuKoordinaten", "mnutaubenzusammenfuehren", "mnuOpenTraining"})
        EXPECT_TRUE(window->Menus->isPresent(QLatin1String(name))) << name;
    // NewBox is in the tree but has no command attached, unlike every name in the list above.
    EXPECT_FALSE(window->Menus->isPresent(QStringLiteral("NewBox")));
}

// F8 is the NewBox shortcut. With that entry made visible and given a command, the key pressed
// inside the breeder list must still run the toolbar's search button and not the box entry.
TEST_F(MenuCommandsTest, F8InTheListsSearchesEvenWithTheBoxEntryShown)
{
    const qint64 breeder = insertBreeder(QStringLiteral("Adler"));
    insertPigeon(QStringLiteral("DV-1"), breeder);
    enterMasterData();
    attachEveryToolbarCommand();
    int boxEntryRuns = 0;
    // Counting runs of the box command makes a stray shortcut trigger visible as a non-zero count.
    window->AddMenuCommand(QStringLiteral("NewBox"), [&] { ++boxEntryRuns; });
    window->menuAction(QStringLiteral("NewBox"))->setVisible(true);
    // The key goes to the breeder list with keyboard focus on it, not to the window.
    focus(window->ZListe);
    QTest::keyClick(window->ZListe, Qt::Key_F8);
    // attachEveryToolbarCommand notes each pressed button's key in clicked, so exactly one Suchen
    // press is expected.
    EXPECT_EQ(clicked, QStringList{QStringLiteral("Suchen")});
    EXPECT_EQ(boxEntryRuns, 0);
}

// The ports are chosen in the order 3, 1, 4, so each step has to untick a port other than the one
// next to it; the stored Options/COM value is read back after each step.
TEST_F(MenuCommandsTest, ThePortEntriesWriteThePortAndKeepOneTick)
{
    start();
    for (const int port : {3, 1, 4}) {
        window->menuAction(QStringLiteral("mnuCOM_%1").arg(port))->trigger();
        // The value is read from the ini file on disk, so the entry must write it during trigger.
        EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("COM")), QString::number(port));
        // After each choice exactly one of the four port entries is ticked: the one just
        // triggered.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(window->menuAction(QStringLiteral("mnuCOM_%1").arg(i))->isChecked(), i == port) << port << " " << i;
    }
    // The line-print mark is the state the arrival handling reads: each click inverts it once.
    QAction *linePrinting = window->menuAction(QStringLiteral("mnuZeileDrucken"));
    // The entry is hidden in the tree, yet trigger still acts on it; it starts unticked, as the
    // menu tree test requires, so two triggers go ticked and then unticked.
    linePrinting->trigger();
    EXPECT_TRUE(linePrinting->isChecked());
    linePrinting->trigger();
    EXPECT_FALSE(linePrinting->isChecked());
}

// The tick is read from inside the dialog's watcher, because the entry carries it only while its
// modal dialog is open.
TEST_F(MenuCommandsTest, TheLoftCoordinatesEntryTicksItselfWhileItsDialogIsOpen)
{
    start();
    bool tickedWhileOpen = false;
    {
        // The watcher runs this for each modal dialog shown; reading the action state here catches
        // it during the dialog, and reject closes the dialog so that trigger can return.
        ModalWatcher watcher([&](QDialog *dialog) {
            tickedWhileOpen = window->menuAction(QStringLiteral("mnuKoordinaten"))->isChecked();
            dialog->reject();
        });
        // trigger returns once the dialog is closed; the watcher notes the object names of the
        // dialogs it saw, which must be frmFlug alone.
        window->menuAction(QStringLiteral("mnuKoordinaten"))->trigger();
        EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("frmFlug")});
    }
    EXPECT_TRUE(tickedWhileOpen);
    // Once the dialog was rejected the tick is gone again.
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuKoordinaten"))->isChecked());
}

// With PATH pointing at an empty folder no settings program can be found, so the entry shows a
// message; then a script placed under the launched name must be started instead, with no further
// message.
TEST_F(MenuCommandsTest, TheClockEntryStartsTheDesktopSettingsOrTellsWhoKeepsTheTime)
{
    start();
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // PATH is set to the empty temporary folder alone, so nothing else on the system can be found.
    qputenv("PATH", bin.path().toLocal8Bit());
    window->menuAction(QStringLiteral("mnuUhrEinstellen"))->trigger();
    // The message holds the computer's current date and time, which change from run to run, so
    // only its start and end are compared.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Datum und Uhrzeit des Rechners: ")));
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("\r\nDie Uhrzeit wird vom Zeitdienst des Systems gestellt.")));

    const QString marker = bin.filePath(QStringLiteral("started"));
    // A shell script under the name the entry launches; it writes its arguments into the marker
    // file, so the test sees both that it ran and what it was given.
    QFile program(bin.filePath(QStringLiteral("gnome-control-center")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toLocal8Bit());
    program.close();
    // Owner read and execute permission let the shell run the script once it is found on PATH.
    program.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    window->menuAction(QStringLiteral("mnuUhrEinstellen"))->trigger();
    // Restoring PATH right after the trigger relies on the program having been looked up during
    // trigger; the script itself may run later, hence the wait below.
    qputenv("PATH", path);
    // Waits up to five seconds for the marker to exist and hold content, since the file can appear
    // before echo has written into it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker) && QFile(marker).size() > 0; }, 5000));
    QFile started(marker);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // echo joins its arguments and ends with a newline, so this content means the single argument
    // datetime was passed.
    EXPECT_EQ(started.readAll(), "datetime\n");
    // The count is still the one message from the first trigger.
    EXPECT_EQ(boxes.shown.size(), 1) << "no message when the settings start";
}

// Fixture with one flight of 300000 m and three basketed pigeons, DV-1 and DV-2 clocked and DV-3
// not, with the main window started on that data.
class ArrivalResetTest : public MenuCommandsTest
{
protected:
    void SetUp() override
    {
        MenuCommandsTest::SetUp();
        const qint64 breeder = insertBreeder(QStringLiteral("Meier"));
        flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:00:00"), {{QStringLiteral("Entfernung"), 300000}});
        for (int n = 1; n <= 3; ++n) {
            const QString ring = QStringLiteral("DV-%1").arg(n);
            insertPigeon(ring, breeder);
            // Rang takes the running number n, so the three rows get ranks 1 to 3.
            QVariantMap row = {{QStringLiteral("TaubenNr"), ring}, {QStringLiteral("FlugID"), flight},
                               {QStringLiteral("Gesetzt"), QStringLiteral("2026-05-11 18:00:00")}, {QStringLiteral("Rang"), n}};
            // n < 3 leaves DV-3 without arrival and seconds, so the reset can be seen to keep rows
            // it has nothing to clear.
            if (n < 3) {
                // The minute digit is n, so DV-1 and DV-2 get arrivals one minute apart.
                row.insert(QStringLiteral("Konstatiert"), QStringLiteral("2026-05-12 10:0%1:00").arg(n));
                row.insert(QStringLiteral("Sec"), 12345.25);
            }
            db.insert(QStringLiteral("Flugdaten"), row);
        }
        // The window is started only after all rows exist, so it reads this data when a mode is
        // entered.
        start();
        window->FarewellWaitMs = 0;
    }

    // Enters clocking for the prize flight through the flight picker, taking the first listed
    // flight, which here is the only one.
    void chooseTheFlightAndClock()
    {
        // The watcher answers the picker: select row 0, then press OK.
        ModalWatcher picker([](QDialog *dialog) {
            dialog->findChild<QListWidget *>(QStringLiteral("Liste"))->setCurrentRow(0);
            dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
        window->mnuPreisflug_Click();
        // Clocking must be reached, because the reset entry is checked and used only in that mode.
        ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    }

    // One line per flight data row: ring, basketing time and arrival, with '-' for a missing
    // arrival, ordered by ring so insertion order does not matter.
    QStringList arrivals() const
    {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("SELECT TaubenNr, Gesetzt, IFNULL(Konstatiert, '-') FROM Flugdaten ORDER BY TaubenNr"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return out;
    }

    qint64 flight = 0;
};

TEST_F(ArrivalResetTest, ResettingClearsTheArrivalsAndClocksAgain)
{
    // The same reset runs once with the reader and once with the clock unit; the clock-unit pass
    // expects an extra line in the done message.
    for (const bool clockUnit : {false, true}) {
        SCOPED_TRACE(clockUnit ? "clock unit" : "reader");
        // Restores DV-1's arrival before each pass because the previous pass cleared it; DV-2 is
        // not restored, so the second pass starts with one clocked pigeon.
        db.exec(QStringLiteral("UPDATE Flugdaten SET Konstatiert = '2026-05-12 10:01:00' WHERE TaubenNr = 'DV-1'"));
        chooseTheFlightAndClock();
        // First pass: DV-1 and DV-2 are clocked, giving 2 top rows; second pass: only DV-1 was
        // restored, giving 1.
        ASSERT_EQ(window->Top5Liste->rowCount(), clockUnit ? 1 : 2);
        EXPECT_TRUE(window->menuAction(QStringLiteral("mnuAnkunftdel"))->isVisible());
        // In clocking the reset entry is shown and carries the caption Flug stornieren instead of
        // its menu tree caption.
        EXPECT_EQ(window->menuAction(QStringLiteral("mnuAnkunftdel"))->text(), QStringLiteral("Flug stornieren"));
        // Both globals are set after clocking starts: ReaderIsMasterUnit picks the extra line of
        // the done message, and TopListPrintedRows gets a non-zero value so the reset can be seen
        // setting it back to 0.
        Global::ReaderIsMasterUnit = clockUnit;
        Global::TopListPrintedRows = 4;
        boxes.shown.clear();
        // The single Yes answers the confirmation; the done message takes no answer.
        boxes.answers = {QMessageBox::Yes};
        {
            // The reset asks for the flight again through the same picker, so row 0 is chosen once
            // more.
            ModalWatcher picker([](QDialog *dialog) {
                dialog->findChild<QListWidget *>(QStringLiteral("Liste"))->setCurrentRow(0);
                dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
            });
            window->menuAction(QStringLiteral("mnuAnkunftdel"))->trigger();
        }
        // The flight as both messages name it: id, place and release date in brackets.
        const QString flightText = QStringLiteral("%1 / Hannover (12.05.2026)").arg(flight);
        // At least the question and the done message must come; any further boxes are not checked.
        ASSERT_GE(boxes.shown.size(), 2);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Wollen Sie wirklich die Ankunftzeiten des Fluges %1 löschen?").arg(flightText));
        EXPECT_EQ(boxes.shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::Yes);
        QString done = QStringLiteral("Die Daten des Fluges %1 wurden zurückgesetzt!").arg(flightText);
        if (clockUnit)
            done += QStringLiteral("\r\nBitte löschen Sie die fehlerhaften Daten aus dem QX4400!");
        EXPECT_EQ(boxes.shown[1].text, done);
        // Every arrival of the flight is cleared while all basketing times stay.
        EXPECT_EQ(arrivals(), (QStringList{QStringLiteral("DV-1 2026-05-11 18:00:00 -"), QStringLiteral("DV-2 2026-05-11 18:00:00 -"),
                                           QStringLiteral("DV-3 2026-05-11 18:00:00 -")}));
        EXPECT_EQ(Global::TopListPrintedRows, 0);
        // After the reset the window is in clocking again, with an empty top list and a clocked
        // count of 0.
        EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking) << "clocking starts again";
        EXPECT_EQ(window->Top5Liste->rowCount(), 0);
        EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("0"));
    }
}

TEST_F(ArrivalResetTest, AnsweringNoChangesNothing)
{
    // Answering No must show only the question and leave both the data and the top list as they
    // were.
    chooseTheFlightAndClock();
    const QStringList before = arrivals();
    boxes.shown.clear();
    boxes.answers = {QMessageBox::No};
    window->mnuAnkunftdel_Click();
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(arrivals(), before);
    // Still the two pigeons the fixture clocked.
    EXPECT_EQ(window->Top5Liste->rowCount(), 2);
}

// Tries each way the conversion of training arrivals into a flight can stop, a cancelled or
// invalid flight id and a cancelled or invalid basketing time, then one valid run.
TEST_F(MenuCommandsTest, ATrainingBecomesTheArrivalsOfAFlightOnlyForValidInput)
{
    const qint64 breeder = insertBreeder(QStringLiteral("Meier"));
    insertPigeon(QStringLiteral("DV-1"), breeder);
    insertPigeon(QStringLiteral("DV-2"), breeder);
    const qint64 flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:00:00"));
    // Three training arrivals: two of pigeons that exist and one of a ring no pigeon has; only the
    // two known ones appear in the converted rows.
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "DV-2"}, {"Konstatiert", "2026-05-12 10:00:05"}, {"Sec", 12345.5}, {"AntennenNr", 2}});
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "ID:1A2B3C4D"}, {"Konstatiert", "2026-05-12 10:00:06"}, {"Sec", 12345.0}});
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "DV-1"}, {"Konstatiert", "2026-05-12 10:00:07"}, {"Sec", 12345.25}, {"AntennenNr", 1}});
    start();
    const QString id = QString::number(flight);
    // Converted rows keep the training order, DV-2 before DV-1, and take the basketing time that
    // was typed in, written in database form.
    const QString converted = QStringLiteral("DV-2|%1|2026-05-12 18:00:00|2026-05-12 10:00:05|12345.5|2;"
                                             "DV-1|%1|2026-05-12 18:00:00|2026-05-12 10:00:07|12345.25|1").arg(id);
    const struct
    {
        const char *name;
        // answers feed the input dialogs one by one in order, with nullopt cancelling a dialog;
        // rows is the expected Flugdaten content joined by ';', message the expected box texts.
        QList<std::optional<QString>> answers;
        QString rows;
        QString message;
    } cases[] = {
        {"cancelled flight id", {std::nullopt}, {}, {}},
        {"flight id no number", {QStringLiteral("zwölf")}, {}, QStringLiteral("Die FlugID ist ungültig!")},
        {"flight id beyond 32 bits", {QStringLiteral("4294967297")}, {}, QStringLiteral("Die FlugID ist ungültig!")},
        {"flight that does not exist", {QString::number(flight + 1)}, {}, QStringLiteral("Die FlugID ist ungültig!")},
        {"cancelled basketing time", {id, std::nullopt}, {}, {}},
        {"basketing time no time", {id, QStringLiteral("gestern")}, {}, QStringLiteral("Die Uhrzeit des Einsetzens ist ungültig!")},
        {"valid", {QStringLiteral(" ") + id, QStringLiteral("12.05.2026 18:00")}, converted, {}},
    };
    // The valid case gives its id with a leading space, which must still be accepted; the case
    // beyond 32 bits must be refused rather than taken modulo.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without any flight data, so the result holds only what this case
        // converted.
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        boxes.shown.clear();
        // A copy, because the watcher takes answers off the list it is given and each case needs
        // its own.
        QList<std::optional<QString>> answers = c.answers;
        {
            ModalWatcher watcher(InputAnswers(&answers));
            // The watcher lives for this call only, so a dialog shown later is not answered by it.
            window->mnuTraiRace_Click();
        }
        EXPECT_TRUE(answers.isEmpty()) << "every answer was asked for";
        QStringList rows;
        // rowid gives insertion order, so the expected rows are compared in the order they were
        // written.
        QSqlQuery q = db.exec(QStringLiteral("SELECT TaubenNr, FlugID, Gesetzt, Konstatiert, Sec, AntennenNr FROM Flugdaten ORDER BY rowid"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        // Cancelled cases expect neither rows nor a message: a cancel leaves no data and says
        // nothing.
        EXPECT_EQ(rows.join(QLatin1Char(';')), c.rows);
        EXPECT_EQ(boxes.texts().join(QLatin1Char('\n')), c.message);
    }

    // A failing look-up of the flight is shown, not thrown out of the menu command.
    db.exec(QStringLiteral("DELETE FROM Flugdaten"));
    // Renaming the race plan table makes the flight look-up fail with a database error.
    db.exec(QStringLiteral("ALTER TABLE Reiseplan RENAME TO ReiseplanAlt"));
    boxes.shown.clear();
    QList<std::optional<QString>> answers = {id};
    {
        ModalWatcher watcher(InputAnswers(&answers));
        // The error must end as a message box; an exception leaving the menu handler fails the
        // test.
        EXPECT_NO_THROW(window->mnuTraiRace_Click());
    }
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_EQ(boxes.texts().size(), 1);
    // A text starting with Laufzeitfehler is the runtime error message.
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Laufzeitfehler"))) << boxes.texts().first().toStdString();
    // Nothing was written after the failed look-up.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten")).toInt(), 0);
}

// A pigeon keeps one entry per flight: converted twice, or into a flight it was basketed for, its
// entry takes the arrival. A failure leaves the flight's entries as they were.
TEST_F(MenuCommandsTest, ATrainingConvertedIntoAFlightLeavesOneEntryPerPigeon)
{
    const qint64 breeder = insertBreeder(QStringLiteral("Meier"));
    insertPigeon(QStringLiteral("DV-1"), breeder);
    insertPigeon(QStringLiteral("DV-2"), breeder);
    const qint64 flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:00:00"));
    // Ring numbers compare without regard to case.
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "dv-1"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 18:00:00"}});
    // DV-2 has no entry in the flight yet; DV-1 has one, spelled dv-1, with its own basketing
    // time.
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "DV-2"}, {"Konstatiert", "2026-05-12 10:00:05"}, {"Sec", 12345.5}, {"AntennenNr", 2}});
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "DV-1"}, {"Konstatiert", "2026-05-12 10:00:07"}, {"Sec", 12345.25}, {"AntennenNr", 1}});
    start();
    // Each conversion answers the flight id and a basketing time; as DV-2 shows, that time is only
    // used for pigeons given a new entry.
    auto convert = [&] {
        QList<std::optional<QString>> answers = {QString::number(flight), QStringLiteral("12.05.2026 06:00")};
        ModalWatcher watcher(InputAnswers(&answers));
        window->mnuTraiRace_Click();
        EXPECT_TRUE(answers.isEmpty());
    };
    auto entries = [&] {
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT TaubenNr, Gesetzt, Konstatiert, Sec, AntennenNr FROM Flugdaten ORDER BY rowid"));
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                          q.value(3).toString(), q.value(4).toString());
        return rows;
    };
    // After one conversion dv-1 keeps its spelling and basketing time and takes arrival, seconds
    // and antenna; DV-2 gets a new entry with the typed basketing time.
    const QStringList once = {QStringLiteral("dv-1|2026-05-11 18:00:00|2026-05-12 10:00:07|12345.25|1"),
                              QStringLiteral("DV-2|2026-05-12 06:00:00|2026-05-12 10:00:05|12345.5|2")};
    convert();
    EXPECT_EQ(entries(), once);
    // A second conversion changes nothing: both pigeons already have an entry, which takes the
    // same arrival again.
    convert();
    EXPECT_EQ(entries(), once);
    EXPECT_TRUE(boxes.shown.isEmpty());

    // Clears all arrivals and removes DV-2, so the next conversion has to both update dv-1 and
    // insert DV-2.
    db.exec(QStringLiteral("UPDATE Flugdaten SET Konstatiert = NULL"));
    db.exec(QStringLiteral("DELETE FROM Flugdaten WHERE TaubenNr = 'DV-2'"));
    // The trigger makes every insert into Flugdaten abort, so DV-2's insert fails after dv-1 may
    // have been updated.
    db.exec(QStringLiteral("CREATE TRIGGER NoNewEntry BEFORE INSERT ON Flugdaten BEGIN SELECT RAISE(ABORT, 'voll'); END"));
    convert();
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(QStringLiteral("Laufzeitfehler"))) << boxes.texts().first().toStdString();
    // dv-1's arrival is still empty, so its update was undone with the failed insert; seconds and
    // antenna remain from the first conversion because only Konstatiert was cleared.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("dv-1|2026-05-11 18:00:00||12345.25|1")});
}

TEST_F(MenuCommandsTest, ClosingWritesAndPlaysTheFarewellSound)
{
    // FakeAudio notes each sound call as text, so the order of close and play can be compared.
    FakeAudio audio;
    ResetSoundState();
    start();
    window->close();
    const QString goodbye = QDir(db.path()).filePath(QStringLiteral("Sound/Goodbye.wav"));
    // Closing writes three sound files into the program folder's Sound folder, compared here
    // sorted by name.
    EXPECT_EQ(QDir(db.file(QStringLiteral("Sound"))).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Abschlag.wav"), QStringLiteral("Finish.wav"), QStringLiteral("Goodbye.wav")}));
    // First a close without a file, then the farewell file is played and closed.
    EXPECT_EQ(audio.calls, (QStringList{QStringLiteral("close "), QStringLiteral("play ") + goodbye, QStringLiteral("close ") + goodbye}));

    // A missing farewell file alone is written again.
    QFile::remove(goodbye);
    // Only the audio log is cleared; the two other sound files stay in place.
    audio.calls.clear();
    start();
    window->close();
    EXPECT_TRUE(QFile::exists(goodbye));
    // value(1) is the second call, the play, as in the first run.
    EXPECT_EQ(audio.calls.value(1), QStringLiteral("play ") + goodbye);
}

TEST_F(MenuCommandsTest, TheSettingsEntryOpensTheDialogAndAsksForARestartForANewLanguage)
{
    // A Sprachen section written before start gives the settings dialog the two language choices
    // set below.
    db.write(QStringLiteral("Corvana.ini"), "[Sprachen]\r\nSprache1=Deutsch\r\nSprache2=English\r\n");
    start();
    // Choosing Deutsch shows no message; choosing English after it shows the restart request.
    for (const char *language : {"Deutsch", "English"}) {
        boxes.shown.clear();
        {
            ModalWatcher watcher([language](QDialog *dialog) {
                dialog->findChild<QComboBox *>(QStringLiteral("cmbLanguage"))->setCurrentText(QLatin1String(language));
                dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
            });
            window->menuAction(QStringLiteral("mnuSettings"))->trigger();
            // The watcher notes the dialog's object name, spelled frmSetteings.
            EXPECT_EQ(watcher.seen, QStringList{QStringLiteral("frmSetteings")});
        }
        // The chosen language is written to Language/CurrentLanguage in the ini file.
        EXPECT_EQ(setting(QStringLiteral("Language"), QStringLiteral("CurrentLanguage")), QLatin1String(language));
        EXPECT_EQ(boxes.texts(), QLatin1String(language) == QLatin1String("English")
                                     ? QStringList{QStringLiteral("Starten Sie das Programm erneut, um die Spracheinstellungen zu uebernehmen!")}
                                     : QStringList{});
    }
}
