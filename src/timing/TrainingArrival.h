#pragma once
#include "timing/RaceArrival.h"

#include <QDateTime>

// A training: every chip read at the arrival antenna becomes one row of Training, once per ring,
// also for a chip that is registered to no pigeon.

// The arrival of a read: the pigeon's ring number with its breeder's name, id and country, or
// "ID:" and the chip code with an empty name, breeder id "0" and no country for a chip of no pigeon.
ClockedArrival TrainingArrivalOf(const ReceivedRecord &record, const RingLookup &lookup);

// The speed a training row keeps: the live speed in the unit of MetricUnits (yards per minute
// when it is off), 0 without release data, distance or a positive flying time.
float StoredTrainingSpeed(const ClockingState &state, const QDateTime &konstatiert, float sec, const NightSettings &night);

// Stores the arrival as a new row of Training (AntennenNr only from the clock unit) unless its
// ring is already there; false for a repeated ring. Throws SqlFailure.
bool StoreTrainingArrival(const ClockedArrival &arrival, float speed);

// The training-arrival stage of the receive handler (ClockingMode with TrainingMode on): stores
// the arrival, then lists, publishes and prints it like a race arrival without prize places.
// A rank page that can't be opened leaves the arrival listed and posted; the operator is told
// once per clocking, after the pass.
StageEnd ClockTrainingArrival(const ReceivedRecord &record, const RingLookup &lookup, ClockingState &state,
                              ClockingView &view);

bool TrainingHasArrivals();
// Empties Training.
void DeleteTrainingArrivals();
