#pragma once
#include "evaluation/EvaluationRules.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>

class FlatList;

// The number of arrivals Top5Liste holds; later prize arrivals go to Konstatierliste.
inline constexpr int TopListSize = 10;

// The flight being clocked, kept by the main window: StartClocking sets it up, every arrival
// reads and carries it on.
struct ClockingState
{
    bool trainingMode = false;
    qint32 flightId = 0;             // CurrentFlightID (0 in a training)
    double basketed = 0;             // the basketed birds shown in GesamtGesetzt
    LivePrizeRule prizeRule;
    bool withinPrizes = true;        // the arrivals so far are all prize arrivals
    bool listEndWritten = false;     // the end of the prize places is on the rank page
    qint32 clockedCount = 0;         // arrivals clocked, the current one included
    bool flightDataKnown = false;    // the release time is known: speeds are computed
    qint32 flightDistance = 0;       // metres
    QDateTime flightRelease;
    QString flightPlace;
    QString releaseText;             // the release as the rank page's head shows it
    QString prizeBaseText;           // Reiseplan.FlAspunkte
    bool liveListOn = false;         // arrivals are posted to the live list
    // The first bird's arrival (whole seconds; invalid while none is stored), kept so that an
    // arrival's lag is found without a look through the flight: set by the start of clocking
    // from the stored arrivals and moved by each stored arrival that is earlier. Empty: not
    // known yet, looked up in the database by the next arrival.
    std::optional<QDateTime> firstArrival;
    bool pageFailureShown = false;   // the operator was told that the rank page can't be written
};

// What the clocking of a flight shows in the main window (frmMain gives it).
class ClockingView
{
public:
    virtual ~ClockingView() = default;

    // Top5Liste holds the first TopListSize arrivals within the prizes, Konstatierliste the later
    // ones; both have seven columns, the first hidden and empty.
    virtual FlatList *TopList() = 0;
    virtual FlatList *ClockingList() = 0;
    // The caption of GesamtKonstatiert.
    virtual void ShowClockedCount(qint32 count) = 0;
    // The check mark of mnuZeileDrucken: every clocked arrival is printed as one line.
    virtual bool LinePrintingOn() const = 0;
};
