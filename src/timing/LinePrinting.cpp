/*
 * Prints clocked lines one job at a time, in order. enqueue appends a job and schedules startNext,
 * which hands the front job to m_runner and starts a deadline timer. On success finished removes
 * the job and starts the next one; on failure it keeps the job at the front and starts the retry
 * timer. reset raises a generation number, so a result that arrives afterwards is dropped. A
 * failure or overrun is signalled once until a job succeeds again, and LinePrinting() creates the
 * shared queue and shows that signal as a port failure.
 */
#include "timing/LinePrinting.h"

#include "data/RuntimeError.h"
#include "platform/PrinterSink.h"
#include "timing/KavroCom.h"
#include "timing/frmDirectPrint.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

LinePrintQueue::LinePrintQueue(QObject *parent) : QObject(parent), m_deadline(new QTimer(this)), m_retry(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    m_retry->setSingleShot(true);
    // The deadline only reports. The job keeps running, and m_printing stays set until its result
    // arrives. With 30000 ms the report reads "no answer within 30 s".
    connect(m_deadline, &QTimer::timeout, this, [this] {
        reportOnce(QStringLiteral("%1: no answer within %2 s").arg(m_target).arg(KavroCom::Timings.linePrintLimit / 1000.0));
    });
    connect(m_retry, &QTimer::timeout, this, &LinePrintQueue::startNext);
}

void LinePrintQueue::enqueue(const QByteArray &job)
{
    m_jobs.append(job);
    // The start is put off to the event loop with a zero timer. While a retry is waiting, the
    // retry timer starts the next job instead; while a job is printing, finished does.
    if (!m_printing && !m_retry->isActive())
        QTimer::singleShot(0, this, &LinePrintQueue::startNext);
}

void LinePrintQueue::reset()
{
    ++m_generation;
    m_jobs.clear();
    m_printing = false;
    m_failureReported = false;
    m_deadline->stop();
    m_retry->stop();
}

void LinePrintQueue::startNext()
{
    if (m_printing || m_retry->isActive() || m_jobs.isEmpty())
        return;
    m_printing = true;
    m_target = PrinterSinkTarget();
    // The generation is copied so that finished can recognise a result from before a reset.
    const int generation = m_generation;
    m_runner.run<Outcome>(
        [target = m_target, job = m_jobs.first()] {
            PrinterSink printer(target);
            Outcome outcome;
            outcome.printed = printer.open() && printer.write(job) && printer.close();
            outcome.error = printer.errorString();
            return outcome;
        },
        [this, generation](const Outcome &outcome) { finished(outcome, generation); });
    m_deadline->start(KavroCom::Timings.linePrintLimit);
}

void LinePrintQueue::finished(const Outcome &outcome, int generation)
{
    // A result from before a reset is ignored and leaves the state of the new generation
    // untouched.
    if (generation != m_generation)
        return;
    m_printing = false;
    m_deadline->stop();
    if (outcome.printed) {
        // Only success removes a job; a failed job stays at the front and is tried again after
        // linePrintRetry.
        m_jobs.removeFirst();
        m_failureReported = false;
        if (m_jobs.isEmpty())
            emit idle();
        else
            startNext();
        return;
    }
    m_retry->start(KavroCom::Timings.linePrintRetry);
    // Only the first failure since the last success emits failed.
    reportOnce(outcome.error);
}

void LinePrintQueue::reportOnce(const QString &reason)
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    emit failed(reason);
}

LinePrintQueue &LinePrinting()
{
    // The QPointer becomes null when the queue is deleted, for example together with the
    // application object, so the next call creates a new queue.
    static QPointer<LinePrintQueue> queue;
    if (!queue) {
        queue = new LinePrintQueue(QCoreApplication::instance());
        QObject::connect(queue, &LinePrintQueue::failed, queue, [](const QString &reason) {
            // The failure is shown with the error number of RuntimeError::fileAccess and the
            // reason text.
            KavroCom::ShowPortFailure(RuntimeError::fileAccess().number(), reason);
        });
    }
    return *queue;
}
