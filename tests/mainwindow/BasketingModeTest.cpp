/*
 * Tests the main window's basketing mode against a test database and simulated serial devices.
 * SetUp seeds a paid breeder Kowalski with two pigeons, an unpaid breeder Janssen with two, and
 * two flights, keeping the ID of Hannover, the flight each test baskets for. enterBasketing
 * answers the flight picker before the menu call that opens it. A device is connected as COM1
 * before start(), and the tests feed it chip reads. They then wait on the window's list, Timer2,
 * lamp colour or the device's answers before comparing the shown counts with the rows of Flugdaten
 * and the Gesetzt column of Reiseplan.
 */
#include "MainWindowTestKit.h"

#include "data/Regional.h"
#include "mainwindow/Lamp.h"
#include "platform/SerialControl.h"
#include "support/ClockUnitSimulator.h"
#include "support/OperatingUnitSimulator.h"
#include "support/ReaderSimulator.h"
#include "support/ShortDeviceWaits.h"
#include "timing/ReceiveView.h"
#include "timing/frmDirectPrint.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Basketing in the main window: the F4 entry for a chosen flight, the reads of each device kind
// through the window's own port and receive handler, and the toolbar's basket-all and reset.
class BasketingModeTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ShortenDeviceWaits(DeviceWaitLimits::Roomy);
        kowalski = insertBreeder(QStringLiteral("Kowalski"), {{QStringLiteral("Payed"), QStringLiteral("OK")}});
        janssen = insertBreeder(QStringLiteral("Janssen"), {{QStringLiteral("Payed"), QStringLiteral("-")}});
        insertPigeon(QStringLiteral("PL-0300-24-1"), kowalski, {{QStringLiteral("ERing"), QStringLiteral("1A2B3C4D")}});
        insertPigeon(QStringLiteral("PL-0300-24-2"), kowalski, {{QStringLiteral("ERing"), QStringLiteral("1A2B3C4E")}});
        insertPigeon(QStringLiteral("NL-2024-777"), janssen, {{QStringLiteral("ERing"), QStringLiteral("5E6F7A8B")}});
        insertPigeon(QStringLiteral("NL-2024-778"), janssen, {{QStringLiteral("ERing"), QStringLiteral("FFFFFFFF")}});
        insertFlight(QStringLiteral("Aachen"), QStringLiteral("2026-05-05 08:00:00"));
        flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"));
        // With Einsatzbezahlt at 1, reads of Janssen's pigeons, whose Payed is not "OK", are
        // refused with "nicht bezahlt!"; the session test later sets it to 0 to let such a read
        // through.
        setting(QStringLiteral("options"), QStringLiteral("Einsatzbezahlt"), QStringLiteral("1"));
    }

    // Enters BasketingMode, choosing the flight "Hannover" in the picker.
    void enterBasketing()
    {
        // The answer is registered before the menu call because the picker runs modally inside
        // mnuEinsetzen_Click and returns only once answered.
        AnswerNextModal([](QWidget *modal) {
            modal->findChild<QListWidget *>(QStringLiteral("Liste"))->setCurrentRow(1);
            modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
        window->mnuEinsetzen_Click();
    }

    QStringList flightEntries() const
    {
        QStringList rows;
        // Each row reads "TaubenNr|Gesetzt", ordered by time and then number, so whole lists can
        // be compared.
        QSqlQuery query = db.exec(QStringLiteral("SELECT TaubenNr, Gesetzt FROM Flugdaten WHERE FlugID=? ORDER BY Gesetzt, TaubenNr"), {flight});
        while (query.next())
            rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString();
        return rows;
    }
    int storedBasketedCount() const
    {
        // Reads the flight's kept basketing count, which the window must keep equal to the number
        // of the flight's Flugdaten rows.
        return db.scalar(QStringLiteral("SELECT Gesetzt FROM Reiseplan WHERE ID=?"), {flight}).toInt();
    }
    bool waitForPasses(int rows)
    {
        // Polls for up to 3000 ms until the list holds at least the given number of rows and
        // Timer2 is running; false means the wait timed out, and callers assert on it.
        return QTest::qWaitFor([&] { return window->EinsatzListe->rowCount() >= rows && window->Timer2->isActive(); }, 3000);
    }
    QLabel *label(int index) const
    {
        return window->findChild<QLabel *>(QStringLiteral("Label_%1").arg(index));
    }

    qint64 kowalski = 0;
    qint64 janssen = 0;
    qint64 flight = 0;
};

TEST_F(BasketingModeTest, TheEntryShowsTheFlightsBasketingList)
{
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "PL-0300-24-2"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 18:00:05"}});
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "NL-2024-777"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 18:00:05"}});
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "PL-0300-24-1"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 17:59:00"}});
    // XX-GONE has no pigeon record: it is left out of the list yet still counted in GesamtGesetzt,
    // which shows 4 against three listed rows.
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "XX-GONE"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 17:00:00"}});
    struct Case
    {
        const char *entryInAll;
        bool basketAllShown;
    } cases[] = {{nullptr, false}, {"0", false}, {"1", true}, {"2", false}};
    start();
    for (const Case &c : cases) {
        if (c.entryInAll)
            setting(QStringLiteral("Options"), QStringLiteral("EntryInAll"), QString::fromLatin1(c.entryInAll));
        enterBasketing();
        ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Basketing);
        EXPECT_EQ(window->ToolBar->isShown(QStringLiteral("AlleEinsetzen")), c.basketAllShown) << c.entryInAll;
    }
    for (const char *key : {"Antenne", "Trenn2", "GesetztLoeschen", "Drucken"})
        EXPECT_TRUE(window->ToolBar->isShown(QString::fromLatin1(key))) << key;
    for (const char *key : {"Neu", "Zuordnen", "Suchen", "Top25"})
        EXPECT_FALSE(window->ToolBar->isShown(QString::fromLatin1(key))) << key;
    EXPECT_EQ(window->ToolBar->toolTip(QStringLiteral("Drucken")), QStringLiteral("Einsatzliste drucken"));
    EXPECT_EQ(window->Ueberschrift->text(), QStringLiteral("Einsetzen fuer den Flug: Hannover (12.05.2026)"));
    EXPECT_EQ(Global::CurrentFlightID, flight);
    // Rows are ordered by basketing time and numbered from 1. At the 18:00:05 tie, PL-0300-24-2
    // comes before NL-2024-777, the reverse of ordering by number, and the last row becomes the
    // current one.
    EXPECT_EQ(ListRows(window->EinsatzListe),
              (QStringList{QStringLiteral("        1|Kowalski|PL-0300-24-1|11.05.2026 17:59:00"),
                           QStringLiteral("        2|Kowalski|PL-0300-24-2|11.05.2026 18:00:05"),
                           QStringLiteral("        3|Janssen|NL-2024-777|11.05.2026 18:00:05")}));
    EXPECT_EQ(window->EinsatzListe->text(window->EinsatzListe->currentRow(), 2), QStringLiteral("NL-2024-777"));
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("4")) << "every entry of the flight counts";
    EXPECT_EQ(window->TaubenGesamt->text(), QStringLiteral("0"));
    EXPECT_TRUE(window->Taubennummer->text().isEmpty());
    EXPECT_TRUE(window->IsShown(label(3)) && window->IsShown(window->GesamtGesetzt));
    EXPECT_FALSE(window->IsShown(label(6)) || window->IsShown(window->GesamtKonstatiert) || window->IsShown(window->lblAntennen));
    // The status bar has three panels, the first naming the mode and the second showing today's
    // date.
    EXPECT_EQ(panels().size(), 3);
    EXPECT_EQ(panels().value(0), QStringLiteral("Tauben einsetzen..."));
    EXPECT_EQ(panels().value(1), Regional::ShortDate(QDate::currentDate()));
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuImport"))->isVisible());
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuTrainingsave"))->isEnabled());
}

TEST_F(BasketingModeTest, CancellingThePickerStaysOnTheStartBoard)
{
    start();
    // Cancelling the picker leaves no flight chosen and no toolbar.
    AnswerNextModal([](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->click(); });
    window->mnuEinsetzen_Click();
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);
    EXPECT_FALSE(window->BasketingFlightChoice);
    EXPECT_FALSE(window->IsShown(window->ToolBar));
}

TEST_F(BasketingModeTest, TheReaderBasketsThroughTheWindow)
{
    ReaderSimulator reader;
    reader.connectAsCom(1);
    start();
    enterBasketing();
    ASSERT_TRUE(reader.activated());
    // Boxes shown while entering the mode are dropped, so the final check covers only those caused
    // by the reads.
    boxes.shown.clear();

    // A known, paid chip adds a row and fills the fields. TaubenGesamt 2 and TaubenGesetzt 1 are
    // Kowalski's pigeons and those of them now basketed, and the lamp shows blue before turning
    // idle within 2 s.
    reader.sendCode(QStringLiteral("1A2B3C4D"));
    ASSERT_TRUE(waitForPasses(1));
    EXPECT_EQ(window->Taubennummer->text(), QStringLiteral("PL-0300-24-1"));
    EXPECT_EQ(window->Zuechtername->text(), QStringLiteral(" Kowalski"));
    EXPECT_EQ(window->ERing->text(), QStringLiteral("1A2B3C4D"));
    EXPECT_EQ(window->TaubenGesamt->text(), QStringLiteral("2"));
    EXPECT_EQ(window->TaubenGesetzt->text(), QStringLiteral("1"));
    EXPECT_EQ(window->shpekontroll2->FillColor(), DataLamp::Blue);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->shpekontroll2->FillColor() == DataLamp::Idle; }, 2000));

    // Janssen's chip is refused because he is unpaid; the refusal is shown in the fields, not in a
    // message box.
    reader.sendCode(QStringLiteral("5E6F7A8B"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ERing->text() == QStringLiteral("nicht bezahlt!"); }, 2000));
    EXPECT_EQ(window->Taubennummer->text(), QStringLiteral("nicht bezahlt!"));
    // Three frames in one send: an unknown chip, Kowalski's second pigeon, and the first one
    // again. Only the second adds a row, making two rows in all, while the repeat selects the
    // first pigeon's existing row.
    reader.send(ReaderSimulator::Frame("7C7C7C7C") + ReaderSimulator::Frame("1A2B3C4E") + ReaderSimulator::Frame("1A2B3C4D"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.frameAnswers().size() == 5; }, 2000));
    ASSERT_TRUE(waitForPasses(2));
    EXPECT_EQ(window->EinsatzListe->text(window->EinsatzListe->currentRow(), 2), QStringLiteral("PL-0300-24-1")) << "read again: its row is selected";
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("2"));
    EXPECT_EQ(flightEntries().size(), 2);
    EXPECT_EQ(storedBasketedCount(), 2);
    // Each of the five frames, refused ones included, is answered with the same byte.
    EXPECT_EQ(reader.frameAnswers(), QByteArray(5, char(0x81)));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(BasketingModeTest, TheClockUnitBasketsWithItsLineTime)
{
    ClockUnitSimulator unit;
    setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("MC"));
    unit.connectAsCom(1);
    start();
    enterBasketing();
    ASSERT_TRUE(window->Comm->isOpen());
    // The device's first answer is the NAK sent when the device is started, so the reads' answers
    // begin at the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers().size() == 1; }, 2000)) << "the NAK of the device start";

    const QDateTime time(QDate(2026, 5, 11), QTime(18, 30, 15));
    // A known chip at 18:30:15 and an unknown one a second later: both lines are acknowledged, but
    // only the first is stored, with the line's own time rather than the current one.
    unit.send(ClockUnitSimulator::Line(QStringLiteral("1A2B3C4E"), QStringLiteral("5F"), time, 42, QStringLiteral("255"))
              + ClockUnitSimulator::Line(QStringLiteral("7C7C7C7C"), QStringLiteral("5F"), time.addSecs(1), 0, QStringLiteral("255")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers().size() == 3; }, 3000));
    EXPECT_EQ(unit.lineAnswers(), QByteArray("\x15\x06\x06"));
    EXPECT_EQ(flightEntries(), QStringList{QStringLiteral("PL-0300-24-2|2026-05-11 18:30:15")});
    EXPECT_EQ(window->Taubennummer->text(), QStringLiteral("nicht gefunden!"));
    EXPECT_EQ(window->Uhrzeit->text(), QStringLiteral("18:30:15")) << "a refusal leaves the last pigeon's time";
    EXPECT_EQ(window->shpekontroll2->FillColor(), DataLamp::Green);
}

TEST_F(BasketingModeTest, TheStationAntennaBasketsWithTheCheckField)
{
    StationAntennaSimulator antenna;
    setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("MC"));
    setting(QStringLiteral("Options"), QStringLiteral("Einsetzen"), QStringLiteral("ESA"));
    antenna.connectAsCom(1);
    start();
    // Over=MC with Einsetzen=ESA must make the reader the master unit and basket by station
    // antenna.
    ASSERT_TRUE(Global::ReaderIsMasterUnit && Global::BasketingByStationAntenna);
    enterBasketing();
    ASSERT_TRUE(antenna.activated());
    antenna.sendChip(QStringLiteral("1A2B3C4D"), QStringLiteral("A7"));
    ASSERT_TRUE(waitForPasses(1));
    // The check field sent with the chip is stored in the entry's Ghm column.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ghm FROM Flugdaten WHERE TaubenNr=?"), {"PL-0300-24-1"}).toString(), QStringLiteral("A7"));
    EXPECT_EQ(window->ERing->text(), QStringLiteral("1A2B3C4D"));
}

TEST_F(BasketingModeTest, MasterDataShowsTheReadRingAndSelectsItsPigeon)
{
    ReaderSimulator reader;
    reader.connectAsCom(1);
    start();
    // In master-data entry a read selects the ring's breeder and pigeon instead of basketing it;
    // Janssen is the breeder chosen before the read.
    window->mnuErfassen_Click();
    ASSERT_EQ(window->SelectedBreederID(), janssen);
    reader.sendCode(QStringLiteral("1A2B3C4E"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ERing->text() == QStringLiteral("1A2B3C4E"); }, 2000));
    EXPECT_EQ(window->SelectedBreederID(), kowalski);
    EXPECT_EQ(window->SelectedPigeonNumbers(), QStringList{QStringLiteral("PL-0300-24-2")});
    EXPECT_TRUE(flightEntries().isEmpty());
}

TEST_F(BasketingModeTest, BasketAllReplacesTheFlightInOneStep)
{
    setting(QStringLiteral("Options"), QStringLiteral("EntryInAll"), QStringLiteral("1"));
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "NL-2024-778"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 17:00:00"}});
    start();
    enterBasketing();
    // A pigeon number left in the field must be cleared by a completed basket-all.
    window->Taubennummer->setText(QStringLiteral("PL-0300-24-1"));
    boxes.shown.clear(); // the start of a reader that is not there

    // Answering No to the question, whose default is No, changes nothing.
    boxes.answers = {QMessageBox::No};
    window->ToolBar->click(QStringLiteral("AlleEinsetzen"));
    EXPECT_EQ(flightEntries().size(), 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Sind Sie sicher, dass Sie alle Tauben einsetzen wollen?"));
    EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::No);

    // A failure part way: the flight keeps its entries and the message names the failure once.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Flugdaten WHEN NEW.TaubenNr='PL-0300-24-2' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    boxes.shown.clear();
    boxes.answers = {QMessageBox::Yes};
    window->ToolBar->click(QStringLiteral("AlleEinsetzen"));
    // Two boxes appear: the question and one error naming the refusal. The flight still holds only
    // its earlier entry, so the removal of the old entries is undone along with the failed
    // inserts, and the list and count show that entry.
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(boxes.shown[1].text.contains(QStringLiteral("refused"))) << boxes.shown[1].text.toStdString();
    EXPECT_EQ(flightEntries(), QStringList{QStringLiteral("NL-2024-778|2026-05-11 17:00:00")});
    EXPECT_EQ(window->EinsatzListe->rowCount(), 1);
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("1"));

    db.exec(QStringLiteral("DROP TRIGGER refuse"));
    boxes.answers = {QMessageBox::Yes};
    // Once basket-all succeeds, the earlier 17:00:00 entry is gone: the first row, ordered by
    // time, is NL-2024-777 and shares its time with the last, so all three entries carry one new
    // time.
    window->ToolBar->click(QStringLiteral("AlleEinsetzen"));
    const QStringList entries = flightEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral("NL-2024-777|")));
    EXPECT_EQ(entries[0].section(QLatin1Char('|'), 1), entries[2].section(QLatin1Char('|'), 1)) << "one time for all";
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("3"));
    EXPECT_EQ(window->EinsatzListe->rowCount(), 3);
    EXPECT_EQ(window->EinsatzListe->text(2, 0), QStringLiteral("        3"));
    EXPECT_TRUE(window->Taubennummer->text().isEmpty());
}

TEST_F(BasketingModeTest, ResetDeletesTheFlightsBasketingAfterTheQuestion)
{
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "PL-0300-24-1"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 17:00:00"}});
    // A second flight's entry for the same pigeon must survive the reset of this flight.
    const qint64 other = insertFlight(QStringLiteral("Kassel"), QStringLiteral("2026-05-19 07:00:00"));
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "PL-0300-24-1"}, {"FlugID", other}, {"Gesetzt", "2026-05-18 17:00:00"}});
    start();
    enterBasketing();
    ASSERT_EQ(window->EinsatzListe->rowCount(), 1);

    boxes.answers = {QMessageBox::No};
    window->ToolBar->click(QStringLiteral("GesetztLoeschen"));
    EXPECT_EQ(flightEntries().size(), 1);
    EXPECT_EQ(boxes.shown.last().text, QStringLiteral("Sind Sie sicher, dass Sie alle Flugdaten zuruecksetzen wollen?"));

    boxes.answers = {QMessageBox::Yes};
    // Yes deletes only this flight's entries and zeroes the shown list and counts.
    window->ToolBar->click(QStringLiteral("GesetztLoeschen"));
    EXPECT_TRUE(flightEntries().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID=?"), {other}).toInt(), 1);
    EXPECT_EQ(window->EinsatzListe->rowCount(), 0);
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("0"));
    EXPECT_EQ(window->TaubenGesetzt->text(), QStringLiteral("0"));
}

// The counts the panel shows are kept from read to read; they must stay what the database says
// through repeats, refusals, a basket-all, and a change made while the mode was left.
TEST_F(BasketingModeTest, TheShownCountsStayTheDatabasesThroughoutASession)
{
    setting(QStringLiteral("Options"), QStringLiteral("EntryInAll"), QStringLiteral("1"));
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "NL-2024-778"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 17:00:00"}});
    ReaderSimulator reader;
    reader.connectAsCom(1);
    start();
    enterBasketing();
    boxes.shown.clear();
    int frames = 0;
    // Sends one chip, waits until the reader has answered as many frames as have been sent, then
    // gives the window 20 ms to finish; a failed wait returns only from this lambda.
    const auto read = [&](const char *chip) {
        reader.sendCode(QString::fromLatin1(chip));
        ++frames;
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader.frameAnswers().size() == frames; }, 3000)) << chip;
        QTest::qWait(20);
    };
    // Compares the flight's shown and kept counts with its Flugdaten rows, and the breeder count
    // with those rows whose pigeon belongs to the given breeder.
    const auto expectCountsAsStored = [&](qint64 breeder, const char *after) {
        const int flightCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID=?"), {flight}).toInt();
        const int breederCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten JOIN Tauben ON Tauben.Nummer=Flugdaten.TaubenNr "
                                                          "WHERE FlugID=? AND ZuechterID=?"),
                                           {flight, breeder})
                                     .toInt();
        EXPECT_EQ(window->GesamtGesetzt->text(), QString::number(flightCount)) << after;
        EXPECT_EQ(window->TaubenGesetzt->text(), QString::number(breederCount)) << after;
        EXPECT_EQ(storedBasketedCount(), flightCount) << after;
    };

    const struct
    {
        const char *chip;
        qint64 breeder;      // the breeder whose count the panel shows after the read
    } session[] = {
        {"1A2B3C4D", kowalski}, {"5E6F7A8B", kowalski}, {"7C7C7C7C", kowalski}, {"1A2B3C4E", kowalski}, {"1A2B3C4D", kowalski},
    };
    // Every read leaves Kowalski in the panel: Janssen's chip is refused while payment is
    // required, and the unknown chip changes nothing. After the repeat of 1A2B3C4D the flight
    // holds 3 entries: NL-2024-778 from the setup plus Kowalski's two.
    for (const auto &r : session) {
        read(r.chip);
        expectCountsAsStored(r.breeder, r.chip);
    }
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("3"));

    boxes.answers = {QMessageBox::Yes};
    window->ToolBar->click(QStringLiteral("AlleEinsetzen"));
    read("1A2B3C4E");
    expectCountsAsStored(kowalski, "a read after basketing all");
    // Turning the payment requirement off lets Janssen's chip be basketed, and the panel then
    // shows his count.
    setting(QStringLiteral("options"), QStringLiteral("Einsatzbezahlt"), QStringLiteral("0"));
    read("5E6F7A8B");
    expectCountsAsStored(janssen, "a paid read after basketing all");

    // Entries changed while the mode was left count when it is entered again.
    window->ShowStartBoard();
    // While the mode is left, one entry is deleted and another added directly in the table, so the
    // count the window kept no longer holds. Entering again must reload it, and the expected 3 is
    // what the table then holds.
    db.exec(QStringLiteral("DELETE FROM Flugdaten WHERE TaubenNr='PL-0300-24-2'"));
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "NL-2024-778"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 17:00:00"}});
    enterBasketing();
    read("1A2B3C4D");
    expectCountsAsStored(kowalski, "a read after entering the mode again");
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("3"));
}

// The hidden Extras entry "Druckweiterleitung ..." starts print forwarding on a port of its own.
TEST_F(MainWindowTest, PrintForwardingEntryOpensTheForwardingWindow)
{
    OperatingUnitSimulator unit;
    unit.connectAsCom(1);
    start();
    // The entry is hidden from the menu yet can still be triggered by name.
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuDruckweiterleitung"))->isVisible());
    ASSERT_TRUE(window->Menus->trigger(QStringLiteral("mnuDruckweiterleitung")));
    ASSERT_TRUE(frmDirectPrint::Instance());
    EXPECT_TRUE(frmDirectPrint::Instance()->isVisible());
    EXPECT_TRUE(frmDirectPrint::Instance()->Comm().isOpen());
    // The forwarding window has its own port, and the main window's port stays closed while
    // forwarding holds the device.
    EXPECT_NE(&frmDirectPrint::Instance()->Comm(), window->Comm);
    EXPECT_FALSE(window->Comm->isOpen());
    frmDirectPrint::Instance()->close();
    // Running the event loop briefly lets the closed window's instance be cleared.
    QTest::qWait(1);
    EXPECT_FALSE(frmDirectPrint::Instance());
}
