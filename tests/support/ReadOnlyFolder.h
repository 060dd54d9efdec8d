#pragma once
#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

// Makes a folder read-only while it lives. A test that runs as root would still write into it,
// so its thread then works on files as the user "nobody" (file-system user id, this thread only).
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
        if (geteuid() == 0) {
            setfsuid(Nobody);
            m_asNobody = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_asNobody)
            setfsuid(0);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    static constexpr uid_t Nobody = 65534;
    QString m_folder;
    bool m_asNobody = false;
};
