/*
 * Tests opening the serial ports used by timing. The timing port and a print forwarding port are
 * opened on a simulated operating unit connected as a COM number, and their line settings, input
 * mode and threshold are checked against the device kind option. When opening fails, exactly one
 * warning box must name the device tried, the cause and the remedy. The failure cases set up the
 * settings, then hold a conflicting open port or a permission lock only while OpenTimingPort runs.
 * The file also checks Pause against the monotonic clock and the antenna hit display, whose global
 * counters are reset before and after.
 */
#include "TimingTestKit.h"
#include "support/OperatingUnitSimulator.h"

#include "data/ConfigFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <pwd.h>
#include <sys/fsuid.h>
#include <unistd.h>

using namespace KavroCom;

class TimingPortOpening : public TimingTest
{
protected:
    OperatingUnitSimulator device;
};

TEST_F(TimingPortOpening, SettingsFollowTheDeviceKind)
{
    // The simulator's device is registered as COM2, which each case must find.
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
    // Only upper-case MC without a forced reader opens in text mode at 38400. Lower-case mc, LG
    // and a forced reader all get binary mode at 19200 with odd parity and threshold 20.
    for (const Case &c : cases) {
        setOption(QStringLiteral("Over"), QString::fromLatin1(c.over));
        // The threshold is set to 7 before each open, so a case expecting 7 shows that the open
        // left it untouched.
        port.setRThreshold(7);
        ASSERT_TRUE(OpenTimingPort(c.forceReader)) << c.over;
        EXPECT_TRUE(port.isOpen());
        EXPECT_EQ(port.commPort(), 2);
        EXPECT_EQ(port.devicePath(), device.portPath());
        EXPECT_EQ(port.settings(), QString::fromLatin1(c.settings)) << c.over << c.forceReader;
        EXPECT_EQ(port.inputMode(), c.mode) << c.over << c.forceReader;
        EXPECT_EQ(port.rThreshold(), c.threshold) << c.over << c.forceReader;
    }
    // No case may show a message box.
    EXPECT_TRUE(boxes.shown.isEmpty());
}

namespace {

// Takes the right to use a device away while it lives, as a missing group membership does: the
// device's mode lets nobody in, and where the test runs as root (which ignores modes) this thread
// works on files as the user "nobody" meanwhile; the program folder is opened up for that user.
class DeviceWithoutPermission
{
public:
    // Every mode is read before anything changes, so the destructor can put back exactly what was
    // there.
    DeviceWithoutPermission(const QString &device, const TempProgramFolder &folder)
        : m_device(device), m_deviceMode(QFile::permissions(device)), m_folder(folder.path()),
          m_settings(folder.file(QString::fromLatin1(SettingsFileName))), m_folderMode(QFile::permissions(m_folder)),
          m_settingsMode(QFile::permissions(m_settings))
    {
        // An empty permission set lets nobody open the device.
        QFile::setPermissions(m_device, {});
        // Root ignores file modes, so there the thread's file-system uid is switched to the
        // unprivileged user. First that user gets read access to the settings and read and search
        // access to the folder, so the program can still read its settings.
        if (geteuid() == 0) {
            const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
            QFile::setPermissions(m_folder, m_folderMode | readable | QFile::ExeGroup | QFile::ExeOther);
            QFile::setPermissions(m_settings, m_settingsMode | readable);
            setfsuid(Nobody);
            m_asNobody = true;
        }
    }
    ~DeviceWithoutPermission()
    {
        // The file-system uid goes back to root first, because restoring the modes of files owned
        // by root needs it.
        if (m_asNobody)
            setfsuid(0);
        QFile::setPermissions(m_settings, m_settingsMode);
        QFile::setPermissions(m_folder, m_folderMode);
        QFile::setPermissions(m_device, m_deviceMode);
    }

private:
    static constexpr uid_t Nobody = 65534;
    QString m_device;
    QFile::Permissions m_deviceMode;
    QString m_folder;
    QString m_settings;
    QFile::Permissions m_folderMode;
    QFile::Permissions m_settingsMode;
    bool m_asNobody = false;
};

QString portChoiceHint(int com)
{
    // This is the remedy sentence that most failure texts end with, with the COM number in its
    // example entry.
    return QStringLiteral("Den Anschluss wählen Sie unter Programm › Einstellungen › COM-Anschluss; einen USB-Adapter "
                          "tragen Sie in Corvana.ini im Abschnitt [Ports] ein, zum Beispiel COM%1=/dev/ttyUSB0.")
        .arg(com);
}

QString loginName()
{
    const passwd *user = getpwuid(getuid());
    // Falls back to the literal text $USER when the real uid has no password entry.
    return user ? QString::fromLocal8Bit(user->pw_name) : QStringLiteral("$USER");
}

} // namespace

TEST_F(TimingPortOpening, APortThatCannotBeOpenedIsReportedWithTheDeviceTriedTheCauseAndTheRemedy)
{
    QTemporaryDir dir;
    const QString notThere = dir.filePath(QStringLiteral("ttyUSB7"));
    const QString pty = device.portPath();
    using Held = std::shared_ptr<void>;
    const auto nothing = [] { return Held(); };
    // Traced from the expected texts: 70000 is reported like no number at all, with the hint for
    // COM1, and COM9 without a [Ports] entry is looked for as /dev/ttyS8.
    struct Case
    {
        const char *name;
        const char *com;   // stored [Options] COM; null: none
        QString device;    // [Ports] of that number; empty: none
        std::function<Held()> meanwhile;
        QString line;
    } cases[] = {
        {"no port number", nullptr, {}, nothing,
         QStringLiteral("Es ist kein gültiger COM-Anschluss gewählt. ") + portChoiceHint(1)},
        {"a number beyond any port", "70000", {}, nothing,
         QStringLiteral("Es ist kein gültiger COM-Anschluss gewählt. ") + portChoiceHint(1)},
        {"a serial line the machine lacks", "9", {}, nothing,
         QStringLiteral("Die Schnittstelle COM9 (/dev/ttyS8) gibt es nicht. Ist das Gerät (oder sein USB-Adapter) "
                        "angeschlossen? ")
             + portChoiceHint(9)},
        {"an adapter not plugged in", "2", notThere, nothing,
         QStringLiteral("Die Schnittstelle COM2 (%1) gibt es nicht. Ist das Gerät (oder sein USB-Adapter) "
                        "angeschlossen? ")
                 .arg(notThere)
             + portChoiceHint(2)},
        {"a folder", "3", dir.path(), nothing,
         QStringLiteral("COM3 (%1) ist keine serielle Schnittstelle. ").arg(dir.path()) + portChoiceHint(3)},
        {"a device that is no terminal", "4", QStringLiteral("/dev/null"), nothing,
         QStringLiteral("COM4 (/dev/null) ist keine serielle Schnittstelle. ") + portChoiceHint(4)},
        {"a port another program holds", "1", pty,
         [&] {
             auto other = std::make_shared<SerialControl>();
             other->setDevicePath(pty);
             other->open();
             return Held(other);
         },
         QStringLiteral("Die Schnittstelle COM1 (%1) wird von einem anderen Programm benutzt. Beenden Sie dieses "
                        "Programm (oder ein zweites Corvana) und versuchen Sie es erneut.")
             .arg(pty)},
        {"a port the user may not use", "1", pty, [&] { return Held(std::make_shared<DeviceWithoutPermission>(pty, folder)); },
         QStringLiteral("Keine Berechtigung für die Schnittstelle COM1 (%1). Nehmen Sie Ihren Benutzer in die Gruppe "
                        "dialout auf (sudo adduser %2 dialout) und melden Sie sich neu an.")
             .arg(pty, loginName())},
    };
    for (const Case &c : cases) {
        boxes.shown.clear();
        // Options COM is written only when a case gives one. So the first case, which has none,
        // must run before any number is stored, and later numbers replace earlier ones.
        if (c.com)
            setOption(QStringLiteral("COM"), QString::fromLatin1(c.com));
        // [Ports] entries pile up across cases. Each case uses its own COM number, except the two
        // on COM1, which map to the same simulator device.
        if (!c.device.isEmpty())
            SettingsIni().SetStringValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(QString::fromLatin1(c.com)), c.device);
        bool opened = true;
        {
            // The inner block ends the held port or permission lock before the next case runs.
            const Held held = c.meanwhile();
            opened = OpenTimingPort(false);
        }
        EXPECT_FALSE(opened) << c.name;
        ASSERT_EQ(boxes.shown.size(), 1) << c.name;
        // Every failure text starts with the same heading line, followed by the cause and remedy
        // of the case.
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Fehler beim oeffnen der COM-Schnittstelle!\r\n") + c.line) << c.name;
        EXPECT_EQ(boxes.shown[0].icon, QMessageBox::Warning) << c.name;
    }
}

TEST_F(TimingPortOpening, PrintForwardingPortKeepsItsNumberAndDropsWaitingInput)
{
    device.connectAsCom(1);
    // Com is set to 0 here, yet the port must still open as COM1, the simulator's number.
    SettingsIni().SetLongValue(QStringLiteral("Options"), QStringLiteral("Com"), 0);
    SerialControl printPort;
    setOption(QStringLiteral("Over"), QStringLiteral("MC"));
    ASSERT_TRUE(OpenCommPort(printPort));
    EXPECT_EQ(printPort.commPort(), 1);
    EXPECT_EQ(printPort.settings(), "38400,n,8,1");
    EXPECT_EQ(printPort.inputMode(), SerialControl::TextMode);
    EXPECT_EQ(ReaderPort, &port) << "the timing port stays the main window's";

    // Input is left waiting on the open port and given 50 ms to arrive before the port is
    // reopened.
    device.send("stale");
    QTest::qWait(50);
    setOption(QStringLiteral("Over"), QStringLiteral("LG"));
    ASSERT_TRUE(OpenCommPort(printPort));
    // Reopening with LG switches to binary at 9600 baud and discards whatever was waiting.
    EXPECT_EQ(printPort.settings(), "9600,O,8,1");
    EXPECT_EQ(printPort.inputMode(), SerialControl::BinaryMode);
    EXPECT_EQ(printPort.inBufferCount(), 0);
    printPort.close();
}

TEST_F(TimingPortOpening, PrintForwardingPortHeldElsewhereGivesItsMessage)
{
    device.connectAsCom(1);
    // The timing port, forced to reader mode, now holds COM1.
    ASSERT_TRUE(OpenTimingPort(true));
    SerialControl printPort;
    EXPECT_FALSE(OpenCommPort(printPort));
    ASSERT_EQ(boxes.shown.size(), 1);
    // The text must begin with the error number for a port already open and end with the remedy
    // sentence.
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("Beim Herstellen der Verbindung ist Fehler #%1 aufgetreten!\r\n")
                                                   .arg(SerialError::PortAlreadyOpen)))
        << boxes.shown[0].text;
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral("wird von einem anderen Programm benutzt. Beenden Sie dieses "
                                                            "Programm (oder ein zweites Corvana) und versuchen Sie es erneut.")))
        << boxes.shown[0].text;
}

TEST(Pause, WaitsOnTheMonotonicClockAndRunsEventsOnlyWhenAsked)
{
    int timerRuns = 0;
    QTimer timer;
    // The 1 ms timer counts each time the event loop runs it.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timerRuns; });
    timer.start(1);
    QElapsedTimer clock;
    clock.start();
    // Without event processing the timer must not fire during the wait, and the 1000 ms upper
    // bound catches a pause that runs far too long.
    Pause(120, false);
    EXPECT_GE(clock.elapsed(), 120);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(timerRuns, 0);
    // A zero pause leaves the timer unrun even when events are allowed.
    Pause(0, true);
    EXPECT_EQ(timerRuns, 0);
    // A 60 ms pause that runs events lets the timer fire.
    Pause(60, true);
    EXPECT_GT(timerRuns, 0);
}

TEST(AntennaDisplay, TwoLinesFromTheSixthAntennaAndNothingBeyond128)
{
    TempProgramFolder folder;
    // The device counters are global, so they are cleared before and after this test.
    ResetDeviceState();
    EXPECT_EQ(AntennaDisplayText(), "");
    AntennaCount = 7;
    for (int i = 1; i <= 7; ++i)
        AntennaHitCount[i] = qint16(i * 10);
    // Each entry is the number, a colon, the count and four spaces. After the fifth entry come a
    // line break and an eight-space indent.
    EXPECT_EQ(AntennaDisplayText(), "Antennen: 1: 10    2: 20    3: 30    4: 40    5: 50    \r\n"
                                    "        6: 60    7: 70    ");
    AntennaCount = 300;
    // 129 and -1 lie outside the counted range and change nothing, while 128 is counted once.
    CountAntennaHit(129);
    CountAntennaHit(-1);
    CountAntennaHit(128);
    const QString text = AntennaDisplayText();
    // Even with 300 antennas set, the text stops at 128.
    EXPECT_TRUE(text.endsWith("128: 1    "));
    EXPECT_FALSE(text.contains("129:"));

    RecordingDeviceUi ui;
    // The recording UI catches the caption that anz_ant_show sets, and it is detached again so
    // later tests do not write to it.
    SetDeviceUi(&ui);
    AntennaCount = 1;
    anz_ant_show();
    EXPECT_EQ(ui.caption, "Antennen: 1: 10    ");
    SetDeviceUi(nullptr);
    ResetDeviceState();
}
