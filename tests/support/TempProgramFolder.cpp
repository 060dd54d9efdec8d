/*
 * Lets one test run against a temporary program folder: the constructor records the current
 * folder, switches to the temporary one and resets program state and settings objects, and the
 * destructor switches back and resets them again before the folder is removed.
 */
#include "support/TempProgramFolder.h"

#include "data/Global.h"
#include "data/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder() : m_previous(ProgramFolder())
{
    SetProgramFolder(m_dir.path());
    Global::ResetProgramState();
    ResetSettingsObjects();
}

TempProgramFolder::~TempProgramFolder()
{
    SetProgramFolder(m_previous);
    Global::ResetProgramState();
    ResetSettingsObjects();
}

QString TempProgramFolder::file(const QString &name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void TempProgramFolder::write(const QString &name, const QByteArray &bytes) const
{
    const QString target = file(name);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString &name) const
{
    QFile f(file(name));
    // A missing or unreadable file reads as an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
