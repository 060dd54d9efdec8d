/*
 * Builds and queues the live-list requests sent while flights are clocked. Each Send function lays
 * out a fixed-width record, MakeLiveRequest adds the account name from the settings and a hash
 * over ds, oID, fID and kstring, and the request goes to LiveList(). Arrival requests also carry
 * their rank and a copy of the clocking flight stored by SetLiveClockingFlight. LiveResendArrivals
 * reads the clocked arrivals back from the database to rebuild the ones the server's reply shows
 * it lacks.
 */
#include "publishing/LiveList.h"

#include "data/BoundSql.h"
#include "data/CryptPassword.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "data/Win1252.h"
#include "evaluation/EvaluationRules.h"
#include "publishing/LiveListClient.h"

namespace {

const QString kArrivalMarker = QStringLiteral("error:0;rang:");

// The text cut to `width` characters or padded on the right with `fill`.
QString Fixed(const QString &text, int width, QChar fill)
{
    // Example: Fixed("ab", 4, '_') gives "ab__", and Fixed("abcdef", 4, ' ') gives "abcd".
    return text.left(width).leftJustified(width, fill);
}

QString BlanksToUnderscores(QString text)
{
    return text.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString CommasToPoints(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

// The speed travels as a number: the text of its value ("1234,500" goes as 1234,5).
QString SpeedNumberText(const QString &speedText)
{
    // Text that does not parse gives an empty field, which the arrival record turns into
    // underscores.
    const std::optional<double> speed = Regional::ParseNumber(speedText);
    return speed ? Regional::DoubleText(*speed) : QString();
}

QString TimestampText(const QDateTime &value)
{
    return DbDateTimeText(value);
}

QString AccountName()
{
    // An empty account name leaves oID out of the body, but it still enters the hash as empty
    // text.
    return SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), QString());
}

void AppendPart(QByteArray &body, const char *name, const QString &value)
{
    // Each part is "--boundary", a CR LF, the Content-Disposition header, a blank line, the value
    // in Windows-1252 and a closing CR LF; characters outside the code page travel as '?'.
    body += "--";
    body += LiveListBoundary;
    body += "\r\nContent-Disposition: form-data; name=\"";
    body += name;
    body += "\"\r\n\r\n";
    body += Win1252::encode(value);
    body += "\r\n";
}

} // namespace

QString HashLiveRequest(const QString &text)
{
    static const clsCryptPassword passwordHasher;
    // The salt is appended before hashing; the digest goes out as upper-case hex.
    return QString::fromLatin1(passwordHasher.GetPasswordHash(text + QLatin1String(LiveListSalt)).toHex().toUpper());
}

QByteArray LiveRequestBody(const LiveListRequest &request)
{
    QByteArray body;
    // Empty fields are left out, but fID is always sent, 0 included; the body ends with the
    // closing "--boundary--" and no CR LF after it.
    if (!request.ds.isEmpty())
        AppendPart(body, "ds", request.ds);
    if (!request.oID.isEmpty())
        AppendPart(body, "oID", request.oID);
    AppendPart(body, "fID", QString::number(request.fID));
    if (!request.kstring.isEmpty())
        AppendPart(body, "kstring", request.kstring);
    if (!request.hsh.isEmpty())
        AppendPart(body, "hsh", request.hsh);
    body += "--";
    body += LiveListBoundary;
    body += "--";
    return body;
}

LiveListRequest MakeLiveRequest(const QString &ds, qint32 fID, const QString &kstring)
{
    LiveListRequest request;
    request.ds = ds;
    request.oID = AccountName();
    request.fID = fID;
    request.kstring = kstring;
    // The fields are joined without separators, so the hash follows exactly the texts placed in
    // the request.
    request.hsh = HashLiveRequest(ds + request.oID + QString::number(fID) + kstring);
    return request;
}

QString LiveFlightRecord(const QString &place, bool trainingFlight, const QDateTime &release,
                         qint32 basketedCount, float distance, const QString &acePointText)
{
    // 20 + 1 + 19 + 4 + 6 + 5 = 55 characters; every blank, including those inside the place name,
    // becomes an underscore.
    const QString record = Fixed(place, 20, QLatin1Char(' '))
        + (trainingFlight ? QLatin1Char('1') : QLatin1Char('0'))
        + Fixed(TimestampText(release), 19, QLatin1Char(' '))
        + Fixed(QString::number(basketedCount), 4, QLatin1Char(' '))
        + Fixed(Regional::SingleText(distance), 6, QLatin1Char(' '))
        + Fixed(acePointText, 5, QLatin1Char(' '));
    return BlanksToUnderscores(record);
}

QString LiveArrivalRecord(const LiveArrival &arrival)
{
    // The head takes 20 + 30 + 19 + 4 + 9 = 82 characters with blanks turned into underscores; the
    // tail pads with underscores directly, 8 + 6 + 20 more, for 116 in all.
    const QString head = Fixed(arrival.ringNumber, 20, QLatin1Char(' '))
        + Fixed(arrival.name, 30, QLatin1Char(' '))
        + Fixed(TimestampText(arrival.arrival), 19, QLatin1Char(' '))
        + Fixed(QString::number(arrival.rank), 4, QLatin1Char(' '))
        + Fixed(CommasToPoints(SpeedNumberText(arrival.speedText)), 9, QLatin1Char(' '));
    return BlanksToUnderscores(head)
        + Fixed(CommasToPoints(Regional::SingleText(arrival.secValue)), 8, QLatin1Char('_'))
        + Fixed(arrival.breederId, 6, QLatin1Char('_'))
        + Fixed(BlanksToUnderscores(arrival.country.trimmed()), 20, QLatin1Char('_'));
}

QString LiveOrganiserRecord(bool appTransfer, qint32 pointsPerDistance)
{
    return QLatin1String(appTransfer ? "1" : "0") + Regional::FormatNumber(pointsPerDistance, QStringLiteral("00"));
}

qint32 LiveReplyPlacings(const QString &reply)
{
    // The reply must contain the marker followed only by a number, so "error:0;rang:12" gives 12,
    // while "error:0;rang:12;x" or a negative count gives -1.
    const qsizetype at = reply.indexOf(kArrivalMarker);
    if (at < 0 || reply.size() <= kArrivalMarker.size())
        return -1;
    bool isNumber = false;
    const qint32 placings = reply.mid(at + kArrivalMarker.size()).trimmed().toInt(&isNumber);
    return isNumber && placings >= 0 ? placings : -1;
}

namespace {
// Written by SetLiveClockingFlight; SendLiveArrivals attaches a copy of it to every arrival
// request.
LiveClockingFlight g_clockingFlight;

QSqlQuery ClockedArrivalRows(bool training, qint32 fID)
{
    // Training rows use a left join, so pigeons missing from Tauben still come, with a null
    // breeder id. Both queries sort by arrival time and then Sec, so a row's position is its
    // clocking order.
    if (training)
        return ExecBound(QStringLiteral(
            "SELECT Training.TaubenNr, Training.Name, Training.Konstatiert, Training.Sec, Tauben.ZuechterID, '' "
            "FROM Training LEFT JOIN Tauben ON Training.TaubenNr=Tauben.Nummer "
            "WHERE Training.Konstatiert IS NOT NULL AND Training.Konstatiert<>'' "
            "ORDER BY Training.Konstatiert, Training.Sec"));
    return ExecBound(QStringLiteral("SELECT Flugdaten.TaubenNr, Zuechter.Name, Flugdaten.Konstatiert, Flugdaten.Sec, "
                                    "Zuechter.ID, Zuechter.Land "
                                    "FROM Flugdaten JOIN Tauben ON Flugdaten.TaubenNr=Tauben.Nummer "
                                    "JOIN Zuechter ON Tauben.ZuechterID=Zuechter.ID "
                                    "WHERE Flugdaten.FlugID=? AND Flugdaten.Konstatiert IS NOT NULL "
                                    "AND Flugdaten.Konstatiert<>'' ORDER BY Flugdaten.Konstatiert, Flugdaten.Sec"),
                     {fID});
}

QString ResentSpeedText(const LiveClockingFlight &flight, const QDateTime &arrival, float sec, const NightSettings &night)
{
    // Without a valid release time or with distance 0 no speed is sent.
    if (!flight.release.isValid() || flight.distance == 0)
        return QString();
    return LiveSpeedText(flight.distance, LiveFlyingMinutes(flight.release, arrival, sec, night), Global::MetricUnits);
}
} // namespace

void SetLiveClockingFlight(const LiveClockingFlight &flight)
{
    g_clockingFlight = flight;
}

LiveClockingFlight CurrentLiveClockingFlight()
{
    return g_clockingFlight;
}

QList<LiveArrival> LiveResendArrivals(const LiveClockingFlight &flight, qint32 fID, qint32 serverPlacings, qint32 rank)
{
    // Nothing is resent once the server already holds at least `rank` placings.
    if (serverPlacings >= rank)
        return {};
    const NightSettings night = ReadNightSettings();
    QSqlQuery rows = ClockedArrivalRows(flight.training, fID);
    QList<LiveArrival> resend;
    QString rememberedSpeed;
    qint32 rememberedRank = 0;
    // Example: serverPlacings 2 and rank 5 walk rows 1 to 5 and resend positions 3 to 5. With
    // speeds 1200, 1200, 1100 they get ranks 3, 3, 5, because equal non-empty speeds share the
    // first one's rank.
    for (qint32 position = 1; position <= rank && rows.next(); ++position) {
        if (position <= serverPlacings)
            continue;
        LiveArrival arrival;
        arrival.ringNumber = rows.value(0).toString();
        arrival.name = rows.value(1).toString();
        arrival.arrival = DbDateTimeValue(rows.value(2));
        arrival.secValue = rows.value(3).toFloat();
        // A breeder id that is null (a training pigeon missing from Tauben) goes out as "0".
        arrival.breederId = rows.value(4).isNull() ? QStringLiteral("0") : rows.value(4).toString();
        arrival.country = rows.value(5).toString();
        arrival.speedText = ResentSpeedText(flight, arrival.arrival, arrival.secValue, night);
        if (arrival.speedText.isEmpty() || arrival.speedText != rememberedSpeed)
            rememberedRank = position;
        arrival.rank = rememberedRank;
        rememberedSpeed = arrival.speedText;
        resend.append(arrival);
    }
    return resend;
}

void SendLiveFlight(qint32 fID, const QString &place, bool trainingFlight, const QDateTime &release,
                    qint32 basketedCount, float distance, const QString &acePointText)
{
    const QString record = LiveFlightRecord(place, trainingFlight, release, basketedCount, distance, acePointText);
    LiveList().enqueue(MakeLiveRequest(LiveKind::Flight, fID, record));
}

void SendLiveArrivals(const LiveArrival &arrival, qint32 fID, bool isLatest)
{
    const QString kind = isLatest ? LiveKind::LatestArrival : LiveKind::Arrival;
    // Only arrival requests pass their rank and the current clocking flight along to the queue.
    LiveList().enqueue(MakeLiveRequest(kind, fID, LiveArrivalRecord(arrival)), arrival.rank, CurrentLiveClockingFlight());
}

void SendLiveDelete(qint32 fID)
{
    LiveList().enqueue(MakeLiveRequest(LiveKind::Delete, fID, QString()));
}

void SendLiveKeepAlive(qint32 fID)
{
    LiveList().enqueue(MakeLiveRequest(LiveKind::KeepAlive, fID, QString()));
}

void SendLiveOrganiserInfo(const QString &accountName, bool appTransfer, qint32 pointsPerDistance)
{
    Q_UNUSED(accountName);
    // Organiser info is sent with fID 0; its account name comes from the settings, as in every
    // request.
    LiveList().enqueue(MakeLiveRequest(LiveKind::OrganiserInfo, 0, LiveOrganiserRecord(appTransfer, pointsPerDistance)));
}
