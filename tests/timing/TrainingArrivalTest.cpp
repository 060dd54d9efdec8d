// Training arrivals during clocking: one row of Training per ring, the stored and the shown
// speed, the lists, the rank page and the live list, and the rebuild at the start of clocking.
#include "ClockingTestKit.h"
#include "timing/LinePrinting.h"
#include "timing/TrainingArrival.h"

#include <QDir>

namespace {

// A short helper for the clock times in the tables below.
QTime T(int h, int m, int s)
{
    return QTime(h, m, s);
}

class TrainingArrivalTest : public ClockingTest
{
protected:
    // Every test starts with pigeon 1 registered under breederId; tests that need more pigeons add
    // them.
    TrainingArrivalTest() { addPigeon(ringOf(1), chipOf(1), breederId); }

    // An empty release string passes false as the first argument, meaning there are no release
    // data. RebuildClocking fills state and view from what is stored, so calling this again after
    // arrivals shows the stored arrivals once more.
    void startTraining(const QString &release = QStringLiteral("24.05.2024 07:00"), qint32 distance = 300000)
    {
        state = TrainingClocking(!release.isEmpty(), QStringLiteral("Wiesbaden"), release, distance);
        RebuildClocking(state, view, 5000);
    }
    StageEnd clock(const ReceivedRecord &record)
    {
        // The ring is looked up by the record's chip code; a code that belongs to no pigeon finds
        // none and is stored under "ID:" and its code.
        return ClockTrainingArrival(record, LookUpPigeonByRing(record.chipCode), state, view);
    }
    StageEnd clock(int n, const QTime &time, int hundredths = 0) { return clock(readOf(n, time, hundredths)); }
    ReceivedRecord unregistered(const QTime &time) const
    {
        ReceivedRecord record = readOf(1, time, 0);
        // A chip code that no registered pigeon carries, so the arrival is clocked as an unknown
        // chip.
        record.chipCode = QStringLiteral("DEADBEEF");
        return record;
    }
    QStringList trainingRows() const
    {
        QStringList rows;
        // Reads every Training row in insertion order, with seconds to two places and speed to
        // three, so that the rows can be compared as exact strings.
        QSqlQuery query = db.exec(QStringLiteral("SELECT TaubenNr, Name, Konstatiert, Sec, AntennenNr, Geschwindigkeit "
                                                 "FROM Training ORDER BY rowid"));
        while (query.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                             QString::number(query.value(3).toFloat(), 'f', 2), query.value(4).toString(),
                             QString::number(query.value(5).toDouble(), 'f', 3));
        return rows;
    }
};

TEST_F(TrainingArrivalTest, EachRingIsStoredOnceAChipOfNoPigeonUnderItsCode)
{
    // As master unit the reader stores the antenna number; the next test shows that otherwise 0 is
    // stored.
    Global::ReaderIsMasterUnit = true;
    startTraining();
    // The second reads of the same ring and of the same unknown chip still answer Finish but add
    // no row, so the first times are the ones kept.
    EXPECT_EQ(clock(readOf(1, T(10, 0, 0), 25, 3)), StageEnd::Finish);
    EXPECT_EQ(clock(unregistered(T(10, 0, 1))), StageEnd::Finish);
    EXPECT_EQ(clock(readOf(1, T(10, 5, 0), 0, 3)), StageEnd::Finish);
    EXPECT_EQ(clock(unregistered(T(10, 5, 1))), StageEnd::Finish);

    // Worked speed: from 07:00 to 10:00:00,25 is 180.0042 minutes, and 300000 / 180.0042 gives
    // 1666.628 metres per minute; the unknown chip at 10:00:01 gives 300000 / 180.0167 = 1666.512.
    EXPECT_EQ(trainingRows().join('\n').toStdString(), std::string("DV-01234-24-001|Meier|2024-05-24 10:00:00|12345.25|3|1666.628\n"
                                                         "ID:DEADBEEF||2024-05-24 10:00:01|12345.00|0|1666.512"));
    // The unknown chip's Name column holds an empty string, not NULL.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Training WHERE Name=''")).toInt(), 1) << "an empty name, not none";
    // The shown list writes decimals with a comma and includes antenna 3 because the reader is
    // master.
    EXPECT_EQ(ClockingRows(view.top).join('\n').toStdString(), std::string("1|DV-01234-24-001|Meier|10:00:00,25|1666,628|3\n"
                                                                 "2|ID:DEADBEEF||10:00:01,00|1666,512|0"));
    EXPECT_EQ(view.shownCount, 2);
    EXPECT_EQ(state.clockedCount, 2);
    // The antenna counter counts only the stored arrival, not the repeated read.
    EXPECT_EQ(KavroCom::AntennaHitCount[3], 1);
}

TEST_F(TrainingArrivalTest, TheReaderStoresNoAntenna)
{
    startTraining();
    clock(readOf(1, T(10, 0, 0), 0, 4));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT AntennenNr FROM Training")).toInt(), 0);
    // Field 5 of a shown row is the antenna column, which is empty here.
    EXPECT_EQ(ClockingRows(view.top).value(0).section(QLatin1Char('|'), 5, 5), QString());
}

TEST_F(TrainingArrivalTest, StoredAndShownSpeeds)
{
    // Each case sets release, distance, units and neutral night. stored is the speed in the
    // database; shown is the list text, which is empty where no speed can be worked out.
    struct Case
    {
        const char *what;
        QString release;
        qint32 distance;
        bool metric;
        bool night;
        ReceivedRecord read;
        double stored;
        QString shown;
    } cases[] = {
        {"metres", "24.05.2024 07:00", 300000, true, false, readOf(1, T(10, 0, 0), 25), 1666.628, "1666,628"},
        // The cut to three decimals comes before the yards.
        {"yards", "24.05.2024 07:00", 300000, false, false, readOf(1, T(10, 0, 0), 25), 1821.624, "1821,624"},
        {"no release data", "", 0, true, false, readOf(1, T(10, 0, 0), 25), 0, ""},
        {"no distance", "24.05.2024 07:00", 0, true, false, readOf(1, T(10, 0, 0), 25), 0, ""},
        {"a failed distance", "24.05.2024 07:00", -1, true, false, readOf(1, T(10, 0, 0), 25), 0, ""},
        {"at the release minute", "24.05.2024 10:00", 300000, true, false, readOf(1, T(10, 0, 0), 0), 0, ""},
        {"before the release", "24.05.2024 11:00", 300000, true, false, readOf(1, T(10, 0, 0), 0), 0, ""},
        // One neutral night of 480 minutes (22:00 - 06:00) is taken off the next day's arrival.
        {"night", "24.05.2024 18:00", 600000, true, true, readOf(1, T(10, 0, 0), 0, 0, QDate(2024, 5, 25)), 1250, "1250,000"},
    };
    // The neutral night runs from 22:00 to 06:00; NeutralZeit switches it on or off for each case.
    setOption(QStringLiteral("NeutralAnfang"), QStringLiteral("22:00"));
    setOption(QStringLiteral("NeutralEnde"), QStringLiteral("06:00"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The table is emptied for each case, so the single-value query reads only this case's
        // arrival.
        db.exec(QStringLiteral("DELETE FROM Training"));
        Global::MetricUnits = c.metric;
        setOption(QStringLiteral("NeutralZeit"), c.night ? QStringLiteral("1") : QStringLiteral("0"));
        startTraining(c.release, c.distance);
        clock(c.read);
        // The tolerance is half of the last decimal. Night case: from 18:00 on the 24th to 10:00
        // on the 25th is 960 minutes, less the 480 neutral minutes gives 480, and 600000 / 480 =
        // 1250.
        EXPECT_NEAR(db.scalar(QStringLiteral("SELECT Geschwindigkeit FROM Training")).toDouble(), c.stored, 0.0005);
        EXPECT_EQ(ClockingRows(view.top).value(0).section(QLatin1Char('|'), 4, 4), c.shown);
    }
}

TEST_F(TrainingArrivalTest, EveryArrivalIsListedPublishedAndPostedWithoutPrizePlaces)
{
    // Prize settings are switched on, yet no arrival of the training may be cut off or marked as
    // the end of the places.
    setPrizes(QStringLiteral("True"), QStringLiteral("25"));
    LiveListTestServer server;
    useLiveList(server.address());
    for (int n = 2; n <= 12; ++n)
        addPigeon(ringOf(n), chipOf(n), breederId);
    startTraining();
    // 1 and 2 equal; 10 and 11 equal across the two lists.
    const QList<QPair<QTime, int>> arrivals = {
        {T(10, 0, 1), 50}, {T(10, 0, 1), 50}, {T(10, 0, 2), 0}, {T(10, 0, 3), 0}, {T(10, 0, 4), 0}, {T(10, 0, 5), 0},
        {T(10, 0, 6), 0},  {T(10, 0, 7), 0},  {T(10, 0, 8), 0}, {T(10, 0, 9), 9}, {T(10, 0, 9), 9}, {T(10, 0, 11), 0}};
    // Pigeon n arrives at arrivals[n - 1]: pigeons 1 and 2 both at 10:00:01,50, and pigeons 10 and
    // 11 both at 10:00:09,09.
    for (int n = 1; n <= arrivals.size(); ++n)
        clock(n, arrivals[n - 1].first, arrivals[n - 1].second);
    QStringList places;
    for (const QString &row : ClockingRows(view.top) + ClockingRows(view.clocked))
        places << row.section(QLatin1Char('|'), 0, 0);
    // Equal times share a place and the next place is skipped, giving 1 1 3 … 10 10 12, counted
    // across the top and clocked lists together.
    EXPECT_EQ(places.join(QLatin1Char(' ')), QStringLiteral("1 1 3 4 5 6 7 8 9 10 10 12"));
    EXPECT_EQ(view.shownCount, 12);
    EXPECT_EQ(pageRows().count(QStringLiteral("DV-01234-24-0")), 12);
    EXPECT_FALSE(pageRows().contains(QStringLiteral("Ende der Platzierungen")));
    // The live list takes every arrival as the newest of flight 0, with its shared place.
    ASSERT_TRUE(waitForLiveList());
    // The server sees "ka", then "f", then one "t" request for each of the 12 arrivals.
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f"} + QStringList(12, QStringLiteral("t"))));
    QList<qint32> ranks;
    for (const LiveListTestServer::Request &request : std::as_const(server.received)) {
        EXPECT_EQ(request.field("fID"), QStringLiteral("0"));
        if (request.isArrival())
            ranks << LiveRecordRank(request.field("kstring"));
    }
    // Each request carries flight id 0, and each arrival carries the same shared place as the
    // lists.
    EXPECT_EQ(ranks, (QList<qint32>{1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12}));

    // Clocking started again shows the same places and speeds.
    const QStringList top = ClockingRows(view.top);
    const QStringList clocked = ClockingRows(view.clocked);
    const QString pageBefore = pageRows();
    // Starting again rebuilds from the stored rows; the lists, the page and the count must match
    // what was shown before.
    startTraining();
    EXPECT_EQ(ClockingRows(view.top), top);
    EXPECT_EQ(ClockingRows(view.clocked), clocked);
    EXPECT_EQ(pageRows(), pageBefore);
    EXPECT_EQ(state.clockedCount, 12);
    ASSERT_TRUE(waitForLiveList());
}

TEST_F(TrainingArrivalTest, ARankPageThatCannotBeOpenedLosesNoArrivalAndIsReportedOnce)
{
    LiveListTestServer server;
    useLiveList(server.address());
    addPigeon(ringOf(2), chipOf(2), breederId);
    startTraining();
    // Putting a folder where Online.htm belongs makes the page impossible to write.
    QFile::remove(db.file(QStringLiteral("Online.htm")));
    ASSERT_TRUE(QDir(db.file(QString())).mkdir(QStringLiteral("Online.htm")));
    clock(1, T(10, 0, 0));
    // The message is not shown during clocking; it appears once the event loop runs, and only once
    // for the two failed writes.
    EXPECT_TRUE(boxes.shown.isEmpty()) << "the device's answer does not wait for the message";
    clock(2, T(10, 0, 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Die Rangliste Online.htm kann nicht geschrieben werden!")});
    // Both arrivals are still stored, listed and posted despite the failed page.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Training")).toInt(), 2);
    EXPECT_EQ(view.top.rowCount(), 2);
    ASSERT_TRUE(waitForLiveList());
    EXPECT_EQ(server.arrivals().size(), 2);
}

TEST_F(TrainingArrivalTest, PrintedLinesCountRowsAndDoNotSharePlaces)
{
    // Printer output goes to a file in the program folder, so the printed bytes can be compared.
    SettingsIni().SetStringValue(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), db.file(QStringLiteral("printed.txt")));
    addPigeon(ringOf(2), chipOf(2), breederId);
    view.printing = true;
    startTraining();
    clock(1, T(10, 0, 1), 50);
    clock(2, T(10, 0, 1), 50);
    clock(unregistered(T(10, 0, 3)));
    const QString name = QStringLiteral("Meier").leftJustified(30);
    // Each printed line starts with CRLF, then the place right-aligned in five columns, the ring
    // padded to 20, the name padded to 30 and the time. Places count rows 1 2 3 even for equal
    // times, unlike the lists, and the unknown chip gets a blank name.
    const QString printed = QStringLiteral("\r\n    1 ") + ringOf(1).leftJustified(20) + ' ' + name + QStringLiteral(" 10:00:01,50\r\n")
        + QStringLiteral("\r\n    2 ") + ringOf(2).leftJustified(20) + ' ' + name + QStringLiteral(" 10:00:01,50\r\n")
        + QStringLiteral("\r\n    3 ") + QStringLiteral("ID:DEADBEEF").leftJustified(20) + ' ' + QString(30, ' ')
        + QStringLiteral(" 10:00:03,00\r\n");
    // Printing finishes in the background, so the test waits until it is idle; the file holds
    // Windows-1252 bytes.
    ASSERT_TRUE(QTest::qWaitFor([] { return LinePrinting().isIdle(); }, 5000));
    EXPECT_EQ(db.read(QStringLiteral("printed.txt")), Win1252::encode(printed));
}

TEST_F(TrainingArrivalTest, DeletingTheTrainingEmptiesTheTable)
{
    startTraining();
    // There are no arrivals right after the start; DeleteTrainingArrivals removes the rows of the
    // known pigeon and of the unknown chip alike.
    EXPECT_FALSE(TrainingHasArrivals());
    clock(1, T(10, 0, 0));
    clock(unregistered(T(10, 0, 1)));
    EXPECT_TRUE(TrainingHasArrivals());
    DeleteTrainingArrivals();
    EXPECT_FALSE(TrainingHasArrivals());
}

} // namespace
