/*
 * Sends one raw print job either to a file opened for appending or to an lp process fed through
 * its standard input. open chooses the path from the target, write and close follow whichever of
 * the file or the process is open, and failures are kept for errorString.
 */
#include "platform/PrinterSink.h"

#include <QProcess>

namespace {
// Milliseconds allowed for lp to start, to take each write and to finish.
constexpr int LpTimeoutMs = 30000;
}

PrinterSink::PrinterSink(const QString &target) : m_target(target) {}

PrinterSink::~PrinterSink()
{
    close();
}

bool PrinterSink::NamesQueue(const QString &target)
{
    return target.isEmpty() || target == QLatin1String("lp") || target.startsWith(QLatin1String("lp:"));
}

QString PrinterSink::queueName() const
{
    // "lp:QUEUE" without its three-character prefix; plain "lp" or "" give no -d argument.
    return m_target.startsWith(QLatin1String("lp:")) ? m_target.mid(3) : QString();
}

bool PrinterSink::isOpen() const
{
    return m_lp || m_file.isOpen();
}

bool PrinterSink::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool PrinterSink::open()
{
    // Opening twice keeps the current job.
    if (isOpen())
        return true;
    m_error.clear();
    if (!NamesQueue(m_target)) {
        m_file.setFileName(m_target);
        // Unbuffered, so a short write shows up in write() rather than at close.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return fail(QStringLiteral("%1: %2").arg(m_target, m_file.errorString()));
        return true;
    }
    QStringList arguments;
    if (!queueName().isEmpty())
        arguments << QStringLiteral("-d") << queueName();
    arguments << QStringLiteral("-o") << QStringLiteral("raw");
    m_lp = std::make_unique<QProcess>();
    m_lp->start(QStringLiteral("lp"), arguments);
    if (!m_lp->waitForStarted(LpTimeoutMs)) {
        const QString why = QStringLiteral("lp: %1").arg(m_lp->errorString());
        // Dropping the process leaves the sink closed.
        m_lp.reset();
        return fail(why);
    }
    return true;
}

bool PrinterSink::write(const QByteArray &bytes)
{
    if (!isOpen())
        return fail(QStringLiteral("%1: not open").arg(m_target));
    if (m_file.isOpen()) {
        if (m_file.write(bytes) != bytes.size())
            return fail(QStringLiteral("%1: %2").arg(m_target, m_file.errorString()));
        return true;
    }
    m_lp->write(bytes);
    // Waits until every byte is handed to lp before returning.
    while (m_lp->bytesToWrite() > 0)
        if (!m_lp->waitForBytesWritten(LpTimeoutMs))
            return fail(QStringLiteral("lp: %1").arg(m_lp->errorString()));
    return true;
}

bool PrinterSink::close()
{
    if (m_file.isOpen()) {
        m_file.close();
        return true;
    }
    if (!m_lp)
        return true;
    // Taken out first, so the sink counts as closed whatever the outcome.
    std::unique_ptr<QProcess> lp = std::move(m_lp);
    lp->closeWriteChannel();
    if (!lp->waitForFinished(LpTimeoutMs)) {
        lp->kill();
        lp->waitForFinished(1000);
        return fail(QStringLiteral("lp: no answer"));
    }
    if (lp->exitStatus() != QProcess::NormalExit || lp->exitCode() != 0)
        return fail(QStringLiteral("lp: %1").arg(QString::fromLocal8Bit(lp->readAllStandardError()).trimmed()));
    return true;
}
