#pragma once
#include "platform/BackgroundRunner.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

// Line printing of arrivals: a pass hands its job over and returns at once; the jobs go to the
// printer of [Drucker] Ausgabe afterwards, in their order, one at a time, each on a thread of its
// own so that a printer that hangs never holds up clocking. A job that fails, or takes longer
// than the time limit (KavroCom::Timings.linePrintLimit), is reported once (and again only after
// a job has got through since) and stays first in the queue: it is tried again after the retry
// delay (linePrintRetry), and the jobs behind it wait, so that no line is lost or printed out of
// order. A job that outlasts the limit is not given up: its outcome decides as for any other.
class LinePrintQueue : public QObject
{
    Q_OBJECT
public:
    explicit LinePrintQueue(QObject *parent = nullptr);

    void enqueue(const QByteArray &job);

    bool isIdle() const { return m_jobs.isEmpty(); }
    int pending() const { return int(m_jobs.size()); }
    // Forgets the queue; the result of a job under way is ignored.
    void reset();

signals:
    void failed(const QString &reason);
    // The queue has run empty.
    void idle();

private:
    struct Outcome
    {
        bool printed = false;
        QString error;
    };
    void startNext();
    void finished(const Outcome &outcome, int generation);
    void reportOnce(const QString &reason);

    BackgroundRunner m_runner{this};
    QList<QByteArray> m_jobs;
    QTimer *m_deadline;
    QTimer *m_retry;
    QString m_target;
    bool m_printing = false;
    bool m_failureReported = false;
    int m_generation = 0;
};

// The program's line-printing queue; its failures are shown as printer failures.
LinePrintQueue &LinePrinting();
