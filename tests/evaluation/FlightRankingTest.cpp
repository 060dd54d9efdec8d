/*
 * Checks the flight evaluation against a throwaway database. Each case writes a flight into
 * Reiseplan, prize settings into Corvana.ini and birds into Flugdaten, then calls RankFlight,
 * RankFlightForPrint or RankTrainingFlight and reads the rows back. Birds start with stale values
 * in every output column, so the expected strings show which columns the ranking rewrites and
 * which it keeps. Global::MetricUnits is set before each ranking because the speed depends on it,
 * and the fixture resets it afterwards. An arrival reaches the code as a whole-second timestamp,
 * with its hundredths carried in the fractional part of Sec.
 */
#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/RuntimeError.h"
#include "evaluation/FlightRanking.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A flight id beyond the 16-bit range.
constexpr qint32 Flight = 40000;

struct Arrival
{
    // Must point to a string, never null: bird() and the arrival count both dereference it, so a
    // bird that has not arrived uses "".
    const char *konstatiert; // empty: not arrived
    // Added to Sec as hundredths of a second. For example, 50 gives 12345.50, which the ranking
    // shows as ",50" after the clock time.
    int hundredths;
};

struct RankingCase
{
    const char *name;
    const char *flAspunkte;
    // Number of birds basketed for the flight; the percent setting and a P base take their share
    // of this number.
    int gesetzt;
    const char *prizeSettings; // Aktiv,WerteStueck,Stueck,Prozent
    bool metric;
    QVector<Arrival> arrivals;
    // Per bird in arrival order: "Rang|Ankunft|Aspunkte|Time2first|Sec2First|Geschwindigkeit"
    QStringList expected;
};

class FlightRankingTest : public ::testing::Test
{
protected:
    // Every case starts metric; TearDown puts the global back so later tests in the same process
    // do not inherit it.
    void SetUp() override { Global::MetricUnits = true; }
    void TearDown() override { Global::MetricUnits = false; }

    void prizeSettings(const QString &csv) const
    {
        // QStringList::value returns an empty string past the end, so a short or empty csv writes
        // empty values instead of failing.
        const QStringList v = csv.split(QLatin1Char(','));
        // The ranking reads its prize rules from this file in the test database's folder. All four
        // keys are rewritten on every call, so one case's settings never carry over to the next.
        IniFile ini(db.file(QStringLiteral("Corvana.ini")));
        ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), v.value(0));
        ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("WerteStueck"), v.value(1));
        ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Stueck"), v.value(2));
        ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Prozent"), v.value(3));
    }

    // The expected speeds are worked out from the 08:00:00 release and the 300000 default
    // distance. For example, 300000 over 120 minutes gives 2500.000.
    void flight(const QString &flAspunkte, int gesetzt, int distance = 300000) const
    {
        db.insert(QStringLiteral("Reiseplan"), {{QStringLiteral("ID"), Flight},
                                                {QStringLiteral("Ort"), QStringLiteral("Hannover")},
                                                {QStringLiteral("Auflass"), QStringLiteral("2024-06-01 08:00:00")},
                                                {QStringLiteral("Entfernung"), distance},
                                                {QStringLiteral("Gesetzt"), gesetzt},
                                                {QStringLiteral("FlAspunkte"), flAspunkte}});
    }

    void bird(int n, const Arrival &a) const
    {
        // Ankunft, Aspunkte, Time2first, Rang and Geschwindigkeit start with stale values, so the
        // expected rows reveal which ones the ranking writes. Sec passes through float, so a value
        // such as 12345.67, which float cannot hold exactly, must still come back as ",67".
        QVariantMap row{{QStringLiteral("TaubenNr"), QStringLiteral("T%1").arg(n)},
                        {QStringLiteral("FlugID"), Flight},
                        {QStringLiteral("Sec"), double(float(12345 + a.hundredths / 100.0))},
                        {QStringLiteral("Ankunft"), QStringLiteral("alt")},
                        {QStringLiteral("Aspunkte"), 7.5},
                        {QStringLiteral("Time2first"), QStringLiteral("+alt")},
                        {QStringLiteral("Rang"), 99},
                        {QStringLiteral("Geschwindigkeit"), 1.0}};
        // Leaving the column out keeps Konstatiert empty, which the last worked case expects to
        // give Rang 0 and speed 0.
        if (*a.konstatiert)
            row.insert(QStringLiteral("Konstatiert"), QString::fromLatin1(a.konstatiert));
        db.insert(QStringLiteral("Flugdaten"), row);
    }

    QStringList stored() const
    {
        QStringList rows;
        // rowid order is insertion order, so each expected string lines up with its arrival. A
        // NULL Sec2First reads back as 0.00.
        QSqlQuery q = db.exec(QStringLiteral("SELECT Rang, Ankunft, Aspunkte, Time2first, Sec2First, Geschwindigkeit "
                                             "FROM Flugdaten ORDER BY rowid"));
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toString())
                        .arg(q.value(2).toDouble(), 0, 'f', 2)
                        .arg(q.value(3).toString())
                        .arg(q.value(4).toDouble(), 0, 'f', 2)
                        .arg(q.value(5).toDouble(), 0, 'f', 3);
        return rows;
    }

    TestDatabase db;
};

// The worked examples of the evaluation rules, on a flight released 1 June 08:00:00 over 300 km.
TEST_F(FlightRankingTest, StoresTheWorkedExamples)
{
    // Ace points here follow 100·(P−Rang+1)/P, cut by position. With P = 3, rank 3 gets 33.33, but
    // a fourth bird also on rank 3 gets 0. Speed is distance over minutes since release: 300000 m
    // in 240 min 0.5 s gives 1249.957. The first bird's Time2first stays "+alt". Every later bird
    // gets its lag as whole seconds plus Sec2First hundredths. For example, 12:00:05,45 after
    // 12:00:00,67 borrows a second, giving +00:00:04 and 0.78.
    const QVector<RankingCase> cases = {
        {"equal times share a place; P = 3", "T3", 30, "True,False,0,0", true,
         {{"2024-06-01 12:00:00", 50}, {"2024-06-01 12:00:00", 50}, {"2024-06-01 12:00:01", 0}},
         {"1|12:00:00,50|100.00|+alt|0.00|1249.957", "1|12:00:00,50|100.00|+00:00:00|0.00|1249.957",
          "3|12:00:01,00|33.33|+00:00:00|0.50|1249.913"}},
        {"cut by position, not by rank: P = 3 with ranks 1, 2, 3, 3", "T3", 30, "True,False,0,0", true,
         {{"2024-06-01 10:00:00", 0}, {"2024-06-01 10:00:01", 0}, {"2024-06-01 10:00:02", 0}, {"2024-06-01 10:00:02", 0}},
         {"1|10:00:00,00|100.00|+alt|0.00|2500.000", "2|10:00:01,00|66.67|+00:00:01|0.00|2499.653",
          "3|10:00:02,00|33.33|+00:00:02|0.00|2499.306", "3|10:00:02,00|0.00|+00:00:02|0.00|2499.306"}},
        {"percent of the basketed birds rounded up: 30 at 25 % gives P = 8", "", 30, "True,False,0,25", true,
         {{"2024-06-01 10:00:00", 0}, {"2024-06-01 10:00:05", 0}},
         {"1|10:00:00,00|100.00|+alt|0.00|2500.000", "2|10:00:05,00|87.50|+00:00:05|0.00|2498.265"}},
        {"count mode: Stueck 5 of 30 basketed", "", 30, "True,True,5,0", true,
         {{"2024-06-01 10:00:00", 0}, {"2024-06-01 10:00:05", 0}},
         {"1|10:00:00,00|100.00|+alt|0.00|2500.000", "2|10:00:05,00|80.00|+00:00:05|0.00|2498.265"}},
        {"the flight's own base decides before the settings: P25 of 30 gives P = 8", "P25", 30, "True,True,1,0", true,
         {{"2024-06-01 10:00:00", 0}, {"2024-06-01 10:00:05", 0}},
         {"1|10:00:00,00|100.00|+alt|0.00|2500.000", "2|10:00:05,00|87.50|+00:00:05|0.00|2498.265"}},
        {"prizes switched off (lower-case true): no ace points", "T3", 30, "true,False,0,0", true,
         {{"2024-06-01 10:00:00", 0}},
         {"1|10:00:00,00|0.00|+alt|0.00|2500.000"}},
        {"the same clock time a day later is no tie", "", 30, "", true,
         {{"2024-06-01 23:00:00", 10}, {"2024-06-02 23:00:00", 10}},
         {"1|23:00:00,10|0.00|+alt|0.00|333.333", "2|23:00:00,10|0.00|+24:00:00|0.00|128.205"}},
        {"lag with a borrowed second: 12:00:00,67 then 12:00:05,45", "", 30, "", true,
         {{"2024-06-01 12:00:00", 67}, {"2024-06-01 12:00:05", 45}},
         {"1|12:00:00,67|0.00|+alt|0.00|1249.942", "2|12:00:05,45|0.00|+00:00:04|0.78|1249.527"}},
        {"yards: the metric speed times 1.093", "", 30, "", false,
         {{"2024-06-01 10:00:00", 0}},
         {"1|10:00:00,00|0.00|+alt|0.00|2732.500"}},
        {"no flying time: at or before the release the speed stays 0", "", 30, "", true,
         {{"2024-06-01 07:59:59", 0}, {"2024-06-01 08:00:00", 0}},
         {"1|07:59:59,00|0.00|+alt|0.00|0.000", "2|08:00:00,00|0.00|+00:00:01|0.00|0.000"}},
        {"a bird not yet arrived: Rang and speed 0, the rest kept", "", 30, "", true,
         {{"2024-06-01 10:00:00", 0}, {"", 0}},
         {"1|10:00:00,00|0.00|+alt|0.00|2500.000", "0|alt|7.50|+alt|0.00|0.000"}},
    };
    for (const RankingCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied and the settings, units and flight rewritten for each case, so
        // the cases run independently in one database.
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        db.exec(QStringLiteral("DELETE FROM Reiseplan"));
        prizeSettings(QString::fromLatin1(c.prizeSettings));
        Global::MetricUnits = c.metric;
        flight(QString::fromLatin1(c.flAspunkte), c.gesetzt);
        for (int i = 0; i < c.arrivals.size(); ++i)
            bird(i + 1, c.arrivals[i]);
        // The return value is checked apart from the stored rows: arrivals must count only the
        // birds with a Konstatiert time.
        const RankedFlight ranked = RankFlight(Flight);
        EXPECT_EQ(stored(), c.expected);
        const int arrived = int(std::count_if(c.arrivals.begin(), c.arrivals.end(), [](const Arrival &a) { return *a.konstatiert; }));
        EXPECT_EQ(ranked.arrivals, arrived);
    }
}

// Stueck 2 from the settings wins over the flight's T1, so rank 2 gets 50 points. Distance 0
// leaves both speeds at 0.000, and both Time2first values keep "+alt".
TEST_F(FlightRankingTest, PrintVariantTakesPrizesFromTheSettingsAndWritesNoLags)
{
    prizeSettings(QStringLiteral("True,True,2,0"));
    flight(QStringLiteral("T1"), 30, 0);
    // Antennen is set separately because flight() does not write it; the ranked result must carry
    // it back together with the place.
    db.exec(QStringLiteral("UPDATE Reiseplan SET Antennen = 'SN 0815'"));
    bird(1, {"2024-06-01 10:00:00", 0});
    bird(2, {"2024-06-01 10:00:05", 0});
    const RankedFlight ranked = RankFlightForPrint(Flight);
    EXPECT_EQ(stored(), (QStringList{"1|10:00:00,00|100.00|+alt|0.00|0.000", "2|10:00:05,00|50.00|+alt|0.00|0.000"}));
    EXPECT_FALSE(ranked.speedsComputed);
    EXPECT_EQ(ranked.antennen, QStringLiteral("SN 0815"));
    EXPECT_EQ(ranked.ort, QStringLiteral("Hannover"));
}

TEST_F(FlightRankingTest, AFailureLeavesTheFlightAsItWasAndReachesTheCaller)
{
    // Two birds, so T1's update can succeed before the trigger aborts on T2. The unchanged rows
    // then show that the whole ranking is undone, not only the failing row.
    flight(QString(), 30);
    bird(1, {"2024-06-01 10:00:00", 0});
    bird(2, {"2024-06-01 10:00:05", 0});
    const QStringList before = stored();
    db.exec(QStringLiteral("CREATE TRIGGER Kaputt BEFORE UPDATE OF Ankunft ON Flugdaten WHEN NEW.TaubenNr = 'T2' "
                           "BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"));
    EXPECT_THROW(RankFlight(Flight), SqlFailure);
    EXPECT_EQ(stored(), before);
    // An id with no Reiseplan row must raise RuntimeError numbered 3021 and, like the aborted run,
    // leave the stored rows untouched.
    try {
        RankFlight(Flight + 1);
        ADD_FAILURE() << "a missing flight was ranked";
    } catch (const RuntimeError &error) {
        EXPECT_EQ(error.number(), 3021);
    }
    EXPECT_EQ(stored(), before);
}

// B and A tie to the hundredth, yet they receive ranks 2 and 3 after C, with B, saved first, ahead
// of A. D belongs to training 8 and keeps Rang 0 and Ankunft "alt".
TEST_F(FlightRankingTest, TrainingRanksAreConsecutiveAndStayWithinTheirTraining)
{
    // Writes one STrainingData row with stale Rang and Ankunft; the hundredths ride in Sec as they
    // do for flights.
    auto saved = [&](const QString &ring, int stid, const QString &at, int hundredths) {
        db.insert(QStringLiteral("STrainingData"), {{QStringLiteral("Taubennummer"), ring},
                                                    {QStringLiteral("STID"), stid},
                                                    {QStringLiteral("Konstatiert"), at},
                                                    {QStringLiteral("Sec"), double(float(12345 + hundredths / 100.0))},
                                                    {QStringLiteral("Rang"), 0},
                                                    {QStringLiteral("Ankunft"), QStringLiteral("alt")}});
    };
    saved(QStringLiteral("B"), 7, QStringLiteral("2024-06-01 14:23:05"), 37);
    saved(QStringLiteral("A"), 7, QStringLiteral("2024-06-01 14:23:05"), 37);
    saved(QStringLiteral("C"), 7, QStringLiteral("2024-06-01 14:20:00"), 0);
    saved(QStringLiteral("D"), 8, QStringLiteral("2024-06-01 14:00:00"), 0);
    RankTrainingFlight(7);
    QStringList rows;
    QSqlQuery q = db.exec(QStringLiteral("SELECT Taubennummer, Rang, Ankunft FROM STrainingData ORDER BY rowid"));
    while (q.next())
        rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    EXPECT_EQ(rows, (QStringList{"B|2|14:23:05,37", "A|3|14:23:05,37", "C|1|14:20:00,00", "D|0|alt"}));
}

} // namespace
