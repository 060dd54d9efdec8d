// Importing master data from a CSV file beside SQLite's bare insert of the same rows.
#include "BenchKit.h"

#include "data/BoundSql.h"
#include "data/CsvExchange.h"
#include "data/Win1252.h"

#include <QSqlQuery>

#include <vector>

namespace {
// Ten pigeons per breeder for 1,000 breeders gives the 10,000 rows that both benchmarks insert.
constexpr int Breeders = 1000;
constexpr int PigeonsPerBreeder = 10;

// One CSV line's fields, in the column order of the file's header.
struct PigeonRow
{
    QString nummer, breeder, land, ering, farbe, gruppe;
};

// 10,000 pigeons of 1,000 breeders, grouped by breeder as the export writes them.
const std::vector<PigeonRow> &rows()
{
    // Built on the first call and kept, so later calls return the same vector without rebuilding
    // it.
    static const std::vector<PigeonRow> all = [] {
        std::vector<PigeonRow> out;
        for (int b = 0; b < Breeders; ++b)
            for (int p = 0; p < PigeonsPerBreeder; ++p) {
                const int n = b * PigeonsPerBreeder + p;
                // For b = 3, p = 7 the row is DV-0003-24-7 of breeder 3 with chip 10000025
                // (0x10000000 + 37 in upper-case hex); the umlauts and the apostrophe put
                // non-ASCII letters and a quote into the file.
                out.push_back({QStringLiteral("DV-%1-24-%2").arg(b, 4, 10, QLatin1Char('0')).arg(p),
                               QStringLiteral("Züchter O'Neill %1").arg(b), QStringLiteral("Österreich"),
                               QStringLiteral("%1").arg(0x10000000 + n, 8, 16).toUpper(), QStringLiteral("blau"),
                               QStringLiteral("A")});
            }
        return out;
    }();
    return all;
}

QByteArray importFile()
{
    // A header line first, then one line per row, each ending in a trailing separator.
    QStringList lines{QStringLiteral("Taube;Züchter;Land;Ring;Farbe;Gruppe")};
    for (const PigeonRow &r : rows())
        lines << QStringList{r.nummer, r.breeder, r.land, r.ering, r.farbe, r.gruppe}.join(QLatin1Char(';'))
                + QLatin1Char(';');
    // The lines go out as Windows-1252 bytes, in which ü and Ö are single bytes.
    return Win1252::encodeLines(lines);
}

// Empties both master-data tables so every pass starts from the same empty state.
void emptyMasterData()
{
    ExecBound(QStringLiteral("DELETE FROM Tauben"));
    ExecBound(QStringLiteral("DELETE FROM Zuechter"));
}

void BM_ImportMasterDataCsv(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFreshDatabase(folder)) {
        state.SkipWithError("no database");
        return;
    }
    const QByteArray file = importFile();
    for (auto _ : state) {
        // Emptying the tables is left out of the measured time.
        state.PauseTiming();
        emptyMasterData();
        state.ResumeTiming();
        if (!ImportMasterDataCsv(file, false).ok)
            state.SkipWithError("import failed");
    }
    // One item per imported row: three passes count 30,000.
    state.SetItemsProcessed(state.iterations() * qint64(rows().size()));
    CloseDB();
}
BENCHMARK(BM_ImportMasterDataCsv)->Unit(benchmark::kMillisecond);

// The same breeders and pigeons inserted with prepared statements in one transaction, nothing else.
void BM_BareInsertOfTheSameRows(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFreshDatabase(folder)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        emptyMasterData();
        state.ResumeTiming();
        // One transaction and two prepared statements per pass; all rows of the pass are committed
        // together at the end.
        DbTransaction transaction;
        QSqlQuery breeder(DbConnection());
        breeder.prepare(QStringLiteral("INSERT INTO Zuechter (Name, Land) VALUES (?, ?)"));
        QSqlQuery pigeon(DbConnection());
        pigeon.prepare(QStringLiteral("INSERT INTO Tauben (Nummer, ZuechterID, ERing, Farbe, Gruppe) VALUES (?, ?, ?, ?, ?)"));
        qint64 breederId = 0;
        for (std::size_t i = 0; i < rows().size(); ++i) {
            const PigeonRow &r = rows()[i];
            // Rows come in blocks of ten per breeder, so i = 0, 10, 20 and so on insert the next
            // breeder, and its new ID is bound to the ten pigeons that follow.
            if (i % PigeonsPerBreeder == 0) {
                breeder.bindValue(0, r.breeder);
                breeder.bindValue(1, r.land);
                breeder.exec();
                breederId = breeder.lastInsertId().toLongLong();
            }
            pigeon.bindValue(0, r.nummer);
            pigeon.bindValue(1, breederId);
            pigeon.bindValue(2, r.ering);
            pigeon.bindValue(3, r.farbe);
            pigeon.bindValue(4, r.gruppe);
            pigeon.exec();
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows().size()));
    CloseDB();
}
BENCHMARK(BM_BareInsertOfTheSameRows)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Both benchmarks are registered by their BENCHMARK lines.
    return RunBenchmarksWithWidgets(argc, argv);
}
