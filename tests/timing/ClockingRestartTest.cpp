// Starting clocking again rebuilds the lists, the rank page and the live list from the stored
// arrivals exactly as they were published while the birds came in.
#include "ClockingTestKit.h"

namespace {

class ClockingRestartTest : public ClockingTest
{
protected:
    // Twelve arrivals of fifteen basketed birds: four pairs of equal times, a read again.
    void clockRaceDay()
    {
        // All fifteen pigeons are basketed but only twelve are clocked, so three never arrive.
        basketPigeons(15);
        startClocking(15);
        const int hundredths[] = {7, 7, 50, 0, 99, 1, 1, 30, 30, 45, 45, 60};
        for (int n = 1; n <= 12; ++n) {
            // Arrivals 2, 7, 9 and 11 take the second of the arrival before them, and their
            // hundredths match too. So 2 ties 1 at 10:00:01,07, 7 ties 6 at 10:00:06,01, 9 ties 8
            // at 10:00:08,30 and 11 ties 10 at 10:00:10,45.
            const QTime time = QTime(10, 0, 0).addSecs(n == 2 || n == 7 || n == 9 || n == 11 ? n - 1 : n);
            ASSERT_EQ(clock(n, time, hundredths[n - 1]), StageEnd::Finish);
        }
        // Pigeon 4 is read again an hour later, and the result of that read is not checked.
        clock(4, QTime(11, 0, 0), 0);
    }
};

TEST_F(ClockingRestartTest, RebuiltListsPageAndLiveListEqualTheLiveRun)
{
    FtpSettingsIni().SetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("NurPreiseHtm"), QStringLiteral("FALSE"));
    setPrizes(QStringLiteral("True"), QStringLiteral("75"));
    useLiveList();
    // The run is repeated in metres and in yards. Each pass empties arrivals and pigeons, so the
    // race day is clocked from scratch.
    for (bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "metres" : "yards");
        Global::MetricUnits = metric;
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        db.exec(QStringLiteral("DELETE FROM Tauben"));
        LiveList().reset();
        clockRaceDay();
        ASSERT_TRUE(waitForLiveList());
        // These snapshots hold everything clocking published live, taken once every post has gone
        // out.
        const QStringList liveTop = ClockingRows(view.top);
        const QStringList liveClocked = ClockingRows(view.clocked);
        const QString livePage = pageRows();
        const QStringList livePosts = LiveList().keptArrivals(flightId);
        const ClockingState live = state;

        // The rebuild starts from a fresh state, an empty view and an emptied live list. So
        // everything compared below comes from RebuildClocking working on the stored arrivals
        // alone.
        LiveList().reset();
        FakeClockingView rebuilt;
        state = PrizeFlightClocking(flightId, 15);
        RebuildClocking(state, rebuilt, 5000);
        ASSERT_TRUE(waitForLiveList());

        EXPECT_EQ(ClockingRows(rebuilt.top), liveTop);
        EXPECT_EQ(ClockingRows(rebuilt.clocked), liveClocked);
        // The rebuild rewrites the page, which is compared from the list head on because the head
        // carries the time it was written.
        EXPECT_EQ(pageRows(), livePage);
        EXPECT_EQ(LiveList().keptArrivals(flightId), livePosts);
        EXPECT_EQ(state.clockedCount, live.clockedCount);
        EXPECT_EQ(state.withinPrizes, live.withinPrizes);
        EXPECT_EQ(state.listEndWritten, live.listEndWritten);
        // 75 % of 15: eleven prize places, the eleventh sharing the tenth's place; then the end
        // row and a grey row.
        EXPECT_EQ(liveTop.size(), 10);
        EXPECT_EQ(liveClocked.value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("10"));
        EXPECT_EQ(livePage.count(QStringLiteral("<font color='#CCCCCC'>")), 1);
    }
}

TEST_F(ClockingRestartTest, RestartAnnouncesTheFlightAndPostsTheLastArrivalAsTheNewest)
{
    setPrizes(QStringLiteral("False"), QStringLiteral("25"));
    LiveListTestServer server;
    useLiveList(server.address());
    // The flight gets the code P25, which the flight post then carries.
    db.exec(QStringLiteral("UPDATE Reiseplan SET FlAspunkte='P25' WHERE ID=?"), {flightId});
    basketPigeons(3);
    startClocking(3);
    for (int n = 1; n <= 3; ++n)
        clock(n, QTime(10, 0, n));
    ASSERT_TRUE(waitForLiveList());
    // First run: keep-alive, flight, then one t post per arrival as it is clocked.
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f", "t", "t", "t"}));

    // Clearing what was received leaves only the posts the restart causes.
    server.received.clear();
    startClocking(3);
    ASSERT_TRUE(waitForLiveList());
    // On restart the earlier arrivals go out as tn and only the last one as t.
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f", "tn", "tn", "t"}));
    // Index 1 is the flight post, and its record is compared as a whole.
    const QString flightRecord = server.received.value(1).field("kstring");
    EXPECT_EQ(flightRecord, QStringLiteral("Hannover____________02024-05-24_07:00:003___300000P25__"));
}

TEST_F(ClockingRestartTest, AFlightWithoutArrivalsStartsWithEmptyListsAndThePageHead)
{
    basketPigeons(2);
    startClocking(2);
    // Without arrivals nothing is listed, and the flight still counts as within prizes.
    EXPECT_EQ(view.top.rowCount(), 0);
    EXPECT_EQ(state.clockedCount, 0);
    EXPECT_TRUE(state.withinPrizes);
    EXPECT_TRUE(page().contains(QLatin1String("Hannover")));
    // The page ends right after the rule of the list head, with no arrival rows.
    EXPECT_TRUE(page().endsWith(QLatin1String("<hr size=1 noshade>\r\n    </td>\r\n  </tr>\r\n")));
}

TEST_F(ClockingRestartTest, AFlightMissingFromTheRacePlanListsWithoutSpeeds)
{
    basketPigeons(1);
    // The arrival is stored directly, without clocking, before the race plan row is deleted. So
    // the rebuild finds an arrival of a flight it no longer knows.
    ASSERT_EQ(StoreRaceArrival(readOf(1, QTime(10, 0, 0), 0), ringOf(1), state), RaceArrivalStore::Stored);
    db.exec(QStringLiteral("DELETE FROM Reiseplan"));
    startClocking(1);
    EXPECT_FALSE(state.flightDataKnown);
    EXPECT_EQ(state.flightPlace, QStringLiteral("Unbekannt"));
    // With no release data the two speed cells stay empty, while rank, ring, name and time are
    // still listed.
    EXPECT_EQ(ClockingRows(view.top), QStringList{QStringLiteral("1|DV-01234-24-001|Meier|10:00:00,00||")});
}

TEST_F(ClockingRestartTest, ATrainingWithoutReleaseDataListsEveryArrivalWithoutSpeed)
{
    setPrizes(QStringLiteral("True"), QStringLiteral("25"));
    // The rows are inserted out of arrival order, and the fraction of Sec gives the hundredths:
    // 12345.5 shows as ,50 and 12345.25 as ,25.
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "NL-1"}, {"Name", "Jansen"}, {"Konstatiert", "2024-05-24 10:00:02"}, {"Sec", 12345.5}});
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "NL-2"}, {"Name", "Jansen"}, {"Konstatiert", "2024-05-24 10:00:01"}, {"Sec", 12345.25}});
    state = TrainingClocking(false, QString(), QString(), 0);
    RebuildClocking(state, view, 5000);
    // Listed by time, NL-2 at 10:00:01 ranks before NL-1, and both speed cells are empty.
    EXPECT_EQ(ClockingRows(view.top), (QStringList{QStringLiteral("1|NL-2|Jansen|10:00:01,25||"),
                                                   QStringLiteral("2|NL-1|Jansen|10:00:02,50||")}));
    EXPECT_EQ(state.flightPlace, QStringLiteral("Training"));
    EXPECT_FALSE(page().contains(QLatin1String("Gesamt gesetzt")));
}

TEST_F(ClockingRestartTest, TheAntennaSummaryIsBegunAnewForEachFlight)
{
    KavroCom::AntennaCount = 2;
    KavroCom::AntennaStatus[0] = QStringLiteral("0000012345");
    KavroCom::AntennaStatus[1] = QStringLiteral("0000067890");
    // Storing twice must give the same summary, not the antenna list twice, so each call starts
    // the summary afresh.
    StoreAntennaSummary(flightId);
    StoreAntennaSummary(flightId);
    // The summary holds one index:status pair per antenna, each followed by a comma.
    const QString expected = QStringLiteral("1:0000012345,2:0000067890,");
    EXPECT_EQ(KavroCom::AntennaSummary, expected);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Antennen FROM Reiseplan WHERE ID=?"), {flightId}).toString(), expected);
}

} // namespace
