#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

// A real FTP server (pyftpdlib) on 127.0.0.1 with one user whose home is a fresh folder
// holding "flugdaten/upload".
class FtpTestServer
{
public:
    FtpTestServer();
    ~FtpTestServer();

    bool isRunning() const { return m_ready; }
    // "127.0.0.1:port", the server address as it stands in the settings file.
    QString address() const;
    QString uploadFolder() const;
    // Removes what earlier uploads left and starts a new command log.
    void clearUploads();
    // The commands the server received since clearUploads(), e.g. "TYPE I".
    QStringList commands() const;

    static inline const QString User = QStringLiteral("zuechter");
    static inline const QString Pass = QStringLiteral("Brief&Taube 7");

private:
    QString home() const;
    QString logFile() const;

    QTemporaryDir m_work;
    qint64 m_logStart = 0;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_ready = false;
};

// A port on 127.0.0.1 on which nothing listens.
quint16 UnusedPort();

// Writes FTP_Dir.ini as the main program's settings dialog does: the start folder behind the
// server address, the password scrambled.
void WriteFtpSettings(const QString &iniPath, const QString &server, const QString &remoteFolder,
                      const QString &user, const QString &password);

// Tests against one server per suite, each test in a fresh program folder.
class FtpServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new FtpTestServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server->isRunning()) << "pyftpdlib did not start";
        server->clearUploads();
    }
    // FTP_Dir.ini for this server.
    void configure(const QString &remoteFolder = QStringLiteral("/flugdaten/upload"),
                   const QString &password = FtpTestServer::Pass) const;
    QString uploaded(const QString &name) const;
    // The bytes of an uploaded file, "<missing>" when there is none.
    QByteArray uploadedBytes(const QString &name) const;

    static inline FtpTestServer *server = nullptr;
    TempProgramFolder folder;
};
