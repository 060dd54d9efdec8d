#include "data/Global.h"
#include "data/ProgramFolder.h"
#include "publishing/LiveList.h"
#include "publishing/RankPage.h"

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
    QFile page(ProgramFile(QString::fromLatin1(RankPageFileName)));
    qint32 rank = 0;
    for (auto _ : state) {
        page.open(QIODevice::Append);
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
        benchmark::DoNotOptimize(LiveRequestBody({LiveKind::LatestArrival, QStringLiteral("verein"), 12, record,
                                                  HashLiveRequest(QStringLiteral("tverein12") + record)}));
    }
}
BENCHMARK(BM_LiveArrivalRequest);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
