// One basketing pass through the antenna reader on a loft of 10,000 pigeons: a frame arrives on
// the timing port (a pseudo-terminal), the handler answers it, looks the ring up, commits the
// flight entry and appends the row to the basketing list.
#include "BenchKit.h"
#include "data/BoundSql.h"
#include "support/FakeMainWindowLink.h"
#include "timing/ReceiveHandler.h"
#include "timing/ReceiveView.h"

#include <QLabel>
#include <QTreeWidget>

#include <array>

namespace {

constexpr int PigeonCount = 10000;

class BasketingView : public ReceiveView
{
public:
    BasketingView() { EinsatzListe.setColumnCount(4); }
    bool BreederListShown() const override { return false; }
    bool BasketingPanelShown() const override { return true; }
    bool ClockingListShown() const override { return false; }
    bool InTrainingMode() const override { return false; }
    void SetDataLamp(quint32) override {}
    void SetDataLampTimer(int) override {}
    void ShowRingCaption(const QString &text) override { ERing.setText(text); }
    MainWindowLink &MasterDataLists() override { return lists; }
    void ClearBreederSelection() override {}
    BasketingPanel BasketingControls() override
    {
        return {&Taubennummer, &Zuechtername, &Datum, &Uhrzeit, &TaubenGesamt, &TaubenGesetzt, &GesamtGesetzt, &EinsatzListe};
    }

    QLabel ERing, Taubennummer, Zuechtername, Datum, Uhrzeit, TaubenGesamt, TaubenGesetzt, GesamtGesetzt;
    QTreeWidget EinsatzListe;
    FakeMainWindowLink lists;
};

// The chip code of pigeon n (its first byte keeps the reader's first data row non-zero).
QString chipOf(int n)
{
    return QStringLiteral("A%1").arg(n, 7, 16, QLatin1Char('0')).toUpper();
}

// A 20-byte reader frame for an 8-digit code, as the antenna reader sends it: nine header bits,
// ten rows of four data bits with their parity, four column parities, a stop bit.
QByteArray frameOf(const QString &code)
{
    std::array<int, 64> bits{};
    for (int b = 0; b < 9; ++b)
        bits[b] = 1;
    for (int r = 0; r < 8; ++r) {
        const int carried = code.mid(r / 2 * 2, 2).toInt(nullptr, 16) ^ 0x39;
        const int row = r % 2 == 0 ? carried >> 4 : carried & 0x0F;
        for (int k = 0; k < 4; ++k) {
            bits[9 + 5 * r + k] = (row >> (3 - k)) & 1;
            bits[13 + 5 * r] ^= bits[9 + 5 * r + k];
            bits[59 + k] ^= bits[9 + 5 * r + k];
        }
    }
    QByteArray frame("\x83" "00", 3);
    for (int nibble = 0; nibble < 16; ++nibble)
        frame += "0123456789ABCDEF"[bits[4 * nibble] * 8 + bits[4 * nibble + 1] * 4 + bits[4 * nibble + 2] * 2 + bits[4 * nibble + 3]];
    frame += '\x84';
    return frame;
}

void fillLoft(qint32 *flightId)
{
    DbTransaction transaction;
    for (int b = 1; b <= PigeonCount / 20; ++b)
        ExecBound(QStringLiteral("INSERT INTO Zuechter (Name, Payed) VALUES (?, 'OK')"), {QStringLiteral("Breeder %1").arg(b)});
    for (int n = 0; n < PigeonCount; ++n)
        ExecBound(QStringLiteral("INSERT INTO Tauben (Nummer, ERing, ZuechterID) VALUES (?, ?, ?)"),
                  {QStringLiteral("DV-0%1-24-%2").arg(n / 100).arg(n % 100), chipOf(n), 1 + n / 20});
    ExecBound(QStringLiteral("INSERT INTO Reiseplan (Ort, Auflass) VALUES ('Hannover', '2024-05-24 07:30:00')"));
    *flightId = ScalarBound(QStringLiteral("SELECT MAX(ID) FROM Reiseplan")).toInt();
    transaction.commit();
}

void BM_BasketingPass(benchmark::State &state)
{
    QTemporaryDir folder;
    if (!OpenFreshDatabase(folder)) {
        state.SkipWithError("no database");
        return;
    }
    fillLoft(&Global::CurrentFlightID);

    Pty reader; // the antenna reader
    SerialControl port;
    OpenTimingPort(port, reader, QStringLiteral("19200,o,8,1"), SerialControl::BinaryMode);
    BasketingView view;
    ReceiveHandler handler(view);

    int pigeon = 0;
    for (auto _ : state) {
        reader.write(frameOf(chipOf(pigeon++ % PigeonCount)));
        while (port.inBufferCount() < 20)
            port.waitForInput(100);
        handler.Comm_OnComm();
        reader.readAvailable();
    }
    state.counters["rows"] = view.EinsatzListe.topLevelItemCount();
    CloseTimingPort(port);
    CloseDB();
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("BM_BasketingPass", BM_BasketingPass)->Unit(benchmark::kMillisecond)->Iterations(2000);
    return RunBenchmarksWithWidgets(argc, argv);
}
