// The passes of a race day, measured at the 50th, the 5,000th and the 20,000th bird in one run:
// a pass must cost the same late in the day as early.
//
// BM_BasketingPass/N: a loft of 20,000 pigeons (1,000 breeders) with N - Passes of them already
// basketed and listed, as the basketing mode finds it when it starts; then Passes reads through
// the antenna reader (a pseudo-terminal): the frame is answered, the ring looked up, the flight
// entry committed, the row appended to the basketing list and the counts shown.
// BM_ClockingPass/N: a prize flight of 20,000 basketed birds with N - Passes arrivals stored,
// clocking started on them; then Passes clock-unit lines: the line is read and parsed, the
// arrival committed, listed, its rank-page row appended, its live-list post queued, the line
// acknowledged. The protocol's own pauses (settling wait, pause before the ACK) are set to 0: the
// benchmark measures the program's work.
// BM_TrainingPass/N: the same pass in a training with N - Passes arrivals stored in Training:
// the arrival stored in Training (a repeated ring refused by the store itself), listed, its
// rank-page row appended, its live-list post queued, the line acknowledged.
// BM_RestartClocking/N: the start of clocking rebuilding lists, rank page and live list from N
// stored arrivals.
// BM_HandOver/N: the main window clocking a prize flight of 20,000 basketed birds with N arrivals
// stored; one arrived pigeon handed over to another breeder through the menu entry: the dialog
// with its breeders, the pigeon written, the master-data pigeon list reloaded, the arrival lists
// and the rank page rebuilt, the live-list posts queued. Counter "queued": the live-list requests
// the hand-over queued (each waits for the one before it to be answered).
//
// BM_ArrivalListColumns/N/fit: one arrival row appended to a clocking list of N rows and the
// window's pending work done; with fit 1 the columns follow the new row (as the main window's
// lists do), with fit 0 they keep their widths.
//
// Each benchmark leaves the program state as it found it, and every wait for the device is bounded.
#include "BenchKit.h"
#include "data/BoundSql.h"
#include "data/IniFile.h"
#include "mainwindow/ListColumns.h"
#include "mainwindow/ModalAnswer.h"
#include "mainwindow/frmMain.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "publishing/LiveListClient.h"
#include "support/FakeMainWindowLink.h"
#include "support/ReaderSimulator.h"
#include "timing/Basketing.h"
#include "timing/RaceArrival.h"
#include "timing/ReceiveHandler.h"
#include "timing/ReceiveView.h"
#include "timing/StartClocking.h"
#include "timing/TrainingArrival.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

constexpr int LoftSize = 20000;
constexpr int PigeonsPerBreeder = 20;
constexpr int Passes = 40;           // measured passes, ending at the bird named in the argument
constexpr int DeviceWaitLimitMs = 2000;
const QDate RaceDay(2024, 5, 24);

QString chipOf(int n)
{
    return QStringLiteral("A%1").arg(n, 7, 16, QLatin1Char('0')).toUpper();
}
QString ringOf(int n)
{
    return QStringLiteral("DV-0%1-24-%2").arg(n / 100).arg(n % 100);
}

// The main window in BasketingMode or in ClockingMode for a prize flight.
class RaceDayWindow : public ReceiveView, public ClockingView
{
public:
    explicit RaceDayWindow(bool clocking) : m_clocking(clocking)
    {
        EinsatzListe.setColumnCount(4);
        for (FlatList *list : {&top, &clocked})
            list->setColumnCount(7);
        // As the main window makes its lists: shown, the columns following their contents.
        for (FlatList *list : {&EinsatzListe, &top, &clocked}) {
            list->resize(800, 600);
            list->show();
            FitColumnsToContents(list);
        }
    }
    bool BreederListShown() const override { return false; }
    bool BasketingPanelShown() const override { return !m_clocking; }
    bool ClockingListShown() const override { return m_clocking; }
    bool InTrainingMode() const override { return training; }
    void SetDataLamp(quint32) override {}
    void SetDataLampTimer(int) override {}
    void ShowRingCaption(const QString &text) override { ERing.setText(text); }
    MainWindowLink &MasterDataLists() override { return lists; }
    void ClearBreederSelection() override {}
    BasketingPanel BasketingControls() override
    {
        return {&Taubennummer, &Zuechtername, &Datum, &Uhrzeit, &TaubenGesamt, &TaubenGesetzt, &GesamtGesetzt, &EinsatzListe};
    }
    FlatList *TopList() override { return &top; }
    FlatList *ClockingList() override { return &clocked; }
    void ShowClockedCount(qint32) override {}
    bool LinePrintingOn() const override { return false; }

    QLabel ERing, Taubennummer, Zuechtername, Datum, Uhrzeit, TaubenGesamt, TaubenGesetzt, GesamtGesetzt;
    FlatList EinsatzListe, top, clocked;
    FakeMainWindowLink lists;
    bool training = false;

private:
    bool m_clocking;
};

// The program state a benchmark changes, put back when it ends.
class ProgramStateRestorer
{
public:
    ProgramStateRestorer() : m_timings(KavroCom::Timings) {}
    ~ProgramStateRestorer()
    {
        LiveList().reset();
        KavroCom::ReaderPort = nullptr;
        KavroCom::Timings = m_timings;
        KavroCom::AntennaHitCount.fill(0);
        Global::ResetProgramState();
        CloseDB();
        ResetSettingsObjects();
    }

private:
    KavroCom::DeviceTimings m_timings;
};

// A loft of LoftSize pigeons and one flight; the first `basketed` pigeons basketed, the first
// `clocked` of them with their arrival stored. `settings` are written first; the loft is ready
// when the settings files are at least two seconds old. Without a database the benchmark is
// skipped and false returned.
bool prepareLoft(benchmark::State &state, const QTemporaryDir &folder, int basketed, int clocked,
                 void (*settings)() = nullptr)
{
    if (!OpenFreshDatabase(folder)) {
        state.SkipWithError("no database");
        return false;
    }
    QElapsedTimer sinceSettings;
    sinceSettings.start();
    if (settings)
        settings();
    DbTransaction transaction;
    for (int b = 1; b <= LoftSize / PigeonsPerBreeder; ++b)
        ExecBound(QStringLiteral("INSERT INTO Zuechter (Name, Payed, Land) VALUES (?, 'OK', 'Deutschland')"),
                  {QStringLiteral("Breeder %1").arg(b)});
    ExecBound(QStringLiteral("INSERT INTO Reiseplan (Ort, Auflass, Entfernung) VALUES ('Hannover', '2024-05-24 07:00:00', 312450)"));
    Global::CurrentFlightID = ScalarBound(QStringLiteral("SELECT MAX(ID) FROM Reiseplan")).toInt();
    for (int n = 0; n < LoftSize; ++n)
        ExecBound(QStringLiteral("INSERT INTO Tauben (Nummer, ERing, ZuechterID) VALUES (?, ?, ?)"),
                  {ringOf(n), chipOf(n), 1 + n / PigeonsPerBreeder});
    for (int n = 0; n < basketed; ++n) {
        const QVariant arrival = n < clocked ? QVariant(DbDateTimeText(QDateTime(RaceDay, QTime(10, 0, 0)).addSecs(n))) : QVariant();
        ExecBound(QStringLiteral("INSERT INTO Flugdaten (TaubenNr, FlugID, Gesetzt, Konstatiert, Sec, AntennenNr) "
                                 "VALUES (?, ?, '2024-05-24 05:00:00', ?, ?, 1)"),
                  {ringOf(n), Global::CurrentFlightID, arrival, double(float(36000 + n % 100 / 100.0))});
    }
    ExecBound(QStringLiteral("UPDATE Reiseplan SET Gesetzt=? WHERE ID=?"), {basketed, Global::CurrentFlightID});
    transaction.commit();
    if (settings)
        QThread::msleep(qMax<qint64>(0, 2100 - sinceSettings.elapsed()));
    return true;
}

// Waits until the port holds `bytes` bytes; false after DeviceWaitLimitMs.
bool awaitInput(SerialControl &port, int bytes)
{
    QElapsedTimer waited;
    waited.start();
    while (port.inBufferCount() < bytes) {
        if (waited.elapsed() > DeviceWaitLimitMs)
            return false;
        port.waitForInput(100);
    }
    return true;
}

void BM_BasketingPass(benchmark::State &state)
{
    ProgramStateRestorer restorer;
    const int firstBird = int(state.range(0)) - Passes;
    QTemporaryDir folder;
    if (!prepareLoft(state, folder, firstBird, 0))
        return;
    Pty reader;
    SerialControl port;
    OpenTimingPort(port, reader, QStringLiteral("19200,o,8,1"), SerialControl::BinaryMode);
    RaceDayWindow window(false);
    ReceiveHandler handler(window);
    LoadBasketingList(&window.EinsatzListe, Global::CurrentFlightID);
    handler.Basketing.Rebuild(Global::CurrentFlightID);

    int bird = firstBird;
    for (auto _ : state) {
        reader.write(ReaderSimulator::Frame(chipOf(bird++)));
        if (!awaitInput(port, 20)) {
            state.SkipWithError("the frame did not arrive");
            break;
        }
        handler.Comm_OnComm();
        reader.readAvailable();
    }
    state.counters["rows"] = window.EinsatzListe.rowCount();
    state.counters["basketed"] = window.GesamtGesetzt.text().toInt();
    CloseTimingPort(port);
}

// A line of the clock unit: chip, check value, date, time, hundredths, antenna 1.
QByteArray lineOf(int n)
{
    const QDateTime at = QDateTime(RaceDay, QTime(10, 0, 0)).addSecs(n);
    return (chipOf(n) + QStringLiteral("-00-") + at.toString(QStringLiteral("dd.MM.yy HH:mm:ss"))
            + QStringLiteral(".%1-000\n").arg(n % 100, 2, 10, QLatin1Char('0')))
        .toLatin1();
}

// 25 % prizes, grey rows after them and the live list on (no service address: posts are queued,
// none is sent); the clock unit reports the arrivals. Written before the loft is filled: on a race
// day the settings files were written long before (a file changed in the last two seconds is
// compared with its copy at each read).
void setUpPrizeFlight()
{
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Prozent"), QStringLiteral("25"));
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineLiveListe"), QStringLiteral("1"));
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), QStringLiteral("verein42"));
    FtpSettingsIni().SetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("NurPreiseHtm"), QStringLiteral("False"));
    Global::MetricUnits = true;
    Global::ReaderIsMasterUnit = true;
}

// The first `stored` pigeons of the loft as arrivals of the running training.
void storeTrainingArrivals(int stored)
{
    DbTransaction transaction;
    for (int n = 0; n < stored; ++n)
        ExecBound(QStringLiteral("INSERT INTO Training (TaubenNr, Name, Konstatiert, Sec, AntennenNr, Geschwindigkeit) "
                                 "VALUES (?, ?, ?, ?, 1, 1000)"),
                  {ringOf(n), QStringLiteral("Breeder %1").arg(1 + n / PigeonsPerBreeder),
                   DbDateTimeText(QDateTime(RaceDay, QTime(10, 0, 0)).addSecs(n)), double(float(36000 + n % 100 / 100.0))});
    transaction.commit();
}

// Clock-unit lines through the receive handler, one new bird a pass, in a prize flight or a training.
void runClockingPasses(benchmark::State &state, bool training)
{
    ProgramStateRestorer restorer;
    const int firstBird = int(state.range(0)) - Passes;
    QTemporaryDir folder;
    if (!prepareLoft(state, folder, LoftSize, training ? 0 : firstBird, setUpPrizeFlight))
        return;
    if (training)
        storeTrainingArrivals(firstBird);
    KavroCom::Timings.lineSettle = 0;
    KavroCom::Timings.lineAckDelay = 0;
    Pty unit;
    SerialControl port;
    OpenTimingPort(port, unit, QStringLiteral("38400,n,8,1"), SerialControl::TextMode);

    RaceDayWindow window(true);
    window.training = training;
    ClockingState clocking = training
        ? TrainingClocking(true, QStringLiteral("Wiesbaden"), QStringLiteral("24.05.2024 07:00"), 312450)
        : PrizeFlightClocking(Global::CurrentFlightID, LoftSize);
    RebuildClocking(clocking, window, 5000);
    ReceiveHandler handler(window);
    handler.RaceArrival = [&](const ReceivedRecord &record, const RingLookup &lookup) {
        return ClockRaceArrival(record, lookup, clocking, window);
    };
    handler.TrainingArrival = [&](const ReceivedRecord &record, const RingLookup &lookup) {
        return ClockTrainingArrival(record, lookup, clocking, window);
    };
    LiveList().reset();

    int bird = firstBird;
    for (auto _ : state) {
        unit.write(lineOf(bird++));
        if (!awaitInput(port, 1)) {
            state.SkipWithError("the line did not arrive");
            break;
        }
        handler.Comm_OnComm();
        unit.readAvailable();
    }
    state.counters["clocked"] = clocking.clockedCount;
    state.counters["listed"] = window.top.rowCount() + window.clocked.rowCount();
    CloseTimingPort(port);
}

void BM_ClockingPass(benchmark::State &state)
{
    runClockingPasses(state, false);
}

void BM_TrainingPass(benchmark::State &state)
{
    runClockingPasses(state, true);
}

void BM_RestartClocking(benchmark::State &state)
{
    ProgramStateRestorer restorer;
    QTemporaryDir folder;
    if (!prepareLoft(state, folder, LoftSize, int(state.range(0)), setUpPrizeFlight))
        return;
    RaceDayWindow window(true);
    ClockingState clocking;
    for (auto _ : state) {
        clocking = PrizeFlightClocking(Global::CurrentFlightID, LoftSize);
        RebuildClocking(clocking, window, 5000);
        state.PauseTiming();
        LiveList().reset();
        state.ResumeTiming();
    }
    state.counters["clocked"] = clocking.clockedCount;
}

// Picks the entry of the modal's list `list` that `pick` gives and confirms.
void chooseInModal(const QString &list, std::function<QListWidgetItem *(QListWidget *)> pick)
{
    AnswerNextModal(
        [list, pick](QWidget *modal) {
            auto *entries = modal->findChild<QListWidget *>(list);
            entries->setCurrentItem(pick(entries));
            modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        },
        0);
}

// The prize flight of the race day with the antenna reader on a port that does not exist: its
// start fails at once, and the message is answered.
void setUpHandOverFlight()
{
    setUpPrizeFlight();
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("LG"));
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("Einsetzen"), QStringLiteral("LG"));
    SettingsIni().SetStringValue(QStringLiteral("Ports"), QStringLiteral("COM1"), ProgramFile(QStringLiteral("no-device")));
}

void BM_HandOver(benchmark::State &state)
{
    ProgramStateRestorer restorer;
    QTemporaryDir folder;
    if (!prepareLoft(state, folder, LoftSize, int(state.range(0)), setUpHandOverFlight))
        return;
    const MsgBoxAnswerer earlier = SetMsgBoxAnswerer([](const MsgBoxRequest &) { return QMessageBox::Ok; });
    {
        frmMain window;
        window.FarewellWaitMs = 0;
        if (!window.Form_Load()) {
            state.SkipWithError("the main window did not start");
            SetMsgBoxAnswerer(earlier);
            return;
        }
        window.mnuErfassen_Click();
        chooseInModal(QStringLiteral("Liste"), [](QListWidget *flights) { return flights->item(0); });
        window.mnuPreisflug_Click();
        QCoreApplication::processEvents();

        // A pigeon half-way through the arrivals goes back and forth between two breeders.
        const int pigeon = int(state.range(0)) / 2;
        const QString ring = ringOf(pigeon);
        const qint32 breeder = 1 + pigeon / PigeonsPerBreeder;
        int handOvers = 0;
        int queued = 0;
        for (auto _ : state) {
            state.PauseTiming();
            LiveList().reset();
            const bool back = handOvers++ % 2 == 1;
            window.SelectBreeder(back ? breeder + 1 : breeder);
            window.SelectPigeon(ring);
            const QString to = QStringLiteral("Breeder %1").arg(back ? breeder : breeder + 1);
            chooseInModal(QStringLiteral("lstZliste"),
                          [to](QListWidget *breeders) { return breeders->findItems(to, Qt::MatchExactly).value(0); });
            state.ResumeTiming();
            window.mnutaubenzusammenfuehren_Click();
            state.PauseTiming();
            queued = LiveList().pending();
            state.ResumeTiming();
        }
        state.counters["queued"] = queued;
        state.counters["listed"] = window.Top5Liste->rowCount() + window.Konstatierliste->rowCount();
        state.counters["clocked"] = window.GesamtKonstatiert->text().toInt();
        window.close();
    }
    SetMsgBoxAnswerer(earlier);
}

void BM_ArrivalListColumns(benchmark::State &state)
{
    const int rows = int(state.range(0));
    FlatList list;
    list.setColumnCount(7);
    list.resize(1000, 600);
    list.show();
    auto arrival = [](int n) {
        return QStringList{QString(), QString::number(n), ringOf(n), QStringLiteral("Schlaggemeinschaft %1").arg(n / 20),
                           QStringLiteral("24.05.2024 10:%1,45").arg(n % 60, 2, 10, QLatin1Char('0')),
                           QStringLiteral("1.234,567"), QStringLiteral("1")};
    };
    QList<QStringList> listed;
    for (int n = 0; n < rows; ++n)
        listed << arrival(n);
    list.appendRows(listed);
    if (state.range(1))
        FitColumnsToContents(&list);
    QCoreApplication::processEvents();
    int n = rows;
    for (auto _ : state) {
        list.appendRow(arrival(n++));
        list.showRow(list.rowCount() - 1);
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = list.rowCount();
}

} // namespace

int main(int argc, char **argv)
{
    for (const int bird : {50, 5000, 20000}) {
        benchmark::RegisterBenchmark("BM_BasketingPass", BM_BasketingPass)->Arg(bird)->Unit(benchmark::kMillisecond)->Iterations(Passes);
        benchmark::RegisterBenchmark("BM_ClockingPass", BM_ClockingPass)->Arg(bird)->Unit(benchmark::kMillisecond)->Iterations(Passes);
        benchmark::RegisterBenchmark("BM_TrainingPass", BM_TrainingPass)->Arg(bird)->Unit(benchmark::kMillisecond)->Iterations(Passes);
    }
    for (const int stored : {1000, 5000, 20000})
        benchmark::RegisterBenchmark("BM_RestartClocking", BM_RestartClocking)->Arg(stored)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_HandOver", BM_HandOver)->Arg(LoftSize)->Unit(benchmark::kMillisecond)->Iterations(6);
    for (const int rows : {50, 5000, 20000})
        for (const int fit : {0, 1})
            benchmark::RegisterBenchmark("BM_ArrivalListColumns", BM_ArrivalListColumns)->Args({rows, fit})->Unit(benchmark::kMicrosecond)->Iterations(Passes);
    return RunBenchmarksWithWidgets(argc, argv);
}
