// Race arrivals during clocking: storing the arrival, the lists with their places, the prize
// places with the rank page's end row and grey rows, the speeds and the printed lines.
#include "ClockingTestKit.h"
#include "timing/LinePrinting.h"

#include <QDir>

namespace {

// Short form of QTime(h, m, s) that keeps the case tables readable.
QTime T(int h, int m, int s)
{
    return QTime(h, m, s);
}

// Adds nothing to ClockingTest, which supplies basketing, clocking, the views and the state.
class ClockingArrivalTest : public ClockingTest
{
};

// --- Storing ---------------------------------------------------------------------------------------

TEST_F(ClockingArrivalTest, StoresTheArrivalWithItsLagBehindTheFirstBird)
{
    basketPigeons(3);
    // The third bird arrives a day later, one hour past the first bird's time, so its lag is
    // 25:00:00.
    const QDate nextDay(2024, 5, 25);
    // The 67 hundredths end up in Sec as 12345.67.
    EXPECT_EQ(StoreRaceArrival(readOf(1, T(10, 0, 5), 67), ringOf(1), state), RaceArrivalStore::Stored);
    EXPECT_EQ(StoreRaceArrival(readOf(2, T(10, 1, 28), 12), ringOf(2), state), RaceArrivalStore::Stored);
    EXPECT_EQ(StoreRaceArrival(readOf(3, T(11, 0, 5), 0, 0, nextDay), ringOf(3), state), RaceArrivalStore::Stored);

    EXPECT_EQ(entry(1, "Konstatiert").toString(), QStringLiteral("2024-05-24 10:00:05"));
    EXPECT_FLOAT_EQ(entry(1, "Sec").toFloat(), 12345.67f);
    EXPECT_EQ(entry(1, "Time2first").toString(), QString());
    // Hundredths do not count; a lag of more than a day keeps counting its hours.
    EXPECT_EQ(entry(2, "Time2first").toString(), QStringLiteral("+00:01:23"));
    EXPECT_EQ(entry(3, "Time2first").toString(), QStringLiteral("+25:00:00"));
    // The antenna reader reports no antenna.
    EXPECT_EQ(entry(1, "AntennenNr").toInt(), 0);
}

TEST_F(ClockingArrivalTest, ABirdEarlierThanTheFirstStoredGetsNoLag)
{
    basketPigeons(2);
    ASSERT_EQ(StoreRaceArrival(readOf(1, T(10, 5, 0), 0), ringOf(1), state), RaceArrivalStore::Stored);
    ASSERT_EQ(StoreRaceArrival(readOf(2, T(10, 0, 0), 0), ringOf(2), state), RaceArrivalStore::Stored);
    // Pigeon 2 arrived five minutes before pigeon 1, and its lag stays empty rather than going
    // negative.
    EXPECT_EQ(entry(2, "Time2first").toString(), QString());
}

// The first bird is kept in the clocking state: an earlier bird takes its place, and the start of
// clocking finds it again among the stored arrivals (also one stored while clocking was off).
TEST_F(ClockingArrivalTest, TheLagCountsFromTheFirstBirdAcrossARestart)
{
    basketPigeons(5);
    startClocking(5);
    clock(2, T(10, 1, 0));
    // Pigeon 1 at 10:00:05 beats pigeon 2's stored 10:01:00, so it becomes the first bird and gets
    // no lag.
    clock(1, T(10, 0, 5), 50);
    EXPECT_EQ(entry(1, "Time2first").toString(), QString());
    clock(3, T(10, 2, 5));
    // Pigeon 3 counts from 10:00:05, not from the earlier-stored 10:01:00.
    EXPECT_EQ(entry(3, "Time2first").toString(), QStringLiteral("+00:02:00"));

    // Writes pigeon 4's arrival at 09:59:05 straight into Flugdaten, bypassing clocking, so only
    // the restart can find it.
    db.exec(QStringLiteral("UPDATE Flugdaten SET Konstatiert='2024-05-24 09:59:05', Sec=0 WHERE TaubenNr=?"), {ringOf(4)});
    startClocking(5);
    ASSERT_TRUE(state.firstArrival.has_value());
    EXPECT_EQ(*state.firstArrival, QDateTime(QDate(2024, 5, 24), T(9, 59, 5)));
    clock(5, T(10, 3, 5));
    // 10:03:05 minus 09:59:05 gives +00:04:00.
    EXPECT_EQ(entry(5, "Time2first").toString(), QStringLiteral("+00:04:00"));
}

TEST_F(ClockingArrivalTest, IgnoresReadsThatAreNoArrivalOfThisFlight)
{
    basketPigeons(1);
    addPigeon(ringOf(2), chipOf(2), breederId); // not basketed
    addPigeon(ringOf(3), chipOf(3), breederId);
    basket(ringOf(3));
    // A pigeon basketed twice for one flight is refused as NotBasketed.
    basket(ringOf(3)); // two entries for one flight
    addPigeon(ringOf(4), chipOf(4), breederId);
    basket(ringOf(4), QStringLiteral("2024-05-24 05:00:00"), QStringLiteral("7A"));
    ASSERT_EQ(StoreRaceArrival(readOf(1, T(10, 0, 0), 0), ringOf(1), state), RaceArrivalStore::Stored);

    // With basketing by station antenna the check field must match: "7B" is refused and "7a" is
    // accepted against "7A", so letter case is ignored.
    Global::BasketingByStationAntenna = true;
    ReceivedRecord wrongCheck = readOf(4, T(10, 2, 0), 0);
    wrongCheck.checkField = QStringLiteral("7B");
    ReceivedRecord rightCheck = wrongCheck;
    rightCheck.checkField = QStringLiteral("7a");

    // A second read of a clocked bird leaves its first time stored.
    EXPECT_EQ(StoreRaceArrival(readOf(1, T(10, 9, 0), 0), ringOf(1), state), RaceArrivalStore::AlreadyClocked);
    EXPECT_EQ(StoreRaceArrival(readOf(2, T(10, 1, 0), 0), ringOf(2), state), RaceArrivalStore::NotBasketed);
    EXPECT_EQ(StoreRaceArrival(readOf(3, T(10, 1, 0), 0), ringOf(3), state), RaceArrivalStore::NotBasketed);
    EXPECT_EQ(StoreRaceArrival(wrongCheck, ringOf(4), state), RaceArrivalStore::NotBasketed);
    EXPECT_EQ(entry(1, "Konstatiert").toString(), QStringLiteral("2024-05-24 10:00:00"));
    // After all the refusals, only pigeon 1's arrival is stored.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE Konstatiert IS NOT NULL")).toInt(), 1);
    EXPECT_EQ(StoreRaceArrival(rightCheck, ringOf(4), state), RaceArrivalStore::Stored);
}

TEST_F(ClockingArrivalTest, TheClockUnitsTimeMustLieAfterTheBasketingTime)
{
    basketPigeons(3);
    // The cases place basketing at 05:00:00: with the clock unit as reader, an arrival must lie
    // strictly after it, while a plain reader's time is not checked.
    struct Case
    {
        bool clockUnit;
        QTime time;
        RaceArrivalStore outcome;
    } cases[] = {
        {true, T(5, 0, 0), RaceArrivalStore::AtBasketingTime},
        {true, T(4, 59, 59), RaceArrivalStore::BeforeBasketingTime},
        {false, T(4, 0, 0), RaceArrivalStore::Stored}, // the reader's time is the PC's: no check
        {true, T(5, 0, 1), RaceArrivalStore::Stored},
    };
    int n = 0;
    for (const Case &c : cases) {
        Global::ReaderIsMasterUnit = c.clockUnit;
        // Refused cases all reuse pigeon 1, which stays unclocked; stored cases take pigeons 2 and
        // 3 in turn (n = 1 gives 2, n = 2 gives 3).
        const int pigeon = c.outcome == RaceArrivalStore::Stored ? ++n + 1 : 1;
        EXPECT_EQ(StoreRaceArrival(readOf(pigeon, c.time, 0, 3), ringOf(pigeon), state), c.outcome) << c.time.toString();
    }
    EXPECT_TRUE(entry(1, "Konstatiert").isNull());
    // The read's antenna 3 is kept only with the clock unit as reader, so pigeon 2, stored without
    // it, has 0.
    EXPECT_EQ(entry(2, "AntennenNr").toInt(), 0);
    EXPECT_EQ(entry(3, "AntennenNr").toInt(), 3);
}

TEST_F(ClockingArrivalTest, ARefusedClockUnitArrivalShowsTheWarningAndIsNotAcknowledged)
{
    basketPigeons(1);
    Global::ReaderIsMasterUnit = true;
    startClocking(1);
    // A time before basketing ends the pass without storing, listing or counting the bird.
    EXPECT_EQ(clock(readOf(1, T(4, 0, 0), 0, 1)), StageEnd::EndPass);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("A C H T U N G : Die empfangene Zeit der Taube liegt vor der Einsetzzeit\r\n"
                             "Bitte Löschen Sie das MC und starten Sie den Modus Flugauslesen unter Corvana neu!"));
    EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(view.top.rowCount(), 0);
    EXPECT_EQ(state.clockedCount, 0);
}

TEST_F(ClockingArrivalTest, RingNumbersWithApostrophesAreStored)
{
    addPigeon(QStringLiteral("O'NEILL-7"), chipOf(1), breederId);
    basket(QStringLiteral("O'NEILL-7"));
    startClocking(1);
    EXPECT_EQ(clock(1, T(10, 0, 0)), StageEnd::Finish);
    // The ring is the second '|' field of a top-list row, and the apostrophe reaches both the row
    // and the database.
    EXPECT_EQ(ClockingRows(view.top).value(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("O'NEILL-7"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE Konstatiert IS NOT NULL")).toInt(), 1);
}

// --- Lists and places ------------------------------------------------------------------------------

TEST_F(ClockingArrivalTest, EqualArrivalTextsSharePlacesAcrossBothLists)
{
    // With prizes off every arrival is listed, so only the shared places are under test.
    setPrizes(QStringLiteral("False"), QStringLiteral("25"));
    basketPigeons(13);
    startClocking(13);
    // Arrivals 1 and 2 are equal, so are 10 and 11 (the first of Konstatierliste), and 12 and 13.
    const QList<QPair<QTime, int>> arrivals = {
        {T(10, 0, 1), 50}, {T(10, 0, 1), 50}, {T(10, 0, 2), 51}, {T(10, 0, 4), 0}, {T(10, 0, 5), 0},
        {T(10, 0, 6), 0},  {T(10, 0, 7), 0},  {T(10, 0, 8), 0},  {T(10, 0, 9), 0}, {T(10, 0, 10), 20},
        {T(10, 0, 10), 20}, {T(10, 0, 12), 30}, {T(10, 0, 12), 30}};
    for (int n = 1; n <= arrivals.size(); ++n)
        ASSERT_EQ(clock(n, arrivals[n - 1].first, arrivals[n - 1].second), StageEnd::Finish);
    QStringList places;
    // The top list is followed by the clocked list, and places count on across both.
    for (const QString &row : ClockingRows(view.top) + ClockingRows(view.clocked))
        places << row.section(QLatin1Char('|'), 0, 0);
    // Tied birds share a place and the next place is skipped: two birds at 1 leave out 2, and two
    // at 10 leave out 11.
    EXPECT_EQ(places.join(QLatin1Char(' ')), QStringLiteral("1 1 3 4 5 6 7 8 9 10 10 12 12"));
    EXPECT_EQ(view.top.rowCount(), TopListSize);
    // A row reads place|ring|name|arrival with hundredths|speed|, and the equal text 10:00:01,50
    // is what ties birds 1 and 2.
    EXPECT_EQ(ClockingRows(view.top).value(0),
              QStringLiteral("1|DV-01234-24-001|Meier|10:00:01,50|1666,435|"));
    EXPECT_EQ(view.clocked.currentRow(), 2);
    EXPECT_EQ(view.shownCount, 13);
}

TEST_F(ClockingArrivalTest, TheClockUnitsAntennaIsListedAndCounted)
{
    Global::ReaderIsMasterUnit = true;
    KavroCom::AntennaCount = 2;
    basketPigeons(3);
    startClocking(3);
    clock(readOf(1, T(10, 0, 0), 0, 2));
    clock(readOf(2, T(10, 0, 1), 0, 2));
    // Pigeon 3 arrives on antenna 5, above the two antennas reported by the unit.
    clock(readOf(3, T(10, 0, 2), 0, 5));
    EXPECT_EQ(ClockingRows(view.top).value(0).section(QLatin1Char('|'), 5, 5), QStringLiteral("2"));
    EXPECT_EQ(KavroCom::AntennaHitCount[2], 2);
    EXPECT_EQ(KavroCom::AntennaHitCount[5], 1);
    EXPECT_EQ(KavroCom::AntennaCount, 2) << "a live arrival leaves the unit's antenna count alone";
    EXPECT_TRUE(ui.caption.contains(QLatin1String("2: 2")));

    // Starting clocking again counts the stored arrivals' antennas anew, raising the antenna count
    // to the highest antenna listed, and shows them.
    ui.caption.clear();
    startClocking(3);
    EXPECT_EQ(KavroCom::AntennaHitCount[2], 2);
    // Counting the stored arrivals again finds antenna 5, which raises AntennaCount from 2 to 5.
    EXPECT_EQ(KavroCom::AntennaCount, 5);
    EXPECT_TRUE(ui.caption.contains(QLatin1String("2: 2")));
}

// --- Prize places, rank page and live list --------------------------------------------------------

TEST_F(ClockingArrivalTest, AfterThePrizePlacesArrivalsAreNotListedAndGetGreyRowsOnlyWhenAsked)
{
    // "FALSE" and "false" both give two grey rows, while "True" and an empty value give none.
    struct Case
    {
        QString nurPreiseHtm;
        int greyRows;
    } cases[] = {{QStringLiteral("FALSE"), 2}, {QStringLiteral("false"), 2}, {QStringLiteral("True"), 0}, {QString(), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nurPreiseHtm.toStdString());
        // Both tables and the live list are emptied so that each round clocks the same ten birds
        // from scratch.
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        db.exec(QStringLiteral("DELETE FROM Tauben"));
        FtpSettingsIni().SetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("NurPreiseHtm"), c.nurPreiseHtm);
        setPrizes(QStringLiteral("True"), QStringLiteral("25"));
        useLiveList();
        LiveList().reset();
        view.top.clear();
        // 10 basketed at 25 %: 2.5 rounds to the even 2 prize places.
        basketPigeons(10);
        startClocking(10);
        for (int n = 1; n <= 4; ++n)
            clock(n, T(10, 0, n));
        EXPECT_EQ(view.top.rowCount(), 2);
        EXPECT_FALSE(state.withinPrizes);
        EXPECT_TRUE(state.listEndWritten);
        EXPECT_EQ(view.shownCount, 4);
        const QString rows = pageRows();
        EXPECT_EQ(rows.count(QStringLiteral("--- Ende der Platzierungen ---")), 1);
        // The grey rows belong to birds 3 and 4, which follow the single end-of-placings row.
        EXPECT_EQ(rows.count(QStringLiteral("<font color='#CCCCCC'>")), c.greyRows);
        if (c.greyRows)
            EXPECT_LT(rows.indexOf(QStringLiteral("Ende der Platzierungen")), rows.indexOf(QStringLiteral("#CCCCCC'>3</font>")));
        // The live list fills in the background, so the test waits for it; it keeps all four
        // ranks, inside the prizes or not.
        ASSERT_TRUE(waitForLiveList());
        QList<qint32> ranks;
        for (const QString &record : LiveList().keptArrivals(flightId))
            ranks << LiveRecordRank(record);
        EXPECT_EQ(ranks, (QList<qint32>{1, 2, 3, 4}));
    }
}

TEST_F(ClockingArrivalTest, PrizesByCountAndPrizesOff)
{
    // With prizes by count, Stueck 3 lists three of the six arrivals; with Stueck 0 it lists 2 of
    // the 8 basketed; with prizes off all six are listed.
    struct Case
    {
        QString aktiv, werteStueck, stueck, prozent;
        int listed;
    } cases[] = {
        {QStringLiteral("true"), QStringLiteral("TRUE"), QStringLiteral("3"), QStringLiteral("25"), 3},
        {QStringLiteral("True"), QStringLiteral("True"), QStringLiteral("0"), QStringLiteral("0"), 2}, // 25 % of 8
        {QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("1"), QStringLiteral("25"), 6},
    };
    basketPigeons(8);
    for (const Case &c : cases) {
        // Clears the previous round's arrivals but keeps the basketing.
        db.exec(QStringLiteral("UPDATE Flugdaten SET Konstatiert=NULL"));
        setPrizes(c.aktiv, c.prozent, c.werteStueck, c.stueck);
        startClocking(8);
        for (int n = 1; n <= 6; ++n)
            clock(n, T(10, 0, n));
        EXPECT_EQ(view.top.rowCount(), c.listed) << c.aktiv.toStdString() << " " << c.stueck.toStdString();
        // The end-of-placings row appears only when the prize places cut the list short.
        EXPECT_EQ(page().contains(QLatin1String("Ende der Platzierungen")), c.listed < 6);
    }
}

// --- Speeds ----------------------------------------------------------------------------------------

TEST_F(ClockingArrivalTest, SpeedTexts)
{
    // The cases fit a release at 07:00 on the 24th: 300000 over 180 minutes gives 1666,666 at
    // 10:00, and over 300 minutes gives 1000 at 12:00.
    struct Case
    {
        bool metric;
        qint32 distance;
        QString neutral; // NeutralZeit
        QDateTime arrival;
        int hundredths;
        QString metricText, listed;
    } cases[] = {
        {true, 300000, QString(), QDateTime(QDate(2024, 5, 24), T(10, 0, 0)), 0, QStringLiteral("1666,666"), QStringLiteral("1666,666")},
        {false, 300000, QString(), QDateTime(QDate(2024, 5, 24), T(10, 0, 0)), 0, QStringLiteral("1666,666"), QStringLiteral("1821,666")},
        {true, 300000, QString(), QDateTime(QDate(2024, 5, 24), T(12, 0, 0)), 0, QStringLiteral("1000"), QStringLiteral("1000,000")},
        {true, 0, QString(), QDateTime(QDate(2024, 5, 24), T(10, 0, 0)), 0, QString(), QString()},
        {false, 0, QString(), QDateTime(QDate(2024, 5, 24), T(10, 0, 0)), 0, QString(), QString()},
        // One neutral night of 480 minutes: 1440 - 480 = 960 minutes.
        {true, 300000, QStringLiteral("1"), QDateTime(QDate(2024, 5, 25), T(7, 0, 0)), 0, QStringLiteral("312,500"), QStringLiteral("312,500")},
        {true, 300000, QStringLiteral("0"), QDateTime(QDate(2024, 5, 25), T(7, 0, 0)), 0, QStringLiteral("208,333"), QStringLiteral("208,333")},
    };
    // The neutral night runs from 22:00 to 06:00, which is 480 minutes.
    setOption(QStringLiteral("NeutralAnfang"), QStringLiteral("22:00"));
    setOption(QStringLiteral("NeutralEnde"), QStringLiteral("06:00"));
    ClockingState flight = PrizeFlightClocking(flightId, 10);
    for (const Case &c : cases) {
        Global::MetricUnits = c.metric;
        flight.flightDistance = c.distance;
        // With NeutralZeit "1", 300000 / 960 gives 312,500; with "0" all 1440 minutes count, and
        // 300000 / 1440 gives 208,333.
        setOption(QStringLiteral("NeutralZeit"), c.neutral);
        // The arrival's seconds are passed as 12345 plus hundredths / 100.
        const ArrivalSpeedTexts speed = LiveArrivalSpeed(flight, c.arrival, float(12345 + c.hundredths / 100.0), ReadNightSettings());
        EXPECT_EQ(speed.metric, c.metricText) << c.arrival.toString().toStdString();
        // The listed text always has three decimals, so the metric "1000" is listed as 1000,000; a
        // distance of 0 leaves both texts empty.
        EXPECT_EQ(ListedSpeed(speed.shown), c.listed) << c.arrival.toString().toStdString();
    }
    // Without known flight data the shown speed is empty.
    flight.flightDataKnown = false;
    EXPECT_EQ(LiveArrivalSpeed(flight, cases[0].arrival, 12345, ReadNightSettings()).shown, QString());

    // A flight whose release time is not entered yet: no speed rather than one counted from midnight.
    db.exec(QStringLiteral("UPDATE Reiseplan SET Auflass=NULL WHERE ID=?"), {flightId});
    // The state is rebuilt after Auflass is cleared, so the missing release time is read in.
    const ClockingState noRelease = PrizeFlightClocking(flightId, 10);
    const ArrivalSpeedTexts speed = LiveArrivalSpeed(noRelease, cases[0].arrival, 12345, ReadNightSettings());
    EXPECT_EQ(speed.metric, QString());
    EXPECT_EQ(speed.shown, QString());
}

// --- Printing --------------------------------------------------------------------------------------

TEST_F(ClockingArrivalTest, PrintedArrivalLines)
{
    PublishedArrival prize;
    prize.withinPrizes = true;
    prize.rowNumber = 12;
    prize.arrivalText = QStringLiteral("14:23:05,37");
    PublishedArrival later = prize;
    later.withinPrizes = false;
    later.rowNumber = 0;

    // A line is the row number right-aligned in 5, a space, the ring left-aligned in 20, a space,
    // the name in 30, a space, then the arrival text; after the prizes the number is blank, and an
    // empty name still takes its 30 spaces.
    struct Case
    {
        PublishedArrival arrival;
        QString ring, name, line;
    } cases[] = {
        {prize, QStringLiteral("DV-01234-24-001"), QStringLiteral("Meier"),
         QStringLiteral("   12 DV-01234-24-001      Meier                          14:23:05,37")},
        {later, QStringLiteral("DV-01234-24-001"), QStringLiteral("Meier"),
         QStringLiteral("      DV-01234-24-001      Meier                          14:23:05,37")},
        {prize, QStringLiteral("NL-2024-1"), QString(),
         QStringLiteral("   12 NL-2024-1            ") + QString(30, QLatin1Char(' ')) + QStringLiteral(" 14:23:05,37")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArrivalPrintLine(c.arrival, c.ring, c.name), c.line);

    // The first line after the prizes is preceded by the end-of-placings block; all lines end in
    // CRLF and are encoded as Windows-1252, so "Müller" prints.
    later.firstAfterPrizes = true;
    EXPECT_EQ(ArrivalPrintJob(later, QStringLiteral("R"), QStringLiteral("Müller")),
              Win1252::encode(QStringLiteral("\r\n--- Ende der Platzierungen ---\r\n\r\n\r\n")
                              + ArrivalPrintLine(later, QStringLiteral("R"), QStringLiteral("Müller")) + QStringLiteral("\r\n")));
}

TEST_F(ClockingArrivalTest, LinePrintingPrintsEachArrivalAndTheEndOfThePrizesOnce)
{
    SettingsIni().SetStringValue(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QStringLiteral("printed.txt"));
    // 25 % of 8 gives two prize places, so birds 3 and 4 print without a number.
    setPrizes(QStringLiteral("True"), QStringLiteral("25"));
    basketPigeons(8);
    startClocking(8);
    view.printing = true;
    for (int n = 1; n <= 4; ++n)
        clock(n, T(10, 0, n));
    // Printing is off for bird 5, so its ring ending "-005" must not appear.
    view.printing = false;
    clock(5, T(10, 0, 5));
    // Printing runs apart from the clocking passes, so the test waits up to 5 s for it to go idle.
    ASSERT_TRUE(QTest::qWaitFor([] { return LinePrinting().isIdle(); }, 5000)) << "printed after the passes";
    const QString printed = Win1252::decode(db.read(QStringLiteral("printed.txt")));
    EXPECT_EQ(printed.count(QStringLiteral("\r\n    1 DV-01234-24-001")), 1);
    EXPECT_EQ(printed.count(QStringLiteral("\r\n    2 DV-01234-24-002")), 1);
    EXPECT_EQ(printed.count(QStringLiteral("--- Ende der Platzierungen ---")), 1);
    // Birds 3 and 4 print with a blank number, after a single end-of-placings row.
    EXPECT_EQ(printed.count(QStringLiteral("\r\n      DV-01234-24-00")), 2);
    EXPECT_FALSE(printed.contains(QLatin1String("-005")));
}

// --- A failing later step loses no stored arrival ------------------------------------------------

TEST_F(ClockingArrivalTest, ArrivalsAreListedPostedAndAcknowledgedWhenPageAndPrinterFail)
{
    // The printer output points into a folder that does not exist.
    SettingsIni().SetStringValue(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), db.file(QStringLiteral("no/such/printer")));
    useLiveList();
    basketPigeons(2);
    startClocking(2);
    view.printing = true;
    QFile::remove(db.file(QStringLiteral("Online.htm")));
    // A directory named Online.htm keeps the page file from being opened.
    QDir(db.path()).mkdir(QStringLiteral("Online.htm")); // the page cannot be opened
    // Both passes still finish, and the birds are listed, counted and posted to the live list with
    // no message box.
    EXPECT_EQ(clock(1, T(10, 0, 1)), StageEnd::Finish);
    EXPECT_EQ(clock(2, T(10, 0, 2)), StageEnd::Finish);
    EXPECT_EQ(view.top.rowCount(), 2);
    EXPECT_EQ(view.shownCount, 2);
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_TRUE(waitForLiveList());
    EXPECT_EQ(LiveList().keptArrivals(flightId).size(), 2);
}

} // namespace
