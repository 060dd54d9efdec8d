#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The live list: every arrival of the flight being clocked is posted to the organiser's web
// service. This header holds the request forms (records, body, check value) and the six
// request builders; LiveListClient.h sends the requests, in order, one at a time.

// Request kinds (the ds field).
namespace LiveKind {
inline const QString Flight = QStringLiteral("f");
inline const QString Arrival = QStringLiteral("tn");
inline const QString LatestArrival = QStringLiteral("t");
inline const QString Delete = QStringLiteral("delp");
inline const QString KeepAlive = QStringLiteral("ka");
inline const QString OrganiserInfo = QStringLiteral("oi");
} // namespace LiveKind

inline constexpr char LiveListBoundary[] = "AaB03x";
inline constexpr char LiveListSalt[] = "qamrid";

// One request: the five form fields. The flight id travels as the decimal text of the whole
// 32-bit id (the same text as before for ids up to 32767).
struct LiveListRequest
{
    QString ds;
    QString oID;
    qint32 fID = 0;
    QString kstring;
    QString hsh;

    bool isArrival() const { return ds == LiveKind::Arrival || ds == LiveKind::LatestArrival; }
};

// One arrival as the clocking code hands it over.
struct LiveArrival
{
    QString ringNumber;
    QDateTime arrival;    // date and time to the second
    QString breederId;    // "0" when the pigeon has no breeder
    QString name;         // breeder name
    qint32 rank = 0;      // the place shown, or the arrival's number after the prize places
    QString speedText;    // the live speed text (decimal comma), empty when there is none
    float secValue = 0;   // Sec: 12345 + hundredths / 100
    QString country;      // the breeder's Land
};

// SHA-1 of text + "qamrid" over its Windows-1252 bytes, as 40 upper-case hexadecimal digits.
QString HashLiveRequest(const QString &text);

// The multipart body: a part for ds, oID, fID, kstring and hsh in this order (empty values
// left out, fID always there), then "--AaB03x--" without a line end. Windows-1252 bytes.
QByteArray LiveRequestBody(const LiveListRequest &request);

// A request of the given kind for the account of the settings, with its check value.
LiveListRequest MakeLiveRequest(const QString &ds, qint32 fID, const QString &kstring);

// The 55-character flight record.
QString LiveFlightRecord(const QString &place, bool trainingFlight, const QDateTime &release,
                         qint32 basketedCount, float distance, const QString &acePointText);
// The 116-character arrival record.
QString LiveArrivalRecord(const LiveArrival &arrival);
// "1"/"0" for the app transfer, then the points per distance with at least two digits.
QString LiveOrganiserRecord(bool appTransfer, qint32 pointsPerDistance);

// The flight being clocked, as the resend after a "rang:" reply computes its arrivals' speeds:
// set when clocking starts; each arrival takes the one current when it is queued.
struct LiveClockingFlight
{
    bool training = false;
    QDateTime release;     // invalid when the release is not known
    double distance = 0;   // metres; 0 when not known
};
void SetLiveClockingFlight(const LiveClockingFlight &flight);
LiveClockingFlight CurrentLiveClockingFlight();

// The arrival records to send again when the server holds `serverPlacings` arrivals and the
// arrival just posted has `rank`: the clocked arrivals read anew from the database in arrival
// order, those at positions serverPlacings + 1 to `rank`, each with its speed computed anew and
// its rank by position (a row whose speed text equals the one before shares its rank, except the
// first one sent). A prize flight's rows carry their own breeder's id and country; a training's
// the pigeon's breeder id and no country.
// Nothing is read when the server already holds every placing up to `rank`.
QList<LiveArrival> LiveResendArrivals(const LiveClockingFlight &flight, qint32 fID, qint32 serverPlacings, qint32 rank);

// The server's count of placings in a reply "...error:0;rang:<n>", or -1 when the reply carries
// no such count.
qint32 LiveReplyPlacings(const QString &reply);

// The request builders. Each returns at once: the request goes into the ordered queue of
// LiveList() (LiveListClient.h). The account (oID) is read from the settings for every request.
void SendLiveFlight(qint32 fID, const QString &place, bool trainingFlight, const QDateTime &release,
                    qint32 basketedCount, float distance, const QString &acePointText);
// isLatest selects kind "t" (the newest arrival) or "tn" (an earlier one sent at the start of
// clocking). The server's reply "error:0;rang:<n>" makes the arrivals it misses be sent again,
// read anew from the database (LiveResendArrivals).
void SendLiveArrivals(const LiveArrival &arrival, qint32 fID, bool isLatest);
// The caller switches the main window's Timer1 on afterwards.
void SendLiveDelete(qint32 fID);
void SendLiveKeepAlive(qint32 fID);
// accountName only tells that the settings dialog has just stored it: oID comes from the settings.
void SendLiveOrganiserInfo(const QString &accountName, bool appTransfer, qint32 pointsPerDistance);
