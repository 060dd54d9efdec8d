// The flight ranking of 10,000 arrivals against SQLite writing 10,000 rows in one transaction,
// and the rank list of those arrivals laid out and rendered for the preview.
#include "BenchKit.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "evaluation/FlightRanking.h"
#include "evaluation/PrintReports.h"

#include <QSqlQuery>
#include <QTemporaryFile>

namespace {

constexpr qint32 Flight = 1;

// 10,000 pigeons of 200 breeders, all basketed for one flight over 350 km and clocked one every
// 0.7 s, with ties now and then; a quarter of them in the prizes.
bool FillFlight(int birds)
{
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Prozent"), QStringLiteral("25"));
    DbTransaction transaction;
    for (int b = 1; b <= 200; ++b)
        ExecBound(QStringLiteral("INSERT INTO Zuechter (ID, Name) VALUES (?, ?)"), {b, QStringLiteral("Züchter %1").arg(b)});
    ExecBound(QStringLiteral("INSERT INTO Reiseplan (ID, Ort, Auflass, Entfernung, Gesetzt) "
                             "VALUES (?, 'Hannover', '2024-06-01 07:00:00', 350000, ?)"),
              {Flight, birds});
    const QDateTime first(QDate(2024, 6, 1), QTime(11, 0));
    for (int i = 0; i < birds; ++i) {
        const QString ring = QStringLiteral("DV-%1-24").arg(i, 5, 10, QLatin1Char('0'));
        const int hundredths = i * 70 - (i % 10 == 0 ? 70 : 0);
        ExecBound(QStringLiteral("INSERT INTO Tauben (Nummer, ZuechterID) VALUES (?, ?)"), {ring, i % 200 + 1});
        ExecBound(QStringLiteral("INSERT INTO Flugdaten (FlugID, TaubenNr, Gesetzt, Konstatiert, Sec, AntennenNr) "
                                 "VALUES (?, ?, '2024-05-31 18:00:00', ?, ?, 1)"),
                  {Flight, ring, first.addSecs(hundredths / 100).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                   double(float(12345 + (hundredths % 100) / 100.0))});
    }
    transaction.commit();
    Global::CurrentFlightID = Flight;
    Global::MetricUnits = true;
    return true;
}

bool OpenFlight(benchmark::State &state, const QTemporaryDir &folder)
{
    if (OpenFreshDatabase(folder) && FillFlight(int(state.range(0))))
        return true;
    state.SkipWithError("no database");
    return false;
}

void BM_RankFlight(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFlight(state, folder))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(RankFlight(Flight));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CloseDB();
}
BENCHMARK(BM_RankFlight)->Arg(10000)->Unit(benchmark::kMillisecond);

// The yardstick: SQLite writing as many rows of the flight's columns in one transaction, with one
// prepared statement.
void BM_WriteRowsInOneTransaction(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFlight(state, folder))
        return;
    ExecBound(QStringLiteral("CREATE TABLE Kopie AS SELECT * FROM Flugdaten WHERE 0"));
    for (auto _ : state) {
        DbTransaction transaction;
        QSqlQuery insert(DbConnection());
        insert.prepare(QStringLiteral("INSERT INTO Kopie (FlugID, TaubenNr, Konstatiert, Sec, Geschwindigkeit, Rang, "
                                      "Ankunft, Aspunkte, Sec2First, Time2first) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < state.range(0); ++i) {
            const QVariantList values{Flight, QStringLiteral("DV-%1-24").arg(i), QStringLiteral("2024-06-01 11:00:00"), 12345.5,
                                      1234.567, i + 1, QStringLiteral("11:00:00,50"), 12.5, 0.5, QStringLiteral("+00:00:01")};
            for (int v = 0; v < values.size(); ++v)
                insert.bindValue(v, values[v]);
            insert.exec();
        }
        transaction.commit();
        state.PauseTiming();
        ExecBound(QStringLiteral("DELETE FROM Kopie"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CloseDB();
}
BENCHMARK(BM_WriteRowsInOneTransaction)->Arg(10000)->Unit(benchmark::kMillisecond);

// What the preview needs before it paints: the report's query, the bound rows and the pages.
void BM_RankListLayout(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFlight(state, folder))
        return;
    const RankedFlight ranked = RankFlightForPrint(Flight);
    qsizetype pages = 0;
    for (auto _ : state) {
        const Report report = FlightRankingReport(ranked, false, QStringLiteral("ZuechterName"));
        pages = report.paginate().size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = double(pages);
    CloseDB();
}
BENCHMARK(BM_RankListLayout)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same list painted as a PDF, every page.
void BM_RankListPdf(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFlight(state, folder))
        return;
    const Report report = FlightRankingReport(RankFlightForPrint(Flight), false, QStringLiteral("Rang"));
    const QString path = folder.filePath(QStringLiteral("rangliste.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(report.writePdf(path));
    CloseDB();
}
BENCHMARK(BM_RankListPdf)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithWidgets(argc, argv);
}
