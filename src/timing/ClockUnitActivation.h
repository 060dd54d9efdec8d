#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// Starts the clock unit: opens the timing port in clock-unit settings, polls the unit with "O"
// until it acknowledges, sets its clock to the PC's time, reads its serial records (one per
// antenna) into KavroCom::AntennaCount and AntennaStatus and shows the antenna window.
// Leaves IgnoreReaderInput set (the callers clear it). True when the unit acknowledged the
// power-on query and the clock setting (or [Options] Belgien is "TRUE" and it refused it);
// otherwise `failure`, when given, tells why.
enum class ClockUnitFailure {
    PortNotOpened, // reported by the port's own message
    NoAnswer,      // nothing acknowledged the power-on query
    Unfinished,    // the unit answered, but the start broke off (clock setting, or the line failed)
};
bool ActivateClockUnit(ClockUnitFailure *failure = nullptr);

// The operator's line for a start of the clock unit on COM `number` (`devicePath`) that failed:
// the cause and what to do.
QString ClockUnitFailureLine(ClockUnitFailure failure, int number, const QString &devicePath);

// The clock setting sent to the unit: the PC's local time as yyyyMMddHHmmss.
QByteArray ClockUnitStamp();

// A complete ClockUnitSerialRecord: begins with "SN" and ends with a line feed.
bool IsSerialRecord(const QByteArray &text);
// Positions 7-9 of a serial record as the antenna count; empty when they are no number or the
// count exceeds what the program can hold.
std::optional<int> SerialRecordAntennaCount(const QByteArray &record);
// Positions 11-20 of a serial record (without its line feed).
QString SerialRecordField(const QByteArray &record);
