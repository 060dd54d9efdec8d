#pragma once
#include "publishing/LiveList.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Settings key of the service address (Corvana.ini). The address is "http://host[:port]"; the
// requests go to its path LiveListPath. Empty (the default): nothing is sent.
inline constexpr char LiveListAddressSection[] = "Online";
inline constexpr char LiveListAddressKey[] = "LiveListeURL";
inline constexpr char LiveListPath[] = "/corvana/live-liste/connect/connect.php";

// The ordered queue of live-list requests. enqueue() returns at once; the requests are posted
// one at a time, in order, each with a time limit, from the event loop. A failed or timed-out
// post is not repeated, but no arrival is lost: the arrivals posted for a flight are kept, and
// the server's reply "error:0;rang:<n>" to an arrival makes those after the n-th be posted
// again. When the newest arrival of a flight could not be posted, the next keep-alive that
// reaches the server posts it again, so that its reply repairs the list.
class LiveListClient : public QObject
{
    Q_OBJECT
public:
    explicit LiveListClient(QObject *parent = nullptr);
    ~LiveListClient() override;

    void enqueue(const LiveListRequest &request);

    // Total time a post may take, in milliseconds.
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }
    int timeLimit() const { return m_timeLimit; }

    bool isIdle() const { return !m_currentEntry && m_queue.isEmpty(); }
    int pending() const { return int(m_queue.size()) + (m_currentEntry ? 1 : 0); }
    // The reply text of the last post (empty when it failed; "Error:Var" for a request refused
    // because it has no kind, account or check value).
    QString lastReply() const { return m_lastReply; }
    // The arrival records posted for a flight, in the order of posting.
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
        int position = 0; // arrivals: the place in the flight's kept list (from 1)
    };

    void startNext();
    void finish(bool ok, const QString &reply);
    void keep(Entry &entry);
    void afterPost(const Entry &entry, bool ok, const QString &reply);
    void resendMissed(const Entry &entry, qint32 serverPlacings);
    void repostLatest(qint32 fID);
    bool queuedKeepAlive(qint32 fID) const;

    QNetworkAccessManager *m_network;
    QTimer *m_deadline;
    QList<Entry> m_queue;
    std::optional<Entry> m_currentEntry;
    QPointer<QNetworkReply> m_current;
    QString m_lastReply;
    QHash<qint32, QStringList> m_kept;
    QHash<qint32, bool> m_latestUnconfirmed;
    int m_timeLimit = 15000;
};

// The program's one client.
LiveListClient &LiveList();
// The service address from the settings, or empty.
QString LiveListAddress();
