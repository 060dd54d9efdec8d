/*
 * Measures three publishing steps: appending one row to the rank page file, building a live-list
 * request for one arrival, and writing the SQL dump of a season's online report. The rank-page and
 * dump benchmarks work in a temporary program folder, the dump one in a fresh database filled
 * before timing starts. main runs all three under a plain QCoreApplication, without widgets.
 */
#include "BenchKit.h"
#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"
#include "publishing/LiveList.h"
#include "publishing/RankPage.h"
#include "publishing/SqlDump.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// One arrival row appended to Online.htm as the clocking code does it: open, write, close.
void BM_AppendRankPageRow(benchmark::State &state)
{
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    ResetSettingsObjects();
    Global::MetricUnits = true;
    // The page file sits in the temporary program folder and grows by one row per pass.
    QFile page(ProgramFile(QString::fromLatin1(RankPageFileName)));
    qint32 rank = 0;
    for (auto _ : state) {
        // Opening in append mode and closing are timed too; the rank counts up from 1.
        page.open(QIODevice::Append);
        // The breeder name carries an ampersand and umlauts.
        benchmark::DoNotOptimize(WriteHtmlRow(page, QString::number(++rank), QStringLiteral("DV-0815-24-123"),
                                              QStringLiteral("Müller & Söhne"), QStringLiteral("14:03:07,25"),
                                              QStringLiteral("1234,5678")));
        page.close();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendRankPageRow);

void BM_LiveArrivalRequest(benchmark::State &state)
{
    // Filled once before the loop; only the formatting of the record and the request body is
    // timed.
    LiveArrival arrival;
    arrival.ringNumber = QStringLiteral("DV-0815-24-123");
    arrival.arrival = QDateTime(QDate(2024, 5, 4), QTime(11, 2, 3));
    arrival.breederId = QStringLiteral("17");
    arrival.name = QStringLiteral("Hans Meier");
    arrival.rank = 3;
    arrival.speedText = QStringLiteral("1234,567");
    arrival.secValue = float(12345.07);
    arrival.country = QStringLiteral("Deutschland");
    for (auto _ : state) {
        const QString record = LiveArrivalRecord(arrival);
        // The hash is taken over the fixed text tverein12 followed by the record just built, so
        // hashing is timed with it.
        benchmark::DoNotOptimize(LiveRequestBody({LiveKind::LatestArrival, QStringLiteral("verein"), 12, record,
                                                  HashLiveRequest(QStringLiteral("tverein12") + record)}));
    }
}
BENCHMARK(BM_LiveArrivalRequest);

// The online report of a season: 20 ticked flights of 5,000 birds each, breeders and pigeons
// included.
void BM_WriteSqlDump(benchmark::State &state)
{
    // 20 flights of 5,000 birds give 100,000 flight rows for the dump.
    constexpr int Flights = 20;
    constexpr int Birds = 5000;
    QTemporaryDir folder;
    if (!OpenFreshDatabase(folder)) {
        state.SkipWithError("no database");
        return;
    }
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), QStringLiteral("verein"));
    OnlineReportContent content;
    // Breeders, flights and trainings all go into the report.
    content.breeders = content.flights = content.trainings = true;
    {
        DbTransaction transaction;
        for (int b = 1; b <= 250; ++b)
            ExecBound(QStringLiteral("INSERT INTO Zuechter (Name, Adresse, Land) VALUES (?, ?, ?)"),
                      {QStringLiteral("Züchter %1").arg(b), QStringLiteral("Weg %1").arg(b), QStringLiteral("DE")});
        for (int p = 0; p < Birds; ++p)
            ExecBound(QStringLiteral("INSERT INTO Tauben (Nummer, Farbe, Gruppe, ERing, ZuechterID, TName) VALUES (?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("DV-%1-24").arg(p, 5, 10, QLatin1Char('0')), QStringLiteral("blau"),
                       QString::number(p % 3), QStringLiteral("%1").arg(p, 8, 16, QLatin1Char('0')), p % 250 + 1,
                       QStringLiteral("Blitz")});
        for (int f = 0; f < Flights; ++f) {
            // The new flight's row ID becomes its ID in both flight lists of the report and in its
            // flight rows.
            const qint64 id = ExecBound(QStringLiteral("INSERT INTO Reiseplan (Ort, Auflass, Laenge, Breite, Entfernung, "
                                                       "MinSpeed) VALUES (?, ?, 8.25, 50.5, 250000, 700)"),
                                        {QStringLiteral("Ort %1").arg(f), QStringLiteral("2024-05-04 07:30:00")})
                                  .lastInsertId()
                                  .toLongLong();
            content.flightIds << qint32(id);
            content.aceFlightIds << qint32(id);
            // Each flight has a row for every pigeon; p = 3725 arrives at 12:02:05 with rank 3726
            // and Sec2First 1378.25 (as float), and only p below 1250 get ace points, from 100 at
            // p = 0 down to 0.08 at p = 1249.
            for (int p = 0; p < Birds; ++p)
                ExecBound(QStringLiteral("INSERT INTO Flugdaten (FlugID, TaubenNr, Gesetzt, Konstatiert, Sec, "
                                         "Geschwindigkeit, Rang, Ankunft, Time2first, Aspunkte, Sec2First) VALUES "
                                         "(?, ?, '2024-05-03 18:00:00', ?, ?, ?, ?, '11:02:03,07', '+00:01:02', ?, ?)"),
                          {id, QStringLiteral("DV-%1-24").arg(p, 5, 10, QLatin1Char('0')),
                           QStringLiteral("2024-05-04 %1:%2:%3").arg(11 + p / 3600).arg(p / 60 % 60, 2, 10, QLatin1Char('0')).arg(p % 60, 2, 10, QLatin1Char('0')),
                           double(float(12345 + (p % 100) / 100.0)), 1234.567 - p * 0.0137, p + 1,
                           double(float(p < 1250 ? (1250 - p) / 12.5 : 0)), double(float(p * 0.37))});
        }
        transaction.commit();
    }
    // Each pass writes the whole dump into the program folder again.
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteSqlDump(content, folder.path()));
    // Items are flight rows: the three fixed passes count 300,000.
    state.SetItemsProcessed(state.iterations() * Flights * Birds);
    CloseDB();
}
BENCHMARK(BM_WriteSqlDump)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Initialize takes the benchmark flags out of argc and argv before the run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
