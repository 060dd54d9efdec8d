#pragma once
#include "Pty.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

// Base of the device simulators. A device lives on the master side of its own pseudo-terminal
// and runs in a thread of its own, so it answers while the program waits without running its
// event loop. Typical use in a test (with a TempProgramFolder alive):
//
//     ClockUnitSimulator unit;                 // or ReaderSimulator, OperatingUnitSimulator ...
//     unit.connectAsCom(1);                    // [Ports] COM1 = the pty, [Options] COM = Com = 1
//     ... let the program open COM1 and talk ...
//     unit.send(...);                          // the device speaks
//     QTest::qWaitFor([&] { return unit.received().size() >= 1; });   // let the program answer
//     EXPECT_EQ(unit.received(), ...);         // everything the program sent, in order
//
// Derived devices react in onBytes() (called in the device thread for every read, in order) and
// must call stop() first thing in their destructor.
class DeviceSimulator
{
public:
    struct Chunk
    {
        qint64 ms;         // milliseconds since the device started
        QByteArray bytes;  // as one read of the master side got them
    };

    DeviceSimulator();
    virtual ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator &) = delete;
    DeviceSimulator &operator=(const DeviceSimulator &) = delete;

    QString portPath() const { return m_pty.slavePath(); }
    // Writes [Ports] COM<n> = portPath() and [Options] COM = Com = n into the program's Corvana.ini.
    void connectAsCom(int number = 1) const;

    // Sends bytes to the program now.
    void send(const QByteArray &bytes);
    // Sends bytes to the program after `delayMs`, from the device thread.
    void sendLater(const QByteArray &bytes, int delayMs);
    // Sends the bytes in pieces of `pieceSize`, `gapMs` apart.
    void sendInPieces(const QByteArray &bytes, int pieceSize, int gapMs);

    // Everything the program has sent so far, in order.
    QByteArray received() const;
    // Milliseconds since the start at which byte `index` of received() came; -1 when not yet.
    qint64 receivedAt(qsizetype index) const;
    void clearReceived();

    qint64 nowMs() const;

protected:
    void start();
    void stop();
    // In the device thread, with the device's lock held: react to bytes from the program.
    virtual void onBytes(const QByteArray &bytes) { Q_UNUSED(bytes); }
    // Queues bytes to the program (callable from onBytes).
    void reply(const QByteArray &bytes, int delayMs = 0);
    // Queues the bytes in pieces of `pieceSize`, the first after `delayMs`, the others `gapMs` apart.
    void replyInPieces(const QByteArray &bytes, int pieceSize, int gapMs, int delayMs = 0);

    mutable std::mutex m_mutex;

private:
    struct Pending
    {
        qint64 dueMs;
        QByteArray bytes;
    };
    void run();
    void sendDue();

    Pty m_pty;
    std::chrono::steady_clock::time_point m_started;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
    QList<Chunk> m_chunks;
    QList<Pending> m_pending;
    std::mutex m_writeMutex;
};
