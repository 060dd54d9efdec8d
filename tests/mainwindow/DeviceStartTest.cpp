/*
 * Tests how the main window starts its arrival device, either the reader or the clock unit, with a
 * simulator connected as COM1 in place of the hardware. Each test writes the device settings,
 * calls start(), and then enters master data or calls TimingDeviceStart directly. It then checks
 * whether the port is open, which message boxes appeared, whether the picMC panel is visible, the
 * shared KavroCom flags, and the bytes the simulator received. The clock-unit cases check the
 * cause shown for each failed start and that only one NAK answers each entry.
 */
#include "MainWindowTestKit.h"

#include "platform/SerialControl.h"
#include "support/ClockUnitSimulator.h"
#include "support/ReaderSimulator.h"
#include "support/ShortDeviceWaits.h"

#include <QPushButton>
#include <QTest>

namespace {
// The ASCII control code NAK; these tests expect it as the single byte the window sends the clock
// unit in answer after each entry.
constexpr char Nak = 21;

// Counts how often a widget is shown.
class ShowCounter : public QObject
{
public:
    int shows = 0;
    // Returning false lets every event reach the widget, so installing the counter does not change
    // what the widget does.
    bool eventFilter(QObject *, QEvent *event) override
    {
        shows += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};
} // namespace

class DeviceStartTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Base SetUp runs first; then every test in this suite runs with the Roomy set of
        // shortened device waits.
        ShortenDeviceWaits(DeviceWaitLimits::Roomy);
    }
    // The clock unit as arrival device, on its simulator.
    void useClockUnit(ClockUnitSimulator &unit, bool basketingByStation)
    {
        // "MC" under Over selects the clock unit as the arrival device; "LG" in the reader test
        // selects the reader path instead.
        setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("MC"));
        // Einsetzen is "ST" when basketing goes through the station antenna and "LG" otherwise.
        setting(QStringLiteral("Options"), QStringLiteral("Einsetzen"), basketingByStation ? QStringLiteral("ST") : QStringLiteral("LG"));
        unit.connectAsCom(1);
    }
};

TEST_F(DeviceStartTest, MasterDataRunsTheReaderActivationToItsEnd)
{
    ReaderSimulator reader;
    reader.connectAsCom(1);
    start();
    window->mnuErfassen_Click();
    EXPECT_TRUE(reader.activated());
    EXPECT_TRUE(window->Comm->isOpen());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::MasterData);
    EXPECT_TRUE(window->isEnabled());
}

// The picMC panel is shown exactly once while the unit starts and is hidden again afterwards.
TEST_F(DeviceStartTest, MasterDataStartsTheClockUnitAndSendsOneNak)
{
    ClockUnitSimulator unit;
    useClockUnit(unit, true); // the station antenna plays no part in master data
    start();
    ShowCounter panelShown;
    window->picMC->installEventFilter(&panelShown);
    window->mnuErfassen_Click();
    EXPECT_EQ(panelShown.shows, 1);
    EXPECT_FALSE(window->IsShown(window->picMC));
    ASSERT_TRUE(window->Comm->isOpen());
    EXPECT_FALSE(unit.clockSetting().isEmpty());
    // One record acknowledged and a line answer of exactly one NAK byte show the start ran to its
    // end and answered once.
    EXPECT_EQ(unit.recordsAcknowledged(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers() == QByteArray(1, Nak); }, 2000))
        << unit.lineAnswers().toHex().constData();
    // The start must leave reader input enabled again, or later input from the unit would be
    // ignored.
    EXPECT_FALSE(KavroCom::IgnoreReaderInput);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();

    // Entering again with the port open: no new activation, pending input dropped, one NAK.
    unit.clearReceived();
    KavroCom::IgnoreReaderInput = true; // keeps the receive handler from taking the input first
    unit.send("stale");
    // Gives the stale bytes time to reach the port's input buffer before master data is entered
    // again.
    QTest::qWait(50);
    window->mnuErfassen_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unit.received().isEmpty(); }, 2000));
    // Waits a little after the first byte so that any second byte would arrive; the equality below
    // then proves exactly one NAK was sent.
    QTest::qWait(50);
    EXPECT_EQ(unit.received(), QByteArray(1, Nak));
    // An empty input buffer shows the stale bytes were dropped rather than left for the next read.
    EXPECT_EQ(window->Comm->inBufferCount(), 0);
}

TEST_F(DeviceStartTest, AClockUnitThatDoesNotStartIsReportedWithTheCauseAndItsPortClosed)
{
    ClockUnitSimulator::Setup silent;
    // With ackPowerOnAt set to 0, the simulator never acknowledges power-on, so the unit stays
    // silent.
    silent.ackPowerOnAt = 0;
    ClockUnitSimulator::Setup noClockAnswer;
    noClockAnswer.clockAnswer = ClockUnitSimulator::NoClockAnswer;
    const QString failed = QStringLiteral("Fehler: QX4400 konnte nicht aktiviert werden!\r\n");
    struct Case
    {
        const char *name;
        ClockUnitSimulator::Setup unit;
        bool plugged;
        QString line; // %1: "COM1 (<device>)"
    } cases[] = {
        {"silent", silent, true,
         QStringLiteral("Der QX4400 antwortet nicht an %1. Ist er eingeschaltet und an diese Schnittstelle "
                        "angeschlossen? Den Anschluss wählen Sie unter Programm › Einstellungen › COM-Anschluss; "
                        "einen USB-Adapter tragen Sie in Corvana.ini im Abschnitt [Ports] ein, zum Beispiel "
                        "COM1=/dev/ttyUSB0.")},
        {"clock setting unanswered", noClockAnswer, true,
         QStringLiteral("Der QX4400 an %1 hat den Start nicht zu Ende geführt. Schalten Sie ihn aus und nach 5 "
                        "Sekunden wieder ein und starten Sie ihn dann erneut mit \"Antenne aktivieren\" (F12).")},
        {"not plugged in", {}, false,
         QStringLiteral("Die Schnittstelle %1 konnte nicht geöffnet werden; den Grund nennt die Meldung zuvor.")},
    };
    for (const Case &c : cases) {
        ClockUnitSimulator unit(c.unit);
        useClockUnit(unit, false);
        // The unplugged case points COM1 at a path in the database folder where no device exists,
        // so the port cannot open.
        const QString device = c.plugged ? unit.portPath() : db.file(QStringLiteral("no-device"));
        setting(QStringLiteral("Ports"), QStringLiteral("COM1"), device);
        // The window is created on the first case and reused for the later ones; its message list
        // is cleared before each start.
        if (!window)
            start();
        boxes.shown.clear();
        window->TimingDeviceStart(true);
        ASSERT_FALSE(boxes.shown.isEmpty()) << c.name;
        // Only the unplugged case shows two boxes: an earlier one naming the open failure, then
        // the summary checked below.
        EXPECT_EQ(boxes.shown.size(), c.plugged ? 1 : 2) << c.name << boxes.texts().join(QLatin1Char('\n')).toStdString();
        // For example, with device "/dev/x" the cause line gets "COM1 (/dev/x)" in place of %1 and
        // follows the fixed "Fehler: …" first line.
        EXPECT_EQ(boxes.shown.last().text, failed + c.line.arg(QStringLiteral("COM1 (%1)").arg(device))) << c.name;
        EXPECT_EQ(boxes.shown.last().icon, QMessageBox::Critical) << c.name;
        EXPECT_FALSE(window->Comm->isOpen()) << c.name;
        EXPECT_FALSE(window->IsShown(window->picMC)) << c.name;
        EXPECT_FALSE(KavroCom::IgnoreReaderInput) << c.name;
    }
}

TEST_F(DeviceStartTest, CancellingTheClockUnitStartShowsNoMessage)
{
    ClockUnitSimulator::Setup silent;
    silent.ackPowerOnAt = 0;
    ClockUnitSimulator unit(silent);
    useClockUnit(unit, false);
    // A 10 s power-on limit keeps the silent unit waiting well past the cancel click at 200 ms.
    KavroCom::Timings.powerOnLimit = 10000;
    start();
    // The click can only land if TimingDeviceStart keeps the event loop running while it waits for
    // the unit.
    QTimer::singleShot(200, [this] { window->cmdAbbrechen->click(); });
    window->TimingDeviceStart(true);
    EXPECT_TRUE(KavroCom::AbortRequested);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(window->IsShown(window->picMC));
}

TEST_F(DeviceStartTest, WithoutTheClockUnitTheReaderPathIsTaken)
{
    ReaderSimulator reader;
    reader.connectAsCom(1);
    setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("LG"));
    start();
    window->TimingDeviceStart(false);
    EXPECT_TRUE(reader.activated());
    // On the reader path, nothing the reader received contains the byte 'O'.
    EXPECT_FALSE(reader.received().contains('O'));
}
