/*
 * Holds the shared port handling of the timing devices: it finds the device for a COM number,
 * opens the timing port and the print-forwarding port, and turns a failed opening into a message
 * for the operator. Both openers run their steps through runPortSteps. That folds a SerialError,
 * or the RuntimeError of an out-of-range stored port number, into one SerialError, and
 * PortFailureLine then words the message. Dialogues reach the main window through Ui(), which
 * falls back to a do-nothing window until SetDeviceUi registers one. The file also provides the
 * busy wait Pause and the antenna hit counts with their caption.
 */
#include "timing/KavroCom.h"
#include "timing/LinePrinting.h"

#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/RuntimeError.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "timing/DeviceUi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KavroCom {

namespace {

// The fallback that Ui() returns while no window is registered. It has static storage, so the
// reference Ui() hands out stays valid.
NullDeviceUi g_nullUi;
DeviceUi *g_ui = nullptr;

// The stored port number as the 16-bit property takes it.
qint16 storedPortNumber(const QString &key)
{
    // The setting is read as 32-bit. Anything outside -32768 to 32767 throws overflow, which
    // runPortSteps reports as NoPortNumber; for example, 70000 throws.
    const qint32 number = SettingsIni().GetLongValue(QStringLiteral("Options"), key, 0);
    if (number < -32768 || number > 32767)
        throw RuntimeError::overflow();
    return qint16(number);
}

void selectPort(SerialControl &port, int number)
{
    // Sets both the number and the device path, so a failure message can name the path that was
    // tried.
    port.setCommPort(number);
    port.setDevicePath(CommDevicePath(number));
}

bool clockUnitSettingsChosen()
{
    return SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("Over"), QString())
           == QLatin1String("MC");
}

// Runs one port opening and turns every failure into a SerialError.
template<typename Steps>
std::optional<SerialError> runPortSteps(Steps steps)
{
    try {
        steps();
        return std::nullopt;
    } catch (const SerialError &e) {
        return e;
    } catch (const RuntimeError &e) {
        // Only the stored port number fails this way: it does not fit a port number.
        return SerialError{e.number(), e.description(), SerialError::Cause::NoPortNumber};
    }
}

// The operator's line for a port opening that failed, on the port the failing steps left set.
QString portFailureLine(const SerialError &failure, const SerialControl *port)
{
    // Without a port (ReaderPort unset) the message is only the failure's own description.
    return port ? PortFailureLine(failure, port->commPort(), port->devicePath()) : failure.description;
}

// The group whose members may use the device: its own group when that may read and write it,
// else the group Debian gives serial lines.
QString serialLineGroup(const QString &devicePath)
{
    struct stat device{};
    // The device's own group is suggested only when stat succeeds, the group is not gid 0, and the
    // group has both read and write bits. Any other case, a missing device included, falls back to
    // "dialout".
    if (::stat(devicePath.toLocal8Bit().constData(), &device) == 0 && device.st_gid != 0
        && (device.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP)) {
        if (const group *owner = ::getgrgid(device.st_gid))
            return QString::fromLocal8Bit(owner->gr_name);
    }
    return QStringLiteral("dialout");
}

QString userName()
{
    if (const passwd *user = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(user->pw_name);
    // When the uid has no passwd entry, the literal "$USER" is put into the suggested command for
    // the shell to expand.
    return QStringLiteral("$USER");
}

} // namespace

void SetDeviceUi(DeviceUi *ui)
{
    g_ui = ui;
}

DeviceUi &Ui()
{
    // Never returns null: the no-op window stands in until SetDeviceUi registers one.
    return g_ui ? *g_ui : g_nullUi;
}

void ResetDeviceState()
{
    AbortRequested = false;
    EscAbortFlag = false;
    IgnoreReaderInput = false;
    AntennaCount = 0;
    AntennaStatus.fill(QString());
    AntennaHitCount.fill(0);
    AntennaSummary.clear();
    // Puts the waits back to their defaults, undoing any values shortened by tests. The queue
    // reset also makes a result from a job that is still running be ignored.
    Timings = DeviceTimings();
    LinePrinting().reset();
}

QString CommDevicePath(int number)
{
    const QString mapped = SettingsIni().GetStringValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(number), QString());
    // Example: COM3 with no [Ports] entry gives /dev/ttyS2. A mapped path is used exactly as
    // written.
    return mapped.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(number - 1) : mapped;
}

QString PortLabel(int number, const QString &devicePath)
{
    return QStringLiteral("COM%1 (%2)").arg(number).arg(devicePath);
}

QString PortChoiceHint(int number)
{
    return Translate(QStringLiteral("Den Anschluss wählen Sie unter Programm › Einstellungen › COM-Anschluss; einen "
                                    "USB-Adapter tragen Sie in Corvana.ini im Abschnitt [Ports] ein, zum Beispiel %1."))
        .arg(QStringLiteral("COM%1=/dev/ttyUSB0").arg(number));
}

QString PortFailureLine(const SerialError &failure, int number, const QString &devicePath)
{
    using Cause = SerialError::Cause;
    const QString port = PortLabel(number, devicePath);
    const QChar blank(QLatin1Char(' '));
    switch (failure.cause) {
    case Cause::NoPortNumber:
        // With no valid port number, the hint uses COM1 as its example.
        return Translate(QStringLiteral("Es ist kein gültiger COM-Anschluss gewählt.")) + blank + PortChoiceHint(1);
    case Cause::Missing:
        return Translate(QStringLiteral("Die Schnittstelle %1 gibt es nicht. Ist das Gerät (oder sein USB-Adapter) "
                                        "angeschlossen?"))
                   .arg(port)
            + blank + PortChoiceHint(number);
    case Cause::Busy:
        return Translate(QStringLiteral("Die Schnittstelle %1 wird von einem anderen Programm benutzt. Beenden Sie "
                                        "dieses Programm (oder ein zweites Corvana) und versuchen Sie es erneut."))
            .arg(port);
    case Cause::NotPermitted: {
        const QString group = serialLineGroup(devicePath);
        // The message includes a ready-made command built from the current user and the chosen
        // group, for example "sudo adduser <user> dialout".
        return Translate(QStringLiteral("Keine Berechtigung für die Schnittstelle %1. Nehmen Sie Ihren Benutzer in die "
                                        "Gruppe %2 auf (%3) und melden Sie sich neu an."))
            .arg(port, group, QStringLiteral("sudo adduser %1 %2").arg(userName(), group));
    }
    case Cause::NotSerial:
        return Translate(QStringLiteral("%1 ist keine serielle Schnittstelle.")).arg(port) + blank
            + PortChoiceHint(number);
    // Other falls through to the general message, which carries the failure's own description.
    case Cause::Other: break;
    }
    return Translate(QStringLiteral("Die Schnittstelle %1 lässt sich nicht einrichten (%2). Prüfen Sie das Gerät und "
                                    "sein Kabel."))
        .arg(port, failure.description);
}

bool ClockUnitSettingsSet(const SerialControl &port)
{
    // The comparison ignores case, so "38400,N,8,1" also counts; the port must also be in text
    // input mode.
    return port.inputMode() == SerialControl::TextMode
           && port.settings().compare(QLatin1String(ClockUnitPortSettings), Qt::CaseInsensitive) == 0;
}

bool ClockUnitSettingsHeld(const SerialControl &port)
{
    return port.isOpen() && ClockUnitSettingsSet(port);
}

bool OpenTimingPort(bool forceReader)
{
    const auto failure = runPortSteps([&] {
        if (!ReaderPort)
            throw SerialError{SerialError::PortNotOpen, QStringLiteral("No timing port")};
        SerialControl &port = *ReaderPort;
        // The port is closed first so that the new number and settings take effect when it is
        // opened again.
        if (port.isOpen())
            port.close();
        selectPort(port, storedPortNumber(QStringLiteral("COM")));
        // forceReader opens the port in the reader's settings even when the clock unit is chosen
        // in [Options] Over.
        if (clockUnitSettingsChosen() && !forceReader) {
            port.setSettings(QLatin1String(ClockUnitPortSettings));
            port.setInputMode(SerialControl::TextMode);
        } else {
            port.setSettings(QStringLiteral("19200,o,8,1"));
            port.setInputMode(SerialControl::BinaryMode);
            // The receive threshold is set only here, in the reader branch; the clock-unit branch
            // keeps whatever threshold the port already had.
            port.setRThreshold(20);
        }
        port.open();
    });
    if (!failure)
        return true;
    MsgBox(Translate(QStringLiteral("Fehler beim oeffnen der COM-Schnittstelle!")) + QStringLiteral("\r\n")
               + portFailureLine(*failure, ReaderPort),
           QMessageBox::Warning);
    return false;
}

bool OpenCommPort(SerialControl &port)
{
    const auto failure = runPortSteps([&] {
        if (port.isOpen())
            port.close();
        const qint16 number = storedPortNumber(QStringLiteral("Com"));
        // Reads [Options] Com; a stored 0 keeps the port's current number.
        selectPort(port, number != 0 ? number : port.commPort());
        if (clockUnitSettingsChosen()) {
            port.setSettings(QLatin1String(ClockUnitPortSettings));
            port.setInputMode(SerialControl::TextMode);
        } else {
            port.setSettings(QStringLiteral("9600,O,8,1"));
            port.setInputMode(SerialControl::BinaryMode);
        }
        port.open();
        // Drops whatever was waiting when the port opened, so later reads see only new data.
        port.discardInput();
    });
    if (!failure)
        return true;
    QString text = QStringLiteral("Beim Herstellen der Verbindung ist Fehler #[%1%] aufgetreten!");
    // The number is put in by replacing the text of the placeholder, so error 5 gives "Fehler #5".
    text.replace(QStringLiteral("[%1%]"), QString::number(failure->number));
    MsgBox(text + QStringLiteral("\r\n") + portFailureLine(*failure, &port), QMessageBox::Warning);
    return false;
}

void ShowPortFailure(int number, const QString &description)
{
    constexpr RuntimeErrorForm BlankAndColon{" ", ": "};
    ShowRuntimeError(nullptr, BlankAndColon, number, description);
}

void Pause(int ms, bool withEvents)
{
    QElapsedTimer clock;
    clock.start();
    // Busy loop measured against the elapsed time. With events it processes window events on every
    // pass, so other handlers can run during the wait; without events it sleeps 0.5 ms per pass.
    // An `ms` of 0 or less returns at once.
    while (clock.elapsed() < ms) {
        if (withEvents)
            QCoreApplication::processEvents();
        else
            QThread::usleep(500);
    }
}

QString AntennaDisplayText()
{
    const QString word = Translate(QStringLiteral("Antennen"));
    // The cap of 128 keeps the index inside AntennaHitCount; a count of 0 or less gives an empty
    // caption.
    const int count = qMin<int>(AntennaCount, MaxAntennaNumber);
    QString caption;
    for (int i = 1; i <= count; ++i) {
        // The prefix is added only before the first antenna, which is why zero antennas give an
        // empty string. Example: two antennas with 3 and 0 hits give "Antennen: 1: 3    2: 0    ".
        if (caption.isEmpty())
            caption = word + QStringLiteral(": ");
        caption += QStringLiteral("%1: %2    ").arg(i).arg(AntennaHitCount[i]);
        // After antenna 5 a line break follows, with an indent as wide as the word, so antennas 6
        // and up start on a second line.
        if (i == 5)
            caption += QStringLiteral("\r\n") + QString(word.size(), QLatin1Char(' '));
    }
    return caption;
}

void anz_ant_show()
{
    Ui().setAntennaCaption(AntennaDisplayText());
}

void CountAntennaHit(int antenna)
{
    // Antenna 0, which lines reading "-255" produce, is counted as well; any number outside 0 to
    // 128 is ignored.
    if (antenna >= 0 && antenna <= MaxAntennaNumber)
        ++AntennaHitCount[antenna];
}

} // namespace KavroCom
