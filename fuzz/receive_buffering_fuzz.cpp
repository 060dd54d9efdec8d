// The receive path's buffering: valid reader frames or clock-unit lines, with random bytes between
// them, arrive in random pieces. The port buffer is handled as the receive handler handles it
// (everything waiting is read, whole records are taken off its front, the rest is put back for
// the next receive event), and every valid record must come out exactly once and in order.
// Pieces arrive within the line time limit, so a line is never cut by a time-out.
#include "support/ClockUnitSimulator.h"
#include "support/ReaderSimulator.h"
#include "timing/ClockUnitLine.h"
#include "timing/ReaderFrame.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Reads the fuzzer's bytes one by one; 0 once they are used up.
class Bytes
{
public:
    Bytes(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    uint8_t next() { return m_at < m_size ? m_data[m_at++] : 0; }
    QString hex(int digits)
    {
        QString text;
        for (int i = 0; i < digits; i += 2)
            text += QStringLiteral("%1").arg(next(), 2, 16, QLatin1Char('0')).toUpper();
        return text.left(digits);
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The bytes the device sends, where the pieces end, and the records a reader of the whole stream
// takes (a frame's code, or a line's chip, time, hundredths and antenna as text).
struct Stream
{
    QByteArray bytes;
    QList<qsizetype> pieceEnds;
    QStringList records;
};

QString recordText(const ClockUnitRecord &record)
{
    return record.chipCode + QLatin1Char('|') + record.receivedTime.toString(Qt::ISODate) + QLatin1Char('|')
        + QString::number(double(record.receivedSec), 'f', 2) + QLatin1Char('|') + QString::number(record.antenna);
}

// A code whose first data row (the high digit after the XOR with 0x39) is not 0, as a
// basketing-station antenna's 10-digit code needs.
void addFrame(Stream &stream, Bytes &in, bool station)
{
    QString code = in.hex(station ? 10 : 8);
    if (code.at(0) == QLatin1Char('3'))
        code[0] = QLatin1Char('B');
    stream.bytes += ReaderSimulator::Frame(code);
    stream.records << code;
}

void addLine(Stream &stream, Bytes &in)
{
    const QString chip = in.hex(8);
    const QDateTime time = QDateTime(QDate(2024, 5, 24), QTime(0, 0)).addSecs(in.next() * 300 + in.next());
    const int hundredths = in.next() % 100;
    const int antenna = in.next() % 100;
    const QByteArray line = ClockUnitSimulator::Line(chip, in.hex(2), time, hundredths,
                                                     QStringLiteral("%1").arg(antenna, 3, 10, QLatin1Char('0')));
    const std::optional<ClockUnitRecord> record = ParseClockUnitLine(line);
    require(record.has_value());
    stream.bytes += line;
    stream.records << recordText(*record);
}

// Random bytes that cannot make a record of their own nor spoil the next one: no frame end byte
// for the reader; for the clock unit one text of a length no line has, ended by a line feed.
void addNoise(Stream &stream, Bytes &in, bool clockUnit)
{
    QByteArray noise;
    for (int n = in.next() % 48; n > 0; --n)
        noise += char(in.next());
    if (clockUnit) {
        noise.replace('\n', ' ');
        if (noise.size() + 1 == ClockUnit::LineLength)
            noise += ' ';
        noise += '\n';
    } else {
        noise.replace(ReaderFrame::End, '\0');
    }
    stream.bytes += noise;
}

Stream streamOf(Bytes &in, bool clockUnit, bool station)
{
    Stream stream;
    while (!in.atEnd()) {
        switch (in.next() % 4) {
        case 0:
        case 1:
            clockUnit ? addLine(stream, in) : addFrame(stream, in, station);
            break;
        case 2:
            addNoise(stream, in, clockUnit);
            break;
        default:
            stream.pieceEnds << stream.bytes.size() - qsizetype(in.next() % 24);
            break;
        }
    }
    stream.pieceEnds << stream.bytes.size();
    return stream;
}

// One receive event of the reader: everything waiting is read, its whole frames judged in order,
// and the unfinished rest put back.
void readerEvent(QByteArray &port, bool station, QStringList &taken)
{
    QByteArray waiting;
    waiting.swap(port);
    for (const ReaderFrameVerdict &verdict : TakeReaderFrames(waiting, station))
        if (verdict.accepted)
            taken << verdict.code;
    require(waiting.size() < ReaderFrame::Length);
    port = waiting;
}

// One receive event of the clock unit once its text is complete: the text up to the first line
// feed is taken, the rest put back for the next event. A serial record is no line.
void clockUnitEvent(QByteArray &port, QStringList &taken)
{
    QByteArray waiting;
    waiting.swap(port);
    const QByteArray text = TakeClockUnitText(waiting);
    port = waiting;
    if (text.contains("SN"))
        return;
    if (const std::optional<ClockUnitRecord> record = ParseClockUnitLine(text))
        taken << recordText(*record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in(data, size);
    const uint8_t kind = in.next();
    const bool clockUnit = kind & 1;
    const bool station = kind & 2;
    const Stream stream = streamOf(in, clockUnit, station);

    QByteArray port;
    QStringList taken;
    qsizetype sent = 0;
    for (qsizetype end : stream.pieceEnds) {
        if (end <= sent)
            continue;
        port += stream.bytes.mid(sent, end - sent);
        sent = end;
        if (clockUnit) {
            while (port.contains('\n'))
                clockUnitEvent(port, taken);
        } else {
            readerEvent(port, station, taken);
        }
    }
    if (clockUnit && !port.isEmpty())
        clockUnitEvent(port, taken); // the time limit takes the unfinished rest
    require(taken == stream.records);
    return 0;
}
