#include "mainwindow/SingleInstance.h"

#include "data/Global.h"

#include <QDir>
#include <QLockFile>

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
            return Outcome::RunningCopy;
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
