/*
 * Prepares clocking for a prize flight or a training. It builds a ClockingState from Reiseplan or
 * from the training dialog, reads back the arrivals already stored, and replays each one through
 * PublishArrival, so the lists, the Online.htm rank page and the live list appear as they did when
 * the arrivals came in. RebuildClocking resets the lists, the antenna counts and the counters in
 * the state before the replay, and it takes the prize flight's first arrival for the lag. The
 * antenna statuses reported by the clock unit are joined into one text and stored with the flight.
 */
#include "timing/StartClocking.h"

#include "data/BoundSql.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "platform/FlatList.h"
#include "publishing/LiveList.h"
#include "publishing/RankPage.h"
#include "timing/ClockingView.h"
#include "timing/KavroCom.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The columns of both arrival queries below, in their order.
enum ArrivalColumn { NummerColumn, NameColumn, IdColumn, LandColumn, KonstatiertColumn, SecColumn, AntennaColumn };

// Columns are read by their position in ArrivalColumn, so both SELECT lists must keep that order.
// The antenna is taken only when asked for and not null; otherwise it stays unset.
ClockedArrival storedArrival(const QSqlQuery &row, bool withAntenna)
{
    ClockedArrival arrival = ArrivalWithBreeder(row.value(NummerColumn), row.value(NameColumn), row.value(IdColumn),
                                                row.value(LandColumn));
    arrival.konstatiert = DbDateTimeValue(row.value(KonstatiertColumn));
    arrival.sec = row.value(SecColumn).toFloat();
    const QVariant antenna = row.value(AntennaColumn);
    if (withAntenna && !antenna.isNull())
        arrival.antenna = antenna.toInt();
    return arrival;
}

// The prize flight's arrivals with pigeon and breeder; equal times keep the order they were stored in.
const QString FlightArrivalsSql = QStringLiteral(
    "SELECT T.Nummer AS Nummer, Z.Name AS Name, Z.ID AS ID, Z.Land AS Land, F.Konstatiert AS Konstatiert, "
    "F.Sec AS Sec, F.AntennenNr AS AntennenNr "
    "FROM Flugdaten AS F JOIN Tauben AS T ON F.TaubenNr=T.Nummer JOIN Zuechter AS Z ON T.ZuechterID=Z.ID "
    "WHERE F.FlugID=? AND F.Konstatiert IS NOT NULL AND F.Konstatiert<>'' "
    "ORDER BY F.Konstatiert, F.Sec, F.rowid");
// Every training arrival, registered pigeon or not; Name is the breeder's name kept with it.
const QString TrainingArrivalsSql = QStringLiteral(
    "SELECT Tr.TaubenNr AS Nummer, Tr.Name AS Name, T.ZuechterID AS ID, '' AS Land, Tr.Konstatiert AS Konstatiert, "
    "Tr.Sec AS Sec, Tr.AntennenNr AS AntennenNr "
    "FROM Training AS Tr LEFT JOIN Tauben AS T ON Tr.TaubenNr=T.Nummer "
    "ORDER BY Tr.Konstatiert, Tr.Sec, Tr.rowid");

void writePageHead(QIODevice &page, const ClockingState &state, int refreshInterval)
{
    // A training passes 0 as the basketed count.
    WriteHtmlHead(page, state.flightPlace, state.releaseText, QString::number(state.flightDistance),
                  QString::number(refreshInterval), state.trainingMode ? 0 : float(state.basketed));
}

void announceFlight(const ClockingState &state, bool sendAnnouncement)
{
    // When the live list is on, the flight is always set for live clocking. Its release is passed
    // only when flightDataKnown is set, otherwise an invalid QDateTime. Keep-alive and the flight
    // record are sent only when sendAnnouncement is true.
    if (!state.liveListOn)
        return;
    SetLiveClockingFlight({state.trainingMode, state.flightDataKnown ? state.flightRelease : QDateTime(),
                           double(state.flightDistance)});
    if (!sendAnnouncement)
        return;
    SendLiveKeepAlive(state.flightId);
    SendLiveFlight(state.flightId, state.flightPlace, state.trainingMode, state.flightRelease,
                   state.trainingMode ? 0 : qint32(state.basketed), float(state.flightDistance),
                   state.trainingMode ? QString() : state.prizeBaseText);
}

} // namespace

bool LiveListWanted()
{
    // Both settings must hold. OnlineLiveListe 1 with an empty OnlineBerichtUser gives false.
    return SettingsIni().GetLongValue(QStringLiteral("Options"), QStringLiteral("OnlineLiveListe"), 0) == 1
        && !SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), QString()).isEmpty();
}

ClockingState PrizeFlightClocking(qint32 flightId, double basketed)
{
    ClockingState state;
    state.flightId = flightId;
    state.basketed = basketed;
    // The prize rule and live-list switch are set before the lookup, so a flight with no Reiseplan
    // row still has them.
    state.prizeRule = MakeLivePrizeRule(ReadPrizeSettings(), false);
    state.liveListOn = LiveListWanted();
    QSqlQuery flight = ExecBound(QStringLiteral("SELECT Entfernung, Ort, Auflass, FlAspunkte FROM Reiseplan WHERE ID=?"),
                                 {flightId});
    if (!flight.next()) {
        state.flightPlace = state.releaseText = Translate(QStringLiteral("Unbekannt"));
        return state;
    }
    // A distance that Regional::ToLong can't convert becomes 0.
    state.flightDistance = Regional::ToLong(flight.value(0).toDouble()).value_or(0);
    state.flightPlace = flight.value(1).toString();
    state.flightRelease = DbDateTimeValue(flight.value(2));
    // A race-plan row without its release time gives no flying time, so no speed either.
    state.flightDataKnown = state.flightRelease.isValid();
    state.releaseText = state.flightRelease.isValid() ? Regional::GeneralDate(state.flightRelease) : QString();
    state.prizeBaseText = flight.value(3).toString();
    return state;
}

ClockingState TrainingClocking(bool releaseGiven, const QString &place, const QString &releaseText, qint32 distance)
{
    ClockingState state;
    state.trainingMode = true;
    state.prizeRule = MakeLivePrizeRule(ReadPrizeSettings(), true);
    state.liveListOn = LiveListWanted();
    if (!releaseGiven) {
        state.flightPlace = state.releaseText = Translate(QStringLiteral("Training"));
        return state;
    }
    state.flightPlace = place;
    state.releaseText = releaseText;
    // A release text that can't be parsed leaves the release invalid and flightDataKnown false.
    // Place and distance are still kept.
    state.flightRelease = Regional::ParseDateTime(releaseText).value_or(QDateTime());
    state.flightDataKnown = state.flightRelease.isValid();
    state.flightDistance = distance;
    return state;
}

QVector<ClockedArrival> StoredArrivals(const ClockingState &state)
{
    // A training reads every Training row without a flight filter. A prize flight filters by its
    // ID.
    QSqlQuery rows = state.trainingMode ? ExecBoundForwardOnly(TrainingArrivalsSql)
                                        : ExecBoundForwardOnly(FlightArrivalsSql, {state.flightId});
    QVector<ClockedArrival> arrivals;
    while (rows.next())
        arrivals.append(storedArrival(rows, Global::ReaderIsMasterUnit));
    return arrivals;
}

void RebuildClocking(ClockingState &state, ClockingView &view, int refreshInterval, const QStringList *livePostsOf)
{
    // Held for the whole rebuild.
    const SettingsReadBatch settingsReadOnce;
    view.TopList()->clear();
    view.ClockingList()->clear();
    KavroCom::AntennaHitCount.fill(0);
    const QVector<ClockedArrival> arrivals = StoredArrivals(state);

    QFile page(RankPagePath());
    // Truncate rewrites the page from scratch. If it can't be opened, arrivals are published with
    // no page.
    const bool pageOpen = page.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (pageOpen)
        writePageHead(page, state, refreshInterval);
    announceFlight(state, !livePostsOf);

    // The counters are reset so the replay rebuilds them; with no stored arrivals, clockedCount
    // stays 0.
    state.clockedCount = 0;
    state.withinPrizes = true;
    state.listEndWritten = false;
    // The lag counts from the flight's first arrival, also from one of a pigeon no longer listed.
    state.firstArrival = state.trainingMode ? QDateTime() : FirstStoredArrival(state.flightId);
    const ArrivalSettings settings = ReadArrivalSettings();
    bool antennaCounted = false;
    for (const ClockedArrival &arrival : arrivals) {
        ++state.clockedCount;
        // Without livePostsOf every arrival is posted. With it, only listed rings are posted, e.g.
        // "ab1" matches "AB1".
        const bool postLive = !livePostsOf || livePostsOf->contains(arrival.ringNumber, Qt::CaseInsensitive);
        const PublishedArrival published =
            PublishArrival(arrival, state, view, pageOpen ? &page : nullptr, settings,
                           state.clockedCount == arrivals.size() ? ArrivalSource::LastStored : ArrivalSource::Stored,
                           postLive);
        // An arrival counts when it was published within the prizes and carries an antenna number.
        antennaCounted = antennaCounted || (published.withinPrizes && arrival.antenna);
    }
    // Stored arrivals count their antennas without showing them; the display is refreshed once.
    if (antennaCounted)
        KavroCom::anz_ant_show();
    // Each list is scrolled to its last row.
    for (FlatList *list : {view.TopList(), view.ClockingList()})
        list->showRow(list->rowCount() - 1);
}

QString AntennaSummaryText()
{
    QString summary;
    // The count stops at the smaller of AntennaCount and the number of statuses. With three
    // antennas the text is "1:<s1>,2:<s2>,3:<s3>," with a trailing comma.
    for (int antenna = 1; antenna <= KavroCom::AntennaCount && antenna <= int(KavroCom::AntennaStatus.size()); ++antenna)
        summary += QString::number(antenna) + QLatin1Char(':') + KavroCom::AntennaStatus.at(antenna - 1) + QLatin1Char(',');
    return summary;
}

void StoreAntennaSummary(qint32 flightId)
{
    // The summary is kept in KavroCom::AntennaSummary and also written to the flight's Reiseplan
    // row.
    KavroCom::AntennaSummary = AntennaSummaryText();
    ExecBound(QStringLiteral("UPDATE Reiseplan SET Antennen=? WHERE ID=?"), {KavroCom::AntennaSummary, flightId});
}
