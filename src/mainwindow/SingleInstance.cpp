#include "mainwindow/SingleInstance.h"

#include "data/Global.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A running copy keeps its lock file locked (flock) until it ends; the system drops the lock of a
// copy that was killed or crashed. A lock file that can't be looked at counts as held.
bool lockFileHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd); // also drops the lock, if this process got it
    return held;
}

// Why no new file can be made in the folder, or nothing when one can.
std::optional<SingleInstance::Outcome> folderRefusal(const QString &folder)
{
    QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral("Corvana.lock.XXXXXX")));
    const int fd = ::mkstemp(probe.data());
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return std::nullopt;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS)
        return SingleInstance::Outcome::NotWritable;
    return SingleInstance::Outcome::NotMade;
}

} // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Outcome SingleInstance::acquire(const QString &folder)
{
    if (m_lock)
        return Outcome::Held;
    QDir().mkpath(folder);
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("Corvana.lock")));
    lock->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    if (!lock->tryLock(0)) {
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            // QLockFile takes over the lock of a copy that ended, but only where it may delete
            // the file: in a folder that became read-only the dead copy's lock stays.
            if (lockFileHeld(lock->fileName()))
                return Outcome::RunningCopy;
            return folderRefusal(folder).value_or(Outcome::RunningCopy);
        case QLockFile::PermissionError:
            return Outcome::NotWritable;
        case QLockFile::NoError:
        case QLockFile::UnknownError:
            break;
        }
        return Outcome::NotMade;
    }
    m_lock = std::move(lock);
    return Outcome::Held;
}

void SingleInstance::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

QString LockRefusalText(SingleInstance::Outcome outcome, const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    switch (outcome) {
    case SingleInstance::Outcome::Held:
        return QString();
    case SingleInstance::Outcome::RunningCopy:
        return Translate(QStringLiteral("Das Programm ist bereist gestartet!"));
    case SingleInstance::Outcome::NotWritable:
        return Translate(QStringLiteral("Corvana darf im Programmordner %1 nicht schreiben (schreibgeschützt oder "
                                        "fehlende Rechte). Geben Sie Ihrem Benutzer Lese- und Schreibrechte auf den "
                                        "Ordner."))
            .arg(shown);
    case SingleInstance::Outcome::NotMade:
        break;
    }
    return Translate(QStringLiteral("Corvana kann im Programmordner %1 die Datei Corvana.lock nicht anlegen. Prüfen "
                                    "Sie, ob der Ordner besteht und der Datenträger voll oder defekt ist."))
        .arg(shown);
}
