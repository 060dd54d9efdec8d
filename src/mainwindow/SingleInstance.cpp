#include "mainwindow/SingleInstance.h"

#include <QDir>
#include <QLockFile>

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    release();
}

bool SingleInstance::acquire(const QString &folder)
{
    if (m_lock)
        return true;
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("Corvana.lock")));
    lock->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    return true;
}

void SingleInstance::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}
