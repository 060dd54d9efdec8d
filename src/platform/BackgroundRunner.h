#pragma once
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <mutex>

// Runs slow work (a printer job, an HTTP request) on a thread of its own and hands the result
// back to its owner's thread through the event loop. Nothing waits for the work: a job that hangs
// holds only its own thread, and the owner carries on. Once the runner is destroyed, results of
// work still running are dropped.
class BackgroundRunner
{
public:
    explicit BackgroundRunner(QObject *owner) : m_link(std::make_shared<Link>()) { m_link->owner = owner; }
    ~BackgroundRunner()
    {
        std::lock_guard lock(m_link->mutex);
        m_link->owner = nullptr;
    }
    BackgroundRunner(const BackgroundRunner &) = delete;
    BackgroundRunner &operator=(const BackgroundRunner &) = delete;

    // `work` runs on a new thread; `done` then runs on the owner's thread with its result.
    template<typename Result>
    void run(std::function<Result()> work, std::function<void(const Result &)> done)
    {
        QThread *thread = QThread::create([link = m_link, work = std::move(work), done = std::move(done)] {
            const Result result = work();
            std::lock_guard lock(link->mutex);
            if (link->owner)
                QMetaObject::invokeMethod(link->owner, [done, result] { done(result); }, Qt::QueuedConnection);
        });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
    }

private:
    struct Link
    {
        std::mutex mutex;
        QObject *owner = nullptr;
    };
    std::shared_ptr<Link> m_link;
};
