#pragma once
#include "platform/BackgroundRunner.h"
#include "publishing/LiveList.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QTimer;

// Settings key of the service address (Corvana.ini). The address is "http://host[:port]"; the
// requests go to its path LiveListPath. Empty (the default): nothing is sent.
inline constexpr char LiveListAddressSection[] = "Online";
inline constexpr char LiveListAddressKey[] = "LiveListeURL";
inline constexpr char LiveListPath[] = "/corvana/live-liste/connect/connect.php";

// One POST of a request's body to `url` as the live-list service expects it: HTTP/1.0 with the
// header lines Host, User-Agent, Content-Type (multipart, boundary AaB03x) and Content-Length and
// nothing else. Waits at most `timeLimitMs`; `answered` when the server sent a reply (whatever
// its status), `reply` its body.
struct LivePostResult
{
    bool answered = false;
    QString reply;
};
LivePostResult PostLiveRequest(const QString &url, const QByteArray &body, int timeLimitMs);

// The ordered queue of live-list requests. enqueue() returns at once; the requests are posted
// one at a time, in order, each with a time limit, on a thread of their own. A failed or
// timed-out post is not repeated, but no arrival is lost: the server's reply "error:0;rang:<n>"
// to an arrival makes the clocked arrivals after the n-th, up to that arrival's rank, be read
// anew from the database and posted again. When the newest arrival of a flight could not be
// posted, the next keep-alive that reaches the server posts it again, so that its reply repairs
// the list.
class LiveListClient : public QObject
{
    Q_OBJECT
public:
    explicit LiveListClient(QObject *parent = nullptr);
    ~LiveListClient() override;

    // `arrivalRank`: the rank of an arrival request, up to which a "rang:" reply resends;
    // `flight`: the arrival's flight, whose arrivals that resend reads.
    void enqueue(const LiveListRequest &request, qint32 arrivalRank = 0, const LiveClockingFlight &flight = {});

    // Total time a post may take, in milliseconds.
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    int timeLimit() const { return m_timeLimit; }

    bool isIdle() const { return !m_currentEntry && m_queue.isEmpty(); }
    int pending() const { return int(m_queue.size()) + (m_currentEntry ? 1 : 0); }
    // The reply text of the last post (empty when it failed; "Error:Var" for a request refused
    // because it has no kind, account or check value).
    QString lastReply() const { return m_lastReply; }
    // The arrival records posted for a flight, in the order of posting (the newest, the one last
    // posted as "t", is posted again after an outage).
    QStringList keptArrivals(qint32 fID) const { return m_kept.value(fID); }

    // Forgets the queue and the kept arrivals (a post under way is abandoned).
    void reset();

signals:
    // After every post: ok is true when the server answered (whatever the answer).
    void posted(const LiveListRequest &request, bool ok, const QString &reply);
    // The queue has run empty.
    void idle();

private:
    // New: posted by a builder. Resent: a kept arrival sent again for a "rang:" reply (its own
    // reply is not looked at). Reposted: the newest kept arrival sent again after an outage.
    enum class Origin { New, Resent, Reposted };
    struct Entry
    {
        LiveListRequest request;
        Origin origin = Origin::New;
        qint32 rank = 0;  // arrivals: the rank passed in
        LiveClockingFlight flight = {};
    };

    void startNext();
    void scheduleNext();
    void finish(bool ok, const QString &reply);
    void keep(const Entry &entry);
    static bool isNewest(const Entry &entry);
    void afterPost(const Entry &entry, bool ok, const QString &reply);
    void resendMissed(const Entry &entry, qint32 serverPlacings);
    void repostLatest(qint32 fID);
    bool queuedKeepAlive(qint32 fID) const;

    BackgroundRunner m_runner{this};
    QList<Entry> m_queue;
    std::optional<Entry> m_currentEntry;
    int m_generation = 0;
    bool m_nextScheduled = false;
    QString m_lastReply;
    QHash<qint32, QStringList> m_kept;
    QHash<qint32, Entry> m_latest; // the newest arrival of each flight, as it was posted
    QHash<qint32, bool> m_latestUnconfirmed;
    int m_timeLimit = 15000;
};

// The program's one client.
LiveListClient &LiveList();
// The service address from the settings, or empty.
QString LiveListAddress();
// A web-service address from a key of Corvana.ini as "http://host[:port][/path]" without a
// closing "/" ("http://" added when no scheme is given); empty when the key is.
QString ServiceAddress(const QString &section, const QString &key);
