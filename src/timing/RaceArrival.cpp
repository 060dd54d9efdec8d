/*
 * Stores a race arrival in its flight entry and then publishes it. ClockRaceArrival builds the
 * arrival from the received record and the pigeon lookup, and StoreRaceArrival checks and updates
 * the single Flugdaten row. Only after a successful store is the arrival counted and handed to
 * PublishStoredArrival. That function opens the rank page and calls PublishArrival, which decides
 * the prize state, fills the lists and writes the page and the live list. The print job then goes
 * to the LinePrinting queue. The ClockingState is shared by all these steps: clockedCount,
 * withinPrizes, firstArrival and listEndWritten carry from one arrival to the next, so arrivals
 * must pass through in the order they are clocked.
 */
#include "timing/RaceArrival.h"

#include "data/BoundSql.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/ProgramFolder.h"
#include "data/Regional.h"
#include "data/Win1252.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "publishing/LiveList.h"
#include "publishing/RankPage.h"
#include "timing/ClockingView.h"
#include "timing/KavroCom.h"
#include "timing/LinePrinting.h"

#include <QFile>
#include <QSqlRecord>

namespace {

// Line breaks of the refusal message and of every printed job.
const QString CrLf = QStringLiteral("\r\n");

// Column texts of Top5Liste and Konstatierliste.
enum ListColumn { PlaceColumn = 1, RingColumn, BreederColumn, ArrivalColumn, SpeedColumn, AntennaColumn };

// A publishing step after the arrival is stored: a failure skips the step, never the arrival.
template<typename Step>
void bestEffort(Step step)
{
    // Every exception type is swallowed. Whatever the step changed before throwing stays changed,
    // such as a row already appended or a state flag already set.
    try {
        step();
    } catch (...) {
    }
}

// The list and row of the last listed arrival; no list when none is listed.
std::pair<const FlatList *, int> lastListedRow(ClockingView &view)
{
    // ClockingList is asked first because rows only go there once TopList is full. Its last row is
    // therefore the newest whenever it has any rows.
    for (const FlatList *list : {view.ClockingList(), view.TopList()})
        if (list->rowCount() > 0)
            return {list, list->rowCount() - 1};
    return {nullptr, -1};
}

qint32 listedRows(ClockingView &view)
{
    // With 5 rows in TopList and 2 in ClockingList this gives 7, so the next prize arrival gets
    // row number 8.
    return qint32(view.TopList()->rowCount() + view.ClockingList()->rowCount());
}

// Only the listing at the start of clocking raises the antenna count; a live arrival counts its hit.
void countAntenna(int antenna, bool clockedNow)
{
    // Listing stored arrivals raises AntennaCount to the highest antenna seen. CountAntennaHit
    // runs in both cases.
    if (!clockedNow && KavroCom::AntennaCount < antenna)
        KavroCom::AntennaCount = qint16(antenna);
    KavroCom::CountAntennaHit(antenna);
}

// Appends the row of a prize arrival; returns its place. An arrival clocked just now is brought
// into view and refreshes the antenna display.
QString listPrizeArrival(const ClockedArrival &arrival, const PublishedArrival &published, const QString &shownSpeed,
                         ClockingView &view, bool clockedNow)
{
    const auto [above, aboveRow] = lastListedRow(view);
    // Equal arrival texts share a place, and this chains. If rows 3 and 4 show the same time, row
    // 4 copies "3", and a third equal arrival copies "3" again.
    const QString place = above && above->text(aboveRow, ArrivalColumn) == published.arrivalText
        ? above->text(aboveRow, PlaceColumn)
        : QString::number(published.rowNumber);
    // TopList is filled up to TopListSize rows, and every later prize arrival goes to
    // ClockingList.
    FlatList *list = view.TopList()->rowCount() < TopListSize ? view.TopList() : view.ClockingList();
    // Index 0 is left empty because the columns start at 1. The antenna column stays empty when
    // the arrival has no antenna.
    QStringList row(AntennaColumn + 1);
    row[PlaceColumn] = place;
    row[RingColumn] = arrival.ringNumber;
    row[BreederColumn] = arrival.breederName;
    row[ArrivalColumn] = published.arrivalText;
    row[SpeedColumn] = ListedSpeed(shownSpeed);
    if (arrival.antenna)
        row[AntennaColumn] = QString::number(*arrival.antenna);
    list->appendRow(row);
    if (arrival.antenna) {
        countAntenna(*arrival.antenna, clockedNow);
        if (clockedNow)
            KavroCom::anz_ant_show();
    }
    // Only a live arrival scrolls its row into view. Stored arrivals listed at the start of
    // clocking do not.
    if (clockedNow)
        list->showRow(list->rowCount() - 1);
    return place;
}

void postToLiveList(const ClockedArrival &arrival, const ClockingState &state, qint32 rank, const QString &shownSpeed,
                    bool latest)
{
    // With the live list off, nothing is built or sent.
    if (!state.liveListOn)
        return;
    const LiveArrival live{arrival.ringNumber, arrival.konstatiert, arrival.breederId, arrival.breederName,
                           rank, shownSpeed, arrival.sec, arrival.country};
    SendLiveArrivals(live, state.flightId, latest);
}

void showRefusal(RaceArrivalStore outcome)
{
    // The caller only passes AtBasketingTime or BeforeBasketingTime. Any outcome other than the
    // first gets the second text.
    const QString first = outcome == RaceArrivalStore::AtBasketingTime
        ? QStringLiteral("A C H T U N G : Die empfangene Zeit der Taube ist Ihre Einsetzzeit")
        : QStringLiteral("A C H T U N G : Die empfangene Zeit der Taube liegt vor der Einsetzzeit");
    MsgBox(Translate(first) + CrLf
               + Translate(QStringLiteral("Bitte Löschen Sie das MC und starten Sie den Modus Flugauslesen unter Corvana neu!")),
           QMessageBox::Critical, QMessageBox::Ok);
}

ClockedArrival arrivalOf(const ReceivedRecord &record, const RingLookup &lookup)
{
    // The antenna is left unset unless the reader is the clock unit. Without it, the antenna
    // column and countAntenna are skipped.
    ClockedArrival arrival = ArrivalWithBreeder(lookup.first);
    arrival.konstatiert = record.receivedTime;
    arrival.sec = record.receivedSec;
    if (Global::ReaderIsMasterUnit)
        arrival.antenna = record.antenna;
    return arrival;
}

} // namespace

ClockedArrival ArrivalWithBreeder(const QSqlRecord &pigeonAndBreeder)
{
    return ArrivalWithBreeder(pigeonAndBreeder.value(QStringLiteral("Nummer")), pigeonAndBreeder.value(QStringLiteral("Name")),
                              pigeonAndBreeder.value(QStringLiteral("ID")), pigeonAndBreeder.value(QStringLiteral("Land")));
}

ClockedArrival ArrivalWithBreeder(const QVariant &nummer, const QVariant &name, const QVariant &id, const QVariant &land)
{
    ClockedArrival arrival;
    arrival.ringNumber = nummer.toString();
    arrival.breederName = name.toString();
    // Only a NULL id becomes "0". A non-null empty value stays empty.
    arrival.breederId = id.isNull() ? QStringLiteral("0") : id.toString();
    arrival.country = land.toString();
    return arrival;
}

QString RankPagePath()
{
    return ProgramFile(QLatin1String(RankPageFileName));
}

ArrivalSettings ReadArrivalSettings()
{
    return {ReadNightSettings(), RankPageWantsGreyRows()};
}

ArrivalSpeedTexts LiveArrivalSpeed(const ClockingState &state, const QDateTime &konstatiert, float sec,
                                   const NightSettings &night)
{
    if (!state.flightDataKnown)
        return {};
    const double minutes = LiveFlyingMinutes(state.flightRelease, konstatiert, sec, night);
    const QString metric = LiveSpeedText(state.flightDistance, minutes, true);
    // With MetricUnits on, the shown text reuses the metric text, so the speed is formatted once.
    // Without flight data both texts stay empty.
    return {metric, Global::MetricUnits ? metric : LiveSpeedText(state.flightDistance, minutes, false)};
}

QString ListedSpeed(const QString &shownSpeed)
{
    const std::optional<double> value = Regional::ParseNumber(shownSpeed);
    // Text that does not parse gives an empty result, as does empty text. A parsed 1234.5678 is
    // rounded half-even to three decimals, giving 1234.568.
    if (shownSpeed.isEmpty() || !value)
        return QString();
    return Regional::FormatNumber(Regional::RoundHalfEven(*value, 3), QStringLiteral("###.000"));
}

PublishedArrival PublishArrival(const ClockedArrival &arrival, ClockingState &state, ClockingView &view,
                                QIODevice *page, const ArrivalSettings &settings, ArrivalSource source,
                                bool postLive)
{
    // Both Clocked and LastStored arrivals are posted as the newest.
    const bool latest = source != ArrivalSource::Stored;
    PublishedArrival published;
    published.arrivalText = ArrivalText(arrival.konstatiert.time(), arrival.sec);
    // withinPrizes only ever goes from true to false here. The single arrival that causes the
    // change is marked firstAfterPrizes, and its print job carries the end-of-places line.
    // clockedCount must already count this arrival.
    if (state.withinPrizes && !IsLivePrizeRow(state.prizeRule, state.clockedCount, state.basketed)) {
        state.withinPrizes = false;
        published.firstAfterPrizes = true;
    }
    published.withinPrizes = state.withinPrizes;
    ArrivalSpeedTexts speed;
    // If computing the speed throws, both speed texts stay empty and publishing goes on.
    bestEffort([&] { speed = LiveArrivalSpeed(state, arrival.konstatiert, arrival.sec, settings.night); });

    if (published.withinPrizes) {
        // The row number is taken before the row is appended. It is the fallback place if listing
        // throws.
        published.rowNumber = listedRows(view) + 1;
        QString place = QString::number(published.rowNumber);
        bestEffort([&] { place = listPrizeArrival(arrival, published, speed.shown, view, source == ArrivalSource::Clocked); });
        if (page)
            bestEffort([&] {
                WriteHtmlRow(*page, place, arrival.ringNumber, arrival.breederName, published.arrivalText, speed.metric);
            });
        if (postLive)
            bestEffort([&] { postToLiveList(arrival, state, place.toInt(), speed.shown, latest); });
        return published;
    }
    if (page)
        bestEffort([&] {
            // listEndWritten only turns true when WriteHtmlListEnd reports success. A failed or
            // throwing write is tried again with the next arrival.
            if (!state.listEndWritten)
                state.listEndWritten = WriteHtmlListEnd(*page);
            if (settings.greyRows)
                WriteHtmlRow(*page, RankPageGreyRank(state.clockedCount), arrival.ringNumber, arrival.breederName,
                             published.arrivalText, speed.metric);
        });
    if (postLive)
        bestEffort([&] { postToLiveList(arrival, state, state.clockedCount, speed.shown, latest); });
    return published;
}

QDateTime FirstStoredArrival(qint32 flightId)
{
    // Rows with a NULL or empty Konstatiert are skipped. Ordering by Konstatiert and then Sec puts
    // the earliest arrival, down to its hundredths, first.
    return DbDateTimeValue(ScalarBound(QStringLiteral("SELECT Konstatiert FROM Flugdaten WHERE FlugID=? "
                                                      "AND Konstatiert IS NOT NULL AND Konstatiert<>'' "
                                                      "ORDER BY Konstatiert, Sec LIMIT 1"),
                                       {flightId}));
}

QString LagBehindFirst(const QDateTime &first, const QDateTime &arrival)
{
    // An arrival at exactly the first bird's time still gets a lag.
    if (!first.isValid() || arrival < first)
        return QString();
    // Both hundredths are passed as 0, so only whole seconds count.
    return TimeToFirst(first, 0, arrival, 0).time2first;
}

RaceArrivalStore StoreRaceArrival(const ReceivedRecord &record, const QString &ringNumber, ClockingState &state)
{
    const qint32 flightId = state.flightId;
    QString sql = QStringLiteral("SELECT Gesetzt, Konstatiert FROM Flugdaten WHERE TaubenNr=? AND FlugID=?");
    QVariantList values{ringNumber, flightId};
    // The Ghm condition is only added with a check field and station-antenna basketing. A
    // mismatching Ghm then finds no row, which gives NotBasketed.
    if (!record.checkField.isEmpty() && Global::BasketingByStationAntenna) {
        sql += QStringLiteral(" AND Ghm=?");
        values << record.checkField;
    }
    QSqlQuery &entries = ExecKept(sql, values);
    const bool found = entries.next();
    const QVariant gesetzt = found ? entries.value(0) : QVariant();
    const QVariant konstatiert = found ? entries.value(1) : QVariant();
    // Exactly one row is needed. No row and two or more rows both give NotBasketed.
    const bool single = found && !entries.next();
    // finish ends the result set of the kept query before the next statements run.
    entries.finish();
    if (!single)
        return RaceArrivalStore::NotBasketed;
    // An empty Konstatiert counts as not clocked, matching the filter of FirstStoredArrival.
    if (!konstatiert.isNull() && !konstatiert.toString().isEmpty())
        return RaceArrivalStore::AlreadyClocked;
    // The basketing-time checks apply only to the clock unit, and only when Gesetzt reads as a
    // valid time.
    if (Global::ReaderIsMasterUnit) {
        const QDateTime basketedAt = DbDateTimeValue(gesetzt);
        if (basketedAt.isValid() && basketedAt == record.receivedTime)
            return RaceArrivalStore::AtBasketingTime;
        if (basketedAt.isValid() && basketedAt > record.receivedTime)
            return RaceArrivalStore::BeforeBasketingTime;
    }
    // The first arrival is read from the database once per ClockingState. After that it is kept in
    // memory.
    if (!state.firstArrival)
        state.firstArrival = FirstStoredArrival(flightId);
    // The lag is taken before firstArrival is updated. When no arrival is stored yet, the first
    // bird gets an empty Time2first, and a bird earlier than the stored first one does too.
    const QString lag = LagBehindFirst(*state.firstArrival, record.receivedTime);
    const QString arrivalTime = DbDateTimeText(record.receivedTime);
    const double sec = record.receivedSec;
    if (Global::ReaderIsMasterUnit)
        ExecKept(QStringLiteral("UPDATE Flugdaten SET Konstatiert=?, Sec=?, AntennenNr=?, Time2first=? "
                                "WHERE TaubenNr=? AND FlugID=?"),
                 {arrivalTime, sec, int(record.antenna), lag, ringNumber, flightId});
    else
        ExecKept(QStringLiteral("UPDATE Flugdaten SET Konstatiert=?, Sec=?, Time2first=? WHERE TaubenNr=? AND FlugID=?"),
                 {arrivalTime, sec, lag, ringNumber, flightId});
    // An earlier arrival becomes the reference for later lags. Time2first values already written
    // stay as they are.
    if (!state.firstArrival->isValid() || record.receivedTime < *state.firstArrival)
        state.firstArrival = record.receivedTime;
    return RaceArrivalStore::Stored;
}

StageEnd ClockRaceArrival(const ReceivedRecord &record, const RingLookup &lookup, ClockingState &state,
                          ClockingView &view)
{
    // An unknown ring, and below a not-basketed or already-clocked pigeon, end the stage normally
    // and publish nothing.
    if (!lookup.found())
        return StageEnd::Finish;
    const ClockedArrival arrival = arrivalOf(record, lookup);
    const RaceArrivalStore outcome = StoreRaceArrival(record, arrival.ringNumber, state);
    if (outcome == RaceArrivalStore::AtBasketingTime || outcome == RaceArrivalStore::BeforeBasketingTime) {
        showRefusal(outcome);
        // EndPass ends the pass without the acknowledgement, so the arrival is not confirmed.
        return StageEnd::EndPass;
    }
    if (outcome != RaceArrivalStore::Stored)
        return StageEnd::Finish;
    // The count is raised before publishing because the prize decision and the grey rank read it.
    ++state.clockedCount;
    // The result about the rank page is not used here.
    PublishStoredArrival(arrival, state, view, ReadArrivalSettings());
    return StageEnd::Finish;
}

bool PublishStoredArrival(const ClockedArrival &arrival, ClockingState &state, ClockingView &view,
                          const ArrivalSettings &settings)
{
    PublishedArrival published;
    bool pageOpen = false;
    {
        // The file lives only inside this block, so it is closed before the count is shown and the
        // line printed. Opening for Append keeps the rows already written. If opening fails, the
        // lists and the live list are still fed.
        QFile page(RankPagePath());
        pageOpen = page.open(QIODevice::WriteOnly | QIODevice::Append);
        published = PublishArrival(arrival, state, view, pageOpen ? &page : nullptr, settings, ArrivalSource::Clocked);
    }
    bestEffort([&] { view.ShowClockedCount(state.clockedCount); });
    if (view.LinePrintingOn())
        bestEffort([&] { PrintLines(ArrivalPrintJob(published, arrival.ringNumber, arrival.breederName)); });
    return pageOpen;
}

QString ArrivalPrintLine(const PublishedArrival &published, const QString &ringNumber, const QString &breederName)
{
    // A prize arrival's place is right-aligned in five columns, for example 3 becomes "    3".
    // After the prize places, five blanks keep the columns aligned.
    const QString place = published.withinPrizes
        ? Regional::FormatText(QString::number(published.rowNumber), QStringLiteral("@@@@@"))
        : QString(5, QLatin1Char(' '));
    const QString blanks30(30, QLatin1Char(' '));
    return place + QLatin1Char(' ') + Regional::FormatText(ringNumber, QStringLiteral("!") + QString(20, QLatin1Char('@')))
        + QLatin1Char(' ')
        + Regional::FormatText(breederName, QStringLiteral("!") + QString(30, QLatin1Char('@')) + QLatin1Char(';') + blanks30)
        + QLatin1Char(' ') + published.arrivalText;
}

QByteArray ArrivalPrintJob(const PublishedArrival &published, const QString &ringNumber, const QString &breederName)
{
    QString text;
    // The end-of-places block is followed by a blank line, before the usual empty line that starts
    // every job.
    if (published.firstAfterPrizes)
        text += CrLf + Translate(QStringLiteral("--- Ende der Platzierungen ---")) + CrLf + CrLf;
    text += CrLf + ArrivalPrintLine(published, ringNumber, breederName) + CrLf;
    return Win1252::encode(text);
}

void PrintLines(const QByteArray &job)
{
    // The job is only queued here. The printer is driven later by the LinePrinting queue.
    LinePrinting().enqueue(job);
}
