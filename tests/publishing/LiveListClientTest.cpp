/*
 * Tests the live-list client, which queues posts for a live-list HTTP server and sends them in the
 * background. Each test points the client at a local test server, a closed port or no address by
 * writing the address into the program folder's ini file. It then queues requests through the Send
 * functions and waits until the client is idle before checking what the server received and what
 * the client kept. The fixture resets the one shared client before and after each test.
 * ArrivalServer answers like a server that counts the placings it holds without a gap, and those
 * answers drive the client's resend of missed arrivals, read from the test database.
 */
#include "publishing/LiveListClient.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "support/TestDatabase.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <utility>

namespace {

// A closed port on 127.0.0.1: nothing listens there.
QString DeadAddress()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Closing the probe at once leaves a port where
    // connections are refused, which gives the outage tests a post that fails quickly.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Both the ring number and the seconds of the arrival time carry the rank, so ranks 1 to n are
// distinct pigeons one second apart. storeArrivals writes the same values to the database, so
// records read back for a resend can match these.
LiveArrival ArrivalNo(qint32 rank)
{
    LiveArrival a;
    a.ringNumber = QStringLiteral("DV-0815-24-%1").arg(rank);
    a.arrival = QDateTime(QDate(2024, 5, 4), QTime(11, 0, rank));
    a.breederId = QStringLiteral("7");
    a.name = QStringLiteral("Meier");
    a.rank = rank;
    a.speedText = QStringLiteral("1234,5");
    a.secValue = 12345;
    return a;
}

// A live-list server that holds the arrivals it received and answers every arrival with the
// number of places it holds without a gap; the posts listed in `lost` it answers with an error
// page and forgets.
struct ArrivalServer
{
    TestHttpServer http;
    QSet<qint32> held;
    QSet<int> lost;

    ArrivalServer()
    {
        // received already holds the current request when answer runs, so its size is this post's
        // 1-based number. A lost post returns before its rank reaches held, so the server forgets
        // it.
        http.answer = [this](const TestHttpServer::Request &request) -> QByteArray {
            if (lost.contains(http.received.size()))
                return "<h1>500</h1>";
            if (request.isArrival())
                held.insert(LiveRecordRank(request.field("kstring")));
            // Counts consecutive ranks from 1. With held {1, 2, 3, 6} the loop stops at 3 and the
            // reply is "error:0;rang:3".
            qint32 placings = 0;
            while (held.contains(placings + 1))
                ++placings;
            return "error:0;rang:" + QByteArray::number(placings);
        };
    }
    // Reads the rank out of the kstring field of every post, resends included, in the order
    // received; the tests using it post only arrivals.
    QList<qint32> ranksReceived() const
    {
        QList<qint32> out;
        for (const auto &r : http.received)
            out << LiveRecordRank(r.field("kstring"));
        return out;
    }
};

class LiveListClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // LiveList() is one client shared by all tests, so queued posts, kept arrivals and the
        // time limit of an earlier test must not carry over. The 5 s limit is ample for a local
        // server; the silent-server test lowers it.
        LiveList().reset();
        LiveList().setTimeLimit(5000);
    }
    void TearDown() override
    {
        LiveList().reset();
        // Clears the clocking flight that resend tests set, since resent records are read with it.
        SetLiveClockingFlight({});
    }

    void UseAddress(const QString &address)
    {
        // The account "verein" goes into every request; an empty address leaves the URL empty, so
        // posts fail without any traffic. Rewriting the file between waits sends later posts to
        // the new address, as the outage tests do.
        folder.write(QStringLiteral("Corvana.ini"),
                     "[Options]\r\nOnlineBerichtUser=verein\r\n[Online]\r\nLiveListeURL=" + address.toLatin1() + "\r\n");
    }
    static bool WaitIdle(int milliseconds = 10000)
    {
        // The spy exists before isIdle is checked, so an idle signal emitted between the check and
        // the wait is not missed. The loop checks again because more work, such as a resend, can
        // follow an idle signal; it gives false once the deadline passes.
        QSignalSpy idle(&LiveList(), &LiveListClient::idle);
        QElapsedTimer waited;
        waited.start();
        while (!LiveList().isIdle() && waited.elapsed() < milliseconds)
            idle.wait(int(milliseconds - waited.elapsed()));
        return LiveList().isIdle();
    }

    // Clocked arrivals 1 to `count` of flight 12 in the database, as ArrivalNo gives them.
    void storeArrivals(int count) const
    {
        // One breeder 7 named Meier owns every pigeon. Each pigeon gets a Tauben row and a
        // Flugdaten row for flight 12, with its clock time as text and its Sec value.
        folder.insert(QStringLiteral("Zuechter"), {{"ID", 7}, {"Name", "Meier"}});
        for (qint32 rank = 1; rank <= count; ++rank) {
            const LiveArrival a = ArrivalNo(rank);
            folder.insert(QStringLiteral("Tauben"), {{"Nummer", a.ringNumber}, {"ZuechterID", 7}});
            folder.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", a.ringNumber}, {"FlugID", 12},
                                                        {"Konstatiert", a.arrival.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                                        {"Sec", a.secValue}});
        }
    }

    // Holds the ini file and the database the client reads for the tests of this fixture.
    TestDatabase folder;
};

// An arrival as it is sent again, read from the database of a flight whose release is unknown.
LiveArrival ResentNo(qint32 rank)
{
    // With no clocking flight set, a resend has no release to compute a speed from, so the speed
    // is left blank.
    LiveArrival a = ArrivalNo(rank);
    a.speedText.clear();
    return a;
}

TEST_F(LiveListClientTest, RequestsLeaveInOrderWithoutBlockingTheCaller)
{
    TestHttpServer server;
    UseAddress(server.address());

    QElapsedTimer callTime;
    callTime.start();
    SendLiveKeepAlive(12);
    SendLiveFlight(12, QStringLiteral("Ostdorf"), false, QDateTime(QDate(2024, 5, 4), QTime(7, 30)), 250, 312450, QString());
    SendLiveArrivals(ArrivalNo(1), 12, false);
    SendLiveArrivals(ArrivalNo(2), 12, true);
    SendLiveDelete(12);
    SendLiveOrganiserInfo(QStringLiteral("verein"), true, 5);
    // All six calls return at once and the server has seen nothing yet: they only queue the
    // requests.
    EXPECT_LT(callTime.elapsed(), 250);
    EXPECT_EQ(LiveList().pending(), 6);
    EXPECT_TRUE(server.received.isEmpty());

    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(server.kinds(), QStringList({"ka", "f", "tn", "t", "delp", "oi"}));
    const TestHttpServer::Request &first = server.received.first();
    // The hash is taken over kind, account and flight id joined without separators.
    const QByteArray hash = HashLiveRequest(QStringLiteral("kaverein12")).toLatin1();
    const QByteArray body = "--AaB03x\r\nContent-Disposition: form-data; name=\"ds\"\r\n\r\nka\r\n"
                            "--AaB03x\r\nContent-Disposition: form-data; name=\"oID\"\r\n\r\nverein\r\n"
                            "--AaB03x\r\nContent-Disposition: form-data; name=\"fID\"\r\n\r\n12\r\n"
                            "--AaB03x\r\nContent-Disposition: form-data; name=\"hsh\"\r\n\r\n" + hash + "\r\n--AaB03x--";
    // The request is compared byte for byte: HTTP/1.0, the fixed multipart boundary AaB03x, and a
    // Content-Length equal to the body size.
    EXPECT_EQ(first.head + "\r\n\r\n" + first.body,
              "POST /corvana/live-liste/connect/connect.php HTTP/1.0\r\n"
              "Host: 127.0.0.1:" + QByteArray::number(server.port()) + "\r\n"
              "User-Agent: Corvana\r\n"
              "Content-Type: multipart/form-data, boundary=AaB03x\r\n"
              "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body)
        << "the whole request, nothing added to it";
    EXPECT_EQ(server.received.at(3).field("kstring"), LiveArrivalRecord(ArrivalNo(2)));
    // The organiser info is sent with flight id 0, and its kstring equals
    // LiveOrganiserRecord(true, 5).
    EXPECT_EQ(server.received.at(5).field("fID"), QStringLiteral("0"));
    EXPECT_EQ(server.received.at(5).field("kstring"), QStringLiteral("105"));
    EXPECT_EQ(LiveList().lastReply(), QStringLiteral("ok"));
    EXPECT_TRUE(LiveList().keptArrivals(12).isEmpty()) << "the deletion begins the flight's list anew";
}

TEST_F(LiveListClientTest, WithoutAddressNothingIsSent)
{
    TestHttpServer server;
    UseAddress(QString());
    QSignalSpy posted(&LiveList(), &LiveListClient::posted);
    SendLiveKeepAlive(3);
    SendLiveArrivals(ArrivalNo(1), 3, true);
    ASSERT_TRUE(WaitIdle());
    // Each queued request still emits posted, with false as its second argument when nothing could
    // be sent.
    EXPECT_EQ(posted.size(), 2);
    EXPECT_FALSE(posted.at(1).at(1).toBool());
    EXPECT_TRUE(server.received.isEmpty());
}

TEST_F(LiveListClientTest, ARequestWithoutKindAccountAndCheckValueIsRefused)
{
    TestHttpServer server;
    UseAddress(server.address());
    QSignalSpy posted(&LiveList(), &LiveListClient::posted);
    // A request with no kind, account or hash is refused before any connection, and the reply is
    // recorded as "Error:Var".
    LiveList().enqueue(LiveListRequest{});
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(posted.size(), 1);
    EXPECT_FALSE(posted.at(0).at(1).toBool());
    EXPECT_EQ(LiveList().lastReply(), QStringLiteral("Error:Var"));
    EXPECT_TRUE(server.received.isEmpty());
}

TEST_F(LiveListClientTest, RangReplyResendsTheArrivalsTheServerMissed)
{
    ArrivalServer server;
    UseAddress(server.http.address());
    // Trace: posts 4 and 5 get the error page, and post 6 leaves held {1, 2, 3, 6}, so the reply
    // is rang:3. The client then resends 4, 5 and 6 read from the database, which fills every
    // placing.
    server.lost = {4, 5}; // the 4th and 5th post are answered with an error page and forgotten
    storeArrivals(6);
    for (qint32 rank = 1; rank <= 6; ++rank)
        SendLiveArrivals(ArrivalNo(rank), 12, true);
    ASSERT_TRUE(WaitIdle());

    EXPECT_EQ(server.ranksReceived(), QList<qint32>({1, 2, 3, 4, 5, 6, 4, 5, 6}));
    EXPECT_EQ(server.held, QSet<qint32>({1, 2, 3, 4, 5, 6}));
    // The first resend is rank 4 read back from the database, without speed because no flight is
    // set, and it goes out as kind "t".
    EXPECT_EQ(server.http.received.at(6).field("kstring"), LiveArrivalRecord(ResentNo(4)));
    EXPECT_EQ(server.http.received.at(6).field("ds"), QStringLiteral("t"));
}

// What is sent again after a "rang:" reply is read anew from the database, its speeds and ranks
// computed again (equal speeds share a rank), whatever the records posted before said.
TEST_F(LiveListClientTest, TheResendReadsTheArrivalsAgainAndRanksThemAnew)
{
    TestHttpServer server;
    UseAddress(server.address());
    server.answer = [&](const TestHttpServer::Request &) -> QByteArray {
        // Only the first post gets "rang:1", so every arrival after rank 1 is resent once and the
        // resends are answered "ok".
        return server.received.size() == 1 ? "error:0;rang:1" : "ok";
    };
    folder.insert(QStringLiteral("Zuechter"), {{"ID", 7}, {"Name", "Meier"}, {"Land", "Deutschland"}});
    const QTime arrivals[] = {QTime(11, 0), QTime(11, 10), QTime(12, 0), QTime(12, 0), QTime(13, 15)};
    for (int n = 1; n <= 5; ++n) {
        const QString ring = QStringLiteral("DV-0815-24-%1").arg(n);
        folder.insert(QStringLiteral("Tauben"), {{"Nummer", ring}, {"ZuechterID", 7}});
        folder.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", ring}, {"FlugID", 12},
                                                    {"Konstatiert", "2024-05-04 " + arrivals[n - 1].toString("HH:mm:ss")},
                                                    {"Sec", 12345}});
    }
    // Release 07:00 over 300000 in metric units gives speeds of 300000 divided by the minutes
    // flown: 11:10 is 250 minutes, so 1200; 12:00 gives 1000; 13:15 gives 800. The 11:00 pigeon
    // holds rank 1 and is not resent.
    SetLiveClockingFlight({false, QDateTime(QDate(2024, 5, 4), QTime(7, 0)), 300000});
    // The speed text depends on the global unit setting, so it is forced to metric and restored by
    // the guard even if an assertion returns early.
    const bool metric = std::exchange(Global::MetricUnits, true);
    const auto restoreUnits = qScopeGuard([metric] { Global::MetricUnits = metric; });
    LiveArrival newest = ArrivalNo(5);
    newest.arrival = QDateTime(QDate(2024, 5, 4), QTime(13, 15));
    // A made-up speed in the posted record that the resend must not take over: the database gives
    // 800.
    newest.speedText = QStringLiteral("999");
    SendLiveArrivals(newest, 12, true);
    ASSERT_TRUE(WaitIdle());

    const struct
    {
        int n;
        qint32 rank;
        const char *speed;
    } expected[] = {{2, 2, "1200"}, {3, 3, "1000"}, {4, 3, "1000"}, {5, 5, "800"}};
    // The original post plus four resends.
    ASSERT_EQ(server.received.size(), 5);
    for (int i = 0; i < 4; ++i) {
        LiveArrival resent;
        resent.ringNumber = QStringLiteral("DV-0815-24-%1").arg(expected[i].n);
        resent.name = QStringLiteral("Meier");
        resent.arrival = QDateTime(QDate(2024, 5, 4), arrivals[expected[i].n - 1]);
        resent.breederId = QStringLiteral("7");
        resent.rank = expected[i].rank;
        resent.speedText = QString::fromLatin1(expected[i].speed);
        resent.secValue = 12345;
        resent.country = QStringLiteral("Deutschland");
        EXPECT_EQ(server.received.at(i + 1).field("kstring").toStdString(), LiveArrivalRecord(resent).toStdString()) << i;
        EXPECT_EQ(server.received.at(i + 1).field("ds"), QStringLiteral("t"));
    }
}

// A server that already holds every placing up to the posted rank costs no database read: a
// restart of clocking answers thousands of posts so.
TEST_F(LiveListClientTest, NothingIsReadForAServerThatHoldsEveryPlacing)
{
    storeArrivals(3);
    // After the rename, any read of the flight's arrivals fails with SqlFailure, so a call that
    // does not throw has read nothing.
    folder.exec(QStringLiteral("ALTER TABLE Flugdaten RENAME TO FlugdatenAlt"));
    const LiveClockingFlight flight{false, QDateTime(QDate(2024, 5, 4), QTime(7, 0)), 300000};
    for (qint32 placings : {3, 7}) {
        // Starts non-empty so that an empty result shows the call's return value was assigned.
        QList<LiveArrival> resend{ArrivalNo(1)};
        EXPECT_NO_THROW(resend = LiveResendArrivals(flight, 12, placings, 3)) << placings;
        EXPECT_TRUE(resend.isEmpty()) << placings;
    }
    // Two placings held below rank 3 means a placing is missing and must be read, so the renamed
    // table makes the call throw.
    EXPECT_THROW(LiveResendArrivals(flight, 12, 2, 3), SqlFailure) << "a missing placing is read";
}

// The resend reads the flight the answered arrival was queued for, even when clocking has moved
// on to a training before the reply came.
TEST_F(LiveListClientTest, TheResendKeepsTheFlightOfTheAnsweredArrival)
{
    TestHttpServer server;
    UseAddress(server.address());
    server.answer = [&](const TestHttpServer::Request &) -> QByteArray {
        // "rang:0" means the server holds nothing, so all three arrivals up to the posted rank are
        // resent.
        return server.received.size() == 1 ? "error:0;rang:0" : "ok";
    };
    storeArrivals(3);
    const LiveClockingFlight prizeFlight{false, QDateTime(QDate(2024, 5, 4), QTime(7, 0)), 300000};
    SetLiveClockingFlight(prizeFlight);
    SendLiveArrivals(ArrivalNo(3), 12, true);
    // Clocking moves on to a training after the arrival is queued but before its reply is read.
    SetLiveClockingFlight({true, QDateTime(QDate(2024, 5, 4), QTime(9, 0)), 1000});
    ASSERT_TRUE(WaitIdle());

    const QList<LiveArrival> expected = LiveResendArrivals(prizeFlight, 12, 0, 3);
    ASSERT_EQ(expected.size(), 3);
    ASSERT_EQ(server.received.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(server.received.at(i + 1).field("kstring"), LiveArrivalRecord(expected.at(i))) << i;
        EXPECT_EQ(server.received.at(i + 1).field("fID"), QStringLiteral("12")) << i;
    }
    // The expected records carry computed speeds, so the comparison checks that the prize flight's
    // release and distance were used.
    EXPECT_FALSE(expected.first().speedText.isEmpty());
}

TEST_F(LiveListClientTest, ADeadServerThenALiveOneLosesNothing)
{
    ArrivalServer server;
    storeArrivals(4);
    UseAddress(DeadAddress());
    for (qint32 rank = 1; rank <= 3; ++rank)
        SendLiveArrivals(ArrivalNo(rank), 12, true);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(server.http.received.isEmpty());

    UseAddress(server.http.address());
    SendLiveArrivals(ArrivalNo(4), 12, true);
    ASSERT_TRUE(WaitIdle());
    // Trace: arrival 4 reaches the server first, held {4} gives rang:0, and arrivals 1 to 4 are
    // resent from the database, so the posts made to the dead address are recovered.
    EXPECT_EQ(server.ranksReceived(), QList<qint32>({4, 1, 2, 3, 4}));
    EXPECT_EQ(server.held, QSet<qint32>({1, 2, 3, 4}));
}

TEST_F(LiveListClientTest, KeepAliveAfterAnOutageRepairsTheList)
{
    ArrivalServer server;
    storeArrivals(2);
    UseAddress(DeadAddress());
    // The bool chooses the kind: false posts "tn", true posts "t".
    SendLiveArrivals(ArrivalNo(1), 12, false);
    SendLiveArrivals(ArrivalNo(2), 12, true);
    ASSERT_TRUE(WaitIdle());

    UseAddress(server.http.address());
    SendLiveKeepAlive(12);
    ASSERT_TRUE(WaitIdle());
    // The first keep-alive after the outage is followed by arrival posts that bring the server to
    // hold both arrivals.
    EXPECT_EQ(server.http.kinds(), QStringList({"ka", "t", "t", "t"}));
    EXPECT_EQ(server.held, QSet<qint32>({1, 2}));

    SendLiveKeepAlive(12);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(server.http.kinds().size(), 5) << "once repaired, a keep-alive is only a keep-alive";
}

TEST_F(LiveListClientTest, ASilentServerTimesOutAndTheQueueGoesOn)
{
    TestHttpServer server;
    server.silent = true;
    UseAddress(server.address());
    // With a 300 ms limit per reply, two unanswered posts end well within the 3 s checked below.
    LiveList().setTimeLimit(300);
    QSignalSpy posted(&LiveList(), &LiveListClient::posted);

    QElapsedTimer elapsed;
    elapsed.start();
    SendLiveKeepAlive(12);
    SendLiveArrivals(ArrivalNo(1), 12, true);
    EXPECT_LT(elapsed.elapsed(), 250) << "the callers never wait for the server";
    ASSERT_TRUE(WaitIdle());
    EXPECT_LT(elapsed.elapsed(), 3000);
    ASSERT_EQ(posted.size(), 2);
    EXPECT_FALSE(posted.at(0).at(1).toBool());
    EXPECT_FALSE(posted.at(1).at(1).toBool());
    // The silent server did receive both posts, so a timeout moves on to the next request instead
    // of stopping the queue.
    EXPECT_EQ(server.received.size(), 2);

    server.silent = false;
    SendLiveArrivals(ArrivalNo(2), 12, true);
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(posted.last().at(1).toBool());
    // Both arrivals are kept, the one whose post timed out as well.
    EXPECT_EQ(LiveList().keptArrivals(12).size(), 2);
}

// An earlier arrival posted again (its pigeon went to another breeder) is not the newest: when
// the newest arrival was lost, the next keep-alive still posts it, and a post of the earlier one
// neither takes its place nor tells that the server holds it.
TEST_F(LiveListClientTest, AnEarlierArrivalPostedAgainLeavesTheNewestToBeRepaired)
{
    ArrivalServer server;
    storeArrivals(3);
    UseAddress(server.http.address());
    SendLiveArrivals(ArrivalNo(1), 12, true);
    SendLiveArrivals(ArrivalNo(2), 12, true);
    ASSERT_TRUE(WaitIdle());
    UseAddress(DeadAddress());
    SendLiveArrivals(ArrivalNo(3), 12, true);
    ASSERT_TRUE(WaitIdle());

    UseAddress(server.http.address());
    LiveArrival handedOver = ArrivalNo(1);
    handedOver.name = QStringLiteral("Schulze");
    SendLiveArrivals(handedOver, 12, false);
    SendLiveKeepAlive(12);
    ASSERT_TRUE(WaitIdle());
    // The "tn" re-post of rank 1 does not count as the newest, so the keep-alive still posts rank
    // 3, which was lost to the dead address.
    EXPECT_EQ(server.http.kinds(), QStringList({"t", "t", "tn", "ka", "t"}));
    EXPECT_EQ(server.ranksReceived().last(), 3) << "the newest is posted again";
    EXPECT_EQ(server.held, QSet<qint32>({1, 2, 3}));
    EXPECT_EQ(LiveList().keptArrivals(12).size(), 4) << "every post is kept, in the order of posting";
}

// Pigeons with equal times share a place. A hand-over posts the earlier of two tied pigeons again
// ("tn", the shared place); the newest stays the pigeon last posted as "t", so when its own post
// was lost, the next keep-alive posts it, whether the re-post reached the server or not.
TEST_F(LiveListClientTest, AHandedOverPigeonTiedWithTheNewestDoesNotTakeItsPlace)
{
    const struct
    {
        const char *name;
        bool repostAnswered;
    } cases[] = {
        {"the server is down for the newest and the re-post", false},
        {"only the newest's post failed", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test and the one client, so it is reset between them.
        LiveList().reset();
        ArrivalServer server;
        const LiveArrival tiedA = ArrivalNo(2);
        LiveArrival tiedB = ArrivalNo(2);
        // Same rank and time as tiedA but another ring, so the two tie for place 2.
        tiedB.ringNumber = QStringLiteral("DV-0815-24-3");
        UseAddress(server.http.address());
        SendLiveArrivals(ArrivalNo(1), 12, true);
        SendLiveArrivals(tiedA, 12, true);
        ASSERT_TRUE(WaitIdle());
        UseAddress(DeadAddress());
        // tiedB, the newest "t" post, is lost.
        SendLiveArrivals(tiedB, 12, true);
        ASSERT_TRUE(WaitIdle());

        // The first case sends the "tn" re-post to the dead address as well, the second to the
        // live server.
        if (c.repostAnswered)
            UseAddress(server.http.address());
        LiveArrival handedOver = tiedA;
        handedOver.name = QStringLiteral("Schulze");
        SendLiveArrivals(handedOver, 12, false);
        ASSERT_TRUE(WaitIdle());
        UseAddress(server.http.address());
        SendLiveKeepAlive(12);
        ASSERT_TRUE(WaitIdle());

        ASSERT_EQ(server.http.kinds().last(), QStringLiteral("t")) << "the newest is posted again";
        EXPECT_EQ(server.http.received.last().field("kstring"), LiveArrivalRecord(tiedB));
    }
}

} // namespace
