/*
 * Reads and judges the clock unit's text lines on the timing port. ReceiveClockUnitLine gathers
 * bytes up to a line feed and answers a text holding "SN" at once with ACK. Any other text goes to
 * ParseClockUnitLine, which takes its fields from fixed positions once ValidateClockUnitLine has
 * checked the mask. A line that fails goes to refuse, which writes it to the log through
 * LogRefusedLine before answering. refuse keeps NakCount and LastRejectedLine across receive
 * events, so the third refusal in a row of the same text is taken with ACK. The caller answers
 * accepted lines later through AcknowledgeLine or RefuseUnstoredLine.
 */
#include "timing/ClockUnitLine.h"

#include "data/Helpers.h"
#include "data/ProgramFolder.h"
#include "data/Win1252.h"
#include "platform/SerialControl.h"
#include "timing/KavroCom.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Positions are 1-based: it reads the characters at `position` and `position + 1`, so
// twoDigits(line, 13) gives the day at positions 13-14. It checks no digits itself and relies on
// the mask having been validated.
int twoDigits(const QByteArray &line, int position)
{
    return (line.at(position - 1) - '0') * 10 + (line.at(position) - '0');
}

// Takes exactly two hex digits of either case, otherwise returns empty; for example "4a" gives 74.
std::optional<int> hexByte(const QByteArray &text)
{
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    if (text.size() != 2 || !isHex(text.at(0)) || !isHex(text.at(1)))
        return std::nullopt;
    return text.toInt(nullptr, 16);
}

} // namespace

bool ValidateClockUnitLine(const QByteArray &line)
{
    return line.size() == ClockUnit::LineLength && line.endsWith(ClockUnit::LineFeed)
           && MatchesMask(Win1252::decode(line.left(ClockUnit::LineLength - 1)), ClockUnit::LineMask);
}

std::optional<ClockUnitRecord> ParseClockUnitLine(const QByteArray &line)
{
    if (!ValidateClockUnitLine(line))
        return std::nullopt;
    // Zero-based offset 9 is positions 10-11, the raw check value.
    const std::optional<int> raw = hexByte(line.mid(9, 2));
    const QDate date(2000 + twoDigits(line, 19), twoDigits(line, 16), twoDigits(line, 13));
    const QTime time(twoDigits(line, 22), twoDigits(line, 25), twoDigits(line, 28));
    if (!raw || !date.isValid() || !time.isValid())
        return std::nullopt;
    ClockUnitRecord record;
    // Example: a raw value of 0x4A XOR 0x39 gives 0x73, written "73". A result below 16 is padded
    // with a zero, so 0x30 gives "09".
    record.checkField = QStringLiteral("%1").arg(*raw ^ 0x39, 2, 16, QLatin1Char('0')).toUpper();
    record.receivedTime = QDateTime(date, time);
    record.receivedSec = float(12345 + twoDigits(line, 31) / 100.0);
    record.chipCode = Win1252::decode(line.left(8));
    // Positions 33-36 reading "-255" give 0. Otherwise positions 35-36 plus one are used, so
    // "-007" gives antenna 8.
    record.antenna = line.mid(32, 4) == "-255" ? 0 : quint8(twoDigits(line, 35) + 1);
    return record;
}

QByteArray TakeClockUnitText(QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf(ClockUnit::LineFeed);
    // Example: for "AB12\nCD" the line feed is at index 4, so length 5 takes "AB12\n" and leaves
    // "CD". With no line feed the whole buffer is taken and the buffer is left empty.
    const qsizetype length = end < 0 ? buffer.size() : end + 1;
    QByteArray text = buffer.left(length);
    buffer.remove(0, length);
    return text;
}

QString LogRefusedLine(const QByteArray &text, const QByteArray &answer)
{
    QFile log(ProgramFile(QStringLiteral("tmpfile.txt")));
    // Unbuffered, so that a full disk fails the write itself instead of a silent flush at close.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return log.errorString();
    const QByteArray entry = "1-" + text + "\r\n" + answer + "\r\n";
    if (log.write(entry) != entry.size())
        return log.errorString();
    // On disk before the unit is answered: a line taken after its third refusal lives on here alone.
    if (::fsync(log.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

ClockUnitLineReceiver::Receipt ClockUnitLineReceiver::ReceiveClockUnitLine()
{
    using namespace KavroCom;
    SerialControl &port = *ReaderPort;
    // Sleeps without processing events, so the rest of the line gets a head start and no other
    // handler runs during the settle time.
    Pause(Timings.lineSettle, false);
    QElapsedTimer clock;
    clock.start();
    QByteArray waiting = port.input();
    while (!waiting.contains(ClockUnit::LineFeed) && clock.elapsed() < Timings.lineLimit) {
        // Waits only for the remaining time, and at least 1 ms, so the wait is never given a zero
        // or negative limit.
        port.waitForInput(int(qMax<qint64>(1, Timings.lineLimit - clock.elapsed())));
        waiting += port.input();
    }
    Receipt receipt;
    receipt.text = TakeClockUnitText(waiting);
    // Bytes after the first line feed go back to the port, where the next receive event reads
    // them.
    port.unread(waiting);
    if (receipt.text.isEmpty())
        return receipt;
    // This check comes before any validation: a text containing "SN" anywhere is acknowledged as a
    // serial record without being parsed.
    if (receipt.text.contains("SN")) {
        port.output(QByteArray(1, ClockUnit::Ack));
        receipt.kind = Kind::SerialRecord;
        return receipt;
    }
    const std::optional<ClockUnitRecord> record = ParseClockUnitLine(receipt.text);
    if (!record)
        return refuse(receipt.text);
    receipt.kind = Kind::Accepted;
    receipt.record = *record;
    return receipt;
}

ClockUnitLineReceiver::Receipt ClockUnitLineReceiver::refuse(const QByteArray &text)
{
    // Only a text identical to the previous refused one raises the count; any other text starts
    // again at 1. Example: the same faulty line three times is logged as "2-NAK1", then "2-NAK2",
    // then "2-ACK-Nach 3. Nak" and answered with ACK.
    const quint8 count = text == LastRejectedLine ? quint8(NakCount + 1) : 1;
    const bool taken = count == 3;
    Receipt receipt;
    receipt.text = text;
    receipt.kind = Kind::Refused;
    const QByteArray answer = taken ? QByteArray("2-ACK-Nach 3. Nak") : "2-NAK" + QByteArray::number(count);
    // The line is answered only once its entry is in the log: a line taken with ACK lives on there alone.
    const QString logError = LogRefusedLine(text, answer);
    if (!logError.isEmpty()) {
        // Only the first failure in a run of failures is reported. m_logFailing clears on the next
        // good write, so a lasting write failure is not reported again for every line.
        if (!m_logFailing)
            receipt.logError = logError;
        m_logFailing = true;
        // NakCount and LastRejectedLine are left untouched, so this refusal does not count toward
        // the three.
        KavroCom::ReaderPort->output(QByteArray(1, ClockUnit::Nak));
        return receipt;
    }
    m_logFailing = false;
    NakCount = taken ? 0 : count;
    LastRejectedLine = taken ? QByteArray() : text;
    if (taken)
        receipt.kind = Kind::RefusedTaken;
    KavroCom::ReaderPort->output(QByteArray(1, taken ? ClockUnit::Ack : ClockUnit::Nak));
    return receipt;
}

void ClockUnitLineReceiver::RefuseUnstoredLine()
{
    KavroCom::ReaderPort->output(QByteArray(1, ClockUnit::Nak));
}

void ClockUnitLineReceiver::AcknowledgeLine()
{
    // Sleeps without processing events before sending ACK, so nothing else runs between the
    // processing of the line and its answer.
    KavroCom::Pause(KavroCom::Timings.lineAckDelay, false);
    KavroCom::ReaderPort->output(QByteArray(1, ClockUnit::Ack));
}
