#include "data/Global.h"
#include "data/ProgramFolder.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvana"));
    SetProgramFolder(ResolveProgramFolder(QApplication::arguments()));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Corvana"));
    window.setCentralWidget(new QLabel(ProgramFolder()));
    window.show();
    return QApplication::exec();
}
