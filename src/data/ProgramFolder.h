#pragma once
#include <QString>
#include <QStringList>

// The one writable folder that holds Data.mdb, the settings files and everything else
// the program keeps "in the program folder".
// Chosen by --folder DIR on the command line, else $CORVANA_FOLDER, else ~/.local/share/Corvana.
QString ResolveProgramFolder(const QStringList &arguments);
// Removes "--folder DIR" (or "--folder=DIR") from the arguments.
QStringList StripFolderArgument(const QStringList &arguments);

QString ProgramFolder();
void SetProgramFolder(const QString &folder);
// Path of a file in the program folder, e.g. ProgramFile("Data.mdb").
QString ProgramFile(const QString &name);
