/*
 * Tests how reader frames are decoded into transponder codes and how a receive buffer is split
 * into frames. Decoding is checked against a worked frame, built both by hand and through
 * ReaderSimulator, with and without the station-antenna check field. It is also checked against
 * frames whose status, parity bits or digit case must give ParityNotOk or HeaderNotOk.
 * TakeReaderFrames gets buffers with whole, partial, broken and junk-led frames and must return
 * one verdict per judged frame, in order, leaving only an unfinished tail in the buffer.
 */
#include "TimingTestKit.h"
#include "support/ReaderSimulator.h"
#include "timing/ReaderFrame.h"

#include <gtest/gtest.h>

namespace {

// Builds a 20-byte frame: the byte 0x83, the status character, '0', sixteen hex digits and the
// byte 0x84, so the end byte sits at index 19.
QByteArray frameOfDigits(const QByteArray &digits, char status = '0')
{
    return QByteArray(1, char(0x83)) + status + '0' + digits + char(0x84);
}

} // namespace

TEST(ReaderFrameDecoding, WorkedExampleDecodesWithAndWithoutStationAntenna)
{
    // The frame built from the ten rows 1 to 0xA must equal this hand-built one byte for byte, so
    // both builders agree on the layout.
    const QByteArray frame = frameOfDigits("FF8CA64A98F8CA96");
    EXPECT_EQ(ReaderSimulator::FrameFromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 0xA}), frame);
    EXPECT_EQ(DecodeTransponderCode(frame, false), "2B0D6F41");
    EXPECT_EQ(DecodeTransponderCode(frame, true), "2B0D6F41A3");

    // With row zero empty the leading pair 2B disappears, and the station-antenna flag no longer
    // changes the result.
    const QByteArray rowZeroEmpty = frameOfDigits("FF80064A98F8CA90");
    EXPECT_EQ(DecodeTransponderCode(rowZeroEmpty, false), "0D6F41A3");
    EXPECT_EQ(DecodeTransponderCode(rowZeroEmpty, true), "0D6F41A3");
}

TEST(ReaderFrameDecoding, RowOneIsNotUsedWhenRowZeroIsEmpty)
{
    // Row 1 carries 0xF, rows 2 to 9 the bytes 0x39 ... which decode to 00 after the XOR.
    const QByteArray frame = ReaderSimulator::FrameFromRows({0, 0xF, 3, 9, 3, 9, 3, 9, 3, 9});
    // Both modes give eight zeros here, so no check field is added either.
    EXPECT_EQ(DecodeTransponderCode(frame, false), "00000000");
    EXPECT_EQ(DecodeTransponderCode(frame, true), "00000000");
}

TEST(ReaderFrameDecoding, SmallValuesKeepTheirLeadingZero)
{
    // First bytes below 0x10 still give two digits each, so the code keeps its width of eight or
    // ten characters.
    EXPECT_EQ(DecodeTransponderCode(ReaderSimulator::Frame("0A01F00B"), false), "0A01F00B");
    EXPECT_EQ(DecodeTransponderCode(ReaderSimulator::Frame("0A01F00B07"), true), "0A01F00B07");
}

TEST(ReaderFrameDecoding, HeaderAndStopBitsDoNotMatter)
{
    QByteArray frame = ReaderSimulator::Frame("12345678");
    // None of bits 0, 4, 8 and 63 is checked, so flipping all four must leave the code as it was.
    for (int bit : {0, 4, 8, 63})
        frame = ReaderSimulator::WithBitFlipped(frame, bit);
    EXPECT_EQ(DecodeTransponderCode(frame, false), "12345678");
}

TEST(ReaderFrameDecoding, RefusedFrames)
{
    const QByteArray good = ReaderSimulator::Frame("12345678");
    QByteArray lowerCase = good;
    // The sixteen digits from index 3 are lowered; the ASSERT makes sure the frame really changed,
    // which needs letters among its digits.
    lowerCase.replace(3, 16, lowerCase.mid(3, 16).toLower());
    ASSERT_NE(lowerCase, good);
    // Each case pairs a frame with the exact result string; the name goes into the failure
    // message.
    struct Case
    {
        const char *name;
        QByteArray frame;
        QString result;
    } cases[] = {
        {"status S", ReaderSimulator::Frame("12345678", 'S'), ParityNotOk},
        {"status Q", ReaderSimulator::Frame("12345678", 'Q'), HeaderNotOk},
        {"row parity bit", ReaderSimulator::WithBitFlipped(good, 13 + 5 * 3), ParityNotOk},
        {"data bit", ReaderSimulator::WithBitFlipped(good, 9 + 5 * 6 + 2), ParityNotOk},
        {"column parity bit", ReaderSimulator::WithBitFlipped(good, 61), ParityNotOk},
        {"lower-case digits", lowerCase, ParityNotOk},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DecodeTransponderCode(c.frame, false), c.result) << c.name;
}

TEST(ReaderFrameDecoding, HexFrameToBytesTakesUnknownCharactersAsZero)
{
    std::array<quint8, 9> out{};
    // Lower-case 'b' and 'g' both read as zero, so "1b" gives 0x10 and "g0" gives 0x00; the ninth
    // byte stays 0 even though a seventeenth digit follows.
    HexFrameToBytes(frameOfDigits("0A1bFFg0123456789"), out);
    const std::array<quint8, 9> expected{0x0A, 0x10, 0xFF, 0x00, 0x12, 0x34, 0x56, 0x78, 0};
    EXPECT_EQ(out, expected);
}

TEST(ReaderFrameSplitting, EveryCompleteFrameIsJudgedInOrder)
{
    const QByteArray a = ReaderSimulator::Frame("11111111");
    const QByteArray b = ReaderSimulator::Frame("22222222");
    const QByteArray bad = ReaderSimulator::Frame("33333333", 'S');
    QByteArray wrongEnd = a;
    // Spoiling the end byte at index 19 must cost exactly that one frame.
    wrongEnd[19] = 'X';
    // Accepted flags and codes are listed per verdict, in order, and refused verdicts carry an
    // empty code; rest holds the bytes the buffer must keep.
    struct Case
    {
        const char *name;
        QByteArray input;
        QList<bool> accepted;
        QStringList codes;
        QByteArray rest;
    } cases[] = {
        {"two frames in one read", a + b, {true, true}, {"11111111", "22222222"}, {}},
        {"a bad frame between good ones", a + bad + b, {true, false, true}, {"11111111", "", "22222222"}, {}},
        {"a frame and the start of the next", a + b.left(7), {true}, {"11111111"}, b.left(7)},
        {"fewer than 20 bytes", a.left(19), {}, {}, a.left(19)},
        {"junk before a frame", "xyz" + a, {false, true}, {"", "11111111"}, {}},
        {"wrong end byte, then a frame", wrongEnd + b, {false, true}, {"", "22222222"}, {}},
        {"a broken frame start and a frame", a.left(9) + b, {false, true}, {"", "22222222"}, {}},
        {"twenty bytes without a start", QByteArray(20, 'x'), {false}, {""}, {}},
    };
    for (const Case &c : cases) {
        QByteArray buffer = c.input;
        // The buffer is consumed in place, so only an incomplete tail such as b.left(7) stays
        // behind for the next read.
        const QList<ReaderFrameVerdict> verdicts = TakeReaderFrames(buffer, false);
        QList<bool> accepted;
        QStringList codes;
        for (const ReaderFrameVerdict &v : verdicts) {
            accepted << v.accepted;
            codes << v.code;
        }
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(buffer, c.rest) << c.name;
    }
}
