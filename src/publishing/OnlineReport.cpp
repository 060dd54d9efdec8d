/*
 * Sends the online report. storeAndRank stores the report window's selection in the settings and
 * ranks the chosen flights and trainings. WriteSqlDump then writes the report file into the
 * program folder, and the secure upload step hands it on. Finally two HTTP GETs ask the report
 * server to save the race and then to take the file over. FetchReply runs each GET in a local
 * event loop with its own time limit. The same file also reads the report's FTP password, storing
 * it scrambled, and uploads the report file over FTP.
 */
#include "publishing/OnlineReport.h"

#include "data/BoundSql.h"
#include "data/ConfigFiles.h"
#include "data/Crypt.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"
#include "data/RuntimeError.h"
#include "data/Win1252.h"
#include "evaluation/FlightRanking.h"
#include "platform/FtpSession.h"
#include "platform/MsgBox.h"
#include "publishing/LiveListClient.h"
#include "publishing/PriceListUpload.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

const QString OnlineBericht = QStringLiteral("OnlineBericht");

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Example: ids 3 and 17 give "3;17"; an empty list gives an empty text.
QString joinedIds(const QList<qint32> &ids)
{
    QStringList texts;
    for (qint32 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(';'));
}

void store(const QString &key, const QString &value)
{
    SettingsIni().SetStringValue(OnlineBericht, key, value);
}

QString encodedAccount(const QString &account)
{
    // Percent-encoding makes the result ASCII, so decoding it as Latin-1 keeps it unchanged;
    // characters such as "&" or a space cannot break the query.
    return QString::fromLatin1(QUrl::toPercentEncoding(account));
}

QString reportAddress(const char *script, const QString &query)
{
    const QString server = ServiceAddress(QLatin1String(ReportServiceSection), QLatin1String(ReportAddressKey));
    // Without a server address the result is empty, and FetchReply turns that into no value.
    return server.isEmpty() ? QString() : server + QLatin1String(script) + query;
}

// Without a `cause` a failure is taken for the connection's.
void showResult(bool delivered, const QString &cause = QString())
{
    if (delivered)
        MsgBox(Translate(QStringLiteral("Daten wurden übermittelt!")));
    else
        MsgBox(Translate(QStringLiteral("Fehler beim Daten übermitteln!")) + QLatin1String("\r\n")
                   + (cause.isEmpty() ? Translate(QStringLiteral("Bitte Überprüfen Sie Ihre Internetverbindung!")) : cause));
}

// Steps 2 to 6: the selection is stored as it is sent, the chosen flights and trainings ranked.
void storeAndRank(const OnlineReportSelection &s, const OnlineReportSteps &steps)
{
    // A ranking that throws stops the steps here, so a flight list is stored only after all its
    // flights were ranked, and the training list only after all trainings were.
    store(QStringLiteral("ZTSenden"), flag(s.content.breeders));
    store(QStringLiteral("GruppenListe"), flag(s.groupList));
    store(QStringLiteral("GruppenListe_MaxT"), s.groupMaxPigeons);
    store(QStringLiteral("GruppenListe_GewT"), s.groupCountedPigeons);
    store(QStringLiteral("GruppenListe_Koeff"), flag(s.groupCoefficient));
    for (qint32 id : s.content.flightIds)
        steps.rankFlight(id);
    store(QStringLiteral("AuswahlReise"), joinedIds(s.content.flightIds));
    for (qint32 id : s.content.trainingIds)
        steps.rankTraining(id);
    store(QStringLiteral("AuswahlTraining"), joinedIds(s.content.trainingIds));
    store(QStringLiteral("AuswahlAsFluege"), joinedIds(s.content.aceFlightIds));
    store(QStringLiteral("OldRaces"), flag(s.content.oldRaces));
}

} // namespace

OnlineReportSteps DefaultOnlineReportSteps()
{
    return {[](qint32 id) { RankFlight(id); }, [](qint32 id) { RankTrainingFlight(id); }, [] { return SecureUploadDump(); }};
}

int &ReportRequestLimitMs()
{
    // Five minutes, used for both requests; returned by reference so the limit can be changed.
    static int limit = 300000;
    return limit;
}

QString SaveRaceAddress(const QString &account)
{
    return reportAddress("/upload/saverace.php?oid=", encodedAccount(account));
}

QString TakeOverAddress(const QString &account)
{
    return reportAddress("/upload/sqld.php?dateiname=", encodedAccount(account) + QLatin1String("zepdump.sql"));
}

std::optional<QByteArray> FetchReply(const QString &address, int limitMs)
{
    if (address.isEmpty())
        return std::nullopt;
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request{QUrl(address)};
    // The transfer timeout cuts off a stalled reply; the single shot below also ends the wait when
    // a reply keeps trickling in past limitMs.
    request.setTransferTimeout(limitMs);
    QNetworkReply *reply = network.get(request);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &wait, &QEventLoop::quit);
    // A reply may already be finished, for instance on an invalid URL; exec would then only wait
    // for the timer.
    if (!reply->isFinished())
        wait.exec();
    std::optional<QByteArray> body;
    // Any answer of the server counts as its reply, an error page too.
    const bool answered = reply->error() == QNetworkReply::NoError
                          || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (reply->isFinished() && answered)
        body = reply->readAll();
    // A request still running after the time limit is stopped here, so it does not carry on after
    // the function returns.
    reply->abort();
    reply->deleteLater();
    return body;
}

bool OnlineReportUpload(const OnlineReportSelection &selection, const OnlineReportSteps &steps)
{
    QString failure;
    try {
        storeAndRank(selection, steps);
    } catch (const SqlFailure &) {
        showResult(false);
        return false;
    } catch (const RuntimeError &) {
        showResult(false);
        return false;
    }
    // WriteSqlDump fills `failure` with its cause, which is shown instead of the connection
    // message.
    if (!WriteSqlDump(selection.content, ProgramFolder(), &failure)) {
        showResult(false, failure);
        return false;
    }
    // The upload result does not stop the sending: the server is asked to save and take over in
    // any case, and only the final result counts the upload.
    const bool uploaded = steps.secureUpload();
    QThread::msleep(100);
    // Any answer to the save request, an error page too, lets the sending go on; only no reply at
    // all stops it.
    if (!FetchReply(SaveRaceAddress(OnlineReportAccount()), ReportRequestLimitMs())) {
        showResult(false);
        return false;
    }
    QThread::msleep(50);
    const std::optional<QByteArray> reply = FetchReply(TakeOverAddress(OnlineReportAccount()), ReportRequestLimitMs());
    // Delivered only when the secure upload succeeded and the decoded take-over reply is exactly
    // "Daten geschrieben".
    const bool delivered = uploaded && reply && Win1252::decode(*reply) == QLatin1String(ReportTakenOver);
    showResult(delivered);
    return delivered;
}

QString ReportFtpPassword()
{
    const IniFile &ini = SettingsIni();
    const QString section = QLatin1String(ReportServiceSection);
    const QString key = QLatin1String(ReportFtpPasswordKey);
    const QString stored = ini.GetStringValue(section, key, QString());
    if (stored.isEmpty())
        return stored;
    // Runs on every read of a stored password, so the settings file is made owner-only again each
    // time.
    MakeSettingsFilePrivate(ini.File());
    if (IsScrambledPassword(stored))
        return UnscramblePassword(stored);
    // A plain-text value is returned as read. It is replaced by its scrambled form only when that
    // form fits within IniValueMaxLength; otherwise it stays plain.
    if (const QString scrambled = ScramblePassword(stored); scrambled.trimmed().size() <= IniValueMaxLength)
        ini.SetStringValue(section, key, scrambled);
    return stored;
}

bool FtpUploadDump()
{
    const IniFile &ini = SettingsIni();
    const QString section = QLatin1String(ReportServiceSection);
    const QString server = ini.GetStringValue(section, QLatin1String(ReportFtpServerKey), QString()).trimmed();
    if (server.isEmpty())
        return false;
    const QString name = SqlDumpFileName(OnlineReportAccount());
    FtpSession ftp;
    ftp.SetActiveMode(true);
    // Each FTP step runs only when the one before succeeded; the first failure makes the result
    // false.
    return ftp.Open()
           && ftp.Connect(server, ini.GetStringValue(section, QLatin1String(ReportFtpUserKey), QString()),
                          ReportFtpPassword())
           && ftp.PutFileInLoginFolder(ProgramFile(name), name);
}
