// Clocking a prize flight of 5,000 basketed birds.
// BM_ClockingPass: one pass of the receive handler for a clock-unit line on a pseudo-terminal:
// the line is read and parsed, the arrival committed, listed, its rank-page row appended, its
// live-list post queued, the line acknowledged. The protocol's own pauses (the settling wait
// before the line is read and the pause before the ACK, 50 ms each) are set to 0 here: the
// benchmark measures the program's work.
// BM_RestartClocking: the start of clocking rebuilding the lists, the rank page and the live
// list from 5,000 stored arrivals.
#include "BenchKit.h"
#include "data/BoundSql.h"
#include "data/IniFile.h"
#include "publishing/LiveListClient.h"
#include "support/FakeMainWindowLink.h"
#include "timing/RaceArrival.h"
#include "timing/ReceiveHandler.h"
#include "timing/ReceiveView.h"
#include "timing/StartClocking.h"

#include <QTreeWidget>

namespace {

constexpr int BirdCount = 5000;
const QDate RaceDay(2024, 5, 24);

QString chipOf(int n)
{
    return QStringLiteral("B%1").arg(n, 7, 16, QLatin1Char('0')).toUpper();
}
QString ringOf(int n)
{
    return QStringLiteral("DV-0%1-24-%2").arg(n / 100).arg(n % 100);
}

// The main window in ClockingMode for a prize flight.
class ClockingWindow : public ReceiveView, public ClockingView
{
public:
    ClockingWindow()
    {
        for (QTreeWidget *list : {&top, &clocked})
            list->setColumnCount(7);
    }
    bool BreederListShown() const override { return false; }
    bool BasketingPanelShown() const override { return false; }
    bool ClockingListShown() const override { return true; }
    bool InTrainingMode() const override { return false; }
    void SetDataLamp(quint32) override {}
    void SetDataLampTimer(int) override {}
    void ShowRingCaption(const QString &) override {}
    MainWindowLink &MasterDataLists() override { return lists; }
    void ClearBreederSelection() override {}
    BasketingPanel BasketingControls() override { return {}; }

    QTreeWidget *TopList() override { return &top; }
    QTreeWidget *ClockingList() override { return &clocked; }
    void ShowClockedCount(qint32) override {}
    bool LinePrintingOn() const override { return false; }

    QTreeWidget top, clocked;
    FakeMainWindowLink lists;
};

// A line of the clock unit: chip, check value, date, time, hundredths, antenna 1.
QByteArray lineOf(int n, const QTime &time, int hundredths)
{
    return (chipOf(n) + QStringLiteral("-00-") + QDateTime(RaceDay, time).toString(QStringLiteral("dd.MM.yy HH:mm:ss"))
            + QStringLiteral(".%1-000\n").arg(hundredths, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

// A program folder with a flight of BirdCount basketed birds (200 breeders), 25 % prizes, grey
// rows after them and the live list on (no service address: posts are queued, none is sent).
bool prepareFlight(QTemporaryDir &folder, bool withArrivals)
{
    if (!OpenFreshDatabase(folder))
        return false;
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Prozent"), QStringLiteral("25"));
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineLiveListe"), QStringLiteral("1"));
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), QStringLiteral("verein42"));
    FtpSettingsIni().SetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("NurPreiseHtm"), QStringLiteral("False"));
    Global::MetricUnits = true;
    Global::ReaderIsMasterUnit = true;

    DbTransaction transaction;
    for (int b = 1; b <= BirdCount / 25; ++b)
        ExecBound(QStringLiteral("INSERT INTO Zuechter (Name, Land) VALUES (?, 'Deutschland')"), {QStringLiteral("Breeder %1").arg(b)});
    ExecBound(QStringLiteral("INSERT INTO Reiseplan (Ort, Auflass, Entfernung) VALUES ('Hannover', '2024-05-24 07:00:00', 312450)"));
    Global::CurrentFlightID = ScalarBound(QStringLiteral("SELECT MAX(ID) FROM Reiseplan")).toInt();
    for (int n = 0; n < BirdCount; ++n) {
        ExecBound(QStringLiteral("INSERT INTO Tauben (Nummer, ERing, ZuechterID) VALUES (?, ?, ?)"), {ringOf(n), chipOf(n), 1 + n / 25});
        const QVariant arrival = withArrivals ? QVariant(DbDateTimeText(QDateTime(RaceDay, QTime(10, 0, 0).addSecs(n)))) : QVariant();
        ExecBound(QStringLiteral("INSERT INTO Flugdaten (TaubenNr, FlugID, Gesetzt, Konstatiert, Sec, AntennenNr) "
                                 "VALUES (?, ?, '2024-05-24 05:00:00', ?, ?, 1)"),
                  {ringOf(n), Global::CurrentFlightID, arrival, double(float(12345 + (n % 100) / 100.0))});
    }
    transaction.commit();
    return true;
}

void BM_ClockingPass(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!prepareFlight(folder, false)) {
        state.SkipWithError("no database");
        return;
    }
    KavroCom::Timings.lineSettle = 0;
    KavroCom::Timings.lineAckDelay = 0;
    Pty unit; // the clock unit
    SerialControl port;
    OpenTimingPort(port, unit, QStringLiteral("38400,n,8,1"), SerialControl::TextMode);

    ClockingWindow window;
    ClockingState clocking = PrizeFlightClocking(Global::CurrentFlightID, BirdCount);
    RebuildClocking(clocking, window, 5000);
    ReceiveHandler handler(window);
    handler.RaceArrival = [&](const ReceivedRecord &record, const RingLookup &lookup) {
        return ClockRaceArrival(record, lookup, clocking, window);
    };

    int bird = 0;
    for (auto _ : state) {
        unit.write(lineOf(bird, QTime(10, 0, 0).addSecs(bird), bird % 100));
        ++bird;
        while (port.inBufferCount() == 0)
            port.waitForInput(100);
        handler.Comm_OnComm();
        unit.readAvailable();
    }
    state.counters["clocked"] = clocking.clockedCount;
    state.counters["listed"] = window.top.topLevelItemCount() + window.clocked.topLevelItemCount();
    LiveList().reset();
    CloseTimingPort(port);
    CloseDB();
}

void BM_RestartClocking(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!prepareFlight(folder, true)) {
        state.SkipWithError("no database");
        return;
    }
    ClockingWindow window;
    ClockingState clocking;
    for (auto _ : state) {
        clocking = PrizeFlightClocking(Global::CurrentFlightID, BirdCount);
        RebuildClocking(clocking, window, 5000);
        state.PauseTiming();
        LiveList().reset();
        state.ResumeTiming();
    }
    state.counters["clocked"] = clocking.clockedCount;
    state.counters["listed"] = window.top.topLevelItemCount() + window.clocked.topLevelItemCount();
    CloseDB();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("BM_ClockingPass", BM_ClockingPass)->Unit(benchmark::kMillisecond)->Iterations(BirdCount);
    benchmark::RegisterBenchmark("BM_RestartClocking", BM_RestartClocking)->Unit(benchmark::kMillisecond)->Iterations(5);
    return RunBenchmarksWithWidgets(argc, argv);
}
