// The live list during clocking: arrivals leave the arrival pass at once and reach the service in
// order, whatever the service does meanwhile.
#include "ClockingTestKit.h"

#include <QElapsedTimer>

namespace {

// SetUp turns prize places off at 25 % and baskets six pigeons, so every test can clock arrivals 1
// to 6.
class ClockingLiveListTest : public ClockingTest
{
protected:
    void SetUp() override
    {
        setPrizes(QStringLiteral("False"), QStringLiteral("25"));
        basketPigeons(6);
    }

    // Clocks arrivals first..last one second apart; returns the longest pass in milliseconds.
    qint64 clockBurst(int first, int last)
    {
        // Each pass is one clock call, and arrival n is read at 10:00:0n. So clockBurst(3, 5)
        // clocks 10:00:03, 10:00:04 and 10:00:05, and each call must finish its stage.
        qint64 longest = 0;
        for (int n = first; n <= last; ++n) {
            QElapsedTimer pass;
            pass.start();
            EXPECT_EQ(clock(n, QTime(10, 0, n)), StageEnd::Finish);
            longest = qMax(longest, pass.elapsed());
        }
        return longest;
    }
    static QList<qint32> ranksOf(const QStringList &records)
    {
        // The ranks keep the order of the records, so a comparison checks the order they reached
        // the service as well as which ones arrived.
        QList<qint32> ranks;
        for (const QString &record : records)
            ranks << LiveRecordRank(record);
        return ranks;
    }

    LiveListTestServer server;
};

TEST_F(ClockingLiveListTest, ASlowServiceNeitherDelaysThePassNorLosesAnArrival)
{
    // Each post takes the service 150 ms, so six posts take at least 900 ms. The 200 ms limit on a
    // pass holds only if posting runs apart from the pass.
    server.delayMs = 150;
    useLiveList(server.address());
    startClocking(6);
    EXPECT_LT(clockBurst(1, 6), 200);
    // The longer wait covers the keep-alive, the flight post and six arrival posts at 150 ms each.
    ASSERT_TRUE(waitForLiveList(10000));
    EXPECT_EQ(ranksOf(server.arrivals()), (QList<qint32>{1, 2, 3, 4, 5, 6}));
    // The keep-alive and the flight come first, then one post per arrival, with none sent twice.
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f", "t", "t", "t", "t", "t", "t"}));
}

TEST_F(ClockingLiveListTest, ArrivalsMissedWhileTheServiceWasDownAreSentWhenItAnswersAgain)
{
    struct Case
    {
        const char *outage;
        std::function<void(LiveListTestServer &)> breakIt;
    } cases[] = {
        {"no answer (time limit)", [](LiveListTestServer &s) { s.silent = true; }},
        {"nothing listening", [](LiveListTestServer &) {
             SettingsIni().SetStringValue(QStringLiteral("Online"), QStringLiteral("LiveListeURL"),
                                          QStringLiteral("http://127.0.0.1:1"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outage);
        LiveListTestServer fresh;
        // Clearing the arrival times lets the same six pigeons be clocked again in the second
        // case.
        db.exec(QStringLiteral("UPDATE Flugdaten SET Konstatiert=NULL"));
        LiveList().reset();
        // A short time limit lets the silent case give up within the test; the limit is set back
        // to 15000 ms after the loop.
        LiveList().setTimeLimit(300);
        useLiveList(fresh.address());
        startClocking(6);
        clockBurst(1, 2);
        ASSERT_TRUE(waitForLiveList());

        // From here on the service keeps nothing that is posted: while silent it answers nothing,
        // and in the other case nothing listens at port 1.
        c.breakIt(fresh);
        EXPECT_LT(clockBurst(3, 5), 200);
        ASSERT_TRUE(waitForLiveList());
        // Arrivals 3 to 5 went unanswered, so the service still holds only the first two.
        EXPECT_EQ(ranksOf(fresh.arrivals()), (QList<qint32>{1, 2}));

        fresh.silent = false;
        // Setting the address again undoes the unreachable address of the second case.
        useLiveList(fresh.address());
        SendLiveKeepAlive(flightId); // the main window's Timer1 does this once a minute
        clockBurst(6, 6);
        ASSERT_TRUE(waitForLiveList());
        // The order follows the server's gap count. Holding 1, 2 and 5, it answers rang:2 because
        // 5 exceeds the third place, so 3 and 4 are sent again before 6.
        EXPECT_EQ(ranksOf(fresh.arrivals()), (QList<qint32>{1, 2, 5, 3, 4, 6}));
        EXPECT_EQ(fresh.placingsWithoutGap(), 6);
    }
    LiveList().setTimeLimit(15000);
}

// An arrival sent again carries the very record first posted for it. The flying times of these
// two arrivals give speeds (1665,355 and 1659,445 m/min) whose last digit a flying time held in
// single precision gets wrong.
TEST_F(ClockingLiveListTest, AnArrivalSentAgainCarriesTheRecordFirstPostedForIt)
{
    // Only a post of rank 2, made while the service already holds two arrival records, gets
    // rang:0, a reply saying no placing is held. Every other post gets error:0; alone.
    server.answer = [this](const LiveListTestServer::Request &request) -> QByteArray {
        const bool firstOfSecond = request.isArrival() && LiveRecordRank(request.field("kstring")) == 2
                                   && server.arrivals().size() == 2;
        return firstOfSecond ? QByteArray("error:0;rang:0") : QByteArray("error:0;");
    };
    useLiveList(server.address());
    startClocking(6);
    // Arrival 1 has 50 hundredths and arrival 2 none; these times give the two speeds named above.
    clock(1, QTime(10, 0, 8), 50);
    clock(2, QTime(10, 0, 47));
    ASSERT_TRUE(waitForLiveList());

    // After the rang:0 reply both arrivals are posted again, which adds two t posts at indexes 4
    // and 5.
    ASSERT_EQ(server.kinds(), (QStringList{"ka", "f", "t", "t", "t", "t"}));
    QStringList records;
    for (const LiveListTestServer::Request &request : server.received)
        records << request.field("kstring");
    // Indexes 2 and 3 are the first posts of arrivals 1 and 2, and each repeat must match its
    // first post character for character.
    EXPECT_EQ(records.at(4).toStdString(), records.at(2).toStdString());
    EXPECT_EQ(records.at(5).toStdString(), records.at(3).toStdString());
    // The speed field in the record of arrival 2 must keep its last digit exactly.
    EXPECT_EQ(records.at(3).mid(73, 9), QStringLiteral("1659.445_"));
}

TEST_F(ClockingLiveListTest, AReplyWithoutPlacingsChangesNothing)
{
    // The reply has no rang part at all, so the client gets no placing count to act on.
    server.answer = [](const LiveListTestServer::Request &) { return QByteArray("<html>Internal error</html>"); };
    useLiveList(server.address());
    startClocking(6);
    clockBurst(1, 3);
    ASSERT_TRUE(waitForLiveList());
    EXPECT_EQ(ranksOf(server.arrivals()), (QList<qint32>{1, 2, 3}));
    // Keep-alive, flight and three arrivals make five posts, so nothing was sent again.
    EXPECT_EQ(server.received.size(), 5);
}

TEST_F(ClockingLiveListTest, NothingIsPostedWhenTheLiveListIsOff)
{
    struct Case
    {
        QString on, account;
    } cases[] = {{QStringLiteral("0"), QStringLiteral("verein42")}, {QStringLiteral("1"), QString()}};
    // Each case is one way the live list counts as off: switched off with an account, or switched
    // on with no account.
    for (const Case &c : cases) {
        SettingsIni().SetStringValue(QStringLiteral("Online"), QStringLiteral("LiveListeURL"), server.address());
        setOption(QStringLiteral("OnlineLiveListe"), c.on);
        setOption(QStringLiteral("OnlineBerichtUser"), c.account);
        EXPECT_FALSE(LiveListWanted());
    }
    // The settings of the last case stay in force while clocking, so the live list is off here.
    startClocking(6);
    clockBurst(1, 2);
    // Gives any post that had been started time to reach the server before the check.
    QTest::qWait(100);
    EXPECT_TRUE(server.received.isEmpty());
}

} // namespace
