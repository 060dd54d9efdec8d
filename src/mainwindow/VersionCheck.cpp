/*
 * Compares the program's compiled-in version with a short text file fetched over HTTP.
 * CheckForNewVersion builds the file's address from the base address and the executable's name,
 * and fetches it with libcurl under a time limit and a size cap. It decodes the bytes and hands
 * the text to ParseVersionAnswer, which splits it into three numbers and compares them field by
 * field. Any failure along the way ends as the default VersionAnswer: NoUsableAnswer with an empty
 * text.
 */
#include "mainwindow/VersionCheck.h"

#include "data/Regional.h"
#include "data/Win1252.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <curl/curl.h>

#include <optional>

ProgramVersion OwnVersion()
{
    return {CORVANA_VERSION_MAJOR, CORVANA_VERSION_MINOR, CORVANA_VERSION_PATCH};
}

namespace {
// Longer answers, like empty ones, give NoUsableAnswer.
constexpr int kLongestAnswer = 50;

std::optional<qint32> wholeNumber(const QString &text)
{
    return Regional::ToLong(Regional::Val(text));
}

bool isNewer(const ProgramVersion &online, const ProgramVersion &own)
{
    // Compares field by field, most significant first. Online 3.12.8 against own 3.12.7 is newer;
    // online 3.11.9 against own 3.12.0 is not, because the minor numbers already differ.
    if (own.major != online.major)
        return own.major < online.major;
    if (own.minor != online.minor)
        return own.minor < online.minor;
    return own.revision < online.revision;
}
} // namespace

VersionAnswer ParseVersionAnswer(const QString &answer, const ProgramVersion &own)
{
    if (answer.isEmpty() || answer.size() > kLongestAnswer)
        return {};
    QString line = answer;
    // Only the text before the first carriage return is read.
    const qsizetype cr = line.indexOf(QChar(13));
    if (cr >= 0)
        line.truncate(cr);
    // The first "." and the first "_" are used. For "3.12_7", p is 1 and q is 4, giving the parts
    // "3", "12_" and "7". A "_" before the "." is refused.
    const qsizetype p = line.indexOf(QLatin1Char('.'));
    const qsizetype q = line.indexOf(QLatin1Char('_'));
    if (p < 0 || q < 0 || q < p)
        return {};
    // The minor number's text runs up to and including the "_", as the original read it.
    const auto major = wholeNumber(line.left(p));
    const auto minor = wholeNumber(line.mid(p + 1, q - p));
    const auto revision = wholeNumber(line.mid(q + 1));
    if (!major || !minor || !revision)
        return {};
    const ProgramVersion online{*major, *minor, *revision};
    VersionAnswer out;
    out.onlineVersionText = QStringLiteral("%1.%2 Rev. %3").arg(online.major).arg(online.minor).arg(online.revision);
    // An equal or older online version counts as current.
    out.result = isNewer(online, own) ? NewerVersionOnline : VersionCurrent;
    return out;
}

QString VersionFileAddress(const QString &baseAddress)
{
    // For an executable named "Prog.bin.exe" this gives "prog.bin". No separator is added, so the
    // base address must end with its own "/".
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
    return baseAddress + exe + QStringLiteral(".version");
}

namespace {
constexpr size_t kLargestBody = 4096;

size_t appendBody(char *data, size_t size, size_t count, void *target)
{
    auto *body = static_cast<QByteArray *>(target);
    const size_t bytes = size * count;
    // Returning a count other than the one given makes libcurl stop with a write error. The
    // request then fails and gives an empty result.
    if (body->size() + bytes > kLargestBody)
        return 0; // far beyond any usable answer: stop the transfer
    body->append(data, static_cast<qsizetype>(bytes));
    return bytes;
}
} // namespace

QByteArray FetchVersionFile(const QString &address, int limitMs)
{
    CURL *curl = curl_easy_init();
    if (!curl)
        return {};
    QByteArray body;
    const QByteArray url = address.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // "*" turns the proxy off for every host, and a failing HTTP status (400 or above) counts as
    // an error. NOSIGNAL keeps libcurl's time-outs from using signals.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The same limit bounds the whole request and, separately, the connection alone.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limitMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limitMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // A partial body from a failed or stopped transfer is dropped.
    return code == CURLE_OK ? body : QByteArray();
}

VersionAnswer CheckForNewVersion(const QString &baseAddress)
{
    if (baseAddress.trimmed().isEmpty())
        return {};
    // The trimmed address is used both for the test and for the request.
    const QByteArray body = FetchVersionFile(VersionFileAddress(baseAddress.trimmed()));
    return ParseVersionAnswer(Win1252::decode(body), OwnVersion());
}
