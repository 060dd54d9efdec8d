/*
 * Tests basketing: chips read for a flight are matched to the loft's pigeons, shown on the
 * basketing panel and stored in Flugdaten. BasketingSession sends one fixed sequence of six reads
 * through the clock unit, the reader or the station antenna and checks the panel after each read.
 * The reads include refused ones for an unpaid breeder and an unknown chip, and a repeated chip
 * that must not be counted twice. Further tests cover the payment setting read by
 * BreederMayBasket, the order and numbering of LoadBasketingList, and BasketAllPigeons, which
 * fills a flight in one step that a failure leaves undone.
 */
#include "ReceiveTestKit.h"
#include "data/BoundSql.h"
#include "data/Regional.h"
#include "support/ClockUnitSimulator.h"
#include "support/ReaderSimulator.h"

#include <QPalette>

#include <functional>

namespace {

// Clock-unit lines carry this time plus ten seconds per read, so the stored times can be checked
// to the second.
const QDateTime LineTime(QDate(2024, 5, 24), QTime(14, 3, 27));
// Accepted reads are shown in blue and refused ones in red.
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

// One read of a basketing session and what the panel shows after it.
struct Read
{
    const char *chip;
    // Text the panel's pigeon field must show; refused reads show a text starting with "nicht".
    const char *shown;        // Taubennummer
    const char *caption;      // ERing
    // Counts are cumulative and stay unchanged after a refused read and after the repeated chip
    // 1A2B3C4D, ending at 3.
    int breederBasketed;      // TaubenGesetzt of the shown pigeon's breeder
    int flightBasketed;       // GesamtGesetzt
};
// Kowalski has paid, Janssen has not; 7C7C7C7C is no ring of the loft; A0A0A0A0 is inactive.
const Read Session[] = {
    {"1A2B3C4D", "PL-0300-24-1", "1A2B3C4D", 1, 1},
    {"5E6F7A8B", "nicht bezahlt!", "nicht bezahlt!", 1, 1},
    {"7C7C7C7C", "nicht gefunden!", "7C7C7C7C", 1, 1},
    {"1A2B3C4E", "PL-0300-24-2", "1A2B3C4E", 2, 2},
    {"1A2B3C4D", "PL-0300-24-1", "1A2B3C4D", 2, 2},
    {"A0A0A0A0", "PL-0300-24-9", "A0A0A0A0", 3, 3},
};

} // namespace

// Fixture with one paid and one unpaid breeder and their pigeons; runSession drives the fixed
// Session reads through whatever sending step a test passes in.
class BasketingSession : public ReceiveTest
{
protected:
    BasketingSession()
    {
        // Einsatzbezahlt 1 lets only breeders marked OK basket, which is what makes the unpaid
        // breeder's chip a refused read.
        SettingsIni().SetLongValue(QStringLiteral("options"), QStringLiteral("Einsatzbezahlt"), 1);
        const qint64 paid = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
        const qint64 unpaid = addBreeder(QStringLiteral("Janssen"), QStringLiteral("-"));
        addPigeon(QStringLiteral("PL-0300-24-1"), QStringLiteral("1A2B3C4D"), paid);
        addPigeon(QStringLiteral("PL-0300-24-2"), QStringLiteral("1A2B3C4E"), paid);
        // The last argument false makes this the inactive pigeon, which the session still baskets.
        addPigeon(QStringLiteral("PL-0300-24-9"), QStringLiteral("A0A0A0A0"), paid, false);
        addPigeon(QStringLiteral("NL-2024-777"), QStringLiteral("5E6F7A8B"), unpaid);
        showBasketing();
    }

    // Reads the session through `read` (the read's index, its chip) and checks the panel after each.
    void runSession(const std::function<void(int, const QString &)> &read)
    {
        int index = 0;
        for (const Read &r : Session) {
            read(index, QString::fromLatin1(r.chip));
            ++index;
            // Two timer intervals are counted per handled read, so after read n the wait is for
            // 2n.
            ASSERT_TRUE(QTest::qWaitFor([&] { return view.timerIntervals.size() >= 2 * index; }, 3000)) << r.chip;
            // Refused reads are only checked for text, colour, caption and counts, since they show
            // no breeder.
            const bool refused = QByteArray(r.shown).startsWith("nicht");
            EXPECT_EQ(view.Taubennummer.text(), QString::fromLatin1(r.shown)) << index;
            EXPECT_EQ(view.Taubennummer.palette().color(QPalette::WindowText), refused ? Red : Blue) << index;
            EXPECT_EQ(view.ringCaption, QString::fromLatin1(r.caption)) << index;
            EXPECT_EQ(view.TaubenGesetzt.text(), QString::number(r.breederBasketed)) << index;
            EXPECT_EQ(view.GesamtGesetzt.text(), QString::number(r.flightBasketed)) << index;
            EXPECT_EQ(view.EinsatzListe.rowCount(), r.flightBasketed) << index;
            if (refused)
                continue;
            const QDateTime gesetzt = DbDateTimeValue(gesetztOf(QString::fromLatin1(r.shown)));
            EXPECT_EQ(view.Zuechtername.text(), QStringLiteral(" Kowalski")) << index;
            // The paid breeder has three pigeons, the inactive one included.
            EXPECT_EQ(view.TaubenGesamt.text(), QStringLiteral("3")) << index;
            EXPECT_EQ(view.Datum.text(), Regional::ShortDate(gesetzt.date())) << index;
            EXPECT_EQ(view.Uhrzeit.text(), Regional::LongTime(gesetzt.time())) << index;
            EXPECT_EQ(view.selectedRing(), QString::fromLatin1(r.shown)) << index;
        }
        // Six reads leave three rows: the repeat and the two refused reads add none.
        EXPECT_EQ(flightRows(), 3);
        EXPECT_EQ(storedBasketedCount(), 3);
        // List numbers are right-aligned to nine characters.
        EXPECT_EQ(view.listRow(1), QStringList({QStringLiteral("        2"), QStringLiteral("Kowalski"), QStringLiteral("PL-0300-24-2"),
                                               Regional::GeneralDate(DbDateTimeValue(gesetztOf(QStringLiteral("PL-0300-24-2"))))}));
        // The unpaid breeder's pigeon gets no basketing time.
        EXPECT_TRUE(gesetztOf(QStringLiteral("NL-2024-777")).isEmpty());
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts();
    }
};

TEST_F(BasketingSession, ThroughTheClockUnitTheLineTimeIsTheBasketingTime)
{
    ClockUnitSimulator unit;
    unit.connectAsCom(1);
    useClockUnit();
    runSession([&](int index, const QString &chip) {
        // The time of the line is stored, not the PC clock.
        unit.send(ClockUnitSimulator::Line(chip, QStringLiteral("5F"), LineTime.addSecs(10 * index), 0, QStringLiteral("255")));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.received().size() >= 6; }, 2000));
    EXPECT_EQ(unit.received(), QByteArray(6, ClockUnit::Ack));
    // The repeat of 1A2B3C4D at index 4 (14:04:07) keeps 14:03:27; the pigeon read at index 3 gets
    // 14:03:27 plus 30 s.
    EXPECT_EQ(gesetztOf(QStringLiteral("PL-0300-24-1")), QStringLiteral("2024-05-24 14:03:27")) << "the first read's time stays";
    EXPECT_EQ(gesetztOf(QStringLiteral("PL-0300-24-2")), QStringLiteral("2024-05-24 14:03:57"));
    // Neither clock-unit lines nor reader frames fill Ghm.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE Ghm<>''")).toInt(), 0);
}

TEST_F(BasketingSession, ThroughTheReaderThePcTimeIsTheBasketingTime)
{
    ReaderSimulator reader;
    reader.connectAsCom(1);
    useReader();
    // The window opens a second early, so a time stored without milliseconds still falls inside
    // it.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    runSession([&](int, const QString &chip) { reader.sendCode(chip); });
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.frameAnswers().size() >= 6; }, 2000));
    EXPECT_EQ(reader.frameAnswers(), QByteArray(6, char(0x81)));
    const QDateTime gesetzt = DbDateTimeValue(gesetztOf(QStringLiteral("PL-0300-24-1")));
    EXPECT_TRUE(gesetzt >= before && gesetzt <= after) << gesetzt.toString().toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE Ghm<>''")).toInt(), 0);
}

TEST_F(BasketingSession, ThroughTheStationAntennaTheCheckFieldIsKept)
{
    StationAntennaSimulator antenna;
    antenna.connectAsCom(1);
    setOption(QStringLiteral("Over"), QStringLiteral("MC"));
    Global::ReaderIsMasterUnit = true;
    Global::BasketingByStationAntenna = true;
    ASSERT_TRUE(KavroCom::OpenTimingPort(true));
    // The check field is 0x60 plus the read's index in upper-case hex: "60" for the first read and
    // "63" for the fourth.
    runSession([&](int index, const QString &chip) { antenna.sendChip(chip, QStringLiteral("%1").arg(0x60 + index, 2, 16).toUpper()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return antenna.frameAnswers().size() >= 6; }, 2000));
    EXPECT_EQ(antenna.frameAnswers(), QByteArray(6, char(0x81)));
    // The repeat of 1A2B3C4D with "64" does not replace its first check field "60".
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ghm FROM Flugdaten WHERE TaubenNr=?"), {"PL-0300-24-1"}).toString(), QStringLiteral("60"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ghm FROM Flugdaten WHERE TaubenNr=?"), {"PL-0300-24-2"}).toString(), QStringLiteral("63"));
}

TEST_F(BasketingSession, ABurstOfClockUnitLinesIsStoredLineByLine)
{
    ClockUnitSimulator unit;
    unit.connectAsCom(1);
    useClockUnit();
    QByteArray burst;
    const char *chips[] = {"1A2B3C4E", "A0A0A0A0", "1A2B3C4D", "7C7C7C7C", "1A2B3C4E"};
    for (int i = 0; i < 5; ++i)
        burst += ClockUnitSimulator::Line(QString::fromLatin1(chips[i]), QStringLiteral("39"), LineTime.addSecs(i), 50, QStringLiteral("000"));
    unit.send(burst);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.received().size() >= 5; }, 5000));
    QTest::qWait(100);
    // The extra 100 ms gives any further acknowledgement time to arrive before the exact count of
    // five is checked.
    EXPECT_EQ(unit.received(), QByteArray(5, ClockUnit::Ack));
    // Each stored time is that of the pigeon's first line; the unknown chip and the repeat of
    // 1A2B3C4E add nothing, so three rows remain.
    EXPECT_EQ(gesetztOf(QStringLiteral("PL-0300-24-2")), QStringLiteral("2024-05-24 14:03:27"));
    EXPECT_EQ(gesetztOf(QStringLiteral("PL-0300-24-9")), QStringLiteral("2024-05-24 14:03:28"));
    EXPECT_EQ(gesetztOf(QStringLiteral("PL-0300-24-1")), QStringLiteral("2024-05-24 14:03:29"));
    EXPECT_EQ(view.EinsatzListe.rowCount(), 3);
    EXPECT_EQ(view.selectedRing(), QStringLiteral("PL-0300-24-2")) << "the last read selects the row read before";
    EXPECT_EQ(storedBasketedCount(), 3);
}

TEST(BasketingPayment, TheSettingDecidesWhoMayBasket)
{
    TempProgramFolder folder;
    struct Case
    {
        const char *rule; // nullptr: not set
        const char *payed;
        bool allowed;
    } cases[] = {
        {nullptr, "", true}, {"0", "-", true},   {"1", "OK", true}, {"1", "-", false}, {"1", "", false},
        {"1", "ok", false},  {"2", "OK", false}, {"-1", "OK", false},
    };
    // Cases share one settings file and the last written rule persists, so the unset case must
    // come first; a breeder may basket when the rule is unset or "0", or when it is "1" and the
    // field is exactly "OK".
    for (const Case &c : cases) {
        if (c.rule)
            SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("Einsatzbezahlt"), QString::fromLatin1(c.rule));
        EXPECT_EQ(BreederMayBasket(QString::fromLatin1(c.payed)), c.allowed) << (c.rule ? c.rule : "unset") << " " << c.payed;
    }
}

// Fixture for list and bulk basketing with two paid breeders, the first added being breeders[0].
class BasketingList : public ReceiveTest
{
protected:
    BasketingList()
    {
        breeders[0] = addBreeder(QStringLiteral("Zeller"), QStringLiteral("OK"));
        breeders[1] = addBreeder(QStringLiteral("Adam"), QStringLiteral("OK"));
    }
    // Writes a Flugdaten row directly, without registration; a null QVariant leaves Gesetzt empty.
    void addEntry(const QString &nummer, const QVariant &gesetzt, qint32 flight) const
    {
        db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", nummer}, {"FlugID", flight}, {"Gesetzt", gesetzt}});
    }
    qint64 breeders[2] = {};
};

TEST_F(BasketingList, LoadsTheFlightInBasketingOrderAndNumbersOnFromThere)
{
    // Pigeon i goes to breeders[i % 2] at minute 59 - (i - 1) / 2: B-01 and B-02 at 18:59, B-11
    // and B-12 at 18:54.
    for (int i = 1; i <= 12; ++i) {
        const QString nummer = QStringLiteral("B-%1").arg(i, 2, 10, QLatin1Char('0'));
        addPigeon(nummer, QStringLiteral("C0C0C0%1").arg(i, 2, 10, QLatin1Char('0')), breeders[i % 2]);
        // Pairs share a basketing time; within a pair the lower breeder id comes first.
        addEntry(nummer, QStringLiteral("2024-05-24 18:%1:00").arg(59 - (i - 1) / 2, 2, 10, QLatin1Char('0')), flightId);
    }
    addPigeon(QStringLiteral("B-99"), QStringLiteral("C0C0C099"), breeders[0]);
    addEntry(QStringLiteral("B-01"), QStringLiteral("2024-05-24 10:00:00"), flightId + 1); // another flight
    addEntry(QStringLiteral("B-98"), QStringLiteral("2024-05-24 10:00:00"), flightId);     // pigeon deleted since
    addEntry(QStringLiteral("B-99"), QVariant(), flightId);                                // no basketing time

    // Rows run from the earliest time, so B-12 at 18:54 leads and B-01 at 18:59 comes last and is
    // selected; the other flight, the deleted pigeon and the entry without a time are not listed.
    LoadBasketingList(&view.EinsatzListe, flightId);
    ASSERT_EQ(view.EinsatzListe.rowCount(), 12);
    EXPECT_EQ(view.listRow(0), QStringList({QStringLiteral("        1"), QStringLiteral("Zeller"), QStringLiteral("B-12"),
                                           QStringLiteral("24.05.2024 18:54:00")}));
    EXPECT_EQ(view.listRow(1).value(2), QStringLiteral("B-11"));
    EXPECT_EQ(view.listRow(11).value(2), QStringLiteral("B-01"));
    EXPECT_EQ(view.selectedRing(), QStringLiteral("B-01"));
    // 14 is the 12 listed rows plus the deleted pigeon's entry and the one without a time.
    EXPECT_EQ(FlightEntryCount(flightId), 14) << "the count takes every row of the flight";

    addPigeon(QStringLiteral("B-13"), QStringLiteral("C0C0C013"), breeders[1]);
    ReceivedRecord read;
    read.chipCode = QStringLiteral("C0C0C013");
    BasketingTally tally;
    // A new registration numbers on from the 12 listed rows to 13, while the total counts all 15
    // rows of the flight.
    EXPECT_EQ(RegisterBasketing(read, LookUpPigeonByRing(read.chipCode), view, tally), BasketingOutcome::Registered);
    EXPECT_EQ(view.listRow(12).value(0), QStringLiteral("       13"));
    EXPECT_EQ(view.GesamtGesetzt.text(), QStringLiteral("15"));
    EXPECT_EQ(storedBasketedCount(), 15);
}

TEST_F(BasketingList, BasketAllTakesEveryPigeonWithAChipInOneStep)
{
    addPigeon(QStringLiteral("A-1"), QStringLiteral("C0C0C001"), breeders[0]);
    addPigeon(QStringLiteral("A-2"), QStringLiteral("c0c0c002"), breeders[1], false);
    addPigeon(QStringLiteral("A-3"), QStringLiteral("FFFFFFFF"), breeders[1]);
    addPigeon(QStringLiteral("A-4"), QStringLiteral("ffffffff"), breeders[1]);
    addPigeon(QStringLiteral("A-5"), QString(), breeders[1]);
    db.insert(QStringLiteral("Tauben"), {{"Nummer", "A-6"}, {"ZuechterID", breeders[1]}});
    addEntry(QStringLiteral("A-3"), QStringLiteral("2024-05-20 09:00:00"), flightId);
    db.exec(QStringLiteral("UPDATE Flugdaten SET Konstatiert='2024-05-24 12:00:00'"));
    addEntry(QStringLiteral("A-3"), QStringLiteral("2024-05-20 09:00:00"), flightId + 1);

    const QDateTime at(QDate(2024, 5, 24), QTime(6, 0, 1, 600));
    // Only A-1 and A-2 qualify, the inactive A-2 with its lower-case chip included; FFFFFFFF in
    // either case, the empty chip and A-6 without a chip are left out.
    EXPECT_EQ(BasketAllPigeons(flightId, at), 2);
    QSqlQuery rows = db.exec(QStringLiteral("SELECT TaubenNr, Gesetzt, Konstatiert FROM Flugdaten WHERE FlugID=? ORDER BY TaubenNr"), {flightId});
    QStringList stored;
    while (rows.next())
        stored << rows.value(0).toString() + QLatin1Char('|') + rows.value(1).toString() + QLatin1Char('|') + rows.value(2).toString();
    // The earlier A-3 entry, already konstatiert, is gone, and the stored time drops the 600 ms.
    EXPECT_EQ(stored, QStringList({"A-1|2024-05-24 06:00:01|", "A-2|2024-05-24 06:00:01|"}));
    EXPECT_EQ(FlightEntryCount(flightId + 1), 1) << "other flights keep their entries";

    // A failure part way leaves the flight as it was.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Flugdaten WHEN NEW.TaubenNr='A-2' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts the insert of A-2, so SqlFailure is thrown and A-1 keeps the previous
    // day's time.
    EXPECT_THROW(BasketAllPigeons(flightId, at.addDays(1)), SqlFailure);
    EXPECT_EQ(FlightEntryCount(flightId), 2);
    EXPECT_EQ(gesetztOf(QStringLiteral("A-1")), QStringLiteral("2024-05-24 06:00:01"));
}
