#pragma once
#include <QString>
#include <QtGlobal>

#include <array>

class DeviceUi;
class SerialControl;
struct SerialError;

// Shared state and port handling of the timing devices: the antenna reader (also the
// basketing-station antenna) and the clock unit. Everything runs on the user-interface thread.
namespace KavroCom {

// The port of the timing device: the main window's serial control Comm, set at start-up.
inline SerialControl *ReaderPort = nullptr;
// The operator cancelled the start of the clock unit (Cancel button cmdAbbrechen).
inline bool AbortRequested = false;
// The operator pressed Esc (ends the reader's answer waits).
inline bool EscAbortFlag = false;
// While set, the receive handler's clock-unit path leaves the input to the running activation.
inline bool IgnoreReaderInput = false;
// Antennas of the clock unit; entry k of AntennaStatus is the field of antenna k+1.
inline qint16 AntennaCount = 0;
inline std::array<QString, 256> AntennaStatus;
// Birds registered through antenna n during clocking, n = 0 to 128.
inline std::array<qint16, 129> AntennaHitCount{};
inline QString AntennaSummary;

// The highest antenna number the hit counts and the antenna display can hold.
inline constexpr int MaxAntennaNumber = 128;

// The waits and time limits of the device dialogues, in milliseconds. Tests shorten them.
struct DeviceTimings
{
    // Antenna reader
    int readerAnswerLimit = 10000;  // each of the two answer waits
    int readerStepSleep = 1000;     // after each reset command and after the activation
    // Clock unit start
    int powerOnPoll = 200;          // between "O" and its read
    int powerOnLimit = 10000;
    int beforeClockSetting = 250;
    int clockSettingLimit = 15000;
    int afterClockSetting = 3000;
    int recordPoll = 150;
    int incompleteRecordLimit = 3000; // from the start of the record phase
    int recordLimit = 10000;          // the first record, and each further record
    int afterRecordAck = 200;
    int antennaWindow = 8000;         // frmMCAktiv closes itself
    // Clock-unit lines on the receive path
    int lineSettle = 50;
    int lineLimit = 400;
    int lineAckDelay = 50;
    // Print forwarding
    int flashInterval = 25;
    // Line printing: a job that takes longer is reported; a failed job is tried again this later
    int linePrintLimit = 30000;
    int linePrintRetry = 10000;
};
inline DeviceTimings Timings;

// The main window's side of the dialogues (no-op until one is registered).
void SetDeviceUi(DeviceUi *ui);
DeviceUi &Ui();

// Puts every item above back to its start value and empties the line-printing queue (tests).
void ResetDeviceState();

// Opens ReaderPort in the settings of the clock unit ([Options] Over = "MC" and not forced:
// "38400,n,8,1", text input, receive threshold unchanged) or of the reader ("19200,o,8,1",
// binary input, threshold 20) on port [Options] COM. Shows a message and returns false when it
// cannot.
bool OpenTimingPort(bool forceReader);
// The clock unit's line settings; whether the port is set up with them (text input), and whether
// it is also open.
inline constexpr char ClockUnitPortSettings[] = "38400,n,8,1";
bool ClockUnitSettingsSet(const SerialControl &port);
bool ClockUnitSettingsHeld(const SerialControl &port);

// Opens the print-forwarding port: [Options] Com (kept when 0), "38400,n,8,1" text input for
// Over = "MC", else "9600,O,8,1" binary; drops what is waiting. Message and false on failure.
// It does not make the port the timing port.
bool OpenCommPort(SerialControl &port);

// The device path of COM n: [Ports] COM<n> of Corvana.ini, else /dev/ttyS<n-1>.
QString CommDevicePath(int number);

// "COM1 (/dev/ttyS0)": a port as the operator chose it, and the device it stands for.
QString PortLabel(int number, const QString &devicePath);
// Where the operator chooses the port: the settings dialog, or [Ports] for a USB adapter.
QString PortChoiceHint(int number);
// The operator's line for COM `number` on `devicePath` that could not be opened: the port tried,
// the cause and what to do (the failure's own description for a cause not told apart).
QString PortFailureLine(const SerialError &failure, int number, const QString &devicePath);

// The message of a failed port or printer operation: "Laufzeitfehler <number>: <description>".
void ShowPortFailure(int number, const QString &description);

// Waits `ms` milliseconds; processes window events on every pass only when `withEvents`.
void Pause(int ms, bool withEvents);

// Caption of the antenna label: the hits of antennas 1 to AntennaCount (at most 128).
QString AntennaDisplayText();
// Writes AntennaDisplayText() to the main window's antenna label.
void anz_ant_show();
// Counts a bird for antenna n; numbers outside 0 to 128 are not counted.
void CountAntennaHit(int antenna);

} // namespace KavroCom
