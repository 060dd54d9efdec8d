/*
 * Tests the serial dialogue with the reader through a ReaderSimulator connected as COM 1. The
 * ReaderFrames fixture opens the timing port and gathers the codes that ReadReaderFrame returns on
 * each received signal. Its tests check the answer byte sent back for each frame, the codes handed
 * on, frames split over reads, and the station-antenna and clock-unit modes. The ReaderStart
 * fixture runs ActivateReaderAntenna and checks the command bytes, the pauses between them, the
 * status texts and enabled changes, the message for each refused or missing answer, and what Esc
 * does during each wait.
 */
#include "TimingTestKit.h"
#include "support/ReaderSimulator.h"
#include "timing/ReaderActivation.h"
#include "timing/ReaderFrame.h"

#include <QElapsedTimer>

using namespace KavroCom;

// The reader's frames on the receive path: each receive event reads the frames, answers them
// and hands on the codes.
class ReaderFrames : public TimingTest
{
protected:
    // The simulator is connected before the port is opened, so the port finds it; every received
    // signal then adds its codes, and the tests only send and wait.
    ReaderFrames()
    {
        reader.connectAsCom(1);
        setOption(QStringLiteral("Over"), QStringLiteral("LG"));
        EXPECT_TRUE(OpenTimingPort(true));
        QObject::connect(&port, &SerialControl::received, [this] { codes += ReadReaderFrame(); });
    }

    // Refused frames are answered too, so waiting for count answers covers every frame sent, for
    // up to 2000 ms.
    bool waitForAnswers(int count)
    {
        return QTest::qWaitFor([&] { return reader.frameAnswers().size() >= count; }, 2000);
    }

    ReaderSimulator reader;
    QStringList codes;
};

TEST_F(ReaderFrames, GoodAndBadFramesAreAnsweredEach)
{
    const QByteArray good = ReaderSimulator::Frame("2B0D6F41");
    reader.send(good);
    reader.send(ReaderSimulator::Frame("2B0D6F41", 'S'));
    // Flipping bit 20 makes this copy fail its check, like the frame with status S.
    reader.send(ReaderSimulator::WithBitFlipped(good, 20));
    reader.send(ReaderSimulator::Frame("0A0B0C0D"));
    ASSERT_TRUE(waitForAnswers(4));
    // Answers keep frame order, 0x81 for the two accepted frames and 0x82 for the two refused
    // ones, and only accepted codes reach the list.
    EXPECT_EQ(reader.frameAnswers(), QByteArray("\x81\x82\x82\x81"));
    EXPECT_EQ(codes, QStringList({"2B0D6F41", "0A0B0C0D"}));
    // A refused frame raises no message box.
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ReaderFrames, TwoFramesInOneReadAreBothTaken)
{
    reader.send(ReaderSimulator::Frame("11111111") + ReaderSimulator::Frame("22222222"));
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(reader.frameAnswers(), QByteArray("\x81\x81"));
    EXPECT_EQ(codes, QStringList({"11111111", "22222222"}));
}

TEST_F(ReaderFrames, FramesSplitAcrossReadsAreJoined)
{
    const QByteArray frames = ReaderSimulator::Frame("11111111") + ReaderSimulator::Frame("22222222")
                              + ReaderSimulator::Frame("33333333");
    // The three frames arrive split across several reads, and each frame must still come out whole
    // and in order.
    reader.sendInPieces(frames, 7, 30);
    ASSERT_TRUE(waitForAnswers(3));
    EXPECT_EQ(reader.frameAnswers(), QByteArray("\x81\x81\x81"));
    EXPECT_EQ(codes, QStringList({"11111111", "22222222", "33333333"}));
    EXPECT_TRUE(boxes.shown.isEmpty()) << "a short read is no error";
}

TEST_F(ReaderFrames, StationAntennaCodesCarryTheCheckField)
{
    Global::BasketingByStationAntenna = true;
    // Ten digits: with BasketingByStationAntenna set, the last two stay on the code.
    reader.send(ReaderSimulator::Frame("1234567866"));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(codes, QStringList({"1234567866"}));
}

TEST_F(ReaderFrames, ClockUnitAsArrivalDeviceLeavesTheInputAlone)
{
    // With ReaderIsMasterUnit set and basketing off, nothing is read: no answer goes out and all
    // 20 bytes of the frame wait in the port's input buffer.
    Global::ReaderIsMasterUnit = true;
    reader.send(ReaderSimulator::Frame("11111111"));
    QTest::qWait(100);
    EXPECT_TRUE(reader.frameAnswers().isEmpty());
    EXPECT_EQ(port.inBufferCount(), 20);

    // Once basketing is on, the next receive takes both the waiting frame and the new one, in
    // order.
    ui.basketing = true;
    reader.send(ReaderSimulator::Frame("22222222"));
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(codes, QStringList({"11111111", "22222222"}));
}

// The reader's start dialogue.
class ReaderStart : public TimingTest
{
protected:
    ReaderStart()
    {
        reader.connectAsCom(1);
        setOption(QStringLiteral("Over"), QStringLiteral("LG"));
        // Tight waits keep the failure cases short; the dialogue test puts the real pauses back
        // itself.
        ShortenDeviceWaits(DeviceWaitLimits::Tight);
    }
    ReaderSimulator reader;
};

TEST_F(ReaderStart, DialogueWithItsPausesAndAnswers)
{
    // The real pauses add up to at least 5000 ms, which the elapsed check below relies on.
    Timings = DeviceTimings(); // the real pauses
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(ActivateReaderAntenna());
    EXPECT_GE(clock.elapsed(), 5000);
    // Six bytes go out; each arrival is stamped, so the gaps between them can be checked.
    EXPECT_EQ(reader.received(), QByteArray("\x1B\x8D\x89\x88\x8C\x8A"));
    EXPECT_TRUE(reader.activated());
    // 1 s before the antenna reset, 1 s after it, 2 s after the buffer reset, then the activation.
    const qint64 answered = reader.receivedAt(1);
    // (Read times on a busy test machine scatter a little.)
    EXPECT_GE(reader.receivedAt(2) - answered, 900);
    EXPECT_GE(reader.receivedAt(3) - reader.receivedAt(2), 900);
    EXPECT_GE(reader.receivedAt(4) - reader.receivedAt(3), 1900);
    // The activation follows the status query with no long pause, within 900 ms.
    EXPECT_LT(reader.receivedAt(5) - reader.receivedAt(4), 900);
    EXPECT_EQ(ui.statusTexts, QStringList({"Power-On abfragen...", "Antennen ruecksetzen...", "LG-Buffer ruecksetzen...",
                                           "Antennenstatus abfragen...", "Antenne aktivieren..."}));
    // One repaint flag per status text; only the fourth text is shown without a repaint.
    EXPECT_EQ(ui.repaints, QList<bool>({true, true, true, false, true}));
    // Enabling is switched off and back on twice during the dialogue.
    EXPECT_EQ(ui.enabledChanges, QList<bool>({false, true, false, true}));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(port.isOpen());
    // The port stays open at 19200 baud, odd parity, 8 data bits and 1 stop bit.
    EXPECT_EQ(port.settings(), "19200,o,8,1");
}

TEST_F(ReaderStart, StationAntennaGetsItsOwnCommands)
{
    Global::BasketingByStationAntenna = true;
    setOption(QStringLiteral("Over"), QStringLiteral("MC"));
    ASSERT_TRUE(ActivateReaderAntenna());
    // With option MC and a station antenna, ten bytes go out instead of six.
    EXPECT_EQ(reader.received(), QByteArray("\x1B\x8D\x87\x89\x88\x80\xA5\x8C\x8F\x8A"));
}

TEST_F(ReaderStart, ClockUnitWithoutStationAntennaOnlyOpensThePort)
{
    setOption(QStringLiteral("Over"), QStringLiteral("MC"));
    ASSERT_TRUE(ActivateReaderAntenna());
    QTest::qWait(50);
    // With MC and no station antenna nothing is sent, yet the port is opened in binary mode.
    EXPECT_TRUE(reader.received().isEmpty());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.settings(), "19200,o,8,1");
    EXPECT_EQ(port.inputMode(), SerialControl::BinaryMode);
}

// What the reader sent before the port was taken (the rest of a frame when the program was
// killed and started again) is no answer to the power-on query.
TEST_F(ReaderStart, InputFromBeforeTheStartIsNoAnswer)
{
    Global::BasketingByStationAntenna = true;
    reader.send(ReaderSimulator::Frame("2B0D6F0066"));
    // The 50 ms wait lets the old frame reach the input before ActivateReaderAntenna takes the
    // port.
    QTest::qWait(50);
    ASSERT_TRUE(ActivateReaderAntenna());
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(reader.activated());
}

TEST_F(ReaderStart, NoAnswerEndsAfterTheTimeLimit)
{
    ReaderSimulator::Setup silent;
    silent.answerPowerOn = false;
    ReaderSimulator mute(silent);
    mute.connectAsCom(1);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ActivateReaderAntenna());
    // The call gives up only after readerAnswerLimit has passed, shows one message box and leaves
    // the port open.
    EXPECT_GE(clock.elapsed(), Timings.readerAnswerLimit);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts()[0], "Zeitueberschreitungsfehler !\r\nAntenne konnte nicht aktiviert werden.\r\n"
                                "Schalten Sie zuerst das Lesegeraet aus und nach 5 Sekunden wieder ein.\r\n"
                                "Druecken Sie dann den Button 'Antenne aktivieren'.");
    EXPECT_TRUE(port.isOpen());
    // Only the first disable and re-enable happen before the start gives up.
    EXPECT_EQ(ui.enabledChanges, QList<bool>({false, true}));
}

TEST_F(ReaderStart, RefusedAnswersGiveTheirMessages)
{
    // Each case replaces the power-on and status answers of a new simulator.
    struct Case
    {
        QByteArray powerOn;
        QByteArray status;
        const char *message; // empty: accepted
    } cases[] = {
        {QByteArray("\xFF"
                    "X010\x84",
                    6),
         QByteArray("XJ00\x84", 5), ""},
        {QByteArray("X2111\x84", 6), QByteArray("XJ00\x84", 5), "Lesegeraet fehlerhaft!"},
        {QByteArray("X1000\x84", 6), QByteArray("XJ00\x84", 5), "Keine Antenne angeschlossen!"},
        {QByteArray("X1020\x84", 6), QByteArray("XJ00\x84", 5), "Antennenselbsttest fehlerhaft!"},
        {QByteArray("X11110", 6), QByteArray("XJ00\x84", 5),
         "Zeitueberschreitungsfehler !\r\nAntenne konnte nicht aktiviert werden.\r\n"
         "Schalten Sie zuerst das Lesegeraet aus und nach 5 Sekunden wieder ein.\r\n"
         "Druecken Sie dann den Button 'Antenne aktivieren'."},
        {QByteArray("X1111\x84", 6), QByteArray("XNNN\x84", 5), "keine Einflugantenne gefunden!"},
        {QByteArray("X1111\x84", 6), QByteArray("XJJJ0", 5),
         "Zeitueberschreitungsfehler !\r\nAntenne konnte nicht aktiviert werden."},
    };
    for (const Case &c : cases) {
        ReaderSimulator::Setup setup;
        setup.powerOnAnswer = c.powerOn;
        setup.statusAnswer = c.status;
        ReaderSimulator device(setup);
        device.connectAsCom(1);
        boxes.shown.clear();
        // A case must succeed exactly when its message is empty; answers without their end byte,
        // as in "X11110" and "XJJJ0", count as timeouts.
        const bool accepted = QByteArray(c.message).isEmpty();
        EXPECT_EQ(ActivateReaderAntenna(), accepted) << c.message;
        EXPECT_EQ(boxes.texts(), accepted ? QStringList() : QStringList(QString::fromLatin1(c.message)));
        EXPECT_EQ(device.activated(), accepted) << c.message;
        // The next case starts again from a closed port with a new simulator.
        port.close();
    }
}

TEST_F(ReaderStart, StationAntennaStatusIsNotExamined)
{
    ReaderSimulator::Setup setup;
    // An all-N status would be refused for the LG reader, but with the station antenna the status
    // is not examined.
    setup.statusAnswer = QByteArray("XNNN\x84", 5);
    ReaderSimulator station(setup);
    station.connectAsCom(1);
    Global::BasketingByStationAntenna = true;
    EXPECT_TRUE(ActivateReaderAntenna());
    EXPECT_TRUE(station.activated());
}

TEST_F(ReaderStart, EscDuringThePowerOnWaitEndsWithoutMessage)
{
    ReaderSimulator::Setup silent;
    silent.answerPowerOn = false;
    ReaderSimulator mute(silent);
    mute.connectAsCom(1);
    Timings.readerAnswerLimit = 5000;
    QWidget window;
    window.show();
    // Esc reaches a shown window 50 ms into the power-on wait.
    QTimer::singleShot(50, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ActivateReaderAntenna());
    // Well under the 5000 ms limit: Esc ends the wait, sets EscAbortFlag and shows no message.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(EscAbortFlag);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ReaderStart, EscDuringTheStatusWaitJudgesWhatCame)
{
    ReaderSimulator::Setup setup;
    setup.answerStatus = false;
    ReaderSimulator device(setup);
    device.connectAsCom(1);
    Timings.readerAnswerLimit = 5000;
    // The status query goes out after the four step sleeps.
    QTimer::singleShot(4 * Timings.readerStepSleep + 100, [] { EscAbortFlag = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ActivateReaderAntenna());
    EXPECT_LT(clock.elapsed(), 2000);
    // Esc ends the status wait early, but what came is still judged, so the short timeout message
    // appears.
    EXPECT_EQ(boxes.texts(), QStringList("Zeitueberschreitungsfehler !\r\nAntenne konnte nicht aktiviert werden."));
}
