#include "data/Global.h"
#include "data/Install.h"
#include "data/ProgramFolder.h"
#include "mainwindow/frmMain.h"
#include "platform/MsgBox.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvana"));
    SetProgramFolder(ResolveProgramFolder(QApplication::arguments()));

    QString error;
    if (!InstallProgramFolder(ProgramFolder(), &error)) {
        MsgBox(Translate(QStringLiteral("Der Programmordner konnte nicht angelegt werden!")) + QStringLiteral("\r\n")
                   + error,
               QMessageBox::Critical);
        return 1;
    }
    frmMain window;
    if (!window.Form_Load())
        return 0;
    return QApplication::exec();
}
