/*
 * Builds semicolon-separated exports of results and master data from database queries and writes
 * them as Windows-1252 text, replacing the target file only after a complete write. The formatters
 * turn null values into empty fields and close every field with ";". A header line is added only
 * when at least one data row exists. The import decodes the bytes as UTF-8 or in the Windows code
 * page and checks each line. It then stores breeders and pigeons inside one transaction, which is
 * dropped as a whole at the first bad line.
 */
#include "data/CsvExchange.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/MasterDataStore.h"
#include "data/Regional.h"
#include "data/Win1252.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {
const QString Separator = QStringLiteral(";");

QString numberField(const QVariant &value)
{
    return value.isNull() ? QString() : Regional::DoubleText(value.toDouble());
}

QString dateField(const QVariant &value)
{
    if (value.isNull())
        return QString();
    const QDateTime date = DbDateTimeValue(value);
    // A stored value that does not read as a date is exported as its raw text instead of being
    // dropped.
    return date.isValid() ? Regional::GeneralDate(date) : value.toString();
}

QString textField(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// Each field followed by ";".
QString terminatedFields(const QStringList &fields)
{
    // Three fields give "a;b;c;", which matches the closing ";" of the header texts.
    return fields.join(Separator) + Separator;
}

// A file written by another program may be UTF-8, often behind a byte-order mark (spreadsheets);
// umlauts in Windows-1252 practically never form valid UTF-8, so a file whose bytes after the mark
// are valid UTF-8 is read as UTF-8 and every other one in the Windows code page, as the export
// writes it. Some programs put the mark before any text, also before Windows-1252.
QStringList importLines(QByteArray bytes)
{
    static const QByteArray ByteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(ByteOrderMark))
        bytes.remove(0, ByteOrderMark.size());
    // Stateless keeps no partial sequence for a later call, so a truncated sequence at the end of
    // the bytes also counts as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return Win1252::decodeLines(bytes);
    return Win1252::splitLines(text);
}

bool holdsControlCharacter(const QString &line)
{
    return std::any_of(line.cbegin(), line.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QStringList trainingLines(QSqlQuery &rows, bool storedArrivalText)
{
    QStringList lines;
    while (rows.next())
        lines << terminatedFields({numberField(rows.value(0)),
                                   storedArrivalText ? textField(rows.value(1)) : dateField(rows.value(1)),
                                   textField(rows.value(2))});
    if (!lines.isEmpty())
        lines.prepend(Translate(QStringLiteral("Rang;Ankunft;Taube;")));
    return lines;
}

QString distanceText(const QVariant &stored, bool metricUnits)
{
    if (stored.isNull())
        return QString();
    const double metres = stored.toDouble();
    // Yards are metres times 1.093, rounded half to even: 1000 m gives 1093 and 2000 m gives 2186.
    return Regional::DoubleText(metricUnits ? metres : Regional::RoundHalfEven(metres * 1.093));
}
} // namespace

QStringList RaceResultCsv(qint32 flightId, bool metricUnits)
{
    QSqlQuery rows = ExecBound(
        QStringLiteral("SELECT Flugdaten.Rang, Flugdaten.Konstatiert, Flugdaten.TaubenNr, Zuechter.Name, "
                       "Flugdaten.Geschwindigkeit, Tauben.Gruppe FROM Flugdaten, Tauben, Zuechter "
                       "WHERE Flugdaten.FlugID = ? AND Flugdaten.Konstatiert IS NOT NULL "
                       "AND Flugdaten.TaubenNr = Tauben.Nummer AND Tauben.ZuechterID = Zuechter.ID "
                       "ORDER BY Flugdaten.Konstatiert, Flugdaten.Sec"),
        {flightId});
    QStringList arrivals;
    while (rows.next()) {
        const QVariant speed = rows.value(4);
        arrivals << terminatedFields(
            {numberField(rows.value(0)), dateField(rows.value(1)), textField(rows.value(2)), textField(rows.value(3)),
             speed.isNull() ? QString() : Regional::DoubleText(Regional::RoundHalfEven(speed.toDouble(), 5)),
             textField(rows.value(5))});
    }
    // With no arrivals the result is an empty list, not a header without rows.
    if (arrivals.isEmpty())
        return {};

    QSqlQuery flight = ExecBound(QStringLiteral("SELECT Ort, Auflass, Entfernung FROM Reiseplan WHERE ID = ?"), {flightId});
    const bool found = flight.next();
    const QString separator = QStringLiteral(": ");
    // An unknown flight ID still yields the four header lines, with an empty place and time and
    // the distance "0".
    QStringList lines{
        Translate(QStringLiteral("Auflassort")) + separator + (found ? textField(flight.value(0)) : QString()),
        Translate(QStringLiteral("Auflasszeit")) + separator + (found ? dateField(flight.value(1)) : QString()),
        Translate(QStringLiteral("Entfernung")) + separator
            + (found ? distanceText(flight.value(2), metricUnits) : QStringLiteral("0")),
        Translate(QStringLiteral("Rang;Ankunft;Taube;Züchter;Geschwindigkeit;Gruppe;")),
    };
    return lines + arrivals;
}

QStringList TrainingResultCsv()
{
    QSqlQuery rows = ExecBound(QStringLiteral("SELECT Rang, Konstatiert, TaubenNr FROM Training "
                                              "WHERE Konstatiert IS NOT NULL ORDER BY Konstatiert, Sec"));
    return trainingLines(rows, false);
}

QStringList SavedTrainingResultCsv(qint32 savedTrainingId)
{
    QSqlQuery rows = ExecBound(QStringLiteral("SELECT Rang, Ankunft, Taubennummer FROM STrainingData "
                                              "WHERE STID = ? ORDER BY Rang, rowid"),
                               {savedTrainingId});
    return trainingLines(rows, true);
}

QStringList MasterDataCsv()
{
    QSqlQuery rows = ExecBound(QStringLiteral(
        "SELECT Tauben.Nummer, Zuechter.Name, Zuechter.Land, Tauben.ERing, Tauben.Farbe, Tauben.Gruppe "
        "FROM Tauben INNER JOIN Zuechter ON Tauben.ZuechterID = Zuechter.ID ORDER BY Tauben.ZuechterID, Tauben.rowid"));
    QStringList lines;
    while (rows.next()) {
        QStringList fields;
        for (int i = 0; i < 6; ++i)
            fields << textField(rows.value(i));
        lines << terminatedFields(fields);
    }
    if (!lines.isEmpty())
        lines.prepend(Translate(QStringLiteral("Taube;Züchter;Land;Ring;Farbe;Gruppe")));
    return lines;
}

bool WriteCsvFile(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    const QByteArray bytes = Win1252::encodeLines(lines);
    // QSaveFile replaces `path` only in commit, so a failed or short write leaves an existing file
    // unchanged; `error` must point to a string.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

CsvImportResult ImportMasterDataCsv(const QByteArray &fileBytes, bool deleteExisting)
{
    const QStringList lines = importLines(fileBytes);
    // Counts every line, skipped header lines included, so a reported number matches the line in
    // the file; it stays 0 when a failure comes before the first line.
    int lineNumber = 0;
    try {
        // Returning early from inside the loop destroys the transaction without a commit, which
        // rolls back every row stored so far and the DeleteAll as well.
        DbTransaction transaction;
        MasterDataStore store;
        if (deleteExisting)
            store.DeleteAll();
        for (const QString &line : lines) {
            ++lineNumber;
            if (holdsControlCharacter(line))
                return {false, lineNumber, Translate(QStringLiteral("Die Zeile enthält ein Steuerzeichen."))};
            // A character that an earlier program could not read: no name is stored with it.
            if (line.contains(QChar(QChar::ReplacementCharacter)))
                return {false, lineNumber,
                        Translate(QStringLiteral("Die Zeile enthält ein unlesbares Zeichen (\uFFFD)."))};
            const QStringList fields = line.split(Separator);
            // A line with "Ring" as its fourth field is taken as a header and skipped.
            if (fields.size() > 3 && fields[3] == QLatin1String("Ring"))
                continue;
            if (fields.size() < 6)
                return {false, lineNumber, Translate(QStringLiteral("Die Zeile hat weniger als sechs Felder."))};
            // Only the export's closing ";" may follow the sixth field: a value that holds a ";"
            // would shift the fields after it.
            if (fields.size() > 7 || (fields.size() == 7 && !fields[6].isEmpty()))
                return {false, lineNumber, Translate(QStringLiteral("Die Zeile hat mehr als sechs Felder."))};
            // Fields are used by position in the export's column order: the first as the pigeon,
            // the second and third for the breeder, and the last three as the pigeon's values.
            const qint32 breeder = store.StoreBreeder(fields[1], fields[2], std::nullopt);
            store.StorePigeon(fields[0], breeder, MasterDataStore::PigeonValues{fields[3], fields[4], fields[5]});
        }
        transaction.commit();
    } catch (const SqlFailure &failure) {
        // A database failure, including one raised by commit, reports the last line reached, and
        // the transaction's destructor rolls back.
        return {false, lineNumber, DbError::from(failure.error).text()};
    }
    return {true, 0, QString()};
}
