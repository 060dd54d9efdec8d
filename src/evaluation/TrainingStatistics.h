#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The past training arrivals kept in TrainingRaces, by pigeon and range of days. A range is two
// calendar days D1 and D2 taken at 00:00:00; the list leaves both bounds out, the print and the
// reset take them in.

struct TrainingRaceArrival
{
    QString taubenNr;
    QDateTime konstatiert;
    QString ankunft;
};

// The pigeon's arrivals with D1 < Konstatiert < D2, in table order.
QVector<TrainingRaceArrival> ListedTrainingRaces(const QString &taubenNr, const QDate &d1, const QDate &d2);

struct TrainingRacePigeon
{
    QString nummer;
    QVector<TrainingRaceArrival> arrivals; // by time
};
// The arrivals with D1 <= Konstatiert <= D2 of every pigeon of the breeder, one group per pigeon
// in the order of Nummer.
QVector<TrainingRacePigeon> PrintedTrainingRaces(qint32 breederId, const QDate &d1, const QDate &d2);

// Deletes the arrivals with D1 <= Konstatiert <= D2 of every pigeon; returns how many.
int ResetTrainingRaces(const QDate &d1, const QDate &d2);
