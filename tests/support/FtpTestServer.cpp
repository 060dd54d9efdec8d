/*
 * Runs a pyftpdlib FTP server as a child process that picks its own port, and reads back what it
 * logs. The constructor polls the log for the port, then waits for the server's greeting.
 * clearUploads() empties the upload folder and notes the log's size, so commands() returns only
 * the commands logged after that. WriteFtpSettings() and the FtpServerTest helpers point a test's
 * program folder at the one server its suite shares.
 */
#include "support/FtpTestServer.h"
#include "support/ServerProcess.h"

#include "data/Crypt.h"
#include "data/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

quint16 UnusedPort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe closes when it goes out of scope, leaving
    // that port without a listener.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

namespace {

// The port the server reports in its log once it listens; 0 while it has not yet.
quint16 ListeningPort(const QString &logFile)
{
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    // Searches the whole log on each call. The capture is the port number; the result is 0 until
    // that line appears.
    static const QRegularExpression started(QStringLiteral(">>> starting FTP server on 127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpressionMatch match = started.match(QString::fromUtf8(log.readAll()));
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

bool greets(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(200))
        return false;
    // Connect waits up to 200 ms and the read up to 1000 ms; the server counts as up once its
    // reply starts with the FTP ready code 220.
    return socket.waitForReadyRead(1000) && socket.readAll().startsWith("220");
}

} // namespace

FtpTestServer::FtpTestServer()
{
    QDir().mkpath(uploadFolder());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(logFile());
    m_process.setChildProcessModifier(EndWithTheTestProcess);
    // The server takes a free port itself: a port found free beforehand could be taken by another
    // test before the server binds it.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-D"), QStringLiteral("-i"), QStringLiteral("127.0.0.1"),
                     QStringLiteral("-p"), QStringLiteral("0"), QStringLiteral("-w"), QStringLiteral("-u"), User,
                     QStringLiteral("-P"), Pass, QStringLiteral("-d"), home()});
    QElapsedTimer waited;
    waited.start();
    // The loop ends when the server greets, after 30 seconds, or when the process has exited.
    // isRunning() then reports m_ready.
    while (!m_ready && waited.elapsed() < 30000 && m_process.state() != QProcess::NotRunning) {
        // Once found, the port is kept; later turns only retry the greeting.
        if (m_port == 0)
            m_port = ListeningPort(logFile());
        m_ready = m_port != 0 && greets(m_port);
        if (!m_ready)
            m_process.waitForFinished(20);
    }
}

FtpTestServer::~FtpTestServer()
{
    // The process is killed, then waited for up to 3 seconds.
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString FtpTestServer::address() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString FtpTestServer::home() const
{
    return QDir(m_work.path()).filePath(QStringLiteral("home"));
}

QString FtpTestServer::logFile() const
{
    return QDir(m_work.path()).filePath(QStringLiteral("server.log"));
}

QString FtpTestServer::uploadFolder() const
{
    return QDir(home()).filePath(QStringLiteral("flugdaten/upload"));
}

void FtpTestServer::clearUploads()
{
    QDir(uploadFolder()).removeRecursively();
    QDir().mkpath(uploadFolder());
    // The current log size is where commands() starts reading from now on.
    m_logStart = QFileInfo(logFile()).size();
}

QStringList FtpTestServer::commands() const
{
    QFile log(logFile());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    log.seek(m_logStart);
    QStringList received;
    const QByteArray marker = "] <- ";
    for (const QByteArray &line : log.readAll().split('\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            received << QString::fromUtf8(line.mid(at + marker.size())).trimmed();
    }
    return received;
}

void WriteFtpSettings(const QString &iniPath, const QString &server, const QString &remoteFolder,
                      const QString &user, const QString &password)
{
    const IniFile ini(iniPath);
    ini.SetStringValue(QStringLiteral("FTP-Server"), QStringLiteral("Name"), server);
    ini.SetStringValue(QStringLiteral("FTP-Startverzeichnis"), QStringLiteral("Verzeichnis"),
                       remoteFolder.isEmpty() ? QString() : server + remoteFolder);
    ini.SetStringValue(QStringLiteral("FTP-User"), QStringLiteral("Name"), user);
    ini.SetStringValue(QStringLiteral("FTP-Passwort"), QStringLiteral("Passwort"), ScramblePassword(password));
}

void FtpServerTest::configure(const QString &remoteFolder, const QString &password) const
{
    // Writes into this test's own program folder and always uses the server's single user; only
    // the folder and password can vary.
    WriteFtpSettings(folder.file(QStringLiteral("FTP_Dir.ini")), server->address(), remoteFolder, FtpTestServer::User,
                     password);
}

QString FtpServerTest::uploaded(const QString &name) const
{
    return QDir(server->uploadFolder()).filePath(name);
}

QByteArray FtpServerTest::uploadedBytes(const QString &name) const
{
    QFile file(uploaded(name));
    // "<missing>" is returned whenever the file cannot be opened, whether it is absent or not
    // readable.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
