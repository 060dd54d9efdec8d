/*
 * Starts the Qt application named Corvana and hands its arguments to RunMainProgram.
 */
#include "mainwindow/frmMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvana"));
    return RunMainProgram(QApplication::arguments());
}
