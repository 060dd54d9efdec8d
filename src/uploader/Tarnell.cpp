#include "uploader/Tarnell.h"

#include "data/ProgramFolder.h"
#include "uploader/TarnellExit.h"
#include "uploader/UploadWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QLockFile>

int RunTarnell(const QStringList &arguments)
{
    // One copy per program folder. The lock of a copy that died is taken over; a long
    // upload never makes its lock stale.
    QLockFile lock(ProgramFile(QStringLiteral("Tarnell.lck")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError)
        return TarnellExit::AlreadyRunning;

    QApplication::setQuitOnLastWindowClosed(false);
    UploadWindow window;
    if (!window.Form_Load(arguments))
        return window.ExitStatus();
    QEventLoop loop;
    QObject::connect(&window, &UploadWindow::closed, &loop, &QEventLoop::quit);
    loop.exec();
    return window.ExitStatus();
}
