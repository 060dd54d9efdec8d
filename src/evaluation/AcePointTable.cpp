/*
 * Builds the season list of ace points. BuildAcePointTable reads each chosen flight's arrived
 * birds that have points from Flugdaten. AcePointTotal merges these into one row per ring number,
 * sums points, prizes and lag, and then sorts and ranks the rows by the list mode from the
 * settings. The rows then replace AspunktePrint in one transaction. Lag is kept as whole seconds
 * plus a hundredths text, txtSec. In prizes-and-time mode, whole seconds that built up in txtSec
 * are moved into the lag before sorting.
 */
#include "evaluation/AcePointTable.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

AceListMode AceListModeFor(const QString &aspunktliste, const QString &preiseZeit)
{
    // The comparisons are exact, so "true" or "TRUE" falls through to the later cases.
    if (aspunktliste.isEmpty() || aspunktliste == QLatin1String("True"))
        return AceListMode::ListByAcePoints;
    if (aspunktliste == QLatin1String("False") && preiseZeit == QLatin1String("True"))
        return AceListMode::ListByPrizesAndTime;
    return AceListMode::ListByPrizesAndPoints;
}

AceListMode ReadAceListMode()
{
    const IniFile &ini = SettingsIni();
    return AceListModeFor(ini.GetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aspunktliste"), {}),
                          ini.GetStringValue(QStringLiteral("Preistauben"), QStringLiteral("PreiseZeit"), {}));
}

namespace {

// A number as the table's texts write it: decimal comma, no grouping, no trailing zeros,
// "0" before the comma below 1.
QString HundredthsText(double value)
{
    // The value is rounded half-to-even first; for example, 0.125 is shown as "0,12".
    return Regional::SingleText(Regional::RoundHalfEven(value, 2));
}

// txtSec read back as a number: a text that begins with "," gets a "0" in front.
double HundredthsValue(const QString &txtSec)
{
    // For example, ",5" becomes "0,5", which is 0.5. A text that does not parse gives 0.
    const QString text = txtSec.startsWith(QLatin1Char(',')) ? QLatin1Char('0') + txtSec : txtSec;
    return Regional::ParseNumber(text).value_or(0);
}

// "+hh:nn:ss" to seconds; the hours may have more than two digits.
qint64 LagSeconds(const QString &lag)
{
    // The sign is dropped and the rest is split on ':'. For example, "+25:01:02" gives 25*3600 +
    // 60 + 2 = 90062. Any text that does not have exactly three parts gives 0.
    const QStringList parts = lag.mid(1).split(QLatin1Char(':'));
    if (parts.size() != 3)
        return 0;
    return parts[0].toLongLong() * 3600 + parts[1].toLongLong() * 60 + parts[2].toLongLong();
}

// The part of txtSec from its comma on, as ",dd" and as the whole number dd.
void TwoDigitHundredths(const QString &txtSec, AcePointRow &row)
{
    const int comma = txtSec.indexOf(QLatin1Char(','));
    const double fraction = comma < 0 ? 0 : HundredthsValue(txtSec.mid(comma));
    // For example, "3,456" gives the fraction 0,456, which txtSec holds with two decimals and
    // intSec holds as 46.
    row.txtSec = Regional::FormatNumber(fraction, QStringLiteral(".00"));
    row.intSec = qint16(Regional::RoundHalfEven(fraction * 100));
}

// Whole seconds of the hundredths move into the lag; ",dd" stays.
void CarryHundredths(AcePointRow &row)
{
    // txtSec holds the summed hundredths of every lag, so it can pass one second. "2,37" adds 2 to
    // lagSeconds and leaves ",37" with intSec 37. A text starting with a comma returns early, and
    // intSec keeps 0.
    const QString s = row.txtSec;
    if (s.isEmpty() || s.startsWith(QLatin1Char(',')))
        return;
    const QChar first = s.at(0);
    const int comma = s.indexOf(QLatin1Char(','));
    if (first >= QLatin1Char('1') && first <= QLatin1Char('9')) {
        row.lagSeconds += (comma < 0 ? s : s.left(comma)).toLongLong();
        if (comma < 0) {
            row.txtSec = QStringLiteral(",00");
            row.intSec = 0;
        } else {
            TwoDigitHundredths(s, row);
        }
        return;
    }
    // A one-character text such as "0" (a sum of exactly zero) becomes ",00".
    if (s.size() == 1) {
        row.txtSec = QStringLiteral(",00");
        row.intSec = 0;
        return;
    }
    // Here the text starts with '0' or another non-digit, as in "0,37", and only its hundredths
    // are kept.
    TwoDigitHundredths(s, row);
}

bool ListsBefore(const AcePointRow &a, const AcePointRow &b, AceListMode mode)
{
    // This is a strict ordering for stable_sort: it is true only when a must come before b, and
    // higher points or prizes come first.
    switch (mode) {
    case AceListMode::ListByAcePoints:
        return a.gesamtAsPunkte > b.gesamtAsPunkte;
    case AceListMode::ListByPrizesAndTime:
        if (a.preise != b.preise)
            return a.preise > b.preise;
        if (a.lagSeconds != b.lagSeconds)
            return a.lagSeconds < b.lagSeconds;
        return a.intSec < b.intSec;
    case AceListMode::ListByPrizesAndPoints:
        if (a.preise != b.preise)
            return a.preise > b.preise;
        return a.gesamtAsPunkte > b.gesamtAsPunkte;
    }
    return false;
}

bool Ties(const AcePointRow &a, const AcePointRow &b, AceListMode mode)
{
    switch (mode) {
    case AceListMode::ListByAcePoints:
        return a.gesamtAsPunkte == b.gesamtAsPunkte;
    case AceListMode::ListByPrizesAndTime:
        // Ties compares the txtSec texts, while ListsBefore compared intSec.
        return a.lagSeconds == b.lagSeconds && a.preise == b.preise && a.txtSec == b.txtSec;
    case AceListMode::ListByPrizesAndPoints:
        return a.preise == b.preise && a.gesamtAsPunkte == b.gesamtAsPunkte;
    }
    return false;
}

} // namespace

QVector<AcePointRow> AcePointTotal(const QVector<QVector<FlightAceEntry>> &flights, AceListMode mode)
{
    // Flights past the tenth are ignored, because a row has only ten flug slots.
    const int flightCount = std::min<int>(flights.size(), AceTableFlightColumns);
    QVector<AcePointRow> rows;
    QHash<QString, int> rowOf; // ring numbers compare without regard to case
    for (int k = 0; k < flightCount; ++k) {
        for (const FlightAceEntry &entry : flights[k]) {
            // The key is upper-cased, while asTaubennummer keeps the spelling of the bird's first
            // entry.
            const QString key = entry.taubenNr.toUpper();
            const bool known = rowOf.contains(key);
            if (!known) {
                rowOf.insert(key, rows.size());
                rows.append(AcePointRow{});
                rows.last().asTaubennummer = entry.taubenNr;
            }
            AcePointRow &row = rows[rowOf.value(key)];
            // A second entry of a bird in the same flight overwrites flug[k] but still adds to
            // preise and the lag.
            row.flug[k] = entry.aspunkte;
            row.preise += entry.aspunkte > 0 ? 1 : 0;
            // The first bird of a flight has no lag text, so it adds nothing to lag or hundredths.
            if (entry.time2first.isEmpty())
                continue;
            row.lagSeconds += LagSeconds(entry.time2first);
            // A bird with a row already in place adds its hundredths to the sum read back from
            // txtSec. For example, "0,4" plus 0.75 gives "1,15", which is carried later.
            const double hundredths = known ? HundredthsValue(row.txtSec) + entry.sec2first : entry.sec2first;
            row.txtSec = HundredthsText(hundredths);
        }
    }
    for (AcePointRow &row : rows) {
        if (mode == AceListMode::ListByPrizesAndTime)
            CarryHundredths(row);
        float total = 0;
        // All ten slots are summed, since unused slots stay 0.
        for (float points : row.flug)
            total += points;
        row.gesamtAsPunkte = total;
        QStringList points;
        for (int k = 0; k < flightCount; ++k)
            points.append(Regional::FormatNumber(row.flug[k], QStringLiteral("000.00")));
        row.fluegePunkte = points.join(QStringLiteral(" - "));
    }
    // The stable sort keeps the order of first appearance among equal keys.
    std::stable_sort(rows.begin(), rows.end(),
                     [mode](const AcePointRow &a, const AcePointRow &b) { return ListsBefore(a, b, mode); });
    for (int i = 0; i < rows.size(); ++i)
        rows[i].rang = i > 0 && Ties(rows[i], rows[i - 1], mode) ? rows[i - 1].rang : i + 1;
    return rows;
}

QDateTime LagDateTime(qint64 lagSeconds)
{
    // 90062 seconds lands one day and 01:01:02 after midnight of the zero date.
    return QDateTime(Regional::ZeroDate, QTime(0, 0)).addSecs(lagSeconds);
}

QString LagHoursText(const QDateTime &time2first)
{
    // This undoes LagDateTime and prints total hours. A value before the zero date falls back to
    // the clock time.
    const qint64 seconds = QDateTime(Regional::ZeroDate, QTime(0, 0)).secsTo(time2first);
    if (seconds < 0)
        return Regional::FormatDateTime(time2first, QStringLiteral("HH:mm:ss"));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void BuildAcePointTable(const QList<qint32> &flightIds)
{
    QVector<QVector<FlightAceEntry>> flights;
    for (qint32 id : flightIds.mid(0, AceTableFlightColumns)) {
        // Only birds that arrived: a cleared arrival may still carry the points of an earlier run.
        QSqlQuery q = ExecBound(QStringLiteral("SELECT TaubenNr, Aspunkte, Time2first, Sec2First FROM Flugdaten "
                                               "WHERE FlugID=? AND Aspunkte<>0 "
                                               "AND Konstatiert IS NOT NULL AND Konstatiert<>'' ORDER BY rowid"),
                                {id});
        QVector<FlightAceEntry> entries;
        while (q.next())
            entries.append({q.value(0).toString(), q.value(1).toFloat(), q.value(2).toString(), q.value(3).toFloat()});
        flights.append(entries);
    }
    const QVector<AcePointRow> rows = AcePointTotal(flights, ReadAceListMode());

    // All reads happen before the transaction, so the delete and every insert commit together.
    DbTransaction transaction;
    ExecBound(QStringLiteral("DELETE FROM AspunktePrint"));
    const QString insert = QStringLiteral("INSERT INTO AspunktePrint (Rang, AsTaubennummer, GesamtAsPunkte, Flug1, Flug2, Flug3, "
                                          "Flug4, Flug5, Flug6, Flug7, Flug8, Flug9, Flug10, FluegePunkte, Preise, time2first, "
                                          "txtSec, intSec) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const AcePointRow &row : rows) {
        QVariantList values{row.rang, row.asTaubennummer, row.gesamtAsPunkte};
        // The ten flug values fill Flug1 to Flug10 in order.
        for (float points : row.flug)
            values.append(points);
        values << row.fluegePunkte << row.preise
               << DbDateTimeText(LagDateTime(row.lagSeconds)) << row.txtSec
               << row.intSec;
        ExecKept(insert, values);
    }
    transaction.commit();
}
