#include "TimingTestKit.h"
#include "support/OperatingUnitSimulator.h"

#include <QElapsedTimer>

using namespace KavroCom;

class TimingPortOpening : public TimingTest
{
protected:
    OperatingUnitSimulator device;
};

TEST_F(TimingPortOpening, SettingsFollowTheDeviceKind)
{
    device.connectAsCom(2);
    struct Case
    {
        const char *over;
        bool forceReader;
        const char *settings;
        SerialControl::InputMode mode;
        int threshold;
    } cases[] = {
        {"MC", false, "38400,n,8,1", SerialControl::TextMode, 7},  // threshold left as it was
        {"MC", true, "19200,o,8,1", SerialControl::BinaryMode, 20},
        {"mc", false, "19200,o,8,1", SerialControl::BinaryMode, 20},
        {"LG", false, "19200,o,8,1", SerialControl::BinaryMode, 20},
    };
    for (const Case &c : cases) {
        setOption(QStringLiteral("Over"), QString::fromLatin1(c.over));
        port.setRThreshold(7);
        ASSERT_TRUE(OpenTimingPort(c.forceReader)) << c.over;
        EXPECT_TRUE(port.isOpen());
        EXPECT_EQ(port.commPort(), 2);
        EXPECT_EQ(port.devicePath(), device.portPath());
        EXPECT_EQ(port.settings(), QString::fromLatin1(c.settings)) << c.over << c.forceReader;
        EXPECT_EQ(port.inputMode(), c.mode) << c.over << c.forceReader;
        EXPECT_EQ(port.rThreshold(), c.threshold) << c.over << c.forceReader;
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(TimingPortOpening, RefusedPortNumbersEndInTheMessage)
{
    struct Case
    {
        const char *com;
        const char *description;
    } cases[] = {
        {nullptr, "Invalid port number 0"},
        {"70000", "Überlauf"},
        {"9", "/dev/ttyS8"},
    };
    for (const Case &c : cases) {
        boxes.shown.clear();
        if (c.com)
            setOption(QStringLiteral("COM"), QString::fromLatin1(c.com));
        EXPECT_FALSE(OpenTimingPort(false));
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].text.startsWith("Fehler beim oeffnen der COM-Schnittstelle!\r\n")) << boxes.shown[0].text;
        EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8(c.description))) << boxes.shown[0].text;
        EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning);
    }
}

TEST_F(TimingPortOpening, PrintForwardingPortKeepsItsNumberAndDropsWaitingInput)
{
    device.connectAsCom(1);
    SettingsIni().SetLongValue(QStringLiteral("Options"), QStringLiteral("Com"), 0);
    SerialControl printPort;
    setOption(QStringLiteral("Over"), QStringLiteral("MC"));
    ASSERT_TRUE(OpenCommPort(printPort));
    EXPECT_EQ(printPort.commPort(), 1);
    EXPECT_EQ(printPort.settings(), "38400,n,8,1");
    EXPECT_EQ(printPort.inputMode(), SerialControl::TextMode);
    EXPECT_EQ(ReaderPort, &port) << "the timing port stays the main window's";

    device.send("stale");
    QTest::qWait(50);
    setOption(QStringLiteral("Over"), QStringLiteral("LG"));
    ASSERT_TRUE(OpenCommPort(printPort));
    EXPECT_EQ(printPort.settings(), "9600,O,8,1");
    EXPECT_EQ(printPort.inputMode(), SerialControl::BinaryMode);
    EXPECT_EQ(printPort.inBufferCount(), 0);
    printPort.close();
}

TEST_F(TimingPortOpening, PrintForwardingPortHeldElsewhereGivesItsMessage)
{
    device.connectAsCom(1);
    ASSERT_TRUE(OpenTimingPort(true));
    SerialControl printPort;
    EXPECT_FALSE(OpenCommPort(printPort));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Beim Herstellen der Verbindung ist Fehler #%1 aufgetreten!\r\n")
                                                   .arg(SerialError::PortAlreadyOpen)))
        << boxes.shown[0].text;
}

TEST(Pause, WaitsOnTheMonotonicClockAndRunsEventsOnlyWhenAsked)
{
    int timerRuns = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timerRuns; });
    timer.start(1);
    QElapsedTimer clock;
    clock.start();
    Pause(120, false);
    EXPECT_GE(clock.elapsed(), 120);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(timerRuns, 0);
    Pause(0, true);
    EXPECT_EQ(timerRuns, 0);
    Pause(60, true);
    EXPECT_GT(timerRuns, 0);
}

TEST(AntennaDisplay, TwoLinesFromTheSixthAntennaAndNothingBeyond128)
{
    TempProgramFolder folder;
    ResetDeviceState();
    EXPECT_EQ(AntennaDisplayText(), "");
    AntennaCount = 7;
    for (int i = 1; i <= 7; ++i)
        AntennaHitCount[i] = qint16(i * 10);
    EXPECT_EQ(AntennaDisplayText(), "Antennen: 1: 10    2: 20    3: 30    4: 40    5: 50    \r\n"
                                    "        6: 60    7: 70    ");
    AntennaCount = 300;
    CountAntennaHit(129);
    CountAntennaHit(-1);
    CountAntennaHit(128);
    const QString text = AntennaDisplayText();
    EXPECT_TRUE(text.endsWith("128: 1    "));
    EXPECT_FALSE(text.contains("129:"));

    RecordingDeviceUi ui;
    SetDeviceUi(&ui);
    AntennaCount = 1;
    anz_ant_show();
    EXPECT_EQ(ui.caption, "Antennen: 1: 10    ");
    SetDeviceUi(nullptr);
    ResetDeviceState();
}
