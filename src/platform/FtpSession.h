#pragma once
#include <QByteArray>
#include <QString>

typedef void CURL;

// Time limits of every FTP request, so that a dead or stalled server ends a run.
struct FtpTimeLimits
{
    long connectSeconds = 20;   // connecting, greeting and log-in
    long responseSeconds = 60;  // waiting for any one server reply
    long stalledSeconds = 60;   // a transfer that moves no byte for this long ends
    long totalSeconds = 1800;   // one request as a whole
};
// The limits the sessions use; tests shorten them.
FtpTimeLimits &FtpLimits();

// One FTP connection (passive mode unless SetActiveMode), taken in the steps the upload run
// reports on: open, connect and log in, change into the remote folder, send files in binary mode.
class FtpSession
{
public:
    FtpSession() = default;
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    bool Open();
    // server is "host" or "host:port".
    bool Connect(const QString &server, const QString &user, const QString &password);
    // A folder beginning with "/" is taken from the server's root, any other from the log-in folder.
    bool SetCurrentDirectory(const QString &folder);
    bool PutFile(const QString &localPath, const QString &remoteName);
    // Sends a file into the folder the log-in leads to, without changing the folder.
    bool PutFileInLoginFolder(const QString &localPath, const QString &remoteName);
    // Active mode: the server opens the data connection to us.
    void SetActiveMode(bool active);
    void Close();

    bool IsOpen() const { return m_curl != nullptr; }
    // libcurl's description of the last failure.
    QString LastError() const { return m_lastError; }
    // The server refused the user name or password of the last request (reply 530).
    bool LoginRefused() const { return m_loginRefused; }

private:
    bool perform(const QByteArray &url);
    bool put(const QString &localPath, const QByteArray &url);

    CURL *m_curl = nullptr;
    QByteArray m_serverUrl;
    QByteArray m_folderUrl;
    QByteArray m_user;
    QByteArray m_password;
    QString m_lastError;
    bool m_activeMode = false;
    bool m_loginRefused = false;
};
