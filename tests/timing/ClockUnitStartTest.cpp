/*
 * Runs ActivateClockUnit against a ClockUnitSimulator attached as COM 1 and checks both sides of
 * the serial exchange: the power-on queries, the clock setting stamp, and the antenna records with
 * their acknowledgements. It also checks what is left behind in the port, the antenna globals, the
 * status texts, the message boxes and the MCAntennen setting. Each test fills a Setup, may change
 * single Timings limits, calls ActivateClockUnit, and then compares the simulator's byte log and
 * receive times. Table-driven tests close the port at the end of each round, so the next round
 * starts from a closed port.
 */
#include "TimingTestKit.h"
#include "support/ClockUnitSimulator.h"
#include "timing/ClockUnitActivation.h"
#include "timing/frmMCAktiv.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>

using namespace KavroCom;

namespace {

// Builds count records, each made with the total count as first argument and a serial of "ANT"
// plus i padded to seven digits, so i = 3 gives "ANT0000003".
QList<QByteArray> records(int count)
{
    QList<QByteArray> out;
    for (int i = 1; i <= count; ++i)
        out << ClockUnitSimulator::SerialRecord(count, QStringLiteral("ANT%1").arg(i, 7, 10, QLatin1Char('0')));
    return out;
}

// A setup whose only change is antennas records; 0 leaves the record list empty.
ClockUnitSimulator::Setup unitWith(int antennas)
{
    ClockUnitSimulator::Setup setup;
    setup.serialRecords = records(antennas);
    return setup;
}

} // namespace

class ClockUnitStart : public TimingTest
{
protected:
    // Every test runs with Over set to MC and with ShortenDeviceWaits(Tight); the first test
    // assigns a fresh DeviceTimings() to Timings to measure the full pauses.
    ClockUnitStart()
    {
        setOption(QStringLiteral("Over"), QStringLiteral("MC"));
        ShortenDeviceWaits(DeviceWaitLimits::Tight);
    }

    // Without this call no simulator sits on COM 1, which the last test relies on to make opening
    // the port fail.
    void use(ClockUnitSimulator &unit) const { unit.connectAsCom(1); }

    QString mcAntennen() const
    {
        return SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("MCAntennen"), QStringLiteral("<none>"));
    }
};

TEST_F(ClockUnitStart, PowerOnClockSettingAndRecordsWithTheRealPauses)
{
    Timings = DeviceTimings();
    ClockUnitSimulator::Setup setup = unitWith(3);
    // The first two power-on queries go unanswered and the third is acknowledged, so exactly three
    // are sent.
    setup.ackPowerOnAt = 3;
    ClockUnitSimulator unit(setup);
    use(unit);
    // A 50 ms window lets the antenna list close by itself without a click.
    Timings.antennaWindow = 50;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ActivateClockUnit());

    const QList<qint64> queries = unit.powerOnQueryTimes();
    ASSERT_EQ(queries.size(), 3);
    EXPECT_GE(queries[1] - queries[0], 150); // read times of a busy test machine scatter a little
    EXPECT_GE(queries[2] - queries[1], 150);
    const QByteArray stamp = unit.clockSetting();
    ASSERT_EQ(stamp.size(), 14);
    // The stamp must parse as yyyyMMddHHmmss and lie within one second of its arrival, so it
    // carries the PC's current time.
    const QDateTime stamped = QDateTime::fromString(QString::fromLatin1(stamp), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_LE(qAbs(stamped.secsTo(unit.clockSettingReceivedAt())), 1);
    // Index 3 is the first stamp byte after the three query bytes, and it must come at least 400
    // ms after the last query.
    EXPECT_GE(unit.receivedAt(3) - queries[2], 200 + 250 - 50) << "the clock setting follows 250 ms after the answer";

    EXPECT_EQ(AntennaCount, 3);
    EXPECT_EQ(AntennaStatus[0], "ANT0000001");
    EXPECT_EQ(AntennaStatus[2], "ANT0000003");
    EXPECT_TRUE(AntennaStatus[3].isEmpty());
    EXPECT_EQ(unit.recordsAcknowledged(), 3);
    // With the full timings the whole start takes at least 600 + 250 + 3000 + 3 * 200 = 4450 ms.
    EXPECT_GE(clock.elapsed(), 600 + 250 + 3000 + 3 * 200);
    // The log holds three power-on queries, the 14-byte stamp and then one \x06 per record.
    EXPECT_EQ(unit.received(), "OOO" + stamp + "\x06\x06\x06");

    // After success the port stays open at 38400,n,8,1 with threshold 1, and reader input is
    // ignored.
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.settings(), "38400,n,8,1");
    EXPECT_EQ(port.rThreshold(), 1);
    EXPECT_TRUE(IgnoreReaderInput);
    EXPECT_TRUE(ui.panelHidden);
    EXPECT_EQ(ui.statusTexts, QStringList({"Power-On abfragen...", "Antennenstatus abfragen..."}));
    EXPECT_EQ(mcAntennen(), "<none>") << "the window closed by itself";
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ClockUnitStart, AntennaWindowOkStoresTheAntennaList)
{
    ClockUnitSimulator unit(unitWith(7));
    use(unit);
    // 5000 ms keeps the window open until the handler clicks cmdclose, and that click is what
    // stores the list.
    Timings.antennaWindow = 5000;
    QString label;
    QStringList listed;
    onNextModal([&](QWidget *window) {
        label = window->findChild<QLabel *>(QStringLiteral("lblSNanzeige"))->text();
        auto *list = window->findChild<QListWidget *>(QStringLiteral("lstSn"));
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("cmdclose")), Qt::LeftButton);
    });
    ASSERT_TRUE(ActivateClockUnit());
    EXPECT_EQ(label, "Anzahl Antennen:7");
    EXPECT_EQ(listed.size(), 7);
    EXPECT_EQ(listed.first(), "ANT0000001");
    EXPECT_EQ(mcAntennen(), "1:ANT0000001   2:ANT0000002   3:ANT0000003   4:ANT0000004   5:ANT0000005   "
                            "6:ANT0000006    7:ANT0000007   ");
}

TEST_F(ClockUnitStart, NoUnitEndsAfterThePowerOnLimit)
{
    ClockUnitSimulator::Setup setup;
    // 0 means no power-on query is ever acknowledged.
    setup.ackPowerOnAt = 0;
    ClockUnitSimulator unit(setup);
    use(unit);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ActivateClockUnit());
    EXPECT_GT(clock.elapsed(), Timings.powerOnLimit);
    EXPECT_GE(unit.powerOnQueryTimes().size(), 3) << "the queries go on until the limit";
    // A timed-out start closes the port, resets the threshold to 0 and reports the timeout in the
    // status line, not in a box.
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.rThreshold(), 0);
    EXPECT_EQ(ui.statusTexts.last(), "Zeitueberschreitungsfehler !");
    EXPECT_TRUE(ui.panelHidden);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ClockUnitStart, CancelEndsThePowerOnLoop)
{
    ClockUnitSimulator::Setup setup;
    setup.ackPowerOnAt = 0;
    ClockUnitSimulator unit(setup);
    use(unit);
    // With a 10 s limit, only the abort flag can end the loop within 1000 ms; the singleShot fires
    // only if ActivateClockUnit processes events while it waits.
    Timings.powerOnLimit = 10000;
    QTimer::singleShot(60, [] { AbortRequested = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ActivateClockUnit());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ClockUnitStart, RefusedClockSetting)
{
    // A NAK or a missing clock answer still starts the unit when Options/Belgien reads true in any
    // letter case; otherwise the start fails after clockSettingLimit.
    struct Case
    {
        ClockUnitSimulator::ClockAnswer answer;
        const char *belgien;  // null: key missing
        bool started;
    } cases[] = {
        {ClockUnitSimulator::NakClock, "true", true},
        {ClockUnitSimulator::NakClock, nullptr, false},
        {ClockUnitSimulator::NoClockAnswer, nullptr, false},
        {ClockUnitSimulator::NoClockAnswer, "TRUE", true},
    };
    for (const Case &c : cases) {
        SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("Belgien"),
                                     c.belgien ? QString::fromLatin1(c.belgien) : QString());
        ClockUnitSimulator::Setup setup = unitWith(1);
        setup.clockAnswer = c.answer;
        ClockUnitSimulator unit(setup);
        use(unit);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ActivateClockUnit(), c.started) << c.answer << (c.belgien ? c.belgien : "-");
        if (!c.started) {
            EXPECT_GT(clock.elapsed(), Timings.clockSettingLimit);
            EXPECT_TRUE(port.isOpen()) << "the port stays open after a refused clock setting";
            EXPECT_EQ(port.rThreshold(), 0);
        }
        // Closed here because a refused clock setting leaves the port open.
        port.close();
    }
}

TEST_F(ClockUnitStart, RecordSplitAcrossPollsAndTextBeforeIt)
{
    // Noise before the record spoils the first line, which is asked for again; the record comes
    // in pieces slower than the PC polls.
    ClockUnitSimulator::Setup setup;
    setup.textBeforeRecords = "noise";
    setup.serialRecords = {ClockUnitSimulator::SerialRecord(1, QStringLiteral("ABCDEFGHIJ"))};
    setup.firstRecordDelayMs = 40;
    setup.recordPieceSize = 8;
    // Pieces of 8 bytes arrive three polls apart, so one record spans several polls.
    setup.recordPieceGapMs = 3 * Timings.recordPoll;
    // Both limits are raised so that the slow pieces are not cut off.
    Timings.incompleteRecordLimit = 2000;
    Timings.recordLimit = 3000;
    ClockUnitSimulator unit(setup);
    use(unit);
    ASSERT_TRUE(ActivateClockUnit());
    EXPECT_EQ(AntennaCount, 1);
    EXPECT_EQ(AntennaStatus[0], "ABCDEFGHIJ");
    EXPECT_EQ(unit.recordRequests(), 1);
    // The exchange ends with the \x02 re-request and the \x06 acknowledgement of the good record.
    EXPECT_EQ(unit.received().right(2), QByteArray("\x02\x06"));
}

TEST_F(ClockUnitStart, UnfinishedTextIsAskedForAgainAfterThreeSeconds)
{
    ClockUnitSimulator::Setup setup;
    // "SN12" never forms a complete record, so no antenna is kept, yet the start succeeds without
    // a message.
    setup.serialRecords = {"SN12"};
    ClockUnitSimulator unit(setup);
    use(unit);
    EXPECT_TRUE(ActivateClockUnit());
    EXPECT_EQ(AntennaCount, 0);
    EXPECT_GE(unit.recordRequests(), 1);
    // The first \x02 is the request sent again, and it must come at least incompleteRecordLimit
    // after byte 14 of the clock setting.
    const qint64 firstRequest = unit.receivedAt(unit.received().indexOf('\x02'));
    const qint64 stamped = unit.receivedAt(14);
    EXPECT_GE(firstRequest - stamped, Timings.incompleteRecordLimit);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ClockUnitStart, NonsenseAntennaRecordsAreRefusedWithAMessage)
{
    // Every case starts but shows exactly one faulty-antenna-data box; the last case sends two
    // records built for three and keeps both.
    struct Case
    {
        QList<QByteArray> records;
        int antennaCount;
    } cases[] = {
        {{"SN1234XYZ 0000012345\n"}, 0},
        {{"SN1234999 0000012345\n"}, 0},
        {{ClockUnitSimulator::SerialRecord(129, QStringLiteral("0000000001"))}, 0},
        {{ClockUnitSimulator::SerialRecord(3, QStringLiteral("0000000001")),
          ClockUnitSimulator::SerialRecord(3, QStringLiteral("0000000002"))},
         2},
    };
    for (const Case &c : cases) {
        ClockUnitSimulator::Setup setup;
        setup.serialRecords = c.records;
        ClockUnitSimulator unit(setup);
        use(unit);
        // Cleared per round so each case's boxes are counted alone.
        boxes.shown.clear();
        EXPECT_TRUE(ActivateClockUnit()) << c.records.first();
        EXPECT_EQ(AntennaCount, c.antennaCount) << c.records.first();
        EXPECT_EQ(boxes.texts(), QStringList("Fehlerhafte Antennendaten vom QX4400!")) << c.records.first();
        EXPECT_EQ(port.rThreshold(), 1);
        port.close();
    }
}

TEST_F(ClockUnitStart, NoRecordStillStarts)
{
    ClockUnitSimulator unit(unitWith(0));
    use(unit);
    QString label;
    onNextModal([&](QWidget *window) { label = window->findChild<QLabel *>(QStringLiteral("lblSNanzeige"))->text(); });
    EXPECT_TRUE(ActivateClockUnit());
    EXPECT_EQ(AntennaCount, 0);
    EXPECT_EQ(label, "Anzahl Antennen:0");
}

TEST_F(ClockUnitStart, PortThatCannotBeOpenedGivesItsMessage)
{
    // No simulator is attached, so opening COM 1 fails with one message box and a false result,
    // while reader input stays ignored.
    EXPECT_FALSE(ActivateClockUnit());
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(IgnoreReaderInput);
}
