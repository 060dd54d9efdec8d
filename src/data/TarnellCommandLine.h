#pragma once
#include "data/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

// The upload program lies beside the running executable.
inline QString TarnellProgramPath(const QString &executableFolder = QCoreApplication::applicationDirPath())
{
    return QDir(executableFolder).filePath(QStringLiteral("Tarnell"));
}

struct TarnellCommand
{
    QString program;
    QStringList arguments;
};

// The line with which the main program has the prize list uploaded in the background:
// the page's full path, then the switches. The program folder is handed on so that both
// programs work on the same FTP_Dir.ini.
inline TarnellCommand TarnellCommandLine(bool hangUp, const QString &programFolder = ProgramFolder(),
                                         const QString &executableFolder = QCoreApplication::applicationDirPath())
{
    return {TarnellProgramPath(executableFolder),
            {QDir(programFolder).filePath(QStringLiteral("preisliste.htm")), QStringLiteral("Visible=False"),
             hangUp ? QStringLiteral("HangUp=True") : QStringLiteral("HangUp=False"), QStringLiteral("PassKey=True"),
             QStringLiteral("--folder"), programFolder}};
}
