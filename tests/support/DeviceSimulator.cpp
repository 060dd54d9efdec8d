/*
 * Runs a simulated serial device on the master side of a pseudo-terminal, in a thread of its own.
 * run() keeps waiting on the pty, stores each read as a timestamped Chunk and hands it to
 * onBytes() under m_mutex, then lets sendDue() write the queued replies whose time has come.
 * Replies are queued by reply() from onBytes(), or from other threads through sendLater() and
 * sendInPieces(), which take m_mutex first. Writes go through send() under the separate
 * m_writeMutex, so a direct send() from a test never waits for the device lock.
 */
#include "DeviceSimulator.h"

#include "data/Global.h"
#include "data/IniFile.h"

// The clock starts at construction, not in start(), so nowMs() and every Chunk time count from
// here.
DeviceSimulator::DeviceSimulator() : m_started(std::chrono::steady_clock::now()) {}

DeviceSimulator::~DeviceSimulator()
{
    stop();
}

void DeviceSimulator::start()
{
    m_thread = std::thread([this] { run(); });
}

void DeviceSimulator::stop()
{
    // run() checks this flag once per loop turn, so join() returns after at most one wait on the
    // pty and one sendDue().
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

qint64 DeviceSimulator::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started).count();
}

void DeviceSimulator::connectAsCom(int number) const
{
    SettingsIni().SetStringValue(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(number), portPath());
    SettingsIni().SetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), number);
}

void DeviceSimulator::send(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    m_pty.write(bytes);
}

void DeviceSimulator::sendLater(const QByteArray &bytes, int delayMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reply(bytes, delayMs);
}

void DeviceSimulator::sendInPieces(const QByteArray &bytes, int pieceSize, int gapMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    replyInPieces(bytes, pieceSize, gapMs);
}

void DeviceSimulator::replyInPieces(const QByteArray &bytes, int pieceSize, int gapMs, int delayMs)
{
    // Example: 10 bytes, pieceSize 4, gapMs 5, delayMs 0 give pieces of 4, 4 and 2 bytes, due at
    // 0, 5 and 10 ms.
    for (qsizetype at = 0, n = 0; at < bytes.size(); at += pieceSize, ++n)
        reply(bytes.mid(at, pieceSize), delayMs + int(n) * gapMs);
}

void DeviceSimulator::reply(const QByteArray &bytes, int delayMs)
{
    // Takes no lock itself: callers already hold m_mutex, either from onBytes() or from
    // sendLater() and sendInPieces().
    m_pending.append({nowMs() + delayMs, bytes});
}

QByteArray DeviceSimulator::received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QByteArray all;
    for (const Chunk &chunk : m_chunks)
        all += chunk.bytes;
    return all;
}

// Walks the chunks and subtracts each one's size. Example: chunks of 3 and 2 bytes with index 4
// leave 1 after the first chunk, which is below 2, so the second chunk's time is returned.
qint64 DeviceSimulator::receivedAt(qsizetype index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Chunk &chunk : m_chunks) {
        if (index < chunk.bytes.size())
            return chunk.ms;
        index -= chunk.bytes.size();
    }
    return -1;
}

void DeviceSimulator::clearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_chunks.clear();
}

void DeviceSimulator::run()
{
    while (!m_stopping) {
        if (m_pty.waitReadable(2)) {
            const QByteArray bytes = m_pty.readAvailable();
            if (!bytes.isEmpty()) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_chunks.append({nowMs(), bytes});
                onBytes(bytes);
            }
        }
        sendDue();
    }
}

void DeviceSimulator::sendDue()
{
    QList<QByteArray> due;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const qint64 now = nowMs();
        // Those that are due go out in the order they were queued.
        for (qsizetype i = 0; i < m_pending.size();) {
            if (m_pending[i].dueMs <= now)
                due.append(m_pending.takeAt(i).bytes);
            else
                ++i;
        }
    }
    for (const QByteArray &bytes : due)
        send(bytes);
}
