/*
 * Tests the ace-point list over several flights. AceListModeFor picks one of three modes from two
 * settings texts. AcePointTotal turns per-flight FlightAceEntry lists into ranked AcePointRow
 * totals, and BuildAcePointTable reads Flugdaten rows for the given flight IDs and stores the
 * totals in AspunktePrint. Rows are compared as text lines built by Line, so one expectation
 * covers rank, prizes, lag, hundredths and points.
 */
#include "evaluation/AcePointTable.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using Flights = QVector<QVector<FlightAceEntry>>;

// Fields in order: rank, ring, prize count, summed lag as hours text, hundredths text, hundredths
// as an integer, and the points text. The points text lists each flight's points with three
// integer digits, a comma and two decimals, or "000,00" for a flight the bird missed. The lag
// seconds go through LagDateTime and LagHoursText, which keep hours above 24.
QString Line(const AcePointRow &r)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(r.rang)
        .arg(r.asTaubennummer)
        .arg(double(r.preise))
        .arg(LagHoursText(LagDateTime(r.lagSeconds)))
        .arg(r.txtSec)
        .arg(r.intSec)
        .arg(r.fluegePunkte);
}

QStringList Lines(const QVector<AcePointRow> &rows)
{
    QStringList out;
    for (const AcePointRow &r : rows)
        out << Line(r);
    return out;
}

// Three flights: A wins the first (no lag) and is 3 s and 5 s behind in the others with
// hundredths 0,75 and 0,50; B and C are level on points and lags in flights 1 and 2.
const Flights ThreeFlights = {
    {{"A", 100, "", 0}, {"B", 50, "+00:00:10", 0.25f}, {"C", 50, "+00:00:10", 0.25f}},
    {{"B", 100, "", 0}, {"C", 100, "", 0}, {"A", 66.67f, "+00:00:03", 0.75f}},
    {{"D", 100, "", 0}, {"A", 33.33f, "+00:00:05", 0.5f}},
};

} // namespace

// The texts are compared case-sensitively. Only "True" or an empty first text gives the ace-point
// list, and "TRUE" or "false" fall to prizes and points. Prizes and time needs exactly "False"
// followed by "True".
TEST(AcePointTable, ListModesFromSettings)
{
    struct Case { const char *a, *p; AceListMode mode; };
    const Case cases[] = {
        {"", "", AceListMode::ListByAcePoints},       {"True", "True", AceListMode::ListByAcePoints},
        {"False", "True", AceListMode::ListByPrizesAndTime}, {"False", "", AceListMode::ListByPrizesAndPoints},
        {"false", "True", AceListMode::ListByPrizesAndPoints}, {"TRUE", "True", AceListMode::ListByPrizesAndPoints},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AceListModeFor(QString::fromLatin1(c.a), QString::fromLatin1(c.p)), c.mode) << c.a << "/" << c.p;
}

// Places are shared on equal totals, and the next bird skips the shared places.
TEST(AcePointTable, TotalsCarryAndTiesPerMode)
{
    struct Case { AceListMode mode; QStringList expected; };
    const Case cases[] = {
        // Totals 200, 150, 150, 100: B and C tie, D takes position 4. No carry: "1,25" stays.
        {AceListMode::ListByAcePoints,
         {"1 A 3 00:00:08 1,25 0 100,00 - 066,67 - 033,33", "2 B 2 00:00:10 0,25 0 050,00 - 100,00 - 000,00",
          "2 C 2 00:00:10 0,25 0 050,00 - 100,00 - 000,00", "4 D 1 00:00:00 ,0 0 000,00 - 000,00 - 100,00"}},
        // Three prizes for A; the carry makes 3 s + 5 s + 0,75 + 0,50 into 00:00:09 and ",25".
        // D was first and keeps ",0".
        {AceListMode::ListByPrizesAndTime,
         {"1 A 3 00:00:09 ,25 25 100,00 - 066,67 - 033,33", "2 B 2 00:00:10 ,25 25 050,00 - 100,00 - 000,00",
          "2 C 2 00:00:10 ,25 25 050,00 - 100,00 - 000,00", "4 D 1 00:00:00 ,0 0 000,00 - 000,00 - 100,00"}},
        {AceListMode::ListByPrizesAndPoints,
         {"1 A 3 00:00:08 1,25 0 100,00 - 066,67 - 033,33", "2 B 2 00:00:10 0,25 0 050,00 - 100,00 - 000,00",
          "2 C 2 00:00:10 0,25 0 050,00 - 100,00 - 000,00", "4 D 1 00:00:00 ,0 0 000,00 - 000,00 - 100,00"}},
    };
    // The mode number is printed on failure. Prizes and points gives the same lines as ace points
    // here, because A, then B and C, then D rank the same way by prizes as by points.
    for (const Case &c : cases)
        EXPECT_EQ(Lines(AcePointTotal(ThreeFlights, c.mode)), c.expected) << int(c.mode);
}

TEST(AcePointTable, HundredthsDecideTheOrderAndTiesByTime)
{
    // Same prizes and whole seconds: the hundredths order them; only equal hundredths tie.
    const Flights flights = {
        {{"W", 100, "", 0}, {"X", 50, "+00:00:04", 0.6f}, {"Y", 50, "+00:00:04", 0.2f}, {"Z", 50, "+00:00:04", 0.2f}},
        {{"W", 100, "", 0}, {"X", 50, "+00:00:01", 0}, {"Y", 50, "+00:00:01", 0}, {"Z", 50, "+00:00:01", 0}},
    };
    // X, Y and Z each lag 4 s + 1 s, so 0,20 beats 0,60. Y and Z share place 2 and X takes place
    // 4, with the hundredths shown as ",20" and the integer 20.
    EXPECT_EQ(Lines(AcePointTotal(flights, AceListMode::ListByPrizesAndTime)),
              (QStringList{"1 W 2 00:00:00 ,0 0 100,00 - 100,00", "2 Y 2 00:00:05 ,20 20 050,00 - 050,00",
                           "2 Z 2 00:00:05 ,20 20 050,00 - 050,00", "4 X 2 00:00:05 ,60 60 050,00 - 050,00"}));
}

TEST(AcePointTable, CarryRulesOfTheHundredthsText)
{
    // A whole-second sum with no comma, "0" alone, and the lag of a day and more keeping its hours.
    const Flights flights = {
        {{"P", 10, "+23:59:59", 0.5f}, {"Q", 10, "+00:00:01", 0}},
        {{"P", 10, "+01:00:00", 0.5f}, {"Q", 10, "+00:00:01", 0}},
    };
    // For P, 23:59:59 + 01:00:00 = 24:59:59, and 0,50 + 0,50 carries one second to 25:00:00 with
    // ",00". Q had lags with zero hundredths, so it shows ",00" rather than the ",0" of a bird
    // that never lagged. Its 2 s lag puts it first.
    EXPECT_EQ(Lines(AcePointTotal(flights, AceListMode::ListByPrizesAndTime)),
              (QStringList{"1 Q 2 00:00:02 ,00 0 010,00 - 010,00", "2 P 2 25:00:00 ,00 0 010,00 - 010,00"}));
}

// These settings give prizes and time, per the mode table above. D-3 without Konstatiert and D-4
// with 0 points get no row. D-2 lags 3 s and 0,75 while D-1 lags 5 s and 0,50, both with 2 prizes
// and 150 points, so the smaller lag puts D-2 first.
TEST(AcePointTable, BuildStoresOnlyArrivedBirdsInOneTable)
{
    TestDatabase db;
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aspunktliste"), QStringLiteral("False"));
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("PreiseZeit"), QStringLiteral("True"));
    const QString clocked = QStringLiteral("2024-06-01 10:00:00");
    for (const auto &[flug, nr, points, lag, sec, konstatiert] :
         QList<std::tuple<int, QString, double, QString, double, QVariant>>{
             {1, "D-1", 100, "", 0, clocked},
             {1, "D-2", 50, "+00:00:03", 0.75, clocked},
             {1, "D-3", 40, "+00:00:09", 0, QVariant()}, // arrival cleared, points left over
             {2, "D-2", 100, "", 0, clocked},
             {2, "D-1", 50, "+00:00:05", 0.5, clocked},
             {2, "D-4", 0, "+00:00:07", 0, clocked}}) {
        db.insert(QStringLiteral("Flugdaten"), {{"FlugID", flug}, {"TaubenNr", nr}, {"Aspunkte", points},
                                               {"Time2first", lag}, {"Sec2First", sec}, {"Konstatiert", konstatiert}});
    }
    // This row must be gone after the build, so the table is emptied before the totals are stored.
    db.exec(QStringLiteral("INSERT INTO AspunktePrint (AsTaubennummer) VALUES ('stale')"));

    BuildAcePointTable({1, 2});

    // time2first is stored as a date-time of zero day plus the lag, so the 3 s lag reads
    // "1899-12-30 00:00:03".
    QSqlQuery q = db.exec(QStringLiteral("SELECT Rang, AsTaubennummer, Preise, time2first, txtSec, intSec, "
                                         "GesamtAsPunkte FROM AspunktePrint ORDER BY Rang, AsTaubennummer"));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 7; ++i)
            cells << q.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(rows.join(QLatin1Char('\n')),
              QStringLiteral("1|D-2|2|1899-12-30 00:00:03|,75|75|150\n2|D-1|2|1899-12-30 00:00:05|,50|50|150"));
}
