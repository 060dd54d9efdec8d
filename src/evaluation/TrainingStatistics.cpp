/*
 * Reads and deletes the past training arrivals kept in TrainingRaces for a range of days. DayStart
 * turns each bound into the midnight text that the Konstatiert column is compared against. The
 * list query leaves both midnights out, while the print and the reset take them in. The print
 * folds its sorted rows into one group per pigeon.
 */
#include "evaluation/TrainingStatistics.h"

#include "data/BoundSql.h"

namespace {

// Midnight of the day as the Date/Time columns store it.
QString DayStart(const QDate &day)
{
    // A bound is the first moment of its day, stored the way the Auflass and Konstatiert columns
    // store date and time.
    return DbDateTimeText(QDateTime(day, QTime(0, 0)));
}

} // namespace

QVector<TrainingRaceArrival> ListedTrainingRaces(const QString &taubenNr, const QDate &d1, const QDate &d2)
{
    QSqlQuery q = ExecBound(QStringLiteral("SELECT TaubenNr, Konstatiert, Ankunft FROM TrainingRaces "
                                           "WHERE TaubenNr=? AND Konstatiert>? AND Konstatiert<? ORDER BY rowid"),
                            {taubenNr, DayStart(d1), DayStart(d2)});
    QVector<TrainingRaceArrival> out;
    while (q.next())
        out.append({q.value(0).toString(), DbDateTimeValue(q.value(1)), q.value(2).toString()});
    return out;
}

QVector<TrainingRacePigeon> PrintedTrainingRaces(qint32 breederId, const QDate &d1, const QDate &d2)
{
    QSqlQuery q = ExecBound(QStringLiteral("SELECT T.Nummer, R.Konstatiert, R.Ankunft FROM Tauben T "
                                           "JOIN TrainingRaces R ON T.Nummer=R.TaubenNr "
                                           "WHERE T.ZuechterID=? AND R.Konstatiert>=? AND R.Konstatiert<=? "
                                           "ORDER BY T.Nummer, R.Konstatiert"),
                            {breederId, DayStart(d1), DayStart(d2)});
    QVector<TrainingRacePigeon> out;
    while (q.next()) {
        const QString nummer = q.value(0).toString();
        // The rows come sorted by Nummer, so each pigeon's rows sit next to each other. A Nummer
        // equal to the previous one apart from case joins that group instead of starting a new
        // one.
        if (out.isEmpty() || out.last().nummer.compare(nummer, Qt::CaseInsensitive) != 0)
            out.append({nummer, {}});
        out.last().arrivals.append({nummer, DbDateTimeValue(q.value(1)), q.value(2).toString()});
    }
    return out;
}

int ResetTrainingRaces(const QDate &d1, const QDate &d2)
{
    // numRowsAffected gives the number of deleted rows, which the caller gets as the result.
    return ExecBound(QStringLiteral("DELETE FROM TrainingRaces WHERE Konstatiert>=? AND Konstatiert<=?"),
                     {DayStart(d1), DayStart(d2)})
        .numRowsAffected();
}
