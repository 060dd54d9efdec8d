/*
 * Runs the Tarnell upload program as a separate process against the FTP test server, using the
 * command line the main program builds. Before each test the fixture writes a page into the
 * temporary program folder. Each test then checks the exit status the process returns and what the
 * server received, or, for the lock case, that nothing was sent.
 */
#include "support/FtpTestServer.h"

#include "data/TarnellCommandLine.h"
#include "data/Win1252.h"
#include "data/IniFile.h"
#include "support/TempProgramFolder.h"
#include "uploader/TarnellExit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The built program is looked up in the build tree's bin folder.
const QString BinaryFolder = QStringLiteral(CORVANA_BINARY_DIR "/bin");

// A page with line ends of every kind and bytes above 127: any change on the way shows.
const QByteArray PageBytes = Win1252::encode(QStringLiteral("<html>\r\n<td>Müller</td>\n<td>Bäcker</td>\r\r\n")) +
                             QByteArray("\x00\x80\xff\x0d\x0a", 5);

// Waits up to 60 seconds; returns -1 if the process is still running, -2 if it crashed, and its
// exit code otherwise.
int run(QProcess &process, const TarnellCommand &command)
{
    process.start(command.program, command.arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}


} // namespace

class TarnellProcess : public FtpServerTest
{
protected:
    void SetUp() override
    {
        FtpServerTest::SetUp();
        folder.write(QStringLiteral("preisliste.htm"), PageBytes);
    }
};

TEST_F(TarnellProcess, BackgroundRunWithTheMainProgramsLineSendsThePageUnchanged)
{
    configure();

    QProcess process;
    EXPECT_EQ(run(process, TarnellCommandLine(true, folder.path(), BinaryFolder)), TarnellExit::Sent)
        << process.readAllStandardError().toStdString();

    // The page must arrive byte for byte in binary mode with no ASCII mode used, and the last
    // folder is stored with a trailing slash.
    EXPECT_EQ(uploadedBytes("preisliste.htm"), PageBytes);
    const QStringList commands = server->commands();
    EXPECT_TRUE(commands.contains("CWD /flugdaten/upload")) << commands.join(" | ").toStdString();
    EXPECT_TRUE(commands.contains("TYPE I")) << commands.join(" | ").toStdString();
    EXPECT_FALSE(commands.contains("TYPE A"));
    EXPECT_EQ(TarnellIniFile(folder.file("FTP_Dir.ini")).StringValue("FTP-Pfad", "Letzter"), folder.path() + "/");
}

TEST_F(TarnellProcess, DeadServerEndsTheBackgroundRunWithAFailureStatus)
{
    // The settings point at a local port with no listener.
    WriteFtpSettings(folder.file("FTP_Dir.ini"), QStringLiteral("127.0.0.1:%1").arg(UnusedPort()),
                     "/flugdaten/upload", FtpTestServer::User, FtpTestServer::Pass);

    QProcess process;
    EXPECT_EQ(run(process, TarnellCommandLine(false, folder.path(), BinaryFolder)), TarnellExit::ConnectionFailed);
}

TEST_F(TarnellProcess, SecondCopyOnTheSameFolderEndsAtOnceWithoutSending)
{
    configure();
    // A copy started with a file but without "Visible=False" stays open with its window.
    QProcess first;
    first.start(TarnellProgramPath(BinaryFolder), {folder.file("preisliste.htm"), "--folder", folder.path()});
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 10 seconds for the lock file, which shows that the first copy is running.
    while (!QFile::exists(folder.file("Tarnell.lck")) && waited.elapsed() < 10000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(folder.file("Tarnell.lck")));

    QProcess second;
    // The second copy must find the lock and exit with AlreadyRunning without uploading anything.
    EXPECT_EQ(run(second, TarnellCommandLine(true, folder.path(), BinaryFolder)), TarnellExit::AlreadyRunning);
    EXPECT_FALSE(QFile::exists(uploaded("preisliste.htm")));

    // The first copy keeps its window open, so it is killed here.
    first.kill();
    first.waitForFinished(5000);
}
