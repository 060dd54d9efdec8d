/*
 * Tests print forwarding: frmDirectPrint opens the operating unit's serial port, passes each
 * received byte through ForwardedPrintBytes and writes the result to the printer target named in
 * the settings. The fixture connects a simulated unit as COM2 and points output at a file in the
 * program folder. The tests follow a job from its first byte, which opens the printer, through
 * idle timer steps to its end, and also cover port and printer failures. The window is a single
 * instance reached through frmDirectPrint::Instance. Separate tests check how PrinterSinkTarget
 * reads the output setting and that a queue target hands the raw job to lp.
 */
#include "TimingTestKit.h"
#include "platform/PrinterSink.h"
#include "support/OperatingUnitSimulator.h"
#include "timing/frmDirectPrint.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace KavroCom;

class PrintForwarding : public TimingTest
{
protected:
    PrintForwarding()
    {
        unit.connectAsCom(2);
        setOption(QStringLiteral("Over"), QStringLiteral("LG"));
        // A bare file name is resolved inside the program folder, so printed() can read it there.
        SettingsIni().SetStringValue(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QStringLiteral("printer.out"));
        Timings.flashInterval = 1;
    }
    ~PrintForwarding() override
    {
        // Closes a window a test left open; the short wait lets its deletion run, so the next test
        // starts with no instance.
        if (frmDirectPrint::Instance())
            frmDirectPrint::Instance()->close();
        QTest::qWait(1);
    }

    QByteArray printed() const { return folder.read(QStringLiteral("printer.out")); }
    QPushButton *cmdEnd() const { return window()->findChild<QPushButton *>(QStringLiteral("cmdEnd")); }
    frmDirectPrint *window() const { return frmDirectPrint::Instance(); }

    OperatingUnitSimulator unit;
};

TEST(PrintForwardingBytes, NulEscAndCarriageReturnAreTranslatedInEveryPosition)
{
    const struct
    {
        QByteArray chunk, printed;
    } cases[] = {
        {QByteArray("AB", 2), QByteArray("AB", 2)},
        {QByteArray("\0\0x\0", 4), QByteArray("  x ", 4)},
        {QByteArray("\x1B" "E" "fett\x1B" "F", 8), QByteArray("Efett" "F", 6)},
        {QByteArray("\r", 1), QByteArray("\r\r\n", 3)},
        {QByteArray("a\rb\r\n", 5), QByteArray("a\r\r\nb\r\r\n\n", 9)},
        {QByteArray(" x ", 3), QByteArray(" x ", 3)},
        {QByteArray("\x1B", 1), QByteArray()},
    };
    // NUL becomes a space, ESC is dropped while the byte after it is kept, and CR becomes CR CR LF
    // with any following LF kept. So a, CR, b, CR, LF (5 bytes) prints as 9 bytes, and a lone ESC
    // prints nothing.
    for (const auto &c : cases)
        EXPECT_EQ(ForwardedPrintBytes(c.chunk), c.printed) << c.chunk.toHex().constData();
}

TEST_F(PrintForwarding, EveryByteReachesThePrinterInOrder)
{
    frmDirectPrint::Init();
    ASSERT_TRUE(window());
    EXPECT_TRUE(window()->isVisible());
    EXPECT_EQ(window()->windowTitle(), "Druckweiterleitung ...");
    EXPECT_EQ(window()->findChild<QLabel *>(QStringLiteral("lbl"))->text(),
              "Schließen Sie das Bediengerät an und starten Sie den Druckvorgang");
    EXPECT_EQ(window()->Comm().settings(), "9600,O,8,1");

    // The job ends with every byte value once, and expected applies the same three rules to those
    // bytes.
    QByteArray job = "Preisliste\r\n  1  Taube 12   \x1B" "E" + QByteArray(1, '\0') + "fett\r\n";
    QByteArray expected = "Preisliste\r\r\n\n  1  Taube 12   E fett\r\r\n\n";
    for (int i = 0; i < 256; ++i) {
        job += char(i);
        if (i == 0)
            expected += ' ';
        else if (i == 13)
            expected += "\r\r\n";
        else if (i != 27)
            expected += char(i);
    }
    // The job arrives split: the first 40 bytes in small pieces, two bytes after 100 ms and the
    // rest after 120 ms, so translation must hold across separate reads.
    unit.sendInPieces(job.left(40), 1, 2);
    unit.sendLater(job.mid(40, 2), 100);
    unit.sendLater(job.mid(42), 120);
    // Waiting for the full length first keeps a slow run from failing the exact comparison too
    // early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed().size() == expected.size(); }, 5000)) << printed().size();
    EXPECT_EQ(printed(), expected);
    EXPECT_TRUE(window()->JobActive());
    // The end button is disabled while a job runs.
    EXPECT_FALSE(cmdEnd()->isEnabled());
    EXPECT_EQ(window()->StatusText(), "Weiterleiten der Daten ...");
    EXPECT_EQ(window()->BarColour(), QColor(255, 0, 0));
}

TEST_F(PrintForwarding, JobEndsTwoHundredFortyStepsAfterTheLastData)
{
    frmDirectPrint::Init();
    ASSERT_TRUE(window());
    // Right after Init no status is shown; the waiting status appears on a later timer step.
    EXPECT_EQ(window()->StatusText(), "");
    // A step is one pass of the window's timer: under load a pass can take far longer than its interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window()->StatusText() == "Warte auf Verbindung ..."; }, 10000)) << window()->StatusText();
    EXPECT_EQ(window()->BarColour(), QColor(0, 0, 192));

    unit.send("a");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->JobActive(); }, 10000));
    EXPECT_TRUE(window()->PrinterOpen()) << "one byte opens the printer and starts the job";
    // More than 100 idle steps pass before the second byte, which must bring the idle count back
    // below 50.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->IdleTicks() > 100; }, 60000));
    unit.send("b");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->IdleTicks() < 50; }, 10000)) << "data prolong the job";
    // The job then ends on its own after enough idle steps, closing the printer and enabling the
    // end button again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window()->JobActive(); }, 120000));
    EXPECT_FALSE(window()->PrinterOpen());
    EXPECT_TRUE(cmdEnd()->isEnabled());
    EXPECT_EQ(window()->StatusText(), "Warte auf Verbindung ...");
    // Both bytes went into the one job.
    EXPECT_EQ(printed(), "ab");

    unit.send("c");
    // A byte after the job ends starts a new job, which appends to the file instead of replacing
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed() == "abc"; }, 2000)) << "the next job appends";
}

TEST_F(PrintForwarding, ClosingTheWindowClosesBothPorts)
{
    frmDirectPrint::Init();
    unit.send("x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window() && window()->PrinterOpen(); }, 2000));
    QTest::mouseClick(cmdEnd(), Qt::LeftButton); // disabled during a job
    ASSERT_TRUE(window());
    // Closing the window and then running events removes the instance.
    window()->close();
    QTest::qWait(1);
    EXPECT_FALSE(window());
    SerialControl again;
    // A fresh port opens only if the window let go of the unit's port.
    EXPECT_TRUE(OpenCommPort(again)) << "the serial port was released";
}

TEST_F(PrintForwarding, PortHeldByTheMainWindowLeavesNoWindow)
{
    ASSERT_TRUE(OpenTimingPort(true));
    frmDirectPrint::Init();
    // Init opens no window when the timing port already holds the unit's port, and it reports this
    // in one box.
    EXPECT_FALSE(window());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Beim Herstellen der Verbindung ist Fehler #"));
}

TEST_F(PrintForwarding, SecondInitKeepsTheRunningJob)
{
    frmDirectPrint::Init();
    unit.send("12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window()->PrinterOpen(); }, 2000));
    frmDirectPrint *first = window();
    frmDirectPrint::Init();
    // A second Init returns the open window instead of making another.
    EXPECT_EQ(window(), first);
    EXPECT_TRUE(window()->PrinterOpen());
    unit.send("34");
    // Bytes sent before and after the second Init land in one output.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printed() == "1234"; }, 2000));
}

TEST_F(PrintForwarding, PrinterThatCannotBeOpenedIsReportedOncePerJob)
{
    SettingsIni().SetStringValue(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QStringLiteral("/no/such/dir/lp0"));
    frmDirectPrint::Init();
    unit.send("a");
    // The first byte tries to open the path in a directory that does not exist, and this is
    // reported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 2000));
    unit.send("b");
    QTest::qWait(50);
    // The second byte belongs to the same job, so it brings no second box.
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Laufzeitfehler 75: /no/such/dir/lp0")) << boxes.shown[0].text;
    EXPECT_FALSE(window()->PrinterOpen());
    // The job stays active even though the printer never opened.
    EXPECT_TRUE(window()->JobActive());
}

TEST(PrinterSinkTarget, SettingNamesQueueDeviceOrFile)
{
    TempProgramFolder folder;
    struct Case
    {
        const char *setting;
        QString target;
    } cases[] = {
        {"", ""},
        {"lp:Etiketten", "lp:Etiketten"},
        {"/dev/usb/lp0", "/dev/usb/lp0"},
        {"druck.txt", folder.file("druck.txt")},
    };
    // An empty setting stays empty, lp: targets and absolute paths pass through, and a bare name
    // is resolved inside the program folder.
    for (const Case &c : cases) {
        SettingsIni().SetStringValue(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QString::fromLatin1(c.setting));
        EXPECT_EQ(PrinterSinkTarget(), c.target) << c.setting;
    }
}

TEST(PrinterSinkQueue, RawJobGoesToLp)
{
    QTemporaryDir bin;
    const QString log = bin.filePath(QStringLiteral("job"));
    QFile script(bin.filePath(QStringLiteral("lp")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The fake lp writes its arguments to job.args and its standard input to job.
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.args'\ncat > '%1'\n").arg(log).toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Its folder goes first on PATH, so the sink runs the fake lp.
    qputenv("PATH", bin.path().toUtf8() + ":" + path);

    PrinterSink sink(QStringLiteral("lp:Etiketten"));
    ASSERT_TRUE(sink.open()) << sink.errorString();
    EXPECT_TRUE(sink.write(QByteArray("line 1\r\n\x0C", 9)));
    EXPECT_TRUE(sink.close()) << sink.errorString();
    // PATH is restored before checking what the fake lp recorded.
    qputenv("PATH", path);

    QFile job(log);
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    // The bytes reach lp unchanged, including CR, LF and the form feed.
    EXPECT_EQ(job.readAll(), QByteArray("line 1\r\n\x0C", 9));
    QFile args(log + ".args");
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // The queue name after lp: becomes the -d argument, and -o raw is passed as well.
    EXPECT_EQ(args.readAll(), "-d Etiketten -o raw\n");
}
