/*
 * Benchmarks a season's ace-point evaluation on a fresh temporary database. FillSeason writes 100
 * breeders, the pigeons and eight flights with their arrivals in one transaction. Each benchmark
 * ranks every flight with RankFlight before BuildAcePointTable runs on the list of flight ids.
 * BM_AcePointEvaluation times ranking, table and report layout together; BM_BuildAcePointTable
 * times only the table, with the ranking done once beforehand.
 */
#include "BenchKit.h"

#include "data/BoundSql.h"
#include "data/IniFile.h"
#include "evaluation/AcePointTable.h"
#include "evaluation/FlightRanking.h"
#include "evaluation/SeasonReports.h"

#include <QSqlQuery>

namespace {

// Flight ids run from 1 to this count, both when the flights are written and when the id list is
// built.
constexpr int Flights = 8;

// 5,000 pigeons of 100 breeders, each basketed and clocked in eight flights with a quarter of
// them in the prizes; the order changes from flight to flight.
bool FillSeason(int birds)
{
    // The prize-pigeon switch is set before any row is written; no percentage is set here.
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
    // A single transaction around all inserts: with 5,000 pigeons that is 5,000 pigeon rows and
    // 40,000 arrival rows committed at once.
    DbTransaction transaction;
    for (int b = 1; b <= 100; ++b)
        ExecBound(QStringLiteral("INSERT INTO Zuechter (ID, Name) VALUES (?, ?)"), {b, QStringLiteral("Züchter %1").arg(b)});
    for (int p = 0; p < birds; ++p)
        ExecBound(QStringLiteral("INSERT INTO Tauben (Nummer, ZuechterID) VALUES (?, ?)"),
                  {QStringLiteral("DV-%1-24").arg(p, 5, 10, QLatin1Char('0')), p % 100 + 1});
    for (int f = 1; f <= Flights; ++f) {
        // Every flight records all the birds as basketed, with the same release time and distance.
        ExecBound(QStringLiteral("INSERT INTO Reiseplan (ID, Ort, Auflass, Entfernung, Gesetzt, FlAspunkte) "
                                 "VALUES (?, ?, '2024-06-01 07:00:00', 350000, ?, 'P25')"),
                  {f, QStringLiteral("Flug %1").arg(f), birds});
        const QDateTime first(QDate(2024, 6, 1), QTime(11, 0));
        for (int i = 0; i < birds; ++i) {
            // Arrival i of flight f is pigeon i·(2f+1) mod birds: in flight 1 arrival 2 is pigeon
            // 6, and in flight 2 it is pigeon 10.
            const int p = (i * (2 * f + 1)) % birds;
            // Clock times advance 0.7 s per arrival, cut to whole seconds: arrival 3 is at
            // 11:00:02 with Sec 12345.1, rounded through float.
            ExecBound(QStringLiteral("INSERT INTO Flugdaten (FlugID, TaubenNr, Gesetzt, Konstatiert, Sec) "
                                     "VALUES (?, ?, '2024-05-31 18:00:00', ?, ?)"),
                      {f, QStringLiteral("DV-%1-24").arg(p, 5, 10, QLatin1Char('0')),
                       first.addSecs(i * 7 / 10).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       double(float(12345 + (i * 7 % 10) / 10.0))});
        }
    }
    transaction.commit();
    return true;
}

// What the ace-point window does on OK: every ticked flight ranked anew, the table built, the
// list laid out for the preview.
void BM_AcePointEvaluation(benchmark::State &state)
{
    QTemporaryDir folder;
    // The fill runs only once the database has opened; either failure skips the benchmark.
    if (!OpenFreshDatabase(folder) || !FillSeason(int(state.range(0)))) {
        state.SkipWithError("no database");
        return;
    }
    QList<qint32> ids;
    for (int f = 1; f <= Flights; ++f)
        ids << f;
    // Each iteration ranks all eight flights afresh, then builds the table and lays out the list.
    for (auto _ : state) {
        for (qint32 id : ids)
            RankFlight(id);
        BuildAcePointTable(ids);
        const std::optional<Report> report = AcePointListReport(QStringLiteral("Flug 1, …"));
        // An absent report counts as zero pages.
        benchmark::DoNotOptimize(report ? report->paginate().size() : 0);
    }
    // This is read after the loop, so it shows the rows AspunktePrint holds after the last
    // iteration.
    state.counters["rows"] = ScalarBound(QStringLiteral("SELECT Count(*) FROM AspunktePrint")).toDouble();
    CloseDB();
}
// Fixed at three iterations instead of the library's own choice.
BENCHMARK(BM_AcePointEvaluation)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table alone, on flights ranked once before.
void BM_BuildAcePointTable(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFreshDatabase(folder) || !FillSeason(int(state.range(0)))) {
        state.SkipWithError("no database");
        return;
    }
    QList<qint32> ids;
    for (int f = 1; f <= Flights; ++f) {
        ids << f;
        // Ranked once here, outside the timed loop, so the loop times only the table.
        RankFlight(f);
    }
    for (auto _ : state)
        BuildAcePointTable(ids);
    CloseDB();
}
BENCHMARK(BM_BuildAcePointTable)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithWidgets(argc, argv);
}
