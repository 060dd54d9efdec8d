#include "data/Database.h"
#include "data/Global.h"
#include "data/Install.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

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
    UpgradeDatabase();
    OpenDB();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvana"));
    window.setCentralWidget(new QLabel(ProgramFolder()));
    window.show();
    const int result = QApplication::exec();
    CloseDB();
    return result;
}
