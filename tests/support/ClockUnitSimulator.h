#pragma once
#include "DeviceSimulator.h"

#include <QDateTime>

// The clock unit (38400 baud, text). Its start dialogue: it acknowledges the `ackPowerOnAt`-th
// "O" with ACK (6); then it takes the 14-digit clock setting and answers it as `clockAnswer`
// says; after an ACK or NAK it sends its serial records, the first `firstRecordDelayMs` later,
// each further one when the PC has acknowledged the one before (a STX, 2, makes it send the
// current one again). After the last record every byte the PC sends is an answer to a record
// line (see lineAnswers()); an "O" starts the dialogue again.
class ClockUnitSimulator : public DeviceSimulator
{
public:
    enum ClockAnswer { AckClock, NakClock, NoClockAnswer };
    struct Setup
    {
        int ackPowerOnAt = 1;  // 0: the unit never answers
        ClockAnswer clockAnswer = AckClock;
        QList<QByteArray> serialRecords{SerialRecord(1, QStringLiteral("0000012345"))};
        int firstRecordDelayMs = 0;
        QByteArray textBeforeRecords;  // sent once right after the clock answer
        int recordPieceSize = 0;       // above 0: each record goes out in pieces of this size,
        int recordPieceGapMs = 0;      // this far apart
    };

    ClockUnitSimulator();
    explicit ClockUnitSimulator(Setup setup);
    ~ClockUnitSimulator() override;

    // "O" queries seen, and when each came (ms since start).
    QList<qint64> powerOnQueryTimes() const;
    // The clock setting as received (empty until 14 characters came) and the PC time it came at.
    QByteArray clockSetting() const;
    QDateTime clockSettingReceivedAt() const;
    // Requests (STX) received during the record phase.
    int recordRequests() const;
    // Records the PC has acknowledged.
    int recordsAcknowledged() const;
    // Bytes received since the last record was acknowledged: the answers to record lines.
    QByteArray lineAnswers() const;
    // NAKs received in the line phase since the simulator began, kept across restarts.
    int lineNaks() const;

    // A ClockUnitLine: chip code, raw check value (2 hex digits), date and time, hundredths,
    // antenna field (3 digits), line feed.
    static QByteArray Line(const QString &chipCode, const QString &rawCheck, const QDateTime &time, int hundredths,
                           const QString &antennaField);
    // A serial record: "SN", 4 characters, the antenna count in 3 digits, a blank, the 10
    // characters of the field, line feed.
    static QByteArray SerialRecord(int antennaCount, const QString &field);

protected:
    void onBytes(const QByteArray &bytes) override;

private:
    enum Phase { PowerOn, Clock, Records, Lines };
    void onByte(char c);
    void restart();
    void sendRecord(int delayMs);

    Setup m_setup;
    Phase m_phase = PowerOn;
    QList<qint64> m_queries;
    QByteArray m_clock;
    QDateTime m_clockAt;
    int m_currentRecord = 0;
    int m_requests = 0;
    QByteArray m_lineAnswers;
    int m_lineNaks = 0;
};
