/*
 * Simulates a clock unit at the far end of a serial line, byte by byte. Bytes the program sends
 * arrive through onBytes and drive a phase machine: power-on queries ('O') until the query chosen
 * in Setup is acknowledged, a 14-byte clock setting, then the serial records sent one at a time,
 * then line answers collected. An 'O' in any later phase starts over. Replies go out through reply
 * and replyInPieces; the getters copy the recorded state under m_mutex, and the constructor starts
 * the simulator while the destructor stops it.
 */
#include "ClockUnitSimulator.h"

ClockUnitSimulator::ClockUnitSimulator() : ClockUnitSimulator(Setup()) {}

ClockUnitSimulator::ClockUnitSimulator(Setup setup) : m_setup(std::move(setup))
{
    start();
}

ClockUnitSimulator::~ClockUnitSimulator()
{
    stop();
}

QList<qint64> ClockUnitSimulator::powerOnQueryTimes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queries;
}

QByteArray ClockUnitSimulator::clockSetting() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // With NoClockAnswer the phase stays Clock, so later bytes push the size past 14 and this
    // returns empty.
    return m_clock.size() == 14 ? m_clock : QByteArray();
}

QDateTime ClockUnitSimulator::clockSettingReceivedAt() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clockAt;
}

int ClockUnitSimulator::recordRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int ClockUnitSimulator::recordsAcknowledged() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // In Lines every record counts as acknowledged; before that, the index of the record being
    // sent equals those acknowledged.
    return m_phase == Lines ? int(m_setup.serialRecords.size()) : m_currentRecord;
}

QByteArray ClockUnitSimulator::lineAnswers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lineAnswers;
}

void ClockUnitSimulator::onBytes(const QByteArray &bytes)
{
    for (char c : bytes)
        onByte(c);
}

int ClockUnitSimulator::lineNaks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lineNaks;
}

// m_lineNaks and m_clockAt are not reset here, so they carry across restarts.
void ClockUnitSimulator::restart()
{
    m_phase = PowerOn;
    m_queries.clear();
    m_clock.clear();
    m_currentRecord = 0;
    m_requests = 0;
    m_lineAnswers.clear();
}

void ClockUnitSimulator::onByte(char c)
{
    // After the restart the same 'O' is counted as the first query of the new power-on.
    if (c == 'O' && m_phase != PowerOn)
        restart();
    switch (m_phase) {
    case PowerOn:
        if (c != 'O')
            return;
        m_queries.append(nowMs());
        // With ackPowerOnAt 3 the first two queries go unanswered and the third gets ACK (6).
        if (m_queries.size() == m_setup.ackPowerOnAt) {
            reply(QByteArray(1, char(6)));
            m_phase = Clock;
        }
        return;
    case Clock:
        m_clock += c;
        if (m_clock.size() < 14)
            return;
        m_clockAt = QDateTime::currentDateTime();
        if (m_setup.clockAnswer == NoClockAnswer)
            return;
        // AckClock answers ACK and any other answer NAK (21); either way the exchange moves on.
        reply(QByteArray(1, char(m_setup.clockAnswer == AckClock ? 6 : 21)));
        m_phase = m_setup.serialRecords.isEmpty() ? Lines : Records;
        if (!m_setup.textBeforeRecords.isEmpty())
            reply(m_setup.textBeforeRecords);
        if (m_phase == Records)
            sendRecord(m_setup.firstRecordDelayMs);
        return;
    case Records:
        // Byte 2 asks for the current record again and is counted; ACK moves to the next record
        // or, after the last, to Lines.
        if (c == char(2)) {
            ++m_requests;
            sendRecord(0);
        } else if (c == char(6)) {
            if (++m_currentRecord == m_setup.serialRecords.size())
                m_phase = Lines;
            else
                sendRecord(0);
        }
        return;
    case Lines:
        m_lineAnswers += c;
        if (c == char(0x15))
            ++m_lineNaks;
        return;
    }
}

void ClockUnitSimulator::sendRecord(int delayMs)
{
    const QByteArray record = m_setup.serialRecords[m_currentRecord];
    // A piece size of 0 or less sends the record whole.
    const int piece = m_setup.recordPieceSize > 0 ? m_setup.recordPieceSize : int(record.size());
    replyInPieces(record, piece, m_setup.recordPieceGapMs, delayMs);
}

QByteArray ClockUnitSimulator::Line(const QString &chipCode, const QString &rawCheck, const QDateTime &time,
                                    int hundredths, const QString &antennaField)
{
    // Hundredths are padded to two digits, e.g. 7 becomes ".07".
    return (chipCode + QLatin1Char('-') + rawCheck + QLatin1Char('-') + time.toString(QStringLiteral("dd.MM.yy HH:mm:ss"))
            + QStringLiteral(".%1-").arg(hundredths, 2, 10, QLatin1Char('0')) + antennaField + QLatin1Char('\n'))
        .toLatin1();
}

QByteArray ClockUnitSimulator::SerialRecord(int antennaCount, const QString &field)
{
    // The antenna count is padded to three digits: 2 gives "SN1234002 " followed by field and a
    // newline.
    return QStringLiteral("SN1234%1 %2\n").arg(antennaCount, 3, 10, QLatin1Char('0')).arg(field).toLatin1();
}
