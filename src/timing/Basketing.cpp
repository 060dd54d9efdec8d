/*
 * Records basketing reads for the current flight. RegisterBasketing checks the ring lookup and the
 * payment rule, shows the pigeon in the panel, makes sure the BasketingTally belongs to
 * Global::CurrentFlightID, and hands the write to StoreBasketing. It then appends or selects the
 * list row and refreshes the counts. The tally supplies the flight and per-breeder counts, so a
 * read only queries the breeder's total pigeons. The order is fixed: rebuild the tally, store the
 * entry, then count it with CountNewEntry.
 */
#include "timing/Basketing.h"

#include "data/BoundSql.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "platform/FlatList.h"

#include <QLabel>

namespace {

const QColor RingShownColour(0, 0, 255);   // &HFF0000
const QColor RefusalColour(255, 0, 0);     // &HFF
constexpr int RingColumn = 2;

// Drops the milliseconds, e.g. 12:00:05.730 becomes 12:00:05, so stored basketing times carry
// whole seconds only.
QDateTime wholeSeconds(const QDateTime &time)
{
    return time.addMSecs(-time.time().msec());
}

void showRefusal(const QString &text, const BasketingPanel &panel)
{
    panel.Taubennummer->setText(Translate(text));
    SetTextColour(panel.Taubennummer, RefusalColour);
}

// The basketing time and Ghm of a new entry: the clock unit's time when the clock unit reads the
// basketing; otherwise the PC's time, with the check field when the station antenna reads it.
QDateTime basketingTime(const ReceivedRecord &record)
{
    // The record's own time is used only when the reader is the master unit and the station
    // antenna is not basketing.
    if (Global::ReaderIsMasterUnit && !Global::BasketingByStationAntenna)
        return record.receivedTime;
    return wholeSeconds(QDateTime::currentDateTime());
}

std::optional<QString> basketingGhm(const ReceivedRecord &record)
{
    if (Global::BasketingByStationAntenna)
        return record.checkField;
    return std::nullopt;
}

void showBreederCounts(const BasketingPanel &panel, qint32 breederId, const BasketingTally &tally)
{
    // The breeder's total pigeon count is queried on every read; the basketed counts come from the
    // tally without touching Flugdaten.
    panel.TaubenGesamt->setText(ScalarKept(QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ZuechterID=?"), {breederId}).toString());
    panel.TaubenGesetzt->setText(QString::number(tally.BasketedOfBreeder(breederId)));
    panel.GesamtGesetzt->setText(QString::number(tally.FlightCount()));
}

// A row of the basketing list; `position` counts from 1.
QStringList basketingRow(int position, const QString &breederName, const QString &ringNumber, const QString &gesetztText)
{
    // Position 7, for example, becomes "7" padded on the left to the nine-character field.
    return {Regional::FormatText(QString::number(position), QStringLiteral("@@@@@@@@@")), breederName, ringNumber,
            gesetztText};
}

} // namespace

bool BreederMayBasket(const QString &payed)
{
    // The rule is read anew on each call, so a changed setting applies from the next read on. Rule
    // 1 needs exactly "OK": "ok" is refused, and so is every payer under rule 2.
    const qint32 rule = SettingsIni().GetLongValue(QStringLiteral("options"), QStringLiteral("Einsatzbezahlt"), 0);
    return rule == 0 || (rule == 1 && payed == QLatin1String("OK"));
}

void BasketingTally::Rebuild(qint32 flightId)
{
    // Cleared first, so if the query throws, IsFor stays false and the next read rebuilds again.
    m_built = false;
    m_flightId = flightId;
    m_flightCount = FlightEntryCount(flightId);
    m_basketedByBreeder.clear();
    // Only breeders with entries get a hash slot; BasketedOfBreeder returns 0 for the rest through
    // QHash::value.
    QSqlQuery breeders = ExecBound(QStringLiteral("SELECT Tauben.ZuechterID, COUNT(*) FROM Tauben JOIN Flugdaten "
                                                  "ON Tauben.Nummer=Flugdaten.TaubenNr WHERE Flugdaten.FlugID=? "
                                                  "GROUP BY Tauben.ZuechterID"),
                                   {flightId});
    while (breeders.next())
        m_basketedByBreeder.insert(breeders.value(0).toInt(), breeders.value(1).toInt());
    m_built = true;
}

void BasketingTally::CountNewEntry(qint32 breederId)
{
    // Counts on without the database, so call this only after a committed new entry, or the counts
    // drift from Flugdaten.
    ++m_flightCount;
    ++m_basketedByBreeder[breederId];
}

BasketingOutcome RegisterBasketing(const ReceivedRecord &record, const RingLookup &lookup, ReceiveView &view,
                                   BasketingTally &tally)
{
    const BasketingPanel panel = view.BasketingControls();
    view.ShowRingCaption(record.chipCode);
    if (!lookup.found()) {
        showRefusal(QStringLiteral("nicht gefunden!"), panel);
        return BasketingOutcome::NotFound;
    }
    // The payment check comes before any write, so refused reads store nothing.
    if (!BreederMayBasket(lookup.value(QStringLiteral("Payed")).toString())) {
        showRefusal(QStringLiteral("nicht bezahlt!"), panel);
        view.ShowRingCaption(Translate(QStringLiteral("nicht bezahlt!")));
        return BasketingOutcome::NotPaid;
    }
    const QString ringNumber = lookup.value(QStringLiteral("Nummer")).toString();
    const QString breederName = lookup.value(QStringLiteral("Name")).toString();
    panel.Taubennummer->setText(ringNumber);
    SetTextColour(panel.Taubennummer, RingShownColour);
    panel.Zuechtername->setText(QLatin1Char(' ') + breederName);

    const qint32 breederId = lookup.value(QStringLiteral("ZuechterID")).toInt();
    // This must precede StoreBasketing, which takes the flight id and the prior count from the
    // tally; a stale tally would update another flight or write a wrong count.
    if (!tally.IsFor(Global::CurrentFlightID))
        tally.Rebuild(Global::CurrentFlightID);
    const BasketingEntry entry = StoreBasketing(ringNumber, tally, basketingTime(record), basketingGhm(record));
    if (entry.isNew) {
        // Reached only after StoreBasketing returned, so a throwing store leaves the tally
        // unchanged.
        tally.CountNewEntry(breederId);
        AppendBasketingRow(panel.EinsatzListe, breederName, ringNumber, entry.gesetzt);
    } else {
        SelectBasketingRow(panel.EinsatzListe, ringNumber);
    }

    // An invalid time, e.g. an existing row whose Gesetzt could not be read, leaves both labels
    // empty.
    panel.Datum->setText(entry.gesetzt.isValid() ? Regional::ShortDate(entry.gesetzt.date()) : QString());
    panel.Uhrzeit->setText(entry.gesetzt.isValid() ? Regional::LongTime(entry.gesetzt.time()) : QString());
    showBreederCounts(panel, breederId, tally);
    return entry.isNew ? BasketingOutcome::Registered : BasketingOutcome::ReadAgain;
}

BasketingEntry StoreBasketing(const QString &ringNumber, const BasketingTally &tally, const QDateTime &gesetzt,
                              const std::optional<QString> &ghm)
{
    const qint32 flightId = tally.FlightId();
    DbTransaction transaction;
    BasketingEntry entry;
    // ORDER BY rowid LIMIT 1 takes the earliest inserted row if a pigeon has several for the
    // flight.
    QSqlQuery &existing = ExecKept(QStringLiteral("SELECT Gesetzt FROM Flugdaten WHERE TaubenNr=? AND FlugID=? ORDER BY rowid LIMIT 1"),
                                   {ringNumber, flightId});
    const bool found = existing.next();
    if (found)
        entry.gesetzt = DbDateTimeValue(existing.value(0));
    // Ends the SELECT's result before the INSERT and UPDATE run inside the same transaction.
    existing.finish();
    if (!found) {
        entry.isNew = true;
        entry.gesetzt = wholeSeconds(gesetzt);
        // Ghm is written only when given; otherwise the insert leaves that column out.
        if (ghm)
            ExecKept(QStringLiteral("INSERT INTO Flugdaten (TaubenNr,FlugID,Gesetzt,Ghm) VALUES(?,?,?,?)"),
                     {ringNumber, flightId, DbDateTimeText(entry.gesetzt), *ghm});
        else
            ExecKept(QStringLiteral("INSERT INTO Flugdaten (TaubenNr,FlugID,Gesetzt) VALUES(?,?,?)"),
                     {ringNumber, flightId, DbDateTimeText(entry.gesetzt)});
    }
    // Uses the tally instead of recounting rows: a tally of 41 writes 42 for a new entry and 41
    // for a pigeon read again.
    entry.flightCount = tally.FlightCount() + (entry.isNew ? 1 : 0);
    ExecKept(QStringLiteral("UPDATE Reiseplan SET Gesetzt=? WHERE ID=?"), {entry.flightCount, flightId});
    // The lookup, the insert and the count update are committed together here.
    transaction.commit();
    return entry;
}

int FlightEntryCount(qint32 flightId)
{
    return ScalarBound(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID=?"), {flightId}).toInt();
}

void AppendBasketingRow(FlatList *list, const QString &breederName, const QString &ringNumber, const QDateTime &gesetzt)
{
    // The running number follows the list, so a list of 12 rows gets 13 next.
    list->appendRow(basketingRow(list->rowCount() + 1, breederName, ringNumber,
                                 gesetzt.isValid() ? Regional::GeneralDate(gesetzt) : QString()));
    list->showRow(list->rowCount() - 1);
}

bool SelectBasketingRow(FlatList *list, const QString &ringNumber)
{
    // Column 2 holds the ring number: the columns are position, breeder, ring number and time.
    const int row = list->findRow(RingColumn, ringNumber);
    if (row < 0)
        return false;
    list->showRow(row);
    return true;
}

void LoadBasketingList(FlatList *list, qint32 flightId)
{
    // Rows without a basketing time are left out; ties in time fall back to breeder id, then
    // insertion order.
    QSqlQuery rows = ExecBound(QStringLiteral("SELECT Zuechter.Name, Tauben.Nummer, Flugdaten.Gesetzt FROM Flugdaten "
                                              "JOIN Tauben ON Flugdaten.TaubenNr=Tauben.Nummer "
                                              "JOIN Zuechter ON Tauben.ZuechterID=Zuechter.ID "
                                              "WHERE Flugdaten.FlugID=? AND Flugdaten.Gesetzt IS NOT NULL "
                                              "ORDER BY Flugdaten.Gesetzt, Tauben.ZuechterID, Flugdaten.rowid"),
                               {flightId});
    QList<QStringList> listed;
    while (rows.next())
        listed.append(basketingRow(int(listed.size()) + 1, rows.value(0).toString(), rows.value(1).toString(),
                                   Regional::GeneralDate(DbDateTimeValue(rows.value(2)))));
    // Cleared only after the query ran, so a failing query leaves the old list standing.
    list->clear();
    list->appendRows(listed);
    list->showRow(list->rowCount() - 1);
}

void ClearPigeonLabels(const BasketingPanel &panel)
{
    for (QLabel *label : {panel.Taubennummer, panel.Datum, panel.Uhrzeit, panel.Zuechtername})
        label->clear();
    // GesamtGesetzt is left as it was, since the flight's count does not depend on the pigeon
    // shown.
    panel.TaubenGesamt->setText(QStringLiteral("0"));
    panel.TaubenGesetzt->setText(QStringLiteral("0"));
}

int BasketAllPigeons(qint32 flightId, const QDateTime &gesetzt)
{
    DbTransaction transaction;
    // The delete, the insert and the count all run in one transaction, committed after the count
    // is read.
    DeleteFlightEntries(flightId);
    ExecBound(QStringLiteral("INSERT INTO Flugdaten (TaubenNr,Gesetzt,FlugID) SELECT Nummer,?,? FROM Tauben "
                             "WHERE ERing<>'' AND ERing<>'FFFFFFFF'"),
              {DbDateTimeText(wholeSeconds(gesetzt)), flightId});
    const int count = FlightEntryCount(flightId);
    transaction.commit();
    return count;
}

void DeleteFlightEntries(qint32 flightId)
{
    ExecBound(QStringLiteral("DELETE FROM Flugdaten WHERE FlugID=?"), {flightId});
}
