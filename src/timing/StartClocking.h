#pragma once
#include "timing/RaceArrival.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class ClockingView;

// The start of clocking: what the main window's StartClocking does with the data of the flight,
// apart from the window's own set-up (heading, menus, toolbar, status bar, device start).

// The live list is used when [Options] OnlineLiveListe is 1 and OnlineBerichtUser is not empty.
bool LiveListWanted();

// A prize flight with `basketed` birds: its release data from Reiseplan (place and release
// "Unbekannt" when the row is missing) and the prize rule of [Preistauben].
ClockingState PrizeFlightClocking(qint32 flightId, double basketed);
// A training: the release data of the training dialog when it was confirmed, else none (place and
// release "Training"). No prize places.
ClockingState TrainingClocking(bool releaseGiven, const QString &place, const QString &releaseText, qint32 distance);

// The arrivals stored for the clocking, in arrival order (Konstatiert, then Sec): the prize
// flight's flight entries with pigeon and breeder, or every training arrival.
QVector<ClockedArrival> StoredArrivals(const ClockingState &state);

// Rebuilds clocking from the stored arrivals: clears both lists and the antenna counts, rewrites
// Online.htm with its head (self-refresh `refreshInterval`), announces the flight to the live
// list (keep-alive, then the flight record) when it is on, and publishes every stored arrival as
// it was published when it came in; the last one is posted as the newest. Leaves ClockedCount,
// WithinPrizes and ListEndWritten where the arrivals brought them.
// With `livePostsOf` (after a hand-over) the live list, which holds the flight, is given only the
// arrivals of those ring numbers, matched without regard to case.
void RebuildClocking(ClockingState &state, ClockingView &view, int refreshInterval,
                     const QStringList *livePostsOf = nullptr);

// After the clock unit was started for a prize flight: the antennas it reported, as
// "1:<status>,2:<status>,..." (begun anew), stored in Reiseplan.Antennen of the flight.
QString AntennaSummaryText();
void StoreAntennaSummary(qint32 flightId);
