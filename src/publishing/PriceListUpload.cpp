/*
 * Publishes the prize list and uploads the report file by starting an external upload program. On
 * each timer tick, tick counts ticks while FTP upload is active and clocking is shown and started.
 * On every `ticks`-th tick it publishes if the rank page has changed. publish copies the rank
 * page, with its closing HTML, into the prize-list file and starts either the secure program or
 * the command from TarnellCommandLine, detached. SecureUploadDump starts the secure program on the
 * report file and watches for the two marker files it writes.
 */
#include "publishing/PriceListUpload.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"
#include "data/TarnellCommandLine.h"
#include "publishing/RankPage.h"
#include "publishing/SqlDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

namespace {

QString &uploadProgramFolderOverride()
{
    static QString folder;
    return folder;
}

QString secureProgramPath()
{
    return QDir(UploadProgramFolder()).filePath(QLatin1String(SecureUploadProgramName));
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// The secure program runs in the program folder: the file it is given lies there, and its
// markers are written there.
bool startSecureProgram(const QString &fileName)
{
    // ZEP=0 tells the secure program it gets the prize list; any other file, such as the report
    // file, gets ZEP=1.
    const QString zep = fileName == QLatin1String(PrizeListFileName) ? QStringLiteral("ZEP=0") : QStringLiteral("ZEP=1");
    return QProcess::startDetached(secureProgramPath(), {zep, fileName}, ProgramFolder());
}

bool secureFtpChosen()
{
    return FtpSettingsIni().GetStringValue(QStringLiteral("FTP-Server"), QStringLiteral("sFTP"), QString())
           == QLatin1String("1");
}

bool startUploadProgram()
{
    if (secureFtpChosen() && isFile(secureProgramPath()))
        return startSecureProgram(QLatin1String(PrizeListFileName));
    const TarnellCommand tarnell = TarnellCommandLine(Global::FtpHangUp, ProgramFolder(), UploadProgramFolder());
    return isFile(tarnell.program) && QProcess::startDetached(tarnell.program, tarnell.arguments);
}

// The page with its closing lines, put in place in one step: an upload still reading the earlier
// copy never sees half a page.
bool writePrizeList(const QString &pagePath, const QString &listPath)
{
    QFile page(pagePath);
    if (!page.open(QIODevice::ReadOnly))
        return false;
    QSaveFile list(listPath);
    // A short write or a failed closing section leaves commit uncalled, so the former list stays
    // in place and QSaveFile drops its temporary file.
    return list.open(QIODevice::WriteOnly) && list.write(page.readAll()) == page.size() && WriteHtmlEnd(list)
           && list.commit();
}

} // namespace

QString UploadProgramFolder()
{
    const QString &folder = uploadProgramFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void SetUploadProgramFolder(const QString &folder)
{
    uploadProgramFolderOverride() = folder;
}

bool PriceListUpload::tick(qint32 ticks, bool clockingShown, bool clockingStarted)
{
    // Example: with ticks 3 the count runs 1, 2, 3 and the third tick publishes; with ticks 0 the
    // count is set to 1 and every tick publishes.
    m_tickCount = ticks == 0 ? 1 : m_tickCount + 1;
    if (!Global::FtpUploadActive)
        return false;
    if (!clockingShown || !clockingStarted) {
        m_tickCount = 0;
        return false;
    }
    // True between due ticks: having nothing to do yet counts as success.
    if (m_tickCount < ticks)
        return true;
    m_tickCount = 0;
    return !RankPageChanged || publish();
}

bool PriceListUpload::publish()
{
    RankPageChanged = false;
    const QString page = ProgramFile(QLatin1String(RankPageFileName));
    const QString list = ProgramFile(QLatin1String(PrizeListFileName));
    // Without a rank page the earlier prize list is removed, so none is left to upload, and false
    // is returned.
    if (!isFile(page)) {
        QFile::remove(list);
        return false;
    }
    // The page waits for the next due tick when it could not be handed to an upload program.
    if (!writePrizeList(page, list) || !startUploadProgram())
        RankPageChanged = true;
    return true;
}

SecureUploadTimes &SecureUploadLimits()
{
    static SecureUploadTimes times;
    return times;
}

bool SecureUploadDump()
{
    const QString fileName = SqlDumpFileName(OnlineReportAccount());
    const QString startMarker = ProgramFile(QLatin1String(SecureStartMarker));
    const QString dataMarker = ProgramFile(QLatin1String(SecureDataMarker));
    // Markers from an earlier run are removed first, so only markers written after this start
    // count.
    QFile::remove(dataMarker);
    QFile::remove(startMarker);
    // The start result is not checked: a program that did not start writes no start marker, and
    // the check below then returns false.
    if (isFile(secureProgramPath()))
        startSecureProgram(fileName);

    const SecureUploadTimes limits = SecureUploadLimits();
    QElapsedTimer started;
    started.start();
    // A fixed wait of startMs, then a single look for the start marker. After that the data marker
    // is polled every 50 ms, with events running, until deliveryMs have passed since the start;
    // the startMs wait counts toward that time.
    QThread::msleep(limits.startMs);
    if (!isFile(startMarker))
        return false;
    while (started.elapsed() <= limits.deliveryMs) {
        if (isFile(dataMarker))
            return true;
        QEventLoop wait;
        QTimer::singleShot(50, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return false;
}
