#pragma once
#include <QString>

#include <memory>

class QLockFile;

// Holds the program folder's lock file "Corvana.lock" while the program runs, so that a second
// copy on the same folder knows that one is running. A lock left by a copy that ended without
// releasing it is taken over.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();
    // True when this copy now holds the lock (or already held it).
    bool acquire(const QString &folder);
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};
