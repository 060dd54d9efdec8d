#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

class QProcess;

// Raw printer output, one job between open() and close(). The target names the printer:
//   ""  or "lp"   the default CUPS queue (lp -o raw)
//   "lp:QUEUE"    the CUPS queue QUEUE (lp -d QUEUE -o raw)
//   anything else a device file (/dev/usb/lp0) or a file, appended to
// The bytes reach the printer exactly as written.
class PrinterSink
{
public:
    explicit PrinterSink(const QString &target);
    ~PrinterSink();
    PrinterSink(const PrinterSink &) = delete;
    PrinterSink &operator=(const PrinterSink &) = delete;

    // True when `target` names a CUPS queue rather than a file.
    static bool NamesQueue(const QString &target);

    bool isOpen() const;
    // Each returns false and keeps the reason in errorString() when it fails.
    bool open();
    bool write(const QByteArray &bytes);
    // Ends the job; for a CUPS queue waits until lp has taken it.
    bool close();
    QString errorString() const { return m_error; }

private:
    QString queueName() const;
    bool fail(const QString &why);

    QString m_target;
    QString m_error;
    QFile m_file;
    std::unique_ptr<QProcess> m_lp;
};
