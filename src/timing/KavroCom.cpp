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

namespace KavroCom {

namespace {

NullDeviceUi g_nullUi;
DeviceUi *g_ui = nullptr;

// What a failing step of a port opening reports: the error's number and description.
struct PortFailure
{
    int number;
    QString description;
};

// The stored port number as the 16-bit property takes it.
qint16 storedPortNumber(const QString &key)
{
    const qint32 number = SettingsIni().GetLongValue(QStringLiteral("Options"), key, 0);
    if (number < -32768 || number > 32767)
        throw RuntimeError::overflow();
    return qint16(number);
}

void selectPort(SerialControl &port, int number)
{
    port.setCommPort(number);
    port.setDevicePath(CommDevicePath(number));
}

bool clockUnitSettingsChosen()
{
    return SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("Over"), QString())
           == QLatin1String("MC");
}

// Runs one port opening and turns every failure into (number, description).
template<typename Steps>
std::optional<PortFailure> runPortSteps(Steps steps)
{
    try {
        steps();
        return std::nullopt;
    } catch (const SerialError &e) {
        return PortFailure{e.number, e.description};
    } catch (const RuntimeError &e) {
        return PortFailure{e.number(), e.description()};
    }
}

} // namespace

void SetDeviceUi(DeviceUi *ui)
{
    g_ui = ui;
}

DeviceUi &Ui()
{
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
    Timings = DeviceTimings();
    LinePrinting().reset();
}

QString CommDevicePath(int number)
{
    const QString mapped = SettingsIni().GetStringValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(number), QString());
    return mapped.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(number - 1) : mapped;
}

bool ClockUnitSettingsSet(const SerialControl &port)
{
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
        if (port.isOpen())
            port.close();
        selectPort(port, storedPortNumber(QStringLiteral("COM")));
        if (clockUnitSettingsChosen() && !forceReader) {
            port.setSettings(QLatin1String(ClockUnitPortSettings));
            port.setInputMode(SerialControl::TextMode);
        } else {
            port.setSettings(QStringLiteral("19200,o,8,1"));
            port.setInputMode(SerialControl::BinaryMode);
            port.setRThreshold(20);
        }
        port.open();
    });
    if (!failure)
        return true;
    MsgBox(Translate(QStringLiteral("Fehler beim oeffnen der COM-Schnittstelle!")) + QStringLiteral("\r\n") + failure->description,
           QMessageBox::Warning);
    return false;
}

bool OpenCommPort(SerialControl &port)
{
    const auto failure = runPortSteps([&] {
        if (port.isOpen())
            port.close();
        const qint16 number = storedPortNumber(QStringLiteral("Com"));
        selectPort(port, number != 0 ? number : port.commPort());
        if (clockUnitSettingsChosen()) {
            port.setSettings(QLatin1String(ClockUnitPortSettings));
            port.setInputMode(SerialControl::TextMode);
        } else {
            port.setSettings(QStringLiteral("9600,O,8,1"));
            port.setInputMode(SerialControl::BinaryMode);
        }
        port.open();
        port.discardInput();
    });
    if (!failure)
        return true;
    QString text = QStringLiteral("Beim Herstellen der Verbindung ist Fehler #[%1%] aufgetreten!");
    text.replace(QStringLiteral("[%1%]"), QString::number(failure->number));
    MsgBox(text + QStringLiteral("\r\n") + failure->description, QMessageBox::Warning);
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
    const int count = qMin<int>(AntennaCount, MaxAntennaNumber);
    QString caption;
    for (int i = 1; i <= count; ++i) {
        if (caption.isEmpty())
            caption = word + QStringLiteral(": ");
        caption += QStringLiteral("%1: %2    ").arg(i).arg(AntennaHitCount[i]);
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
    if (antenna >= 0 && antenna <= MaxAntennaNumber)
        ++AntennaHitCount[antenna];
}

} // namespace KavroCom
