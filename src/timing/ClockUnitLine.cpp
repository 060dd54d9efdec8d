#include "timing/ClockUnitLine.h"

#include "data/Helpers.h"
#include "data/ProgramFolder.h"
#include "data/Win1252.h"
#include "platform/SerialControl.h"
#include "timing/KavroCom.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

int twoDigits(const QByteArray &line, int position)
{
    return (line.at(position - 1) - '0') * 10 + (line.at(position) - '0');
}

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
    const std::optional<int> raw = hexByte(line.mid(9, 2));
    const QDate date(2000 + twoDigits(line, 19), twoDigits(line, 16), twoDigits(line, 13));
    const QTime time(twoDigits(line, 22), twoDigits(line, 25), twoDigits(line, 28));
    if (!raw || !date.isValid() || !time.isValid())
        return std::nullopt;
    ClockUnitRecord record;
    record.checkField = QStringLiteral("%1").arg(*raw ^ 0x39, 2, 16, QLatin1Char('0')).toUpper();
    record.receivedTime = QDateTime(date, time);
    record.receivedSec = float(12345 + twoDigits(line, 31) / 100.0);
    record.chipCode = Win1252::decode(line.left(8));
    record.antenna = line.mid(32, 4) == "-255" ? 0 : quint8(twoDigits(line, 35) + 1);
    return record;
}

QByteArray TakeClockUnitText(QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf(ClockUnit::LineFeed);
    const qsizetype length = end < 0 ? buffer.size() : end + 1;
    QByteArray text = buffer.left(length);
    buffer.remove(0, length);
    return text;
}

QString LogRefusedLine(const QByteArray &text, const QByteArray &answer)
{
    QFile log(ProgramFile(QStringLiteral("tmpfile.txt")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return log.errorString();
    const QByteArray entry = "1-" + text + "\r\n" + answer + "\r\n";
    if (log.write(entry) != entry.size())
        return log.errorString();
    return QString();
}

ClockUnitLineReceiver::Receipt ClockUnitLineReceiver::ReceiveClockUnitLine()
{
    using namespace KavroCom;
    SerialControl &port = *ReaderPort;
    Pause(Timings.lineSettle, false);
    QElapsedTimer clock;
    clock.start();
    QByteArray waiting = port.input();
    while (!waiting.contains(ClockUnit::LineFeed) && clock.elapsed() < Timings.lineLimit) {
        port.waitForInput(int(qMax<qint64>(1, Timings.lineLimit - clock.elapsed())));
        waiting += port.input();
    }
    Receipt receipt;
    receipt.text = TakeClockUnitText(waiting);
    port.unread(waiting);
    if (receipt.text.isEmpty())
        return receipt;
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
    if (text != LastRejectedLine) {
        NakCount = 0;
        LastRejectedLine = text;
    }
    ++NakCount;
    Receipt receipt;
    receipt.text = text;
    SerialControl &port = *KavroCom::ReaderPort;
    if (NakCount == 3) {
        port.output(QByteArray(1, ClockUnit::Ack));
        NakCount = 0;
        LastRejectedLine.clear();
        receipt.kind = Kind::RefusedTaken;
        receipt.logError = LogRefusedLine(text, "2-ACK-Nach 3. Nak");
    } else {
        port.output(QByteArray(1, ClockUnit::Nak));
        receipt.kind = Kind::Refused;
        receipt.logError = LogRefusedLine(text, "2-NAK" + QByteArray::number(NakCount));
    }
    return receipt;
}

void ClockUnitLineReceiver::AcknowledgeLine()
{
    KavroCom::Pause(KavroCom::Timings.lineAckDelay, false);
    KavroCom::ReaderPort->output(QByteArray(1, ClockUnit::Ack));
}
