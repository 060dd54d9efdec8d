/*
 * Wraps one libcurl easy handle for FTP uploads. Open creates and configures the handle with the
 * shared time limits; Connect stores the server address and log-in and checks them with a
 * body-less request; SetCurrentDirectory checks a folder and keeps its address; PutFile and
 * PutFileInLoginFolder upload a file there. Every request goes through perform, which records the
 * error text and whether the log-in was refused.
 */
#include "platform/FtpSession.h"

#include "platform/Win1252.h"

#include <QFile>

#include <curl/curl.h>

namespace {

size_t readFromFile(char *buffer, size_t size, size_t count, void *file)
{
    // Called by libcurl for upload data; a read error aborts the transfer and 0 at the end of the
    // file ends it.
    const qint64 read = static_cast<QFile *>(file)->read(buffer, qint64(size * count));
    return read < 0 ? size_t(CURL_READFUNC_ABORT) : size_t(read);
}

// Path bytes for an FTP address; a leading "/" is encoded so that the folder counts from the root.
QByteArray encodePath(const QString &path, const QByteArray &keep)
{
    QByteArray encoded = Win1252::encode(path).toPercentEncoding(keep);
    // E.g. folder "/pub/in/" becomes "%2Fpub/in/", so libcurl changes into the root first instead
    // of counting from the log-in folder.
    if (encoded.startsWith('/'))
        encoded.replace(0, 1, "%2F");
    return encoded;
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void initialiseCurlOnce()
{
    // A function-local static runs curl_global_init only on the first call.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

} // namespace

FtpTimeLimits &FtpLimits()
{
    static FtpTimeLimits limits;
    return limits;
}

FtpSession::~FtpSession()
{
    Close();
}

bool FtpSession::Open()
{
    Close();
    initialiseCurlOnce();
    m_curl = curl_easy_init();
    if (!m_curl)
        return false;
    const FtpTimeLimits &limits = FtpLimits();
    // Keeps libcurl from using signals, e.g. for its time-outs.
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits.responseSeconds);
    // A speed under 1 byte per second for stalledSeconds ends the transfer.
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, limits.stalledSeconds);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(m_curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, readFromFile);
    // Applies the remembered mode to the new handle.
    SetActiveMode(m_activeMode);
    return true;
}

bool FtpSession::Connect(const QString &server, const QString &user, const QString &password)
{
    if (!m_curl)
        return false;
    m_serverUrl = "ftp://" + server.toUtf8() + '/';
    m_folderUrl.clear();
    m_user = Win1252::encode(user);
    m_password = Win1252::encode(password);
    curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.constData());
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    // Connects and logs in only, with no transfer.
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    return perform(m_serverUrl);
}

bool FtpSession::SetCurrentDirectory(const QString &folder)
{
    if (!m_curl || m_serverUrl.isEmpty())
        return false;
    // The trailing slash makes libcurl treat the address as a folder; "/" stays a separator here.
    const QByteArray url = m_serverUrl + encodePath(withTrailingSlash(folder), "/");
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 1L);
    if (!perform(url))
        return false;
    // Kept only after the server accepted the folder; PutFile sends nothing until then.
    m_folderUrl = url;
    return true;
}

bool FtpSession::PutFile(const QString &localPath, const QString &remoteName)
{
    if (!m_curl || m_folderUrl.isEmpty())
        return false;
    // With no kept characters a "/" in the name is encoded, so the name stays one file name.
    return put(localPath, m_folderUrl + encodePath(remoteName, QByteArray()));
}

bool FtpSession::PutFileInLoginFolder(const QString &localPath, const QString &remoteName)
{
    if (!m_curl || m_serverUrl.isEmpty())
        return false;
    return put(localPath, m_serverUrl + encodePath(remoteName, QByteArray()));
}

void FtpSession::SetActiveMode(bool active)
{
    m_activeMode = active;
    // "-" lets libcurl pick the local address for active mode; null returns to passive mode.
    if (m_curl)
        curl_easy_setopt(m_curl, CURLOPT_FTPPORT, active ? "-" : nullptr);
}

bool FtpSession::put(const QString &localPath, const QByteArray &url)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    curl_easy_setopt(m_curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    // readFromFile gets this QFile, which lives only for this call, so upload mode and the pointer
    // are cleared after perform.
    curl_easy_setopt(m_curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const bool sent = perform(url);
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, nullptr);
    return sent;
}

void FtpSession::Close()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    m_serverUrl.clear();
    m_folderUrl.clear();
}

bool FtpSession::perform(const QByteArray &url)
{
    // libcurl writes its message into this stack buffer during perform; the option is cleared
    // right after, before the buffer goes away.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(m_curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(m_curl);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, nullptr);
    long reply = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &reply);
    // Only a denied log-in with server reply 530 counts as refused; every other outcome clears the
    // flag.
    m_loginRefused = code == CURLE_LOGIN_DENIED && reply == 530;
    m_lastError = code == CURLE_OK ? QString()
                                   : QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(code));
    return code == CURLE_OK;
}
