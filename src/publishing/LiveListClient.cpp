#include "publishing/LiveListClient.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Win1252.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

LiveListClient::LiveListClient(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        if (m_current)
            m_current->abort();
    });
}

LiveListClient::~LiveListClient()
{
    reset();
}

void LiveListClient::enqueue(const LiveListRequest &request)
{
    if (request.ds == LiveKind::KeepAlive && queuedKeepAlive(request.fID))
        return;
    m_queue.append(Entry{request});
    if (!m_currentEntry)
        QTimer::singleShot(0, this, &LiveListClient::startNext);
}

void LiveListClient::reset()
{
    m_queue.clear();
    m_kept.clear();
    m_latestUnconfirmed.clear();
    m_deadline->stop();
    m_currentEntry.reset();
    if (QNetworkReply *reply = m_current) {
        m_current = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool LiveListClient::queuedKeepAlive(qint32 fID) const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [fID](const Entry &e) {
        return e.request.ds == LiveKind::KeepAlive && e.request.fID == fID;
    });
}

// A flight record or a deletion begins the flight's list anew; a new arrival is kept.
void LiveListClient::keep(Entry &entry)
{
    const qint32 fID = entry.request.fID;
    if (entry.request.ds == LiveKind::Flight || entry.request.ds == LiveKind::Delete) {
        m_kept.remove(fID);
        m_latestUnconfirmed.remove(fID);
    } else if (entry.request.isArrival() && entry.origin == Origin::New) {
        m_kept[fID].append(entry.request.kstring);
        entry.position = m_kept[fID].size();
    }
}

void LiveListClient::startNext()
{
    if (m_currentEntry || m_queue.isEmpty())
        return;
    m_currentEntry = m_queue.takeFirst();
    keep(*m_currentEntry);

    const LiveListRequest &request = m_currentEntry->request;
    const QString address = LiveListAddress();
    if (request.ds.isEmpty() && request.oID.isEmpty() && request.hsh.isEmpty()) {
        finish(false, QStringLiteral("Error:Var"));
        return;
    }
    if (address.isEmpty()) {
        finish(false, QString());
        return;
    }
    QNetworkRequest http(QUrl(address + QLatin1String(LiveListPath)));
    http.setRawHeader("Content-Type", QByteArray("multipart/form-data, boundary=") + LiveListBoundary);
    http.setRawHeader("User-Agent", "Corvana");
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_current = m_network->post(http, LiveRequestBody(request));
    connect(m_current, &QNetworkReply::finished, this, [this, reply = m_current.data()] {
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const QString text = answered ? Win1252::decode(reply->readAll()) : QString();
        reply->deleteLater();
        if (reply != m_current)
            return;
        m_current = nullptr;
        finish(answered, text);
    });
    m_deadline->start(m_timeLimit);
}

void LiveListClient::finish(bool ok, const QString &reply)
{
    m_deadline->stop();
    const Entry entry = *m_currentEntry;
    m_currentEntry.reset();
    m_lastReply = reply;
    afterPost(entry, ok, reply);
    emit posted(entry.request, ok, reply);
    if (m_queue.isEmpty())
        emit idle();
    else
        QTimer::singleShot(0, this, &LiveListClient::startNext);
}

void LiveListClient::afterPost(const Entry &entry, bool ok, const QString &reply)
{
    const qint32 fID = entry.request.fID;
    if (entry.request.isArrival()) {
        if (!ok)
            m_latestUnconfirmed[fID] = true;
        else if (entry.origin != Origin::Resent)
            m_latestUnconfirmed[fID] = false;
        const qint32 placings = LiveReplyPlacings(reply);
        if (ok && entry.origin != Origin::Resent && placings >= 0)
            resendMissed(entry, placings);
    } else if (entry.request.ds == LiveKind::KeepAlive && ok && m_latestUnconfirmed.value(fID)) {
        repostLatest(fID);
    }
}

// The kept arrivals after the server's count, up to the one just posted, go to the front of
// the queue in their order, with the kind of the post that was answered.
void LiveListClient::resendMissed(const Entry &entry, qint32 serverPlacings)
{
    const QStringList &kept = m_kept.value(entry.request.fID);
    QList<Entry> resend;
    for (int position = serverPlacings + 1; position <= entry.position && position <= kept.size(); ++position) {
        Entry again{MakeLiveRequest(entry.request.ds, entry.request.fID, kept.at(position - 1))};
        again.origin = Origin::Resent;
        again.position = position;
        resend.append(again);
    }
    m_queue = resend + m_queue;
}

void LiveListClient::repostLatest(qint32 fID)
{
    const QStringList &kept = m_kept.value(fID);
    if (kept.isEmpty())
        return;
    Entry again{MakeLiveRequest(LiveKind::LatestArrival, fID, kept.last())};
    again.origin = Origin::Reposted;
    again.position = kept.size();
    m_queue.prepend(again);
}

LiveListClient &LiveList()
{
    static QPointer<LiveListClient> client;
    if (!client)
        client = new LiveListClient(QCoreApplication::instance());
    return *client;
}

QString LiveListAddress()
{
    QString address = SettingsIni()
                          .GetStringValue(QLatin1String(LiveListAddressSection), QLatin1String(LiveListAddressKey), QString())
                          .trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    if (!address.isEmpty() && !address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("http://"));
    return address;
}
