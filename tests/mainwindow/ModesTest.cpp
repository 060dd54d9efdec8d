/*
 * Drives the main window through its work modes, master data, race plan, saved trainings, clocking
 * and the start board, and checks what each shows: list rows, status bar panels, toolbar buttons
 * and menu states. A fixture helper puts the window into the state clocking leaves, so leaving a
 * mode and shutting down can be checked for whether they store the clocked count from the label
 * caption. Further tests cover the flight picker, the order of farewell sound and database close,
 * a failing database and column widths. Most tests write their rows through the fixture before
 * start, so the window reads them when a mode is entered.
 */
#include "MainWindowTestKit.h"

#include "data/Database.h"

#include <QLabel>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {
// The master data toolbar in display order, separators Trenn1 and Trenn2 included; visibleButtons
// lists keys in design order, so this must follow that order.
const QStringList MasterDataButtons = {QStringLiteral("Neu"),      QStringLiteral("Eigenschaften"), QStringLiteral("Loeschen"),
                                       QStringLiteral("Trenn1"),   QStringLiteral("Antenne"),       QStringLiteral("Zuordnen"),
                                       QStringLiteral("RingLoeschen"), QStringLiteral("Trenn2"),    QStringLiteral("Suchen"),
                                       QStringLiteral("Drucken")};
} // namespace

// Adds a way to fake a finished clocking and to read back the clocked count stored for a flight.
class ModesTest : public MainWindowTest
{
protected:
    // The window as the clocking of a flight leaves it (the clocking entries come from elsewhere).
    void pretendClocking(qint64 flight, bool training, const QString &clockedCaption)
    {
        // Only the start board and the two clocking lists are shown; clocking itself never runs,
        // so leaving a mode has only these fields to go by.
        window->ShowStartBoard();
        window->Konstatierliste->show();
        window->Top5Liste->show();
        window->TrainingMode = training;
        window->ClockingActive = true;
        Global::CurrentFlightID = qint32(flight);
        // The label caption is what leaving the mode stores as the clocked count, so tests can put
        // any text here, numbers or not.
        window->GesamtKonstatiert->setText(clockedCaption);
    }
    // Reads Konstatiert of the race plan row as stored, to compare it with the caption.
    QVariant storedClockedCount(qint64 flight) const
    {
        return db.scalar(QStringLiteral("SELECT Konstatiert FROM Reiseplan WHERE ID = ?"), {flight});
    }
};

TEST_F(ModesTest, MasterDataShowsTheBreedersInGermanOrderWithTheirPigeons)
{
    const qint64 zander = insertBreeder(QStringLiteral("Zander"));
    // Ärger must sort first: in German order Ä goes with A, and müller sorts between Ä and O
    // regardless of case.
    const qint64 aerger = insertBreeder(QStringLiteral("Ärger"),
                                        {{QStringLiteral("Adresse"), QStringLiteral("Hauptstraße 1")},
                                         {QStringLiteral("Land"), QStringLiteral("D")},
                                         {QStringLiteral("Payed"), QStringLiteral("OK")},
                                         {QStringLiteral("Mobil_Land"), QStringLiteral("49")},
                                         {QStringLiteral("Mobil_Nummer"), QStringLiteral("1701234")}});
    // A mobile prefix of 00 leaves the mobile column empty, while 49 and D are joined to the
    // number with a dash.
    const qint64 obrien = insertBreeder(QStringLiteral("O'Brien"), {{QStringLiteral("Mobil_Land"), QStringLiteral("00")},
                                                                    {QStringLiteral("Mobil_Nummer"), QStringLiteral("123")}});
    const qint64 mueller = insertBreeder(QStringLiteral("müller"), {{QStringLiteral("Mobil_Land"), QStringLiteral("D")},
                                                                   {QStringLiteral("Mobil_Nummer"), QStringLiteral("55")}});
    // With Abstammungbez set, the fourth column of this pigeon shows Ja.
    insertPigeon(QStringLiteral("DV-0815-24-9"), aerger, {{QStringLiteral("ERing"), QStringLiteral("A1B2C3D4")},
                                                          {QStringLiteral("TName"), QStringLiteral("Blitz")},
                                                          {QStringLiteral("Abstammungbez"), QStringLiteral(".pdf")},
                                                          {QStringLiteral("Farbe"), QStringLiteral("blau")},
                                                          {QStringLiteral("Gruppe"), QStringLiteral("A")}});
    insertPigeon(QStringLiteral("DV-0815-24-10"), aerger, {{QStringLiteral("ERing"), QStringLiteral("FFFFFFFF")}});
    insertPigeon(QStringLiteral("DV-0815-24-1"), aerger, {{QStringLiteral("ERing"), QStringLiteral("")}});
    insertPigeon(QStringLiteral("B-'12-Ö"), aerger, {{QStringLiteral("ERing"), QVariant()}});
    insertPigeon(QStringLiteral("NL-1"), zander, {{QStringLiteral("ERing"), QStringLiteral("00000001")}});
    start();
    attachEveryToolbarCommand();
    window->mnuErfassen_Click();

    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::MasterData);
    // Address, country and paid state fill columns two to four; the fifth joins mobile prefix and
    // number.
    EXPECT_EQ(ListRows(window->ZListe),
              (QStringList{QStringLiteral("Ärger|Hauptstraße 1|D|OK|49-1701234"), QStringLiteral("müller||||D-55"),
                           QStringLiteral("O'Brien||||"), QStringLiteral("Zander||||")}));
    QStringList tags;
    for (int i = 0; i < window->ZListe->topLevelItemCount(); ++i)
        tags << ItemTag(window->ZListe->topLevelItem(i));
    EXPECT_EQ(tags, (QStringList{QString::number(aerger), QString::number(mueller), QString::number(obrien),
                                 QString::number(zander)}));
    // The first breeder is selected and his pigeons are loaded, so ShownBreederID is his id too.
    EXPECT_EQ(window->SelectedBreederID(), aerger);
    EXPECT_EQ(window->ShownBreederID, aerger);
    // Pigeons sort by ring text, so the ring ending in 10 comes before the one ending in 9.
    EXPECT_EQ(ListRows(window->TListe),
              (QStringList{QStringLiteral("B-'12-Ö|||||"), QStringLiteral("DV-0815-24-1|||||"),
                           QStringLiteral("DV-0815-24-10||FFFFFFFF|||"), QStringLiteral("DV-0815-24-9|Blitz|A1B2C3D4|Ja|blau|A")}));
    // The first pigeon of the list is the current one.
    EXPECT_EQ(window->SelectedPigeonNumber(), QStringLiteral("B-'12-Ö"));
    EXPECT_EQ(window->TListeUeberschrift->text(), QStringLiteral("Tauben von Ärger"));
    // Panel texts are compared exactly, including the missing space after the colon in panels two
    // and three and the trailing space of each.
    EXPECT_EQ(panels(), (QStringList{QStringLiteral("Zuechter gesamt: 4 "), QStringLiteral("Tauben gesamt:5 "),
                                     QStringLiteral("Gesamt nicht zugeordnet:3 "),
                                     QStringLiteral("Gesamt Tauben beim Zuechter: 4 "), QStringLiteral("Zugeordnete Tauben: 2 ")}));
    // Panel 3 counts the empty, the Null and the "FFFFFFFF" ring as without chip; panel 5 counts
    // the empty one as assigned.

    EXPECT_EQ(visibleButtons(), MasterDataButtons);
    // In master data the print button is a drop-down: AZT and ZZT are offered, the three others
    // hidden.
    EXPECT_TRUE(window->ToolBar->isDropDown(QStringLiteral("Drucken")));
    EXPECT_EQ(window->ToolBar->toolTip(QStringLiteral("Drucken")), QStringLiteral("Drucken"));
    for (const char *entry : {"AZT", "ZZT"})
        EXPECT_TRUE(window->ToolBar->isMenuEntryVisible(QLatin1String(entry))) << entry;
    for (const char *entry : {"SRL", "ZRL", "Statistik"})
        EXPECT_FALSE(window->ToolBar->isMenuEntryVisible(QLatin1String(entry))) << entry;
    EXPECT_TRUE(window->menuAction(QStringLiteral("mnuImport"))->isVisible());
    EXPECT_TRUE(window->menuAction(QStringLiteral("mnuExport"))->isEnabled());
    EXPECT_TRUE(window->menuAction(QStringLiteral("mnutaubenzusammenfuehren"))->isEnabled());
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuTrainingsave"))->isEnabled());
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuLine5"))->isVisible());
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuAnkunftdel"))->isVisible());
    EXPECT_EQ(window->Ueberschrift->text(), QStringLiteral("Zuechterstamm"));
    // isVisibleTo the window is used because the window itself is never shown in this test.
    for (QWidget *shown : {static_cast<QWidget *>(window->ImgStammdaten), window->picUeberschrift, window->KavroDisp,
                           static_cast<QWidget *>(window->ToolBar), static_cast<QWidget *>(window->StatusBar)})
        EXPECT_TRUE(shown->isVisibleTo(window.get())) << shown->objectName().toStdString();
    EXPECT_FALSE(window->IsShown(window->PicHintergrund));
    EXPECT_FALSE(window->StatusBar->isSimpleStyle());
    EXPECT_EQ(window->ActiveListName(), QStringLiteral("ZListe"));
    // The reader was started last: its port does not exist.
    EXPECT_EQ(boxes.texts().size(), 1);
}

// A click on the breeder already shown keeps the pigeon selection; making another breeder current
// reloads the pigeon list.
TEST_F(ModesTest, ClickingABreederLoadsHisPigeonsOnlyWhenHeIsNotShownYet)
{
    const qint64 anna = insertBreeder(QStringLiteral("Anna"));
    const qint64 bert = insertBreeder(QStringLiteral("Bert"));
    insertPigeon(QStringLiteral("A-1"), anna);
    insertPigeon(QStringLiteral("A-2"), anna);
    insertPigeon(QStringLiteral("B-1"), bert, {{QStringLiteral("ERing"), QStringLiteral("0000BEEF")}});
    start();
    window->mnuErfassen_Click();
    // A-1 is selected as the first pigeon; adding A-2 gives two, which survive only if the click
    // on the shown breeder does not reload the list.
    window->TListe->topLevelItem(1)->setSelected(true);
    window->ZListe_ItemClick(window->ZListe->topLevelItem(0));
    EXPECT_EQ(window->SelectedPigeonNumbers(), (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2")}));

    // Changing the current item alone loads Bert's pigeons, with no click call.
    window->ZListe->setCurrentItem(window->ZListe->topLevelItem(1));
    EXPECT_EQ(ListRows(window->TListe), QStringList{QStringLiteral("B-1||0000BEEF|||")});
    EXPECT_EQ(window->ShownBreederID, bert);
    EXPECT_EQ(window->StatusBar->panelText(4), QStringLiteral("Gesamt Tauben beim Zuechter: 1 "));
    // B-1's chip counts as assigned, giving one of one.
    EXPECT_EQ(window->StatusBar->panelText(5), QStringLiteral("Zugeordnete Tauben: 1 "));
}

TEST_F(ModesTest, AnEmptyBreederTableShowsZeroPanels)
{
    // A pigeon whose breeder id matches no breeder is counted nowhere: every panel reads 0.
    db.exec(QStringLiteral("INSERT INTO Tauben (Nummer, ZuechterID) VALUES ('Waise', 99)"));
    start();
    window->mnuErfassen_Click();
    EXPECT_EQ(window->ZListe->topLevelItemCount(), 0);
    EXPECT_EQ(window->TListe->topLevelItemCount(), 0);
    // Panels four and five lack the trailing space here, unlike when a breeder is shown.
    EXPECT_EQ(panels(), (QStringList{QStringLiteral("Zuechter gesamt: 0 "), QStringLiteral("Tauben gesamt:0 "),
                                     QStringLiteral("Gesamt nicht zugeordnet:0 "),
                                     QStringLiteral("Gesamt Tauben beim Zuechter: 0"), QStringLiteral("Zugeordnete Tauben: 0")}));
}

TEST_F(ModesTest, LoadingTheBreederListWithANewIdSelectsIt)
{
    insertBreeder(QStringLiteral("Anna"));
    start();
    window->mnuErfassen_Click();
    // Zora is added after the list was loaded, so only the reload with her id can show and select
    // her; she has no pigeons.
    const qint64 zora = insertBreeder(QStringLiteral("Zora"));
    window->ZListe_laden(qint32(zora));
    EXPECT_EQ(window->SelectedBreederID(), zora);
    EXPECT_EQ(window->TListe->topLevelItemCount(), 0);
    EXPECT_EQ(window->TListeUeberschrift->text(), QStringLiteral("Tauben von Zora"));
    EXPECT_EQ(window->StatusBar->panelText(4), QStringLiteral("Gesamt Tauben beim Zuechter: 0 "));
}

TEST_F(ModesTest, RacePlanRecountsTheFlightsAndListsThemByReleaseTime)
{
    // The stored 99s for basketed and clocked counts are overwritten by the recount on entry.
    const qint64 hannover = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"),
                                         {{QStringLiteral("Laenge"), 8.2}, {QStringLiteral("LGrad"), 8},
                                          {QStringLiteral("LMin"), 12}, {QStringLiteral("LSec"), 5.5},
                                          {QStringLiteral("Breite"), 52.05}, {QStringLiteral("BGrad"), 52},
                                          {QStringLiteral("BMin"), 3}, {QStringLiteral("BSec"), 0},
                                          {QStringLiteral("Entfernung"), 100000},
                                          {QStringLiteral("Endzeit"), QStringLiteral("2026-05-12 19:00:00")},
                                          {QStringLiteral("MinSpeed"), 0.5}, {QStringLiteral("Gesetzt"), 99},
                                          {QStringLiteral("Konstatiert"), 99}});
    const qint64 koeln = insertFlight(QStringLiteral("Köln's Platz"), QStringLiteral("2026-04-01 08:00:00"),
                                      {{QStringLiteral("Entfernung"), 250000},
                                       {QStringLiteral("Endzeit"), QStringLiteral("2026-04-01 08:00:00")},
                                       {QStringLiteral("MinSpeed"), 1250}, {QStringLiteral("Gesetzt"), 5}});
    // Four entries for Hannover: two arrivals, one null and one empty string; all four count as
    // basketed, only the two real arrivals as clocked.
    for (const char *arrival : std::initializer_list<const char *>{"2026-05-12 10:00:00", "2026-05-12 10:05:00", nullptr, ""})
        db.insert(QStringLiteral("Flugdaten"), {{QStringLiteral("FlugID"), hannover},
                                                {QStringLiteral("TaubenNr"), QStringLiteral("X")},
                                                {QStringLiteral("Konstatiert"), arrival ? QVariant(QString::fromLatin1(arrival)) : QVariant()}});
    start();
    attachEveryToolbarCommand();
    window->mnuReiseplan_Click();

    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::RacePlan);
    // 4/2 as traced above; Köln has no entries, so its stored 5 becomes 0.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Gesetzt || '/' || Konstatiert FROM Reiseplan WHERE ID = ?"), {hannover}),
              QStringLiteral("4/2"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Gesetzt || '/' || Konstatiert FROM Reiseplan WHERE ID = ?"), {koeln}),
              QStringLiteral("0/0"));
    // Flights sort by release time, so Köln comes first. Coordinates show as degrees, minutes and
    // seconds with decimal comma, MinSpeed 0.5 as ,50 and 1250 as 1.250,00; Köln's zero counts and
    // its end time equal to its release show empty.
    EXPECT_EQ(ListRows(window->ReiseplanListe),
              (QStringList{QStringLiteral("Köln's Platz|||01.04.2026|08:00|250.000||1.250,00||"),
                           QStringLiteral("Hannover|008\u00B0 12' 05,50\"|052\u00B0 03' 00,00\"|12.05.2026|07:30|100.000|19:00:00|,50|4|2")}));
    EXPECT_EQ(window->ReiseplanListe->headerItem()->text(5), QStringLiteral("Entfernung (m)"));
    // Hannover, the second row, is the selected flight after entry.
    EXPECT_EQ(window->SelectedFlightID(), hannover);
    EXPECT_EQ(ItemTag(window->ReiseplanListe->topLevelItem(0)), QString::number(koeln));

    // The race plan toolbar shows only new, properties, delete, a separator and print.
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Neu"), QStringLiteral("Eigenschaften"),
                                             QStringLiteral("Loeschen"), QStringLiteral("Trenn1"), QStringLiteral("Drucken")}));
    // Here print is a plain button whose tooltip names the race plan.
    EXPECT_FALSE(window->ToolBar->isDropDown(QStringLiteral("Drucken")));
    EXPECT_EQ(window->ToolBar->toolTip(QStringLiteral("Drucken")), QStringLiteral("Reiseplan drucken"));
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuImport"))->isVisible());
    EXPECT_TRUE(window->menuAction(QStringLiteral("mnuExport"))->isEnabled());
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuTrainingsave"))->isEnabled());
    EXPECT_EQ(window->Ueberschrift->text(), QStringLiteral("Reiseplan"));
    EXPECT_TRUE(window->IsShown(window->ImgFlugListe));
    EXPECT_FALSE(window->IsShown(window->StatusBar));
    EXPECT_EQ(window->ActiveListName(), QStringLiteral("ReiseplanListe"));

    // Reloading with an id selects that flight.
    window->Reiseplan_laden(qint32(koeln));
    EXPECT_EQ(window->SelectedFlightID(), koeln);
    Global::MetricUnits = false;
    // With MetricUnits off, the reload shows distances and header in yards: Hannover's 100000 m
    // reads 109.300, and the selection returns to Hannover.
    window->Reiseplan_laden(-1);
    EXPECT_EQ(window->ReiseplanListe->topLevelItem(1)->text(5), QStringLiteral("109.300"));
    EXPECT_EQ(window->ReiseplanListe->headerItem()->text(5), QStringLiteral("Entfernung (yds)"));
    EXPECT_EQ(window->SelectedFlightID(), hannover);
    // No message was shown at any step.
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// With no flights the header is left untouched, so the yards text set by hand stays although
// metric units are on, and no flight is selected, giving -1.
TEST_F(ModesTest, AnEmptyRacePlanKeepsTheDistanceHeader)
{
    start();
    window->ReiseplanListe->headerItem()->setText(5, QStringLiteral("Entfernung (yds)"));
    Global::MetricUnits = true;
    window->mnuReiseplan_Click();
    EXPECT_EQ(window->ReiseplanListe->topLevelItemCount(), 0);
    EXPECT_EQ(window->SelectedFlightID(), -1);
    EXPECT_EQ(window->ReiseplanListe->headerItem()->text(5), QStringLiteral("Entfernung (yds)"));
}

// Insert, Shift+Delete and Ctrl+F2 run Neu, Loeschen and Eigenschaften; F12 and A run nothing in
// the race plan, a single click runs nothing and the double click runs Eigenschaften, giving four
// keys.
TEST_F(ModesTest, RacePlanKeysAndDoubleClickRunTheirToolbarButtons)
{
    insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"));
    start();
    attachEveryToolbarCommand();
    window->mnuReiseplan_Click();
    QTest::keyClick(window->ReiseplanListe, Qt::Key_Insert);
    QTest::keyClick(window->ReiseplanListe, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(window->ReiseplanListe, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyClick(window->ReiseplanListe, Qt::Key_F12);
    QTest::keyClick(window->ReiseplanListe, Qt::Key_A);
    const QRect row = window->ReiseplanListe->visualItemRect(window->ReiseplanListe->topLevelItem(0));
    QTest::mouseClick(window->ReiseplanListe->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(window->ReiseplanListe->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(clicked, (QStringList{QStringLiteral("Neu"), QStringLiteral("Loeschen"), QStringLiteral("Eigenschaften"),
                                    QStringLiteral("Eigenschaften")}));
}

TEST_F(ModesTest, F12RunsTheAntennaButtonOutsideTheRacePlanAndEscSetsTheFlag)
{
    start();
    attachEveryToolbarCommand();
    // Right after start, outside the race plan, F12 runs the Antenne button.
    QTest::keyClick(window.get(), Qt::Key_F12);
    EXPECT_EQ(clicked, QStringList{QStringLiteral("Antenne")});
    // The flag is cleared first, so only the Escape key can set it.
    KavroCom::EscAbortFlag = false;
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(KavroCom::EscAbortFlag);
}

// Saved trainings list date and info; the midnight entry shows its date alone, the other date and
// time.
TEST_F(ModesTest, SavedTrainingsListEveryTrainingAndSelectTheLast)
{
    db.insert(QStringLiteral("STraining"), {{QStringLiteral("STrainingID"), 1},
                                            {QStringLiteral("Datum"), QStringLiteral("2026-05-01 00:00:00")},
                                            {QStringLiteral("Info"), QStringLiteral("Erstes Training")}});
    db.insert(QStringLiteral("STraining"), {{QStringLiteral("STrainingID"), 2},
                                            {QStringLiteral("Datum"), QStringLiteral("2026-05-08 09:15:00")},
                                            {QStringLiteral("Info"), QStringLiteral("Über 's Tal")}});
    start();
    attachEveryToolbarCommand();
    // ClockingActive is set beforehand to show that opening saved trainings leaves it on.
    window->ClockingActive = true;
    window->mnuOpenTraining_Click();
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::SavedTraining);
    EXPECT_EQ(ListRows(window->lstTrainingsdaten), (QStringList{QStringLiteral("01.05.2026|Erstes Training"),
                                                                QStringLiteral("08.05.2026 09:15:00|Über 's Tal")}));
    // The current item is the last training, whose tag is 2.
    EXPECT_EQ(ItemTag(window->lstTrainingsdaten->currentItem()), QStringLiteral("2"));
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Loeschen"), QStringLiteral("Trenn1"), QStringLiteral("Drucken")}));
    EXPECT_EQ(window->ToolBar->toolTip(QStringLiteral("Drucken")), QStringLiteral("Rangliste drucken"));
    EXPECT_FALSE(window->ToolBar->isDropDown(QStringLiteral("Drucken")));
    EXPECT_FALSE(window->IsShown(window->picUeberschrift));
    EXPECT_FALSE(window->IsShown(window->StatusBar));
    EXPECT_TRUE(window->ClockingActive);
    // The training list starts right under the toolbar.
    EXPECT_EQ(window->lstTrainingsdaten->y(), window->ToolBar->y() + window->ToolBar->height());
}

// With no saved training the delete and print buttons are still shown.
TEST_F(ModesTest, NoSavedTrainingsStillOfferDeleteAndPrint)
{
    start();
    attachEveryToolbarCommand();
    window->mnuOpenTraining_Click();
    EXPECT_EQ(window->lstTrainingsdaten->topLevelItemCount(), 0);
    EXPECT_EQ(visibleButtons(), (QStringList{QStringLiteral("Loeschen"), QStringLiteral("Trenn1"), QStringLiteral("Drucken")}));
}

// Leaving a prize flight clocking for master data stores the caption's 7 and ends clocking;
// opening saved trainings stores nothing and keeps clocking active.
TEST_F(ModesTest, LeavingAPrizeFlightClockingStoresTheClockedCount)
{
    const qint64 flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"),
                                       {{QStringLiteral("Konstatiert"), 1}});
    start();
    struct Entry
    {
        const char *name;
        std::function<void()> run;
        bool storesCount;
    };
    const Entry entries[] = {
        {"master data", [this] { window->mnuErfassen_Click(); }, true},
        {"saved trainings", [this] { window->mnuOpenTraining_Click(); }, false},
    };
    for (const Entry &entry : entries) {
        // Each pass starts from a stored count of 1, so a write of 7 can be told apart.
        db.exec(QStringLiteral("UPDATE Reiseplan SET Konstatiert = 1"));
        pretendClocking(flight, false, QStringLiteral("7"));
        entry.run();
        EXPECT_EQ(storedClockedCount(flight).toInt(), entry.storesCount ? 7 : 1) << entry.name;
        EXPECT_EQ(window->ClockingActive, !entry.storesCount) << entry.name;
    }
    db.exec(QStringLiteral("UPDATE Reiseplan SET Konstatiert = 1"));
    // Leaving a training clocking stores nothing either.
    pretendClocking(flight, true, QStringLiteral("7"));
    window->mnuErfassen_Click();
    EXPECT_EQ(storedClockedCount(flight).toInt(), 1) << "training";
}

// The caption is not a plain number, so the stored 3 stays while the change to master data still
// happens.
TEST_F(ModesTest, ACaptionThatIsNoNumberStoresNothing)
{
    const qint64 flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"),
                                       {{QStringLiteral("Konstatiert"), 3}});
    start();
    pretendClocking(flight, false, QStringLiteral("3; DELETE FROM Reiseplan"));
    window->mnuErfassen_Click();
    EXPECT_EQ(storedClockedCount(flight).toInt(), 3);
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::MasterData);
}

// Each pass uses its own program folder and builds the window itself; a prize flight stores the
// caption's 12 on close, a training keeps the stored 2.
TEST_F(ModesTest, ShutDownStoresTheClockedCountOfAPrizeFlightOnly)
{
    for (const bool training : {false, true}) {
        // A fresh folder and message recorder for each pass.
        TestDatabase folder;
        MsgBoxRecorder answers;
        const qint64 flight = folder.insert(QStringLiteral("Reiseplan"), {{QStringLiteral("Ort"), QStringLiteral("Hannover")},
                                                                         {QStringLiteral("Konstatiert"), 2}});
        window = std::make_unique<frmMain>();
        window->FarewellWaitMs = 0;
        // ASSERT, because pretendClocking needs a loaded window.
        ASSERT_TRUE(window->Form_Load());
        pretendClocking(flight, training, QStringLiteral("12"));
        window->close();
        // Closing the window also closes the database.
        EXPECT_FALSE(window->DatabaseOpen());
        window.reset();
        // The database is opened again only to read what the close wrote.
        ASSERT_TRUE(OpenDB());
        EXPECT_EQ(folder.scalar(QStringLiteral("SELECT Konstatiert FROM Reiseplan WHERE ID = ?"), {flight}).toInt(),
                  training ? 2 : 12)
            << (training ? "training" : "prize flight");
    }
}

TEST_F(ModesTest, ShutDownPlaysTheFarewellSoundBeforeItClosesTheData)
{
    start();
    QStringList steps;
    // The sound hooks are replaced with recorders, so the order of sound steps and whether the
    // database is open when the farewell plays are logged.
    window->Sound.CreateSoundFolder = [&] { steps << QStringLiteral("create folder"); };
    window->Sound.CreateSoundFile = [&](const QString &file) { steps << QStringLiteral("create ") + file; };
    window->Sound.CloseSoundFile = [&] { steps << QStringLiteral("close"); };
    window->Sound.PlaySoundFile = [&](const QString &file) {
        steps << QStringLiteral("play ") + QFileInfo(file).fileName() << (window->DatabaseOpen() ? "open" : "closed");
    };
    window->close();
    // The farewell sound plays while the database is still open, and the database is closed after
    // the last sound close.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("create folder"), QStringLiteral("close"), QStringLiteral("play Goodbye.wav"),
                                  QStringLiteral("open"), QStringLiteral("close")}));
    EXPECT_FALSE(window->DatabaseOpen());
}

TEST_F(ModesTest, TheFlightPickerSetsTheFlightThatWasChosen)
{
    const qint64 first = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"));
    const qint64 second = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"));
    // A flight without release time and one without place are still offered, with empty brackets
    // or an empty place.
    insertFlight(QStringLiteral("Ohne Datum"), QString());
    db.exec(QStringLiteral("INSERT INTO Reiseplan (Auflass) VALUES ('2026-06-01 08:00:00')"));
    start();
    QStringList offered;
    AnswerNextModal([&](QWidget *modal) {
        auto *list = modal->findChild<QListWidget *>(QStringLiteral("Liste"));
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Row 1 is the second of two flights with the same label, so only the stored id tells
        // which was chosen.
        list->setCurrentRow(1);
        modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
    });
    EXPECT_TRUE(window->SelectFlight());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Hannover (12.05.2026)"), QStringLiteral("Hannover (12.05.2026)"),
                                    QStringLiteral("Ohne Datum ()"), QStringLiteral(" (01.06.2026)")}));
    EXPECT_EQ(Global::CurrentFlightID, second);
    EXPECT_EQ(Global::CurrentFlightLabel, QStringLiteral("Hannover (12.05.2026)"));

    Global::CurrentFlightID = qint32(first);
    // Cancelling returns false and leaves the current id and label as they were.
    AnswerNextModal([](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->click(); });
    EXPECT_FALSE(window->SelectFlight());
    EXPECT_EQ(Global::CurrentFlightID, first);
    EXPECT_EQ(Global::CurrentFlightLabel, QStringLiteral("Hannover (12.05.2026)"));
}

TEST_F(ModesTest, TheFlightPickerReportsAnEmptyRacePlan)
{
    start();
    // An empty race plan must not touch the current id set here.
    Global::CurrentFlightID = 5;
    EXPECT_FALSE(window->SelectFlight());
    ASSERT_EQ(boxes.shown.size(), 1);
    // The picker reports the empty plan as an information message and returns false.
    EXPECT_EQ(boxes.shown.value(0).text, QStringLiteral("Keine Fluege fuer die Auswahl vorhanden!\r\n"
                                                        "Tragen Sie zuerst ein Flug in den Reiseplan ein."));
    EXPECT_EQ(boxes.shown.value(0).icon, QMessageBox::Information);
    EXPECT_EQ(Global::CurrentFlightID, 5);
}

TEST_F(ModesTest, AFailingDatabaseLeavesTheEntryOnTheStartBoard)
{
    start();
    attachEveryToolbarCommand();
    window->mnuReiseplan_Click();
    // The database file is removed after closing, so entering master data cannot open it and the
    // window falls back to the start board without toolbar or status bar.
    CloseDB();
    QFile::remove(db.file(QStringLiteral("Data.mdb")));
    window->mnuErfassen_Click();
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);
    EXPECT_FALSE(window->IsShown(window->ToolBar));
    EXPECT_FALSE(window->IsShown(window->StatusBar));
    EXPECT_TRUE(boxes.texts().last().startsWith(QStringLiteral("Fehler beim oeffnen der Datenbank!")));
}

// Every column is as wide as its header and its widest value; the last one takes the rest.
TEST_F(ModesTest, ListColumnsFitTheirValuesAndTheLastTakesTheRest)
{
    // Long names and addresses force columns wider than their headers.
    const qint64 breeder = insertBreeder(QStringLiteral("Schlaggemeinschaft Müller-Lüdenscheidt & Söhne"),
                                         {{QStringLiteral("Adresse"), QStringLiteral("Am alten Taubenschlag 12, 58507 Lüdenscheid")}});
    insertPigeon(QStringLiteral("DV-04007-2024-1234567"), breeder, {{QStringLiteral("ERing"), QStringLiteral("A1B2C3D4")}});
    insertFlight(QStringLiteral("Hannover-Langenhagen Flughafen"), QStringLiteral("2026-05-12 07:30:00"),
                 {{QStringLiteral("Laenge"), 9.73}, {QStringLiteral("LGrad"), 9}, {QStringLiteral("LMin"), 43},
                  {QStringLiteral("LSec"), 48.5}, {QStringLiteral("Breite"), 52.37}, {QStringLiteral("BGrad"), 52},
                  {QStringLiteral("BMin"), 22}, {QStringLiteral("BSec"), 12.25}, {QStringLiteral("Entfernung"), 1285400},
                  {QStringLiteral("MinSpeed"), 1050.5}, {QStringLiteral("Endzeit"), QStringLiteral("2026-05-12 20:15:00")}});
    start();
    attachEveryToolbarCommand();
    // The window is shown at 1024 by 768, so each list has a real viewport width to fill.
    window->resize(1024, 768);
    window->show();
    for (const auto &[enter, list] : {std::pair<std::function<void()>, QTreeWidget *>{[this] { window->mnuErfassen_Click(); }, window->ZListe},
                                      {[this] { window->mnuErfassen_Click(); }, window->TListe},
                                      {[this] { window->mnuReiseplan_Click(); }, window->ReiseplanListe}}) {
        enter();
        // Processing events lets the layout and column sizing happen before widths are read.
        QApplication::processEvents();
        const QHeaderView *header = list->header();
        const int last = header->count() - 1;
        for (int column = 0; column < last; ++column) {
            // Each column but the last is wider than every row's text, measured with the list's
            // font.
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                EXPECT_GT(header->sectionSize(column),
                          QFontMetrics(list->font()).horizontalAdvance(list->topLevelItem(row)->text(column)))
                    << list->objectName().toStdString() << column;
            // Each such column is also at least as wide as its header hint.
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << list->objectName().toStdString() << column;
        }
        // The last column ends exactly at the viewport's right edge.
        EXPECT_EQ(header->sectionPosition(last) + header->sectionSize(last), list->viewport()->width())
            << list->objectName().toStdString();
        // With the columns fitted no horizontal scroll bar is shown.
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << list->objectName().toStdString();
    }
}
