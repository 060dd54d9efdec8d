#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// Stores the evaluation of a flight in its Flugdaten rows: every row gets Geschwindigkeit 0 and
// Rang 0, then each arrived bird (Konstatiert set) its speed, Ankunft, Rang and Aspunkte by the
// evaluation rules, in arrival order. Each call is one transaction: when any statement fails the
// flight keeps its earlier values and the failure (SqlFailure, or RuntimeError for a flight that
// does not exist) goes to the caller.

// What the rank-list print shows of the flight it evaluated.
struct RankedFlight
{
    QString ort;                 // Reiseplan.Ort
    QDateTime auflass;           // Reiseplan.Auflass
    QString antennen;            // Reiseplan.Antennen, empty when null
    qint32 distanceMetres = 0;   // Reiseplan.Entfernung, 0 when null
    bool speedsComputed = false; // the flight has a distance
    qint32 arrivals = 0;         // birds ranked
};

// The flight ranking of the online report and of the ace-point evaluation over several flights:
// prize places from the flight's own base (FlAspunkte) before the settings, and the lag behind the
// first bird (Time2first, Sec2first) from the second bird on.
RankedFlight RankFlight(qint32 flightId);

// The evaluation before the rank list is printed: prize places from the settings alone, no lags.
RankedFlight RankFlightForPrint(qint32 flightId);

// A saved training (STrainingData rows of `savedTrainingId`): Rang 1, 2, 3 ... in arrival order
// (equal times get consecutive ranks) and Ankunft; nothing else is touched.
void RankTrainingFlight(qint32 savedTrainingId);
// The running training (every row of Training), the same way.
void RankRunningTraining();
