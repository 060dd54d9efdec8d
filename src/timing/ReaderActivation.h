#pragma once
#include <QByteArray>

// One-byte commands of the antenna reader's start dialogue.
namespace ReaderCommand {
inline constexpr char Wake = char(0x1B);             // ReaderWake
inline constexpr char PowerOnQuery = char(0x8D);     // ReaderPowerOnQuery
inline constexpr char EsaAntennaReset = char(0x87);
inline constexpr char AntennaReset = char(0x89);     // ReaderAntennaReset
inline constexpr char BufferReset = char(0x88);      // ReaderBufferReset
inline const QByteArray EsaBufferReset("\x80\xA5", 2);
inline constexpr char StatusQuery = char(0x8C);      // ReaderStatusQuery
inline constexpr char Activate = char(0x8A);         // ReaderActivate
inline constexpr char EsaActivatePrefix = char(0x8F);
inline constexpr int PowerOnAnswerLength = 6;         // ReaderPowerOnAnswer
inline constexpr int StatusAnswerLength = 5;          // ReaderStatusAnswer
} // namespace ReaderCommand

// Opens the timing port in reader settings and brings the antenna reader (or the
// basketing-station antenna) online: power-on query, antenna and buffer resets, status query,
// activation. True also when there is nothing to activate (clock unit as arrival device, no
// station antenna). False after a failed opening, Esc during the power-on wait or a failed check
// (with a message, except after Esc).
bool ActivateReaderAntenna();
