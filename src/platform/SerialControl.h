#pragma once
#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

// A failure of the serial control, numbered as the Windows serial control numbered it.
struct SerialError
{
    int number = 0;
    QString description;

    static constexpr int InvalidPropertyValue = 380; // a settings string it cannot read
    static constexpr int PortOpen = 8000;             // operation not valid while the port is open
    static constexpr int InvalidPortNumber = 8002;    // no such port
    static constexpr int PortAlreadyOpen = 8005;      // the device is held by another program
    static constexpr int PortNotOpen = 8012;          // the port is not open
    static constexpr int SettingsFailed = 8015;       // the line settings could not be applied

    // Why the port could not be opened, as far as the system tells the causes apart.
    enum class Cause {
        Other,
        NoPortNumber, // no valid port number is set
        Missing,      // no device at the path, or a device node without its hardware
        Busy,         // another program holds the device
        NotPermitted, // the user may not read and write the device
        NotSerial,    // the path names something that is no serial line (a folder, a file)
    };
    Cause cause = Cause::Other;
};

// The serial-port control of the timing devices, over QSerialPort, with what the program uses of
// the Windows control: a port number (COM n, mapped to a device path), a settings string
// ("19200,o,8,1"), text or binary input mode, a receive threshold, the number of waiting bytes,
// reading everything waiting, writing, and a receive event.
//
// Received bytes collect in the control's own buffer. `received` is emitted (on the event loop)
// when the buffer holds at least `rThreshold()` bytes and the threshold is not 0. It is never
// emitted inside a slot connected to it: bytes that arrive meanwhile wait and raise the next
// `received` after that slot has returned. Polling (inBufferCount, input, waitForInput) moves
// bytes from the device without running the event loop and without emitting `received` at once.
//
// Operations that fail throw SerialError.
class SerialControl : public QObject
{
    Q_OBJECT
public:
    enum InputMode { TextMode = 0, BinaryMode = 1 };

    explicit SerialControl(QObject *parent = nullptr);
    ~SerialControl() override;

    // COM n; a number below 1 is refused. The device path follows as /dev/ttyS<n-1> until
    // setDevicePath names another.
    void setCommPort(int number);
    int commPort() const { return m_commPort; }
    void setDevicePath(const QString &path);
    QString devicePath() const { return m_devicePath; }

    // "baud,parity,data bits,stop bits"; parity n, o, e, m or s in either case.
    void setSettings(const QString &settings);
    QString settings() const { return m_settings; }

    void setInputMode(InputMode mode) { m_inputMode = mode; }
    InputMode inputMode() const { return m_inputMode; }

    // 0 = no receive events.
    void setRThreshold(int bytes) { m_rThreshold = bytes; }
    int rThreshold() const { return m_rThreshold; }

    bool isOpen() const;
    void open();
    void close();

    // Number of bytes waiting (checks the device first).
    int inBufferCount();
    // Everything waiting, taken out of the buffer (checks the device first).
    QByteArray input();
    // Puts bytes back in front of the buffer; they count for the receive threshold again.
    void unread(const QByteArray &bytes);
    // Drops everything waiting.
    void discardInput();
    // Writes the bytes and waits until the device has taken them.
    void output(const QByteArray &bytes);

    // Waits up to `ms` for further bytes without running the event loop; true when some came.
    bool waitForInput(int ms);

signals:
    void received();
    // The port was opened.
    void opened();
    // The device went away (the line hung up, or reading kept failing): the port has been closed.
    void lineLost();

private:
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    void judgeReadFailure();
    bool lineHungUp();
    bool pollDevice(int ms);
    void takeDeviceBytes();
    void scheduleReceiveCheck();
    void raiseReceived();

    QSerialPort m_port;
    int m_commPort = 1;
    QString m_devicePath = QStringLiteral("/dev/ttyS0");
    QString m_settings = QStringLiteral("9600,n,8,1");
    InputMode m_inputMode = TextMode;
    int m_rThreshold = 0;
    QByteArray m_buffer;
    bool m_polling = false;
    bool m_inReceived = false;
    qint64 m_bytesArrived = 0;
    bool m_checkPending = false;
    qint64 m_bytesAtLastReadFailure = -1;
};
