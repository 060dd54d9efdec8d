/*
 * Starts a private MariaDB server for a test and stops it again. The constructor creates a data
 * folder in a temporary directory with mariadb-install-db. It then starts mariadbd on a socket in
 * that directory with networking off and polls for up to 30 s until a connection opens. When a
 * step fails, failure() returns the installer's error output or the server's error log. The
 * destructor stops the server before the temporary directory is removed.
 */
#pragma once
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include "support/ServerProcess.h"

#include <unistd.h>
#include <pwd.h>

// A throw-away MariaDB server in a temporary folder, reached only through its socket there
// (no network). available() is false when the server programs are not installed.
class MariaDbServer
{
public:
    MariaDbServer()
    {
        m_installDb = QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db"));
        // mariadbd is looked up in /usr/sbin and /usr/bin only.
        m_server = QStandardPaths::findExecutable(QStringLiteral("mariadbd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (m_installDb.isEmpty() || m_server.isEmpty() || !m_dir.isValid())
            return;
        // Both programs run as the effective user; getpwuid can return null, and then "root" is
        // used.
        const passwd *user = getpwuid(geteuid());
        const QString userName = QString::fromLocal8Bit(user ? user->pw_name : "root");
        const QString data = m_dir.filePath(QStringLiteral("data"));
        QProcess install;
        // --no-defaults keeps system option files out, so only these options apply.
        install.start(m_installDb, {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                                    QStringLiteral("--user=") + userName,
                                    QStringLiteral("--auth-root-authentication-method=normal"),
                                    QStringLiteral("--skip-test-db")});
        // A two-minute limit for the installer; on a timeout or non-zero exit, its error output
        // becomes the failure text and the server is never started.
        if (!install.waitForFinished(120000) || install.exitCode() != 0) {
            m_failure = QString::fromLocal8Bit(install.readAllStandardError());
            return;
        }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The modifier runs in the child process before the server program is executed.
        m_process.setChildProcessModifier(EndWithTheTestProcess);
        m_process.start(m_server, {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                                   QStringLiteral("--socket=") + socket(), QStringLiteral("--skip-networking"),
                                   QStringLiteral("--user=") + userName,
                                   QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("pid")),
                                   QStringLiteral("--log-error=") + m_dir.filePath(QStringLiteral("error.log"))});
        m_process.waitForStarted(10000);
        QElapsedTimer waited;
        waited.start();
        // Tries a connection every 100 ms. The loop also ends early once the server process has
        // exited, since no connection could follow.
        while (waited.elapsed() < 30000 && m_process.state() == QProcess::Running) {
            QSqlDatabase probe = connect();
            const bool open = probe.isOpen();
            // Each probe is closed and removed again, so no connection names pile up during the
            // wait.
            close(probe);
            if (open) {
                m_ready = true;
                return;
            }
            QThread::msleep(100);
        }
        QFile log(m_dir.filePath(QStringLiteral("error.log")));
        log.open(QIODevice::ReadOnly);
        // On a failed start the server's error log becomes the failure text.
        m_failure = QString::fromLocal8Bit(log.readAll());
    }
    ~MariaDbServer()
    {
        if (m_process.state() == QProcess::Running) {
            // Asks the server to stop first; it is killed only if it has not ended within 20 s.
            m_process.terminate();
            if (!m_process.waitForFinished(20000))
                m_process.kill();
        }
    }
    MariaDbServer(const MariaDbServer &) = delete;
    MariaDbServer &operator=(const MariaDbServer &) = delete;

    // Only tells whether both programs were found; ready() tells whether the server started.
    bool available() const { return !m_installDb.isEmpty() && !m_server.isEmpty(); }
    bool ready() const { return m_ready; }
    QString failure() const { return m_failure; }
    QString socket() const { return m_dir.filePath(QStringLiteral("sock")); }

    // A new connection as root on database `database` (empty: none); check isOpen().
    QSqlDatabase connect(const QString &database = QString()) const
    {
        // A new UUID name for each connection lets several connections exist at once and never
        // replaces another one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QUuid::createUuid().toString());
        db.setUserName(QStringLiteral("root"));
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + socket());
        db.open();
        return db;
    }
    static void close(QSqlDatabase &db)
    {
        const QString name = db.connectionName();
        db.close();
        // The caller's handle is released before removeDatabase, because Qt does not drop a
        // connection that a handle still uses.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }

private:
    // Declared first, so it exists before the constructor body uses it and is removed last, after
    // the server is stopped; the XXXXXX part is replaced with a unique name.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/mdb-XXXXXX")};
    QString m_installDb;
    QString m_server;
    QProcess m_process;
    bool m_ready = false;
    QString m_failure;
};
