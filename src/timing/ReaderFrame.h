#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The antenna reader's ReaderFrame: 20 bytes from 0x83 to 0x84; byte 1 a status ("S" parity
// error, "Q" header error), bytes 3 to 18 the 64 transponder bits TransponderCode64 as 16
// upper-case hex digits. The PC answers each frame with one byte.
namespace ReaderFrame {
inline constexpr int Length = 20;
inline constexpr char Start = char(0x83);
inline constexpr char End = char(0x84);
inline constexpr char Ack = char(0x81); // ReaderFrameAck
inline constexpr char Nak = char(0x82); // ReaderFrameNak
} // namespace ReaderFrame

// Results of DecodeTransponderCode that are no code.
inline const QString ParityNotOk = QStringLiteral("Parity nicht OK!");
inline const QString HeaderNotOk = QStringLiteral("Header nicht OK!");

// Bytes 3 to 18 of the frame as 8 bytes (entry 8 unused). A character other than "0"-"9" and
// "A"-"F" counts as 0.
void HexFrameToBytes(const QByteArray &frame, std::array<quint8, 9> &out);

// The chip-ring code of a 20-byte frame: 8 upper-case hex digits, 10 (ChipCode and CheckField)
// from the basketing-station antenna when data row 0 is not zero; or ParityNotOk / HeaderNotOk.
QString DecodeTransponderCode(const QByteArray &frame, bool stationAntenna);

// One frame judged: accepted with its code, or refused.
struct ReaderFrameVerdict
{
    bool accepted = false;
    QString code;
};

// Takes every complete frame off the front of `buffer`, in order. A 20-byte run that is no frame
// (wrong start or end byte) is refused, and reading goes on at the next 0x83. Fewer than 20
// bytes stay in `buffer`: the rest of that frame has not come yet.
QList<ReaderFrameVerdict> TakeReaderFrames(QByteArray &buffer, bool stationAntenna);

// Reads what the timing port holds and judges its frames in order without answering them; the
// caller answers each with AnswerReaderFrame. An unfinished frame waits in the port for its rest.
// With the clock unit as arrival device, outside basketing and without the station antenna it
// reads nothing and returns nothing.
QList<ReaderFrameVerdict> TakeWaitingReaderFrames();
// 0x81 for an accepted frame, 0x82 for a refused one.
void AnswerReaderFrame(bool accepted);

// Reads what the timing port holds, answers each frame with 0x81 or 0x82 and returns the codes
// of the accepted frames in order. An unfinished frame waits in the port for its rest.
// With the clock unit as arrival device, outside basketing and without the station antenna it
// reads nothing and returns nothing.
QStringList ReadReaderFrame();

struct SerialError;
// The message of a port failure while frames are read or answered.
void ShowReaderPortFailure(const SerialError &failure);
