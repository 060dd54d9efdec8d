/*
 * Starts the Qt application, sets the program folder resolved from the arguments, then runs
 * Tarnell on the stripped arguments after their first entry.
 */
#include "data/ProgramFolder.h"
#include "uploader/Tarnell.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnell"));
    const QStringList arguments = QApplication::arguments();
    SetProgramFolder(ResolveProgramFolder(arguments));
    return RunTarnell(StripFolderArgument(arguments).mid(1));
}
