#include "platform/SerialControl.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct LineSettings
{
    qint32 baud = 0;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

[[noreturn]] void fail(int number, const QString &description, SerialError::Cause cause = SerialError::Cause::Other)
{
    throw SerialError{number, description, cause};
}

// Why a device could not be opened: QSerialPort reports a missing device, but a device without
// permission, one held by another program and one that is no terminal all as the same few errors.
// Opening it once more ourselves tells them apart.
SerialError::Cause openFailureCause(const QString &devicePath, QSerialPort::SerialPortError error)
{
    using Cause = SerialError::Cause;
    if (error == QSerialPort::DeviceNotFoundError)
        return Cause::Missing;
    const int fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENODEV:
        case ENXIO:
        case EIO: // a serial device node whose hardware is not there
            return Cause::Missing;
        case EACCES:
        case EPERM: return Cause::NotPermitted;
        case EBUSY: return Cause::Busy;
        case EISDIR: return Cause::NotSerial;
        default: return Cause::Other;
        }
    }
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    if (!terminal)
        return Cause::NotSerial;
    // The device can be opened, yet QSerialPort refused it: another program holds its lock file.
    return error == QSerialPort::PermissionError ? Cause::Busy : Cause::Other;
}

// QSerialPort puts a line's old settings back only when it closes the port, so a program that
// was killed leaves its own behind. A pseudo-terminal can't carry a parity bit and keeps odd
// parity as PARODD alone; the next open then asks for nothing the line can change, and
// QSerialPort refuses it. A raw line without the parity and modem flags takes them again.
bool resetLine(const QString &devicePath)
{
    const int fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios line{};
    bool reset = tcgetattr(fd, &line) == 0;
    if (reset) {
        cfmakeraw(&line);
        line.c_iflag = 0;
        line.c_cflag &= ~(PARENB | PARODD | CLOCAL);
        reset = tcsetattr(fd, TCSANOW, &line) == 0;
    }
    ::close(fd);
    return reset;
}

LineSettings parseSettings(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    const auto invalid = [&] { fail(SerialError::InvalidPropertyValue, QStringLiteral("Invalid property value: \"%1\"").arg(text)); };
    if (parts.size() != 4)
        invalid();
    LineSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        invalid();
    const QString parity = parts[1].trimmed().toLower();
    switch (parity.size() == 1 ? parity.at(0).toLatin1() : '?') {
    case 'n': s.parity = QSerialPort::NoParity; break;
    case 'o': s.parity = QSerialPort::OddParity; break;
    case 'e': s.parity = QSerialPort::EvenParity; break;
    case 'm': s.parity = QSerialPort::MarkParity; break;
    case 's': s.parity = QSerialPort::SpaceParity; break;
    default: invalid();
    }
    const int data = parts[2].trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8)
        invalid();
    s.dataBits = QSerialPort::DataBits(data);
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    else
        invalid();
    return s;
}

} // namespace

SerialControl::SerialControl(QObject *parent) : QObject(parent), m_port(this)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialControl::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialControl::onError);
}

SerialControl::~SerialControl() = default;

void SerialControl::setCommPort(int number)
{
    if (isOpen())
        fail(SerialError::PortOpen, QStringLiteral("Operation not valid while the port is open"));
    if (number < 1)
        fail(SerialError::InvalidPortNumber, QStringLiteral("Invalid port number %1").arg(number),
             SerialError::Cause::NoPortNumber);
    m_commPort = number;
    m_devicePath = QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

void SerialControl::setDevicePath(const QString &path)
{
    if (isOpen())
        fail(SerialError::PortOpen, QStringLiteral("Operation not valid while the port is open"));
    m_devicePath = path;
}

void SerialControl::setSettings(const QString &settings)
{
    parseSettings(settings);
    m_settings = settings;
}

bool SerialControl::isOpen() const
{
    return m_port.isOpen();
}

void SerialControl::open()
{
    if (isOpen())
        fail(SerialError::PortAlreadyOpen, QStringLiteral("Port already open"));
    const LineSettings s = parseSettings(m_settings);
    m_port.setPortName(m_devicePath);
    // Set before opening: a pseudo-terminal refuses parity changes once it is open.
    m_port.setBaudRate(s.baud);
    m_port.setParity(s.parity);
    m_port.setDataBits(s.dataBits);
    m_port.setStopBits(s.stopBits);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    m_buffer.clear();
    bool succeeded = m_port.open(QIODevice::ReadWrite);
    if (!succeeded) {
        const bool settingsRefused =
            m_port.error() != QSerialPort::DeviceNotFoundError && m_port.error() != QSerialPort::PermissionError;
        succeeded = settingsRefused && resetLine(m_devicePath) && m_port.open(QIODevice::ReadWrite);
    }
    if (succeeded) {
        emit opened();
        return;
    }
    const QString why = QStringLiteral("%1: %2").arg(m_devicePath, m_port.errorString());
    const SerialError::Cause cause = openFailureCause(m_devicePath, m_port.error());
    switch (m_port.error()) {
    case QSerialPort::DeviceNotFoundError: fail(SerialError::InvalidPortNumber, why, cause);
    case QSerialPort::PermissionError: fail(SerialError::PortAlreadyOpen, why, cause);
    default: fail(SerialError::SettingsFailed, why, cause);
    }
}

void SerialControl::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_buffer.clear();
}

int SerialControl::inBufferCount()
{
    pollDevice(0);
    return int(m_buffer.size());
}

QByteArray SerialControl::input()
{
    if (!isOpen())
        fail(SerialError::PortNotOpen, QStringLiteral("The port is not open"));
    pollDevice(0);
    QByteArray bytes;
    bytes.swap(m_buffer);
    return bytes;
}

void SerialControl::unread(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_buffer.prepend(bytes);
    m_bytesArrived += bytes.size();
    scheduleReceiveCheck();
}

void SerialControl::discardInput()
{
    pollDevice(0);
    m_buffer.clear();
}

void SerialControl::output(const QByteArray &bytes)
{
    if (!isOpen())
        fail(SerialError::PortNotOpen, QStringLiteral("The port is not open"));
    m_port.write(bytes);
    // Writing may also read what the device sends meanwhile: keep it from raising `received` here.
    const bool wasPolling = m_polling;
    m_polling = true;
    const qint64 before = m_bytesArrived;
    QElapsedTimer clock;
    clock.start();
    while (m_port.isOpen() && m_port.bytesToWrite() > 0 && clock.elapsed() < 2000)
        m_port.waitForBytesWritten(100);
    m_polling = wasPolling;
    takeDeviceBytes();
    if (m_bytesArrived > before)
        scheduleReceiveCheck();
}

bool SerialControl::waitForInput(int ms)
{
    return pollDevice(ms);
}

bool SerialControl::pollDevice(int ms)
{
    if (!m_port.isOpen())
        return false;
    const qint64 before = m_bytesArrived;
    const bool wasPolling = m_polling;
    m_polling = true;
    takeDeviceBytes();
    if (m_bytesArrived == before)
        m_port.waitForReadyRead(ms);
    m_polling = wasPolling;
    takeDeviceBytes();
    const bool arrived = m_bytesArrived > before;
    if (arrived)
        scheduleReceiveCheck();
    return arrived;
}

void SerialControl::takeDeviceBytes()
{
    if (m_port.isOpen() && m_port.bytesAvailable() > 0) {
        const QByteArray bytes = m_port.readAll();
        m_buffer += bytes;
        m_bytesArrived += bytes.size();
    }
}

void SerialControl::onReadyRead()
{
    takeDeviceBytes();
    if (!m_polling && !m_inReceived)
        raiseReceived();
}

void SerialControl::scheduleReceiveCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkPending = false;
            takeDeviceBytes();
            if (!m_inReceived)
                raiseReceived();
        },
        Qt::QueuedConnection);
}

void SerialControl::raiseReceived()
{
    if (!isOpen() || m_rThreshold <= 0 || m_buffer.size() < m_rThreshold)
        return;
    // Bytes that come while the handler runs raise the next event after it has returned.
    m_inReceived = true;
    const qint64 takenBefore = m_bytesArrived;
    emit received();
    m_inReceived = false;
    takeDeviceBytes();
    if (m_bytesArrived > takenBefore)
        scheduleReceiveCheck();
}

void SerialControl::onError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    // Judged outside the QSerialPort call that reported it.
    QMetaObject::invokeMethod(this, [this] { judgeReadFailure(); }, Qt::QueuedConnection);
}

void SerialControl::judgeReadFailure()
{
    if (!m_port.isOpen())
        return;
    // A read notice can come for bytes a wait has already taken: the empty read is reported as
    // an error although the line is fine. A device that went away hangs the line up, or keeps
    // failing with nothing read in between: only then is the port closed.
    const bool bytesSinceLastFailure = m_bytesArrived != m_bytesAtLastReadFailure;
    m_bytesAtLastReadFailure = m_bytesArrived;
    if (lineHungUp() || !bytesSinceLastFailure) {
        close();
        emit lineLost();
        return;
    }
    m_port.clearError();
    // QSerialPort may stop watching the line after such an error; this makes it watch again.
    m_port.setReadBufferSize(m_port.readBufferSize());
    takeDeviceBytes();
    scheduleReceiveCheck();
}

bool SerialControl::lineHungUp()
{
    pollfd line{int(m_port.handle()), POLLIN, 0};
    if (::poll(&line, 1, 0) < 0)
        return true;
    return (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
