#include "data/IniFile.h"
#include "data/ProgramFolder.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnell"));
    SetProgramFolder(ResolveProgramFolder(QApplication::arguments()));
    TarnellIniFile ftpSettings(ProgramFile(QStringLiteral("FTP_Dir.ini")));
    Q_UNUSED(ftpSettings);
    return 0;
}
