/*
 * Ranks flights and trainings by reading their arrivals from the database, running them through
 * the evaluation rules and writing the results back row by row. Rank reads the flight with
 * ReadFlight, clears speed and rank of every row, collects the arrived rows in arrival order
 * together with their rowids, works out the prize count and hands everything to EvaluateFlight.
 * The results come back in the same order, so result i is written to rowIds[i]. RankingKind is
 * what separates the online ranking from the print ranking. The training functions skip the rules
 * and simply number rows in arrival order, each inside its own transaction.
 */
#include "evaluation/FlightRanking.h"

#include "data/BoundSql.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/RuntimeError.h"
#include "evaluation/EvaluationRules.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

// prizeBaseOfFlight passes FlAspunkte to PrizeCount (otherwise an empty text, so the settings
// alone decide); writeLags lets rows with a lag also store Sec2First and Time2first.
struct RankingKind
{
    bool prizeBaseOfFlight;
    bool writeLags;
};

// A value as the column shows it with two decimals (the float's noise dropped).
double TwoDecimals(float value)
{
    // Example: a float holding 12.34 is really 12.3400001...; times 100 gives 1234.00001..., which
    // rounds to 1234, and dividing by 100 gives 12.34 again.
    return std::round(double(value) * 100) / 100;
}

// The basketed count and the ace-point base come back through the out-parameters because
// RankedFlight has no place for them. A missing flight throws here, before any row is touched.
RankedFlight ReadFlight(qint32 flightId, QString *acePointBase, double *basketed)
{
    QSqlQuery flight = ExecBound(
        QStringLiteral("SELECT Ort, Entfernung, Auflass, Gesetzt, FlAspunkte, Antennen FROM Reiseplan WHERE ID = ?"),
        {flightId});
    if (!flight.next())
        throw RuntimeError::noCurrentRecord();
    RankedFlight facts;
    facts.ort = flight.value(0).toString();
    // A null Entfernung converts to 0, which then also makes speedsComputed false.
    facts.distanceMetres = flight.value(1).toInt();
    facts.auflass = DbDateTimeValue(flight.value(2));
    *basketed = flight.value(3).toDouble();
    *acePointBase = flight.value(4).toString();
    facts.antennen = flight.value(5).toString();
    facts.speedsComputed = facts.distanceMetres != 0;
    return facts;
}

RankedFlight Rank(qint32 flightId, RankingKind kind)
{
    // The reset, every update and the commit all run in one transaction, so the flight's rows
    // change together.
    DbTransaction transaction;
    QString acePointBase;
    double basketed = 0;
    RankedFlight facts = ReadFlight(flightId, &acePointBase, &basketed);
    // Every row of the flight is reset, not only the arrived ones, so a bird whose arrival was
    // removed keeps no old speed or rank. Ankunft, Aspunkte and the lag columns are not reset.
    ExecBound(QStringLiteral("UPDATE Flugdaten SET Geschwindigkeit = 0, Rang = 0 WHERE FlugID = ?"), {flightId});

    QVector<qint64> rowIds;
    QVector<ArrivalInput> arrivals;
    // rowid is the last sort key so that arrivals with equal Konstatiert and Sec still come in a
    // fixed order. EvaluateFlight relies on this arrival order when it shares ranks.
    QSqlQuery arrived = ExecBound(QStringLiteral("SELECT rowid, Konstatiert, Sec FROM Flugdaten "
                                                 "WHERE FlugID = ? AND Konstatiert IS NOT NULL AND Konstatiert <> '' "
                                                 "ORDER BY Konstatiert, Sec, rowid"),
                                  {flightId});
    while (arrived.next()) {
        rowIds.append(arrived.value(0).toLongLong());
        // Sec is narrowed to float because the rules work on the stored 4-byte value.
        arrivals.append({DbDateTimeValue(arrived.value(1)), float(arrived.value(2).toDouble())});
    }

    const FlightFacts flight{facts.auflass, double(facts.distanceMetres),
                             PrizeCount(ReadPrizeSettings(), basketed, kind.prizeBaseOfFlight ? acePointBase : QString()),
                             Global::MetricUnits};
    const QVector<ArrivalResult> results = EvaluateFlight(flight, arrivals);

    const QString plain = QStringLiteral(
        "UPDATE Flugdaten SET Geschwindigkeit = ?, Ankunft = ?, Rang = ?, Aspunkte = ? WHERE rowid = ?");
    const QString withLag = QStringLiteral("UPDATE Flugdaten SET Geschwindigkeit = ?, Ankunft = ?, Rang = ?, Aspunkte = ?, "
                                           "Sec2First = ?, Time2first = ? WHERE rowid = ?");
    // results and rowIds have the same length and order; index i links a result to its row.
    for (qsizetype i = 0; i < results.size(); ++i) {
        const ArrivalResult &r = results[i];
        QVariantList values{r.speed, r.ankunft, r.rang, TwoDecimals(r.aspunkte)};
        // The first arrival has no lag, and the print ranking never writes lags, so in those cases
        // the lag columns keep whatever they held.
        if (kind.writeLags && r.hasLag) {
            values << TwoDecimals(r.sec2first) << r.time2first << rowIds[i];
            ExecKept(withLag, values);
        } else {
            values << rowIds[i];
            ExecKept(plain, values);
        }
    }
    transaction.commit();
    // Counts only the arrived birds, not every basketed row.
    facts.arrivals = qint32(results.size());
    return facts;
}

// Consecutive ranks and arrival texts for the rows of a training table chosen by `where`.
void RankConsecutively(const QString &table, const QString &where, const QVariantList &values)
{
    DbTransaction transaction;
    // An empty `where` selects the whole table. The table name and the condition are pasted into
    // the SQL text, while the values are bound.
    QSqlQuery rows = ExecBound(QStringLiteral("SELECT rowid, Konstatiert, Sec FROM %1 %2 ORDER BY Konstatiert, Sec, rowid")
                                   .arg(table, where),
                               values);
    const QString update = QStringLiteral("UPDATE %1 SET Rang = ?, Ankunft = ? WHERE rowid = ?").arg(table);
    qint32 rank = 0;
    // Unlike ArrivalRanking, equal times do not share a rank: the counter goes up for every row
    // (1, 2, 3).
    while (rows.next()) {
        const QDateTime arrival = DbDateTimeValue(rows.value(1));
        ExecKept(update, {++rank, ArrivalText(arrival.time(), float(rows.value(2).toDouble())), rows.value(0)});
    }
    transaction.commit();
}

} // namespace

RankedFlight RankFlight(qint32 flightId)
{
    return Rank(flightId, {true, true});
}

RankedFlight RankFlightForPrint(qint32 flightId)
{
    return Rank(flightId, {false, false});
}

void RankTrainingFlight(qint32 savedTrainingId)
{
    RankConsecutively(QStringLiteral("STrainingData"), QStringLiteral("WHERE STID = ?"), {savedTrainingId});
}

void RankRunningTraining()
{
    RankConsecutively(QStringLiteral("Training"), QString(), {});
}
