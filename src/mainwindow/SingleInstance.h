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
    enum class Outcome {
        Held,        // this copy holds the lock (or already held it)
        RunningCopy, // another copy holds it
        NotWritable, // no right to write in the folder: the lock file can't be made, or the lock
                     // left by a copy that ended can't be taken over
        NotMade,     // the lock file can't be made for another reason (full or failing disk, …)
    };

    SingleInstance();
    ~SingleInstance();
    Outcome acquire(const QString &folder);
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The operator's message for a lock that was not taken: another copy runs, or the folder can't be
// used (then with the folder, the cause and what to do).
QString LockRefusalText(SingleInstance::Outcome outcome, const QString &folder);
