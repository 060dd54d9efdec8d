/*
 * Shared fixture for the clocking tests: it sets up a database with one flight and one breeder,
 * and offers helpers to basket pigeons, set prize and live-list options, build chip reads, start
 * clocking and clock arrivals. The calls go in that order. Pigeons are basketed before
 * startClocking, which builds state through PrizeFlightClocking and RebuildClocking into the fake
 * view. clock then passes each read through ClockRaceArrival with that same state and view.
 * FakeClockingView takes the main window's place and keeps what clocking showed, which
 * ClockingRows, page and pageRows read back. The live list is reset on construction and on
 * destruction, so no post carries over between tests.
 */
#pragma once
#include "ClockingLiveServer.h"
#include "TimingTestKit.h"
#include "data/BoundSql.h"
#include "data/Win1252.h"
#include "platform/FlatList.h"
#include "publishing/LiveListClient.h"
#include "support/TestDatabase.h"
#include "timing/ClockingView.h"
#include "timing/RaceArrival.h"
#include "timing/ReceiveHandler.h"
#include "timing/StartClocking.h"

#include <functional>

// Rows of a list view: the cells of columns 1 to 6 joined by "|".
inline QStringList ClockingRows(const FlatList &list)
{
    QStringList rows;
    for (int i = 0; i < list.rowCount(); ++i) {
        QStringList cells;
        // Column 0 is skipped. A row with two empty speed cells reads like
        // 1|DV-01234-24-001|Meier|10:00:00,00||.
        for (int column = 1; column < 7; ++column)
            cells << list.text(i, column);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The two arrival lists of the main window and what clocking showed in it.
class FakeClockingView : public ClockingView
{
public:
    FakeClockingView()
    {
        // Seven columns are needed so that columns 1 to 6, read by ClockingRows, exist.
        for (FlatList *list : {&top, &clocked})
            list->setColumnCount(7);
    }
    FlatList *TopList() override { return &top; }
    FlatList *ClockingList() override { return &clocked; }
    void ShowClockedCount(qint32 count) override { shownCount = count; }
    bool LinePrintingOn() const override { return printing; }

    FlatList top, clocked;
    // This stays -1 until clocking shows a count.
    qint32 shownCount = -1;
    bool printing = false;
};

// A program folder with an open database, the flight "Hannover" (released 24.05.2024 07:00:00,
// 300 km) and breeders with pigeons that carry the chip codes "C0000001" ... ; the antenna reader
// is the arrival device unless a test says otherwise.
class ClockingTest : public TimingTest
{
protected:
    ClockingTest()
    {
        // Clears any live-list state an earlier test left, before this one posts.
        LiveList().reset();
        Global::MetricUnits = true;
        flightId = qint32(db.insert(QStringLiteral("Reiseplan"), {{"Ort", "Hannover"},
                                                                   {"Auflass", "2024-05-24 07:00:00"},
                                                                   {"Entfernung", 300000}}));
        // The flight also becomes the program's current flight, and state points at it for tests
        // that clock without calling startClocking.
        Global::CurrentFlightID = flightId;
        state.flightId = flightId;
        breederId = db.insert(QStringLiteral("Zuechter"), {{"Name", "Meier"}, {"Land", "Deutschland"}});
    }
    ~ClockingTest() override { LiveList().reset(); }

    // The chip gets seven zero-padded digits, so chipOf(12) gives C0000012; the ring gets three,
    // so ringOf(5) gives DV-01234-24-005.
    static QString chipOf(int n) { return QStringLiteral("C%1").arg(n, 7, 10, QLatin1Char('0')); }
    static QString ringOf(int n) { return QStringLiteral("DV-01234-24-%1").arg(n, 3, 10, QLatin1Char('0')); }

    // Pigeons 1..count with their chips, basketed for the flight at 05:00.
    void basketPigeons(int count, qint64 breeder = 0)
    {
        for (int n = 1; n <= count; ++n) {
            // A breeder of 0 means the fixture's own breeder.
            addPigeon(ringOf(n), chipOf(n), breeder ? breeder : breederId);
            basket(ringOf(n));
        }
    }
    void addPigeon(const QString &nummer, const QString &chip, qint64 breeder) const
    {
        db.insert(QStringLiteral("Tauben"), {{"Nummer", nummer}, {"ERing", chip}, {"ZuechterID", breeder}});
    }
    void basket(const QString &nummer, const QString &gesetzt = QStringLiteral("2024-05-24 05:00:00"),
                const QString &ghm = QString()) const
    {
        // This adds one Flugdaten row per pigeon and flight, with no arrival time yet; Ghm stays
        // empty unless given.
        db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", nummer}, {"FlugID", flightId}, {"Gesetzt", gesetzt}, {"Ghm", ghm}});
    }
    void setPrizes(const QString &aktiv, const QString &prozent, const QString &werteStueck = QStringLiteral("False"),
                   const QString &stueck = QStringLiteral("0")) const
    {
        // All four prize keys are written every time, so a test never inherits a count setting
        // from another test.
        SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), aktiv);
        SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Prozent"), prozent);
        SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("WerteStueck"), werteStueck);
        SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Stueck"), stueck);
    }
    void useLiveList(const QString &address = QString()) const
    {
        // The live list is switched on with an account, and an empty address is stored as given.
        setOption(QStringLiteral("OnlineLiveListe"), QStringLiteral("1"));
        setOption(QStringLiteral("OnlineBerichtUser"), QStringLiteral("verein42"));
        SettingsIni().SetStringValue(QStringLiteral("Online"), QStringLiteral("LiveListeURL"), address);
    }

    // A read of chip n at `time` on 24.05.2024 (or `date`) with its hundredths.
    static ReceivedRecord readOf(int n, const QTime &time, int hundredths, quint8 antenna = 0,
                                 const QDate &date = QDate(2024, 5, 24))
    {
        ReceivedRecord record;
        record.chipCode = chipOf(n);
        record.receivedTime = QDateTime(date, time);
        // The hundredths reach the record only through receivedSec, so 50 hundredths give 12345.5.
        record.receivedSec = float(12345 + hundredths / 100.0);
        record.antenna = antenna;
        record.fromClockUnit = Global::ReaderIsMasterUnit;
        return record;
    }

    void startClocking(double basketed)
    {
        // This makes a fresh state for the fixture's flight and then rebuilds the view from the
        // arrivals already stored.
        state = PrizeFlightClocking(flightId, basketed);
        RebuildClocking(state, view, 5000);
    }
    StageEnd clock(const ReceivedRecord &record)
    {
        // The state and view are the fixture's own, so consecutive calls build on each other.
        return ClockRaceArrival(record, LookUpPigeonByRing(record.chipCode), state, view);
    }
    StageEnd clock(int n, const QTime &time, int hundredths = 0) { return clock(readOf(n, time, hundredths)); }

    // The rank page is read from the program folder and decoded from Windows-1252.
    QString page() const { return Win1252::decode(db.read(QStringLiteral("Online.htm"))); }
    // The rank page from its list head on (the head shows the time it was written).
    QString pageRows() const
    {
        const QString text = page();
        // Starting at the first list head rule drops the page head, whose written time differs
        // from run to run.
        return text.mid(text.indexOf(QLatin1String("<hr size=1 noshade>")));
    }
    QVariant entry(int n, const char *column) const
    {
        // The column name goes into the SQL text, while ring and flight are bound values.
        return db.scalar(QStringLiteral("SELECT %1 FROM Flugdaten WHERE TaubenNr=? AND FlugID=?").arg(QLatin1String(column)),
                         {ringOf(n), flightId});
    }
    static bool waitForLiveList(int ms = 5000)
    {
        // Polls, running events, until the live-list client is idle, and returns false if ms pass
        // first.
        return QTest::qWaitFor([] { return LiveList().isIdle(); }, ms);
    }

    TestDatabase db;
    FakeClockingView view;
    ClockingState state;
    qint32 flightId = 0;
    qint64 breederId = 0;
};
