/*
 * Turns the antenna reader's text frames into transponder codes and answers each one.
 * ReadReaderFrame takes the waiting port input through TakeWaitingReaderFrames and splits it with
 * TakeReaderFrames. Each whole frame goes to DecodeTransponderCode, which converts hex pairs to
 * bytes, spreads the bytes into bits, checks row and column parities and packs row pairs into code
 * bytes. Every verdict, including one for skipped junk bytes, is answered with Ack or Nak in
 * order. Bytes short of a whole frame are handed back to the port.
 */
#include "timing/ReaderFrame.h"

#include "data/Global.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "timing/DeviceUi.h"
#include "timing/KavroCom.h"

namespace {

int hexDigitValue(char c)
{
    // Any other character, lowercase hex letters included, counts as 0.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

using Bits = std::array<quint8, 65>;

Bits spreadBits(const std::array<quint8, 9> &bytes)
{
    Bits bits{};
    // Only the first eight bytes are spread, onto bits 0 to 63. Bit 64 stays 0.
    for (int i = 0; i < 8; ++i)
        for (int j = 7; j >= 0; --j)
            bits[8 * i + 7 - j] = (bytes[i] >> j) & 1;
    return bits;
}

// Rows start at bit 9, five bits each (four data bits and their even parity); the four column
// parities follow at bits 59 to 62.
bool paritiesHold(const Bits &bits)
{
    // The loop covers the ten rows starting at bits 9, 14, and so on up to 54.
    for (int s = 9; s <= 54; s += 5)
        if ((bits[s] + bits[s + 1] + bits[s + 2] + bits[s + 3]) % 2 != bits[s + 4])
            return false;
    for (int c = 9; c <= 12; ++c) {
        int sum = 0;
        for (int r = 0; r < 10; ++r)
            sum += bits[c + 5 * r];
        if (sum % 2 != bits[c + 50])
            return false;
    }
    return true;
}

// Two data rows make one byte; the row parity bit between them is skipped.
quint8 byteAt(const Bits &bits, int k)
{
    // Starting at bit 9, bits 9 to 12 form the high nibble and bits 14 to 17 the low nibble.
    return quint8(128 * bits[k] + 64 * bits[k + 1] + 32 * bits[k + 2] + 16 * bits[k + 3] + 8 * bits[k + 5]
                  + 4 * bits[k + 6] + 2 * bits[k + 7] + bits[k + 8]);
}

} // namespace

void HexFrameToBytes(const QByteArray &frame, std::array<quint8, 9> &out)
{
    // Characters 3 to 18 are read as eight hex pairs into out[0] to out[7]. out[8] is left as it
    // was.
    for (int i = 3; i <= 17; i += 2) {
        const int j = (i - 3) / 2;
        out[j] = quint8(16 * hexDigitValue(frame.at(i)) + hexDigitValue(frame.at(i + 1)));
    }
}

QString DecodeTransponderCode(const QByteArray &frame, bool stationAntenna)
{
    if (frame.size() < ReaderFrame::Length)
        return ParityNotOk;
    // A frame with 'S' or 'Q' second is rejected before its parities are looked at.
    if (frame.at(1) == 'S')
        return ParityNotOk;
    if (frame.at(1) == 'Q')
        return HeaderNotOk;
    std::array<quint8, 9> bytes{};
    HexFrameToBytes(frame, bytes);
    const Bits bits = spreadBits(bytes);
    if (!paritiesHold(bits))
        return ParityNotOk;
    const bool rowZeroEmpty = !bits[9] && !bits[10] && !bits[11] && !bits[12];
    const int first = rowZeroEmpty ? 19 : 9;
    // The code takes four bytes, from k = 9 to 39 or, when row zero is empty, from 19 to 49. A
    // station antenna with a non-empty row zero gives five bytes, from 9 to 49. Each byte becomes
    // two uppercase hex digits, so the code has 8 or 10 characters.
    const int last = (rowZeroEmpty || stationAntenna) ? 49 : 39;
    QString code;
    for (int k = first; k <= last; k += 10)
        code += QStringLiteral("%1").arg(byteAt(bits, k) ^ 0x39, 2, 16, QLatin1Char('0')).toUpper();
    return code;
}

QList<ReaderFrameVerdict> TakeReaderFrames(QByteArray &buffer, bool stationAntenna)
{
    QList<ReaderFrameVerdict> verdicts;
    while (buffer.size() >= ReaderFrame::Length) {
        // A frame needs the start byte first and the end byte last. Otherwise the bytes up to the
        // next start byte are dropped with one rejected verdict. For example, three junk bytes
        // before a good frame give a Nak and then an Ack.
        if (buffer.at(0) == ReaderFrame::Start && buffer.at(ReaderFrame::Length - 1) == ReaderFrame::End) {
            const QString code = DecodeTransponderCode(buffer.left(ReaderFrame::Length), stationAntenna);
            buffer.remove(0, ReaderFrame::Length);
            const bool accepted = code != ParityNotOk && code != HeaderNotOk;
            verdicts.append({accepted, accepted ? code : QString()});
            continue;
        }
        const qsizetype next = buffer.indexOf(ReaderFrame::Start, 1);
        buffer.remove(0, next < 0 ? buffer.size() : next);
        verdicts.append({false, QString()});
    }
    return verdicts;
}

QList<ReaderFrameVerdict> TakeWaitingReaderFrames()
{
    using namespace KavroCom;
    // With no port, or with a clock unit outside basketing mode and without a station antenna, the
    // input is left untouched.
    if (!ReaderPort || (Global::ReaderIsMasterUnit && !Ui().isBasketingMode() && !Global::BasketingByStationAntenna))
        return {};
    QByteArray waiting = ReaderPort->input();
    const QList<ReaderFrameVerdict> verdicts = TakeReaderFrames(waiting, Global::BasketingByStationAntenna);
    ReaderPort->unread(waiting);
    return verdicts;
}

void AnswerReaderFrame(bool accepted)
{
    KavroCom::ReaderPort->output(QByteArray(1, accepted ? ReaderFrame::Ack : ReaderFrame::Nak));
}

void ShowReaderPortFailure(const SerialError &failure)
{
    // Only the failure number is shown.
    MsgBox(Translate(QStringLiteral("Laufzeitfehler")) + QLatin1Char(' ') + QString::number(failure.number), QMessageBox::Warning);
}

QStringList ReadReaderFrame()
{
    QStringList codes;
    try {
        for (const ReaderFrameVerdict &verdict : TakeWaitingReaderFrames()) {
            AnswerReaderFrame(verdict.accepted);
            // Every verdict is answered, rejected ones with Nak. Only accepted codes are returned.
            if (verdict.accepted)
                codes.append(verdict.code);
        }
    } catch (const SerialError &failure) {
        // A serial failure stops the answering. Codes already collected are still returned.
        ShowReaderPortFailure(failure);
    }
    return codes;
}
