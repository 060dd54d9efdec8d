#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Control characters of the clock unit.
namespace ClockUnit {
inline constexpr char Ack = char(6);      // ClockUnitAck
inline constexpr char Nak = char(21);     // ClockUnitNak
inline constexpr char Request = char(2);  // asks the unit to send its text again
inline constexpr char LineFeed = char(10);
inline constexpr int LineLength = 37;
// Positions 1-36 of a ClockUnitLine: ChipCode, raw check value, date, time, hundredths, antenna.
inline const QString LineMask = QStringLiteral("&&&&&&&&-&&-##.##.## ##:##:##.##-###");
} // namespace ClockUnit

// The contents of one accepted ClockUnitLine.
struct ClockUnitRecord
{
    QString chipCode;        // positions 1-8 as received
    QString checkField;      // positions 10-11 as hex, XOR 0x39, two upper-case digits
    QDateTime receivedTime;  // whole seconds; the two-digit year is taken as 20yy
    float receivedSec = 0;   // 12345 + hundredths / 100
    quint8 antenna = 0;      // positions 35-36 plus 1; 0 for "-255"
};

// Length 37, line feed at the end, positions 1-36 match the mask.
bool ValidateClockUnitLine(const QByteArray &line);
// The record of a valid line; empty when a field cannot be converted (check value not hex,
// impossible date or time).
std::optional<ClockUnitRecord> ParseClockUnitLine(const QByteArray &line);
// Takes the text up to and including the first line feed off the front of `buffer`; all of it
// when it holds no line feed.
QByteArray TakeClockUnitText(QByteArray &buffer);

// The clock-unit path of the receive handler for one receive event: reads one text from the
// timing port, answers serial records and refused lines itself, and parses accepted lines.
// Lives as long as the main window (its refusal bookkeeping does). Port failures throw SerialError.
class ClockUnitLineReceiver
{
public:
    enum class Kind {
        Nothing,       // no text was waiting: nothing read, nothing sent
        SerialRecord,  // the text holds "SN": answered with ACK
        Refused,       // answered with NAK
        RefusedTaken,  // refused for the third time: logged, then answered with ACK
        Accepted,      // parsed; the caller answers with AcknowledgeLine() after processing it
    };
    struct Receipt
    {
        Kind kind = Kind::Nothing;
        QByteArray text;         // the text as read (ReceivedLine)
        ClockUnitRecord record;  // for Accepted
        // tmpfile.txt could not be written: the first failure after a good write, to be reported.
        QString logError;
    };

    // Waits until the text that has begun to arrive is complete (up to a line feed, or the line
    // time limit), then judges it. Text after the first line feed stays waiting for the next event.
    Receipt ReceiveClockUnitLine();
    // The acknowledgement of an accepted line after its processing: a short pause, then ACK.
    void AcknowledgeLine();
    // An accepted line that no stage can store: NAK, so that the unit keeps it and sends it again.
    // It is no faulty line: neither logged nor counted.
    void RefuseUnstoredLine();

    // Refusals of the same faulty text: the third is answered with ACK. A refusal whose log
    // entry could not be written is answered with NAK and not counted, so that no line is taken
    // without its trace in the log.
    quint8 NakCount = 0;
    QByteArray LastRejectedLine;

private:
    Receipt refuse(const QByteArray &text);

    bool m_logFailing = false;
};

// Appends one refusal to tmpfile.txt in the program folder; the error text when it cannot.
QString LogRefusedLine(const QByteArray &text, const QByteArray &answer);
