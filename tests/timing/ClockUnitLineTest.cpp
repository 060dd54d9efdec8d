/*
 * Checks the clock-unit line functions and the receiver over a simulated serial port. The parsing
 * tests change one field of GoodLine at a time and check fields, refusals and how texts are split
 * off a buffer. The ClockUnitLines fixture connects a simulated unit, opens the timing port and,
 * on each receive event, takes one receipt and acknowledges accepted ones; tests then compare
 * receipt kinds, the ACK (0x06) and NAK (0x15) bytes the unit got, and the tmpfile.txt log.
 */
#include "TimingTestKit.h"
#include "support/ClockUnitSimulator.h"
#include "timing/ClockUnitLine.h"

using namespace KavroCom;

namespace {

// 37 characters: chip code 1-8, check value 10-11, date 13-20, blank 21, time 22-32, antenna field
// 34-36, line feed 37.
const QByteArray GoodLine = "1A2B3C4D-5F-24.05.09 14:03:27.45-001\n";

QByteArray withField(QByteArray line, int position, const QByteArray &text)
{
    // Position is 1-based and text.size() characters are overwritten, so withField(GoodLine, 37,
    // "X") replaces the line feed.
    return line.replace(position - 1, text.size(), text);
}

} // namespace

TEST(ClockUnitLineParsing, AcceptedLineGivesItsFields)
{
    const std::optional<ClockUnitRecord> record = ParseClockUnitLine(GoodLine);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->chipCode, "1A2B3C4D");
    // The check field is the raw hex value XORed with 0x39: 0x5F gives 0x66.
    EXPECT_EQ(record->checkField, "66");
    // The hundredths are left out of receivedTime.
    EXPECT_EQ(record->receivedTime, QDateTime(QDate(2009, 5, 24), QTime(14, 3, 27)));
    EXPECT_EQ(record->receivedSec, 12345.45f);
    EXPECT_EQ(record->antenna, 2);
}

TEST(ClockUnitLineParsing, CheckFieldAndAntennaNumber)
{
    struct Case
    {
        QByteArray raw;
        const char *checkField;
        QByteArray antennaField;
        int antenna;
    } cases[] = {
        {"39", "00", "255", 0}, {"3B", "02", "000", 1}, {"00", "39", "100", 1},
        {"FF", "C6", "012", 13}, {"5f", "66", "099", 100},
    };
    for (const Case &c : cases) {
        // Raw check values go to position 10 and antenna fields to 34; "5f" shows lower-case hex
        // is accepted.
        const QByteArray line = withField(withField(GoodLine, 10, c.raw), 34, c.antennaField);
        const std::optional<ClockUnitRecord> record = ParseClockUnitLine(line);
        ASSERT_TRUE(record) << line;
        EXPECT_EQ(record->checkField, c.checkField) << line;
        EXPECT_EQ(record->antenna, c.antenna) << line;
    }
}

TEST(ClockUnitLineParsing, RefusedLines)
{
    const QByteArray cases[] = {
        GoodLine.left(36),                          // no line feed
        GoodLine.left(35) + "\n",                   // 36 characters
        withField(GoodLine, 37, "X"),               // 37 characters, last not a line feed
        withField(GoodLine, 14, "x"),               // letter among the date digits
        withField(GoodLine, 21, "-"),               // wrong separator
        GoodLine + GoodLine,                        // two lines as one text
        withField(GoodLine, 10, "G1"),              // check value not hex
        withField(GoodLine, 13, "31.02"),           // no such day
        withField(GoodLine, 22, "24"),              // no such hour
        withField(GoodLine, 28, "60"),              // no such second
    };
    for (const QByteArray &line : cases)
        EXPECT_FALSE(ParseClockUnitLine(line)) << line;
    // ValidateClockUnitLine looks only at the form: a non-hex check value and a blank chip code
    // pass it, while ParseClockUnitLine refuses the former.
    EXPECT_TRUE(ValidateClockUnitLine(withField(GoodLine, 10, "G1")));
    EXPECT_TRUE(ValidateClockUnitLine(withField(GoodLine, 1, "        ")));
}

TEST(ClockUnitLineParsing, TextIsTakenUpToTheFirstLineFeed)
{
    QByteArray buffer = "abc\ndef\nxy";
    EXPECT_EQ(TakeClockUnitText(buffer), "abc\n");
    EXPECT_EQ(TakeClockUnitText(buffer), "def\n");
    EXPECT_EQ(TakeClockUnitText(buffer), "xy");
    EXPECT_TRUE(buffer.isEmpty());
}

// The clock-unit path of the receive handler over the port: each receive event takes one text.
class ClockUnitLines : public TimingTest
{
protected:
    ClockUnitLines()
    {
        unit.connectAsCom(1);
        setOption(QStringLiteral("Over"), QStringLiteral("MC"));
        ShortenDeviceWaits(DeviceWaitLimits::Tight);
        EXPECT_TRUE(OpenTimingPort(false));
        port.setRThreshold(1);
        QObject::connect(&port, &SerialControl::received, [this] {
            // One text per receive event, and Nothing is not recorded. Refusals and serial records
            // are answered by the receiver itself, while accepted lines get their ACK through
            // AcknowledgeLine here.
            const ClockUnitLineReceiver::Receipt receipt = receiver.ReceiveClockUnitLine();
            if (receipt.kind == ClockUnitLineReceiver::Kind::Nothing)
                return;
            receipts << receipt;
            if (receipt.kind == ClockUnitLineReceiver::Kind::Accepted)
                receiver.AcknowledgeLine();
        });
    }

    static ClockUnitSimulator::Setup startedUnit()
    {
        ClockUnitSimulator::Setup setup;
        setup.ackPowerOnAt = 0;
        return setup;
    }

    bool waitForReceipts(int count)
    {
        // The answer byte reaches the unit after the receipt is recorded, so both counts are
        // awaited.
        return QTest::qWaitFor([&] { return receipts.size() >= count; }, 3000)
               && QTest::qWaitFor([&] { return unit.received().size() >= count; }, 1000);
    }

    QList<ClockUnitLineReceiver::Kind> kinds() const
    {
        QList<ClockUnitLineReceiver::Kind> out;
        for (const auto &r : receipts)
            out << r.kind;
        return out;
    }

    // Declared before receiver and receipts; all three are built before the constructor body opens
    // the port.
    ClockUnitSimulator unit{startedUnit()};
    ClockUnitLineReceiver receiver;
    QList<ClockUnitLineReceiver::Receipt> receipts;
};

using Kind = ClockUnitLineReceiver::Kind;

TEST_F(ClockUnitLines, AcceptedLineIsAcknowledgedAfterItsProcessing)
{
    unit.send(GoodLine);
    ASSERT_TRUE(waitForReceipts(1));
    EXPECT_EQ(kinds(), QList<Kind>({Kind::Accepted}));
    EXPECT_EQ(receipts[0].text, GoodLine);
    EXPECT_EQ(receipts[0].record.chipCode, "1A2B3C4D");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unit.received().isEmpty(); }, 2000));
    EXPECT_EQ(unit.received(), QByteArray("\x06"));
    // An accepted line leaves no entry in tmpfile.txt.
    EXPECT_FALSE(QFile::exists(folder.file("tmpfile.txt")));
}

TEST_F(ClockUnitLines, ThreeRefusalsOfTheSameTextWithTheirLog)
{
    const QByteArray bad = withField(GoodLine, 14, "x");
    const QByteArray other = GoodLine.left(20);
    // Traces as NAK1, NAK2, then the third refusal of the same text taken with ACK; the fourth
    // starts again at NAK1, and a different text in between also resets the count, so the last bad
    // is NAK1 again.
    for (const QByteArray &text : {bad, bad, bad, bad, other, bad}) {
        const qsizetype before = receipts.size();
        unit.send(text);
        ASSERT_TRUE(QTest::qWaitFor([&] { return receipts.size() > before; }, 3000)) << text;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.received().size() == 6; }, 1000));
    EXPECT_EQ(unit.received(), QByteArray("\x15\x15\x06\x15\x15\x15"));
    EXPECT_EQ(kinds(), QList<Kind>({Kind::Refused, Kind::Refused, Kind::RefusedTaken, Kind::Refused, Kind::Refused,
                                    Kind::Refused}));
    // Each refusal logs the text after "1-" and its outcome after "2-", both ended by CR LF; bad
    // keeps its own line feed.
    EXPECT_EQ(folder.read("tmpfile.txt"), "1-" + bad + "\r\n2-NAK1\r\n"
                                          "1-" + bad + "\r\n2-NAK2\r\n"
                                          "1-" + bad + "\r\n2-ACK-Nach 3. Nak\r\n"
                                          "1-" + bad + "\r\n2-NAK1\r\n"
                                          "1-" + other + "\r\n2-NAK1\r\n"
                                          "1-" + bad + "\r\n2-NAK1\r\n");
}

TEST_F(ClockUnitLines, LinesThatCannotBeConvertedAreRefused)
{
    unit.send(withField(GoodLine, 10, "G1"));
    ASSERT_TRUE(waitForReceipts(1));
    unit.send(withField(GoodLine, 13, "31.02"));
    ASSERT_TRUE(waitForReceipts(2));
    EXPECT_EQ(kinds(), QList<Kind>({Kind::Refused, Kind::Refused}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.received().size() >= 2; }, 2000));
    EXPECT_EQ(unit.received(), QByteArray("\x15\x15"));
    // Lines that pass the form check but cannot be converted are refused with NAK and show no
    // message box.
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ClockUnitLines, SerialRecordIsOnlyAcknowledged)
{
    unit.send(ClockUnitSimulator::SerialRecord(3, QStringLiteral("0000012345")));
    ASSERT_TRUE(waitForReceipts(1));
    EXPECT_EQ(kinds(), QList<Kind>({Kind::SerialRecord}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unit.received().isEmpty(); }, 2000));
    EXPECT_EQ(unit.received(), QByteArray("\x06"));
}

TEST_F(ClockUnitLines, TwoLinesTogetherAreBothTaken)
{
    const QByteArray second = withField(GoodLine, 1, "99999999");
    // Both lines come in one send, yet each gets its own receipt and ACK, in order.
    unit.send(GoodLine + second);
    ASSERT_TRUE(waitForReceipts(2));
    EXPECT_EQ(kinds(), QList<Kind>({Kind::Accepted, Kind::Accepted}));
    EXPECT_EQ(receipts[1].record.chipCode, "99999999");
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.received().size() >= 2; }, 2000));
    EXPECT_EQ(unit.received(), QByteArray("\x06\x06"));
}

TEST_F(ClockUnitLines, LineArrivingInPiecesIsJoined)
{
    // The pieces are kept until the line feed and handed over as one text.
    unit.sendInPieces(GoodLine, 5, 15);
    ASSERT_TRUE(waitForReceipts(1));
    EXPECT_EQ(kinds(), QList<Kind>({Kind::Accepted}));
    EXPECT_EQ(receipts[0].text, GoodLine);
}

TEST_F(ClockUnitLines, ClockUnitLeftAloneWhileItIsStarted)
{
    // The receive handler's clock-unit path returns without reading while IgnoreReaderInput is
    // set; what came stays waiting.
    QObject::disconnect(&port, &SerialControl::received, nullptr, nullptr);
    int events = 0;
    QObject::connect(&port, &SerialControl::received, [&] {
        ++events;
        if (!IgnoreReaderInput)
            receipts << receiver.ReceiveClockUnitLine();
    });
    // IgnoreReaderInput is a program-wide flag; the replacement handler skips reading while it is
    // set.
    IgnoreReaderInput = true;
    unit.send(GoodLine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return events > 0; }, 2000));
    // Leaves time for further receive events; afterwards all 37 bytes must still wait in the
    // port's input buffer.
    QTest::qWait(50);
    EXPECT_TRUE(receipts.isEmpty());
    EXPECT_EQ(port.inBufferCount(), GoodLine.size());
}
