/*
 * Checks the serial port class on its settings text, its port numbers, a simulated operating unit
 * on a pseudo-terminal, and the loss of the device. The settings tests need no device. The
 * SerialControlLink fixture opens the TimingTest fixture's port on an OperatingUnitSimulator at
 * 19200 baud with odd parity and a chosen receive threshold. Each of those tests then sends bytes
 * from the device side and watches the received signal through QSignalSpy or a connected lambda.
 * The device tests build their own port, so that they can watch the opened and lineLost signals,
 * inject a stale read notice, or open a line that another process left set up.
 */
#include "TimingTestKit.h"
#include "support/OperatingUnitSimulator.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

TEST(SerialControlSettings, ReadsTheSettingsStringsItIsGiven)
{
    SerialControl port;
    // The good strings mix upper and lower case parity letters and include 7 data bits with 2 stop
    // bits; settings() must give back each one exactly as it was given, case included.
    for (const char *good : {"19200,o,8,1", "38400,n,8,1", "9600,O,8,1", "1200,E,7,2"}) {
        EXPECT_NO_THROW(port.setSettings(QString::fromLatin1(good))) << good;
        EXPECT_EQ(port.settings(), QString::fromLatin1(good));
    }
    // Each bad string breaks one part: it is empty, lacks fields, has a baud rate that is not a
    // number, an unknown parity letter, 9 data bits or 3 stop bits; returning normally is a
    // failure, and the throw must carry InvalidPropertyValue.
    for (const char *bad : {"", "19200", "fast,n,8,1", "19200,x,8,1", "19200,n,9,1", "19200,n,8,3"}) {
        try {
            port.setSettings(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const SerialError &e) {
            EXPECT_EQ(e.number, SerialError::InvalidPropertyValue) << bad;
        }
    }
}

TEST(SerialControlSettings, PortNumberChoosesTheDevice)
{
    SerialControl port;
    // Port numbers count from 1, so port 3 maps to /dev/ttyS2.
    port.setCommPort(3);
    EXPECT_EQ(port.devicePath(), "/dev/ttyS2");
    // Port 0 is refused, and the failed call leaves the earlier port number 3 in place.
    EXPECT_THROW(port.setCommPort(0), SerialError);
    EXPECT_EQ(port.commPort(), 3);
}

class SerialControlLink : public TimingTest
{
protected:
    // The path, settings and threshold are all set before open(); one test later changes the
    // threshold on the open port.
    void openOn(DeviceSimulator &device, int threshold)
    {
        port.setDevicePath(device.portPath());
        port.setSettings(QStringLiteral("19200,o,8,1"));
        port.setRThreshold(threshold);
        port.open();
    }
    OperatingUnitSimulator device;
};

TEST_F(SerialControlLink, ReceiveEventComesAtTheThresholdWithEverythingWaiting)
{
    openOn(device, 5);
    QSignalSpy events(&port, &SerialControl::received);
    device.send("abc");
    // Three bytes are below the threshold of 5, so no event may have come after 50 ms.
    QTest::qWait(50);
    EXPECT_EQ(events.count(), 0);
    device.send("de");
    // The two further bytes make five waiting, which raises the event; inBufferCount reports all
    // five, and input() drains them back to zero.
    ASSERT_TRUE(events.wait(1000));
    EXPECT_EQ(port.inBufferCount(), 5);
    EXPECT_EQ(port.input(), "abcde");
    EXPECT_EQ(port.inBufferCount(), 0);
}

TEST_F(SerialControlLink, BytesPutBackCountForTheNextEvent)
{
    openOn(device, 4);
    QSignalSpy events(&port, &SerialControl::received);
    device.send("abcdef");
    ASSERT_TRUE(events.wait(1000));
    const QByteArray all = port.input();
    // Of "abcdef", four bytes are kept and "ef" is handed back; with "gh" arriving, four bytes
    // wait again, which meets the threshold of 4 and raises a second event, and the bytes handed
    // back come first.
    port.unread(all.mid(4));
    device.send("gh");
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.count() == 2; }, 1000));
    EXPECT_EQ(port.input(), "efgh");
}

TEST_F(SerialControlLink, NoEventWithThresholdZeroAndNoneInsideAPollingWait)
{
    // A threshold of 0 turns the receive event off, so "xyz" must stay in the buffer without one.
    openOn(device, 0);
    QSignalSpy events(&port, &SerialControl::received);
    device.send("xyz");
    QTest::qWait(50);
    EXPECT_EQ(events.count(), 0);
    port.setRThreshold(1);
    device.send("1");
    // waitForInput polls for the byte itself, and no received signal may be emitted during that
    // wait even though the threshold is now 1; the event follows later from the event loop, and
    // input() returns the bytes from both thresholds.
    EXPECT_TRUE(port.waitForInput(1000));
    EXPECT_EQ(events.count(), 0) << "a wait without events raised the receive event";
    ASSERT_TRUE(events.wait(1000));
    EXPECT_EQ(port.input(), "xyz1");
}

TEST_F(SerialControlLink, ReceiveHandlerNeverRunsInsideItself)
{
    openOn(device, 1);
    int depth = 0;
    int deepest = 0;
    QByteArray taken;
    // The handler records how deeply it is nested; it sends "more" once and spins the event loop
    // for 30 ms, during which the read of "more" must not enter the handler again, so its event
    // has to wait until the first call returns.
    QObject::connect(&port, &SerialControl::received, [&] {
        ++depth;
        deepest = qMax(deepest, depth);
        taken += port.input();
        if (taken == "first")
            device.send("more");
        QTest::qWait(30); // a handler that lets events run, as the live-list post does
        --depth;
    });
    device.send("first");
    // 9 is the length of "firstmore".
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.size() >= 9; }, 2000));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(taken, "firstmore");
}

TEST_F(SerialControlLink, WritesReachTheDeviceInOrder)
{
    openOn(device, 0);
    QByteArray all;
    // All 256 byte values are sent, so any change to CR, LF or high bytes on the way would show.
    for (int i = 0; i < 256; ++i)
        all += char(i);
    // Two writes split at byte 100 must arrive joined and in order.
    port.output(all.left(100));
    port.output(all.mid(100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.received().size() == 256; }, 2000));
    EXPECT_EQ(device.received(), all);
}

TEST(SerialControlDevice, AMissingDeviceIsRefused)
{
    QTemporaryDir dir;
    // A name under a fresh temporary folder, made with the process id, so no such device exists.
    const QString missing = dir.filePath(QStringLiteral("ttyMissing%1").arg(QCoreApplication::applicationPid()));
    SerialControl port;
    port.setDevicePath(missing);
    try {
        // open() must throw InvalidPortNumber with the path in its description and leave the port
        // closed.
        port.open();
        ADD_FAILURE();
    } catch (const SerialError &e) {
        EXPECT_EQ(e.number, SerialError::InvalidPortNumber);
        EXPECT_TRUE(e.description.contains(missing));
    }
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialControlDevice, PortClosesWhenTheDeviceGoesAway)
{
    SerialControl port;
    int opened = 0;
    int lost = 0;
    QObject::connect(&port, &SerialControl::opened, [&] { ++opened; });
    QObject::connect(&port, &SerialControl::lineLost, [&] { ++lost; });
    auto device = std::make_unique<OperatingUnitSimulator>();
    port.setDevicePath(device->portPath());
    port.setRThreshold(1);
    port.open();
    EXPECT_EQ(opened, 1);
    // A close and reopen by the program emits opened a second time but not lineLost.
    port.close();
    port.open();
    EXPECT_EQ(lost, 0) << "closed by the program";
    // Destroying the simulator removes the device; the port must close itself and emit lineLost
    // once. The extra 50 ms catches a second lineLost, and opened staying at 2 shows that the port
    // does not reopen.
    device.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !port.isOpen(); }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(opened, 2);
}

// The event loop may hand the port a read notice for bytes a wait has already taken; the empty
// read then reports a resource error. The line is still there and must go on receiving.
TEST(SerialControlDevice, AStaleReadNoticeLeavesTheLineReceiving)
{
    OperatingUnitSimulator device;
    SerialControl port;
    port.setDevicePath(device.portPath());
    port.setRThreshold(1);
    port.open();
    QByteArray received;
    QObject::connect(&port, &SerialControl::received, [&] { received += port.input(); });

    device.send("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received == "first"; }, 2000));
    // The port's socket notifiers are found as its children; sending each one a SockAct event
    // mimics a read notice for bytes the handler has already taken.
    const QList<QSocketNotifier *> notifiers = port.findChildren<QSocketNotifier *>();
    ASSERT_FALSE(notifiers.isEmpty());
    for (QSocketNotifier *notifier : notifiers) {
        QEvent activation(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &activation);
    }
    QTest::qWait(50);
    // The empty read must not close the port, and later bytes must still arrive as events.
    ASSERT_TRUE(port.isOpen());
    device.send("second");
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == "firstsecond"; }, 2000));
}

// A program killed while it held the port leaves the line set up as it had it (QSerialPort puts
// the old settings back only on close). The reader's odd parity on a pseudo-terminal is then
// PARODD without PARENB, as the terminal drops the parity bit it can't carry.
TEST(SerialControlDevice, PortLeftSetUpByAKilledProgramOpensAgain)
{
    OperatingUnitSimulator device;
    // The line is opened with plain POSIX calls, around SerialControl, so that it can be left set
    // up as a killed program would leave it.
    const int fd = ::open(device.portPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios left{};
    ASSERT_EQ(tcgetattr(fd, &left), 0);
    left.c_iflag = IGNPAR;
    left.c_oflag = ONLCR;
    // Odd parity without PARENB is the leftover state described above; IGNPAR, ONLCR and the echo
    // flags are further leftovers.
    left.c_cflag = B19200 | CS8 | CREAD | PARODD | CLOCAL;
    left.c_lflag = ECHOE | ECHOK | ECHOCTL | ECHOKE;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &left), 0);
    ::close(fd);

    SerialControl port;
    port.setDevicePath(device.portPath());
    port.setSettings(QStringLiteral("19200,o,8,1"));
    // open() must accept the line and set it up again, and a write must then reach the device
    // unchanged.
    ASSERT_NO_THROW(port.open());
    port.output("ready");
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.received() == "ready"; }, 2000));
}
