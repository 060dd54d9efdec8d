#pragma once
#include "evaluation/EvaluationRules.h"
#include "timing/ClockingView.h"
#include "timing/ReceiveHandler.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;
class QSqlRecord;

// One clocked arrival with its pigeon and breeder.
struct ClockedArrival
{
    QString ringNumber;
    QString breederName;
    QString breederId;             // "0" when the pigeon has no breeder
    QString country;
    QDateTime konstatiert;         // whole seconds
    float sec = 0;                 // Sec: its fraction holds the hundredths
    std::optional<int> antenna;    // AntennenNr, only when the clock unit reports arrivals
};

// The pigeon's ring number and its breeder's name, id ("0" when missing) and country, from a row
// that holds Nummer, Name, ID and Land.
ClockedArrival ArrivalWithBreeder(const QSqlRecord &pigeonAndBreeder);
ClockedArrival ArrivalWithBreeder(const QVariant &nummer, const QVariant &name, const QVariant &id, const QVariant &land);

// How an arrival came out.
struct PublishedArrival
{
    bool withinPrizes = false;
    bool firstAfterPrizes = false; // this arrival ended the prize places
    qint32 rowNumber = 0;          // its row over both lists (prize arrivals only)
    QString arrivalText;
};

// The settings an arrival is published by: the night neutralisation and whether arrivals after
// the prize places get a grey row on the rank page.
struct ArrivalSettings
{
    NightSettings night;
    bool greyRows = false;
};
ArrivalSettings ReadArrivalSettings();

// The speed of an arrival: `metric` in metres per minute for the rank page, `shown` in the unit
// of MetricUnits for the lists and the live list. Both empty without release data or distance.
struct ArrivalSpeedTexts
{
    QString metric;
    QString shown;
};
ArrivalSpeedTexts LiveArrivalSpeed(const ClockingState &state, const QDateTime &konstatiert, float sec,
                                   const NightSettings &night);
// A speed text as the lists show it: rounded to three decimals, "###.000"; empty stays empty.
QString ListedSpeed(const QString &shownSpeed);

// Where an arrival comes from: clocked just now, or stored and listed again when clocking starts
// (the last one of them is posted to the live list as the newest).
enum class ArrivalSource { Clocked, Stored, LastStored };

// Publishes one arrival after ClockedCount has counted it: decides whether it is still within
// the prize places, lists a prize arrival in Top5Liste or Konstatierliste with its place (equal
// arrival texts share a place), counts its antenna, writes its rank-page row to `page` (none
// when null; a grey row or none after the prize places) and posts it to the live list.
// A clocked arrival's list row is selected and scrolled into view and the antenna display
// refreshed; for stored arrivals the caller refreshes that display once. With `postLive` off it is
// not posted (the live list holds it as it is).
PublishedArrival PublishArrival(const ClockedArrival &arrival, ClockingState &state, ClockingView &view,
                                QIODevice *page, const ArrivalSettings &settings, ArrivalSource source,
                                bool postLive = true);

// Storing a race arrival in the pigeon's flight entry of `flightId`.
enum class RaceArrivalStore {
    Stored,
    NotBasketed,        // no single flight entry (also a CheckField that does not match Ghm)
    AlreadyClocked,
    AtBasketingTime,    // clock unit: the arrival time is the basketing time
    BeforeBasketingTime // clock unit: the arrival time lies before the basketing time
};
// Writes Konstatiert, Sec, AntennenNr (clock unit only) and Time2first, the lag behind the first
// bird clocked, into the entry of state.flightId, and keeps state.firstArrival. Database failures
// throw SqlFailure.
RaceArrivalStore StoreRaceArrival(const ReceivedRecord &record, const QString &ringNumber, ClockingState &state);

// The earliest arrival stored in the flight's entries (invalid when there is none).
QDateTime FirstStoredArrival(qint32 flightId);
// "+hh:nn:ss" behind the first bird `first`, hundredths not counted; empty without a first bird
// and for an arrival before it.
QString LagBehindFirst(const QDateTime &first, const QDateTime &arrival);

// The race-arrival stage of the receive handler (ClockingMode, prize flight): stores the arrival,
// then publishes and prints it. Once the arrival is stored, a failing later step is skipped and
// the pass still ends with the acknowledgement. An arrival at or before its basketing time (clock
// unit) is refused with a message and ends the pass unacknowledged.
StageEnd ClockRaceArrival(const ReceivedRecord &record, const RingLookup &lookup, ClockingState &state,
                          ClockingView &view);

// After an arrival was stored and ClockedCount counted it: publishes it (PublishArrival, on the
// rank page opened for appending), shows the count and prints its line when line printing is on.
// A failing step is skipped. False when the rank page could not be opened.
bool PublishStoredArrival(const ClockedArrival &arrival, ClockingState &state, ClockingView &view,
                          const ArrivalSettings &settings);

// The printed arrival line: the place (right-aligned in 5; blanks after the prize places), the
// ring number left-aligned in 20, the breeder left-aligned in 30, the arrival text.
QString ArrivalPrintLine(const PublishedArrival &published, const QString &ringNumber, const QString &breederName);
// The print job of an arrival: the end of the prize places before its first arrival after them,
// an empty line, the arrival line; Windows-1252, CR LF lines.
QByteArray ArrivalPrintJob(const PublishedArrival &published, const QString &ringNumber, const QString &breederName);
// Hands one job to line printing, which prints it after the arrival pass (LinePrinting.h).
void PrintLines(const QByteArray &job);

// The rank page of the flight being clocked: Online.htm in the program folder.
QString RankPagePath();
