#pragma once
#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing for a serial device. The program opens slavePath() as its
// serial port; the device speaks on the master side (raw, non-blocking). The slave side is also
// held open here, so the master keeps working while the program closes and reopens its port.
class Pty
{
public:
    Pty();   // throws std::runtime_error when no pseudo-terminal can be had
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    QString slavePath() const { return m_slavePath; }

    // Writes all bytes to the master side.
    void write(const QByteArray &bytes) const;
    // Whatever the program has sent and the master can read now (may be empty).
    QByteArray readAvailable() const;
    // Waits up to `ms` until the master has something to read.
    bool waitReadable(int ms) const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
