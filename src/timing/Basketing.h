#pragma once
#include "timing/ReceiveView.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

class QTreeWidget;

// Basketing: the pigeons of a flight get their Flugdaten rows with their basketing time.
// Database failures throw SqlFailure.

// What one read in BasketingMode did.
enum class BasketingOutcome { NotFound, NotPaid, Registered, ReadAgain };

// RegisterBasketing: one read in BasketingMode for Global::CurrentFlightID. Writes the pigeon's
// flight entry (once) and the flight's basketed count, and shows the pigeon, its breeder, its
// basketing time and the counts in the basketing panel.
BasketingOutcome RegisterBasketing(const ReceivedRecord &record, const RingLookup &lookup, ReceiveView &view);

// The payment rule of [options] Einsatzbezahlt: 0 every breeder may basket, 1 only a breeder
// whose Payed is "OK", any other value none.
bool BreederMayBasket(const QString &payed);

// The flight entry of one pigeon after a read: inserted when missing (with Ghm when `ghm` is
// given), then Reiseplan.Gesetzt set to the flight's entry count; all in one transaction.
struct BasketingEntry
{
    QDateTime gesetzt;   // the entry's basketing time (the first one for a pigeon read again)
    bool isNew = false;
    int flightCount = 0; // Flugdaten rows of the flight
};
BasketingEntry StoreBasketing(const QString &ringNumber, qint32 flightId, const QDateTime &gesetzt,
                              const std::optional<QString> &ghm);

// Flugdaten rows of the flight.
int FlightEntryCount(qint32 flightId);

// --- The basketing list EinsatzListe: running number right-aligned in 9 characters, breeder,
// ring number, basketing time -----------------------------------------------------------------
void AppendBasketingRow(QTreeWidget *list, const QString &breederName, const QString &ringNumber,
                        const QDateTime &gesetzt);
// Selects the row of the ring number and scrolls it into view; false when there is none.
bool SelectBasketingRow(QTreeWidget *list, const QString &ringNumber);
// Refills the list with the flight's basketed pigeons (with breeder and basketing time), in the
// order of basketing, then breeder id; the last row ends selected.
void LoadBasketingList(QTreeWidget *list, qint32 flightId);

// Empties the pigeon's labels of the basketing panel and sets the breeder's counts to "0".
void ClearPigeonLabels(const BasketingPanel &panel);

// AlleEinsetzen: replaces every entry of the flight by one entry per pigeon with a chip ring, all
// with the basketing time `gesetzt`, in one transaction. Returns the flight's new entry count.
int BasketAllPigeons(qint32 flightId, const QDateTime &gesetzt);
// GesetztLoeschen in BasketingMode: deletes every entry of the flight.
void DeleteFlightEntries(qint32 flightId);
