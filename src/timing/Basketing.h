#pragma once
#include "timing/ReceiveView.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>

class FlatList;

// Basketing: the pigeons of a flight get their Flugdaten rows with their basketing time.
// Database failures throw SqlFailure.

// What one read in BasketingMode did.
enum class BasketingOutcome { NotFound, NotPaid, Registered, ReadAgain };

// The counts of a flight's entries that the basketing panel shows: the whole flight, and per
// breeder. Kept while basketing goes on, so that a read costs the same for the last bird of the
// day as for the first: rebuilt from the database when the basketing mode starts (and whenever a
// read finds it forgotten or for another flight), counted on as each new entry is committed.
// Whatever changes entries, pigeons or breeders otherwise has it rebuilt or forgotten.
class BasketingTally
{
public:
    void Rebuild(qint32 flightId);
    void Forget() { m_built = false; }
    bool IsFor(qint32 flightId) const { return m_built && m_flightId == flightId; }
    qint32 FlightId() const { return m_flightId; }
    int FlightCount() const { return m_flightCount; }
    int BasketedOfBreeder(qint32 breederId) const { return m_basketedByBreeder.value(breederId); }
    // A new entry of a pigeon of `breederId` was committed.
    void CountNewEntry(qint32 breederId);

private:
    bool m_built = false;
    qint32 m_flightId = 0;
    int m_flightCount = 0;
    QHash<qint32, int> m_basketedByBreeder;
};

// RegisterBasketing: one read in BasketingMode for Global::CurrentFlightID. Writes the pigeon's
// flight entry (once) and the flight's basketed count, and shows the pigeon, its breeder, its
// basketing time and the counts in the basketing panel.
BasketingOutcome RegisterBasketing(const ReceivedRecord &record, const RingLookup &lookup, ReceiveView &view,
                                   BasketingTally &tally);

// The payment rule of [options] Einsatzbezahlt: 0 every breeder may basket, 1 only a breeder
// whose Payed is "OK", any other value none.
bool BreederMayBasket(const QString &payed);

// The flight entry of one pigeon after a read: inserted when missing (with Ghm when `ghm` is
// given), then Reiseplan.Gesetzt set to the flight's entry count; all in one transaction. `tally`
// holds the flight's counts before the read; the caller counts a new entry in it.
struct BasketingEntry
{
    QDateTime gesetzt;   // the entry's basketing time (the first one for a pigeon read again)
    bool isNew = false;
    int flightCount = 0; // Flugdaten rows of the flight
};
BasketingEntry StoreBasketing(const QString &ringNumber, const BasketingTally &tally, const QDateTime &gesetzt,
                              const std::optional<QString> &ghm);

// Flugdaten rows of the flight.
int FlightEntryCount(qint32 flightId);

// --- The basketing list EinsatzListe: running number right-aligned in 9 characters, breeder,
// ring number, basketing time -----------------------------------------------------------------
void AppendBasketingRow(FlatList *list, const QString &breederName, const QString &ringNumber,
                        const QDateTime &gesetzt);
// Selects the row of the ring number and scrolls it into view; false when there is none.
bool SelectBasketingRow(FlatList *list, const QString &ringNumber);
// Refills the list with the flight's basketed pigeons (with breeder and basketing time), in the
// order of basketing, then breeder id; the last row ends selected.
void LoadBasketingList(FlatList *list, qint32 flightId);

// Empties the pigeon's labels of the basketing panel and sets the breeder's counts to "0".
void ClearPigeonLabels(const BasketingPanel &panel);

// AlleEinsetzen: replaces every entry of the flight by one entry per pigeon with a chip ring, all
// with the basketing time `gesetzt`, in one transaction. Returns the flight's new entry count.
int BasketAllPigeons(qint32 flightId, const QDateTime &gesetzt);
// GesetztLoeschen in BasketingMode: deletes every entry of the flight.
void DeleteFlightEntries(qint32 flightId);
