#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The season table of ace points over several flights (work table AspunktePrint).

// How the several-flight list is ordered and tied, from [Preistauben] Aspunktliste (A) and
// PreiseZeit (P), compared exactly.
enum class AceListMode {
    ListByAcePoints,       // A "True" or empty: total ace points
    ListByPrizesAndTime,   // A "False" and P "True": prizes, then summed lag, then hundredths
    ListByPrizesAndPoints, // every other combination: prizes, then total ace points
};
AceListMode AceListModeFor(const QString &aspunktliste, const QString &preiseZeit);
AceListMode ReadAceListMode();

// One bird with ace points in one of the chosen flights, as the flight ranking left it.
struct FlightAceEntry
{
    QString taubenNr;
    float aspunkte = 0;
    QString time2first; // "+hh:nn:ss" (hours may exceed 24), empty for the flight's first bird
    float sec2first = 0;
};

inline constexpr int AceTableFlightColumns = 10;

struct AcePointRow
{
    qint32 rang = 0;
    QString asTaubennummer;
    float gesamtAsPunkte = 0;
    float flug[AceTableFlightColumns] = {};
    QString fluegePunkte;
    float preise = 0;
    qint64 lagSeconds = 0;             // time2first as seconds since 00:00:00 (days carry on)
    QString txtSec = QStringLiteral(",0");
    qint16 intSec = 0;
};

// The rule AcePointTotal on entries already read: flights[k] holds the entries of chosen flight
// k+1 in table order. Returns the rows in list order with their ranks and texts.
QVector<AcePointRow> AcePointTotal(const QVector<QVector<FlightAceEntry>> &flights, AceListMode mode);

// time2first of a row as the date/time value the table stores (a lag past 24 hours runs on
// into the next days, so the order stays right).
QDateTime LagDateTime(qint64 lagSeconds);
// The summed lag as "HH:mm:ss" with its total hours ("25:00:00" after a day and an hour).
QString LagHoursText(const QDateTime &time2first);

// Refills AspunktePrint from the Flugdaten rows of the chosen flights (in this order, at most
// ten) in one transaction; the list mode is read from the settings. Throws SqlFailure.
void BuildAcePointTable(const QList<qint32> &flightIds);
