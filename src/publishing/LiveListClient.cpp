/*
 * Posts the live-list requests one at a time with curl on a background runner and reacts to each
 * reply. enqueue appends an entry and, when no post is under way, schedules startNext through a
 * zero-delay timer. startNext takes the head of the queue, records it with keep and runs
 * PostLiveRequest off the main thread. finish passes the result to afterPost, emits posted, then
 * schedules the next entry or emits idle. afterPost may put resent arrivals, or the newest arrival
 * again, at the front of the queue. reset bumps a generation counter so that a post still running
 * when the queue is cleared cannot finish a later entry.
 */
#include "publishing/LiveListClient.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Win1252.h"

#include "data/BoundSql.h"

#include <QCoreApplication>
#include <QTimer>

#include <curl/curl.h>

#include <algorithm>

namespace {

// curl's write callback appends each chunk to the QByteArray given as WRITEDATA. Returning the
// full byte count tells curl the chunk was taken; any other count would abort the transfer.
size_t appendReply(char *data, size_t size, size_t count, void *reply)
{
    static_cast<QByteArray *>(reply)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

LivePostResult PostLiveRequest(const QString &url, const QByteArray &body, int timeLimitMs)
{
    // A fresh handle for each post, so no option carries over between requests. Without a handle
    // the default result is returned: not answered, empty reply.
    CURL *curl = curl_easy_init();
    if (!curl)
        return {};
    const QByteArray address = url.toUtf8();
    const QByteArray contentType = QByteArray("Content-Type: multipart/form-data, boundary=") + LiveListBoundary;
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, contentType.constData());
    // A header name with nothing after the colon removes a line curl would add. "Expect:" keeps
    // curl from announcing 100-continue and waiting before it sends the body.
    headers = curl_slist_append(headers, "Accept:");  // curl's own header lines are left out
    headers = curl_slist_append(headers, "Expect:");
    QByteArray reply;
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Corvana");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // POSTFIELDSIZE is given, so curl sends exactly body.size() bytes and does not stop at a zero
    // byte in the body.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // The post runs on a worker thread, so curl must not use signals for its time-outs there.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeLimitMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Any transfer error, the time-out included, counts as not answered; an HTTP error status
    // still comes back as answered, with its body.
    if (code != CURLE_OK)
        return {};
    return {true, Win1252::decode(reply)};
}

LiveListClient::LiveListClient(QObject *parent) : QObject(parent) {}

LiveListClient::~LiveListClient()
{
    // reset bumps m_generation, so a result still arriving from a running post is dropped.
    reset();
}

void LiveListClient::enqueue(const LiveListRequest &request, qint32 arrivalRank, const LiveClockingFlight &flight)
{
    // At most one keep-alive per flight waits in the queue; one already being posted does not
    // count, since only m_queue is searched.
    if (request.ds == LiveKind::KeepAlive && queuedKeepAlive(request.fID))
        return;
    Entry entry{request};
    entry.rank = arrivalRank;
    entry.flight = flight;
    m_queue.append(entry);
    // While a post is under way, finish schedules the next entry, so only an idle client needs a
    // start here.
    if (!m_currentEntry)
        scheduleNext();
}

// One start is waiting at most: the restart of clocking queues thousands of posts at once.
void LiveListClient::scheduleNext()
{
    if (m_nextScheduled)
        return;
    m_nextScheduled = true;
    // Zero-delay single shot: startNext runs from the event loop, so enqueue and finish return to
    // their callers first.
    QTimer::singleShot(0, this, [this] {
        m_nextScheduled = false;
        startNext();
    });
}

void LiveListClient::reset()
{
    m_queue.clear();
    m_kept.clear();
    m_latest.clear();
    m_latestUnconfirmed.clear();
    m_currentEntry.reset();
    ++m_generation;
}

bool LiveListClient::queuedKeepAlive(qint32 fID) const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [fID](const Entry &e) {
        return e.request.ds == LiveKind::KeepAlive && e.request.fID == fID;
    });
}

// A flight record or a deletion begins the flight's list anew; a new arrival is kept. The newest
// is the arrival last posted as the newest ("t"): an earlier arrival posted again ("tn", its
// breeder changed) is not, also when it shares the newest's place.
void LiveListClient::keep(const Entry &entry)
{
    const qint32 fID = entry.request.fID;
    if (entry.request.ds == LiveKind::Flight || entry.request.ds == LiveKind::Delete) {
        m_kept.remove(fID);
        m_latest.remove(fID);
        m_latestUnconfirmed.remove(fID);
    } else if (entry.request.isArrival() && entry.origin == Origin::New) {
        m_kept[fID].append(entry.request.kstring);
        if (isNewest(entry))
            m_latest[fID] = entry;
    }
}

bool LiveListClient::isNewest(const Entry &entry)
{
    return entry.request.ds == LiveKind::LatestArrival;
}

void LiveListClient::startNext()
{
    if (m_currentEntry || m_queue.isEmpty())
        return;
    // keep runs when the post starts, not when it ends, so an arrival whose post fails is still
    // kept and can be posted again.
    m_currentEntry = m_queue.takeFirst();
    keep(*m_currentEntry);

    const LiveListRequest &request = m_currentEntry->request;
    const QString address = LiveListAddress();
    // A request is refused only when kind, account and check value are all empty; it finishes as
    // not answered with the reply "Error:Var".
    if (request.ds.isEmpty() && request.oID.isEmpty() && request.hsh.isEmpty()) {
        finish(false, QStringLiteral("Error:Var"));
        return;
    }
    // Without an address each request finishes at once as not answered, so the queue still drains
    // in order and the signals still come.
    if (address.isEmpty()) {
        finish(false, QString());
        return;
    }
    // The body is built here on the main thread; the worker lambda holds only its own copies of
    // url, body and limit.
    const int generation = m_generation;
    m_runner.run<LivePostResult>(
        [url = address + QLatin1String(LiveListPath), body = LiveRequestBody(request), limit = m_timeLimit] {
            return PostLiveRequest(url, body, limit);
        },
        [this, generation](const LivePostResult &result) {
            if (generation == m_generation)
                finish(result.answered, result.reply);
        });
}

void LiveListClient::finish(bool ok, const QString &reply)
{
    // Copied because m_currentEntry is cleared before afterPost, which may put entries at the head
    // of the queue.
    const Entry entry = *m_currentEntry;
    m_currentEntry.reset();
    m_lastReply = reply;
    afterPost(entry, ok, reply);
    emit posted(entry.request, ok, reply);
    if (m_queue.isEmpty())
        emit idle();
    else
        scheduleNext();
}

void LiveListClient::afterPost(const Entry &entry, bool ok, const QString &reply)
{
    const qint32 fID = entry.request.fID;
    if (entry.request.isArrival()) {
        // Only the reply to the newest arrival tells that the server holds every arrival.
        if (!ok)
            m_latestUnconfirmed[fID] = true;
        else if (entry.origin != Origin::Resent && isNewest(entry))
            m_latestUnconfirmed[fID] = false;
        // Example: the reply "...error:0;rang:3" to an arrival of rank 6 resends the rows at
        // positions 4 to 6. The replies to resent arrivals are not read, so one resend never
        // starts another.
        const qint32 placings = LiveReplyPlacings(reply);
        if (ok && entry.origin != Origin::Resent && placings >= 0)
            resendMissed(entry, placings);
    } else if (entry.request.ds == LiveKind::KeepAlive && ok && m_latestUnconfirmed.value(fID)) {
        repostLatest(fID);
    }
}

// The clocked arrivals after the server's count, up to the rank of the one just posted, go to the
// front of the queue in their order, with the kind of the post that was answered.
void LiveListClient::resendMissed(const Entry &entry, qint32 serverPlacings)
{
    QList<LiveArrival> arrivals;
    try {
        arrivals = LiveResendArrivals(entry.flight, entry.request.fID, serverPlacings, entry.rank);
    } catch (const SqlFailure &) {
        return; // the next arrival's reply asks again
    }
    QList<Entry> resend;
    for (const LiveArrival &arrival : arrivals) {
        Entry again{MakeLiveRequest(entry.request.ds, entry.request.fID, LiveArrivalRecord(arrival))};
        again.origin = Origin::Resent;
        again.rank = arrival.rank;
        again.flight = entry.flight;
        resend.append(again);
    }
    // The resent arrivals go ahead of every waiting request, in arrival order.
    m_queue = resend + m_queue;
}

void LiveListClient::repostLatest(qint32 fID)
{
    if (!m_latest.contains(fID))
        return;
    Entry again = m_latest.value(fID);
    // The kept record is rebuilt as kind "t" with a new check value. Origin Reposted keeps keep
    // from storing it a second time, while its reply can still clear the flag and start a resend.
    again.request = MakeLiveRequest(LiveKind::LatestArrival, fID, again.request.kstring);
    again.origin = Origin::Reposted;
    m_queue.prepend(again);
}

LiveListClient &LiveList()
{
    // The QPointer turns null if the client is deleted, and the next call then makes a new one.
    static QPointer<LiveListClient> client;
    if (!client)
        client = new LiveListClient(QCoreApplication::instance());
    return *client;
}

QString LiveListAddress()
{
    return ServiceAddress(QLatin1String(LiveListAddressSection), QLatin1String(LiveListAddressKey));
}

QString ServiceAddress(const QString &section, const QString &key)
{
    QString address = SettingsIni().GetStringValue(section, key, QString()).trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    if (!address.isEmpty() && !address.contains(QLatin1String("://")))
        address.prepend(QLatin1String("http://"));
    return address;
}
