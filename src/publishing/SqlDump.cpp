// Every line is joined from many pieces: build it in one allocation.
#define QT_USE_QSTRINGBUILDER

#include "publishing/SqlDump.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "data/Win1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSqlQuery>

#include <functional>

namespace {

using LineSink = std::function<void(const QString &)>;

// Section names of SettingsIni, used again for several keys in readRacesRow.
const QString Preistauben = QStringLiteral("Preistauben");
const QString OnlineBericht = QStringLiteral("OnlineBericht");

// --- Values ------------------------------------------------------------------------------------

QString textValue(const QVariant &v)
{
    // A null gives an empty text; other values are escaped by SqlText, and the surrounding quotes
    // come from insertLine.
    return v.isNull() ? QString() : SqlText(v.toString());
}

// Whole numbers and decimals go into number columns on the server, where an empty text is
// refused: a missing value is written 0.
QString wholeValue(const QVariant &v)
{
    // The cast truncates toward zero: 12.9 becomes "12" and -3.7 becomes "-3". A text that is no
    // number converts to 0.
    return v.isNull() ? QStringLiteral("0") : QString::number(qint64(v.toDouble()));
}

QString withPoint(QString text)
{
    // Every comma becomes a point, turning the regional decimal comma into the point the SQL text
    // needs.
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

// The texts of single values already written: a report repeats few of them many times (Sec holds
// one of a hundred values, the ace points one per place), and the runtime's number text is costly.
QString singleValue(const QVariant &v)
{
    // The cache is static, so it is shared by all rows and all dumps in the process. It is keyed
    // by the single-precision value, so doubles that round to the same float share one text.
    static QHash<double, QString> texts;
    if (v.isNull())
        return QStringLiteral("0");
    const double value = Regional::ToSingle(v.toDouble());
    const auto known = texts.constFind(value);
    if (known != texts.constEnd())
        return *known;
    // Clearing it entirely at 4096 entries bounds its memory; the texts are rebuilt as they are
    // needed again.
    if (texts.size() >= 4096)
        texts.clear();
    return *texts.insert(value, withPoint(Regional::SingleText(value)));
}

QString doubleValue(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("0") : withPoint(Regional::DoubleText(v.toDouble()));
}

// A single-precision value for a text column on the server: the regional form.
QString regionalSingleValue(const QVariant &v)
{
    // No point replacement is done here, so the text column receives the regional decimal
    // separator. A null gives an empty text, not "0".
    return v.isNull() ? QString() : Regional::SingleText(Regional::ToSingle(v.toDouble()));
}

// A stored "yyyy-MM-dd HH:mm:ss" read by its digits (the general parsers cost more than the rest
// of a row); invalid for any other text.
QDateTime storedDateTime(const QString &text)
{
    // Only the length is checked. The separators at positions 4, 7, 10, 13 and 16 are not read,
    // and a digit group that fails to parse gives 0, which makes the month or day invalid.
    if (text.size() != 19)
        return {};
    const auto number = [&](int from, int length) { return QStringView(text).mid(from, length).toInt(); };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    // Reading it as UTC keeps the stored clock digits without any time-zone shift.
    return QDateTime(date, time, Qt::UTC);
}

QString dateValue(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const QString text = v.toString();
    const QDateTime value = storedDateTime(text);
    // A text that is not in the stored form is passed on escaped rather than dropped.
    return value.isValid() ? Regional::GeneralDate(value) : SqlText(text);
}

// A table name between backticks.
QString table(const QString &account, const char *name)
{
    // Doubling any backtick in the name keeps it inside the quoted identifier: account "ab" with
    // "Tauben" gives `abTauben`.
    QString identifier = account + QLatin1String(name);
    return QLatin1Char('`') + identifier.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// How a column's value is written.
enum class Form { Text, Whole, Single, Double, Date, RegionalSingle };

QString formatted(const QVariant &v, Form form)
{
    switch (form) {
    case Form::Text: return textValue(v);
    case Form::Whole: return wholeValue(v);
    case Form::Single: return singleValue(v);
    case Form::Double: return doubleValue(v);
    case Form::Date: return dateValue(v);
    case Form::RegionalSingle: return regionalSingleValue(v);
    }
    // Reached only for a value outside the enumerators; it gives an empty text.
    return QString();
}

// Columns are read by position, so the list of forms must follow the SELECT's column order. The
// one extra reserved slot is for the flag that writeFlightRows inserts.
QStringList rowValues(const QSqlQuery &row, std::initializer_list<Form> forms)
{
    QStringList values;
    values.reserve(qsizetype(forms.size()) + 1);
    int column = 0;
    for (Form form : forms)
        values << formatted(row.value(column++), form);
    return values;
}

// head + the values between quotes, joined by "', '" (by "','" before the value at `tightBefore`).
QString insertLine(const QString &head, const QStringList &values, qsizetype tightBefore = -1)
{
    // The head ends in "('", which opens the first value, and "');" closes the last one. With
    // values a, b, c and tightBefore 2, the line is head + a', 'b','c');. The default of -1 never
    // matches an index.
    QString line = head;
    line.reserve(head.size() + 32 * values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += i == tightBefore ? QLatin1String("','") : QLatin1String("', '");
        line += values[i];
    }
    line += QLatin1String("');");
    return line;
}

QString idList(const QList<qint32> &ids)
{
    // One placeholder per id. The ids are never empty here, because forEachRow returns before
    // calling this.
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

QVariantList boundIds(const QList<qint32> &ids)
{
    QVariantList values;
    for (qint32 id : ids)
        values << id;
    return values;
}

// Runs `select` for the ids (nothing when there are none) and hands each row to `row`.
void forEachRow(const QString &select, const QList<qint32> &ids, const std::function<void(const QSqlQuery &)> &row)
{
    if (ids.isEmpty())
        return;
    // %1 receives the placeholders, and the ids are bound in the same order.
    QSqlQuery query = ExecBoundForwardOnly(select.arg(idList(ids)), boundIds(ids));
    while (query.next())
        row(query);
}

// --- The settings of the organiser's Races row -----------------------------------------------

struct RacesRow
{
    // "1" or "0", from Asprint being exactly "True".
    QString asPoint;
    // "1" for Aspunktliste, else "2" for PreiseZeit, else "0"; Aspunktliste wins when both are
    // set.
    QString listPunkte;
    qint32 app = 0;
    qint32 punktePerKm = 0;
    qint32 kmPunkte = 0;
    qint32 gruppenListe = 0;
    qint32 gruppenMax = 0;
    qint32 gruppenGewertet = 0;
    qint32 gruppenKoeff = 0;
};

RacesRow readRacesRow()
{
    const IniFile &ini = SettingsIni();
    // The comparison is case-sensitive, so "true" or "TRUE" count as off.
    const auto exactlyTrue = [&](const char *key) {
        return ini.GetStringValue(Preistauben, QLatin1String(key), QString()) == QLatin1String("True");
    };
    RacesRow row;
    // Points per kilometre are read only when chkPktKm is exactly 1; otherwise both stay 0.
    if (ini.GetLongValue(Preistauben, QStringLiteral("chkPktKm"), 0) == 1) {
        row.punktePerKm = ini.GetLongValue(Preistauben, QStringLiteral("anzPktKm"), 0);
        row.kmPunkte = ini.GetLongValue(Preistauben, QStringLiteral("anzKmPkt"), 0);
    }
    row.asPoint = exactlyTrue("Asprint") ? QStringLiteral("1") : QStringLiteral("0");
    row.listPunkte = exactlyTrue("Aspunktliste") ? QStringLiteral("1")
                     : exactlyTrue("PreiseZeit") ? QStringLiteral("2")
                                                 : QStringLiteral("0");
    row.app = ini.GetLongValue(QStringLiteral("Options"), QStringLiteral("OnlineLiveApp"), 0);
    row.gruppenListe = ini.GetLongValue(OnlineBericht, QStringLiteral("GruppenListe"), 0);
    row.gruppenMax = ini.GetLongValue(OnlineBericht, QStringLiteral("GruppenListe_MaxT"), 0);
    row.gruppenGewertet = ini.GetLongValue(OnlineBericht, QStringLiteral("GruppenListe_GewT"), 0);
    row.gruppenKoeff = ini.GetLongValue(OnlineBericht, QStringLiteral("GruppenListe_Koeff"), 0);
    return row;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// --- Section A: the Races row, breeders and pigeons --------------------------------------------

void writeSectionA(const OnlineReportContent &c, const QString &u, const LineSink &out)
{
    // Each text is escaped once and used in both statements. The INSERT and the UPDATE share the
    // same ID, and only the UPDATE carries the four group-list settings.
    const RacesRow r = readRacesRow();
    const QString name = SqlText(c.raceName);
    const QString designation = SqlText(c.designation);
    const QString contact = SqlText(c.contact);
    const QString liveList = SqlText(c.liveList);
    const QString account = SqlText(u);
    const QString count = flag(c.pigeonCount);
    const QString old = flag(c.oldRaces);
    const QString app = QString::number(r.app);
    const QString perKm = QString::number(r.punktePerKm);
    const QString km = QString::number(r.kmPunkte);

    out(QLatin1String("INSERT INTO `Races` (`ID`, `Name`, `Bezeichnung`, `Kontakt`, `LiveListe`, `ASpoint`, "
                      "`ListPunkte`, `SecHu`, `Taubenanzahl`, `OldRaces`,`App`,`PunktePerKM`, `KMPunkte`) VALUES ('")
        + account + QLatin1String("', '") + name + QLatin1String("', '") + designation + QLatin1String("', '")
        + contact + QLatin1String("', '") + liveList + QLatin1String("',") + r.asPoint + QLatin1Char(',')
        + r.listPunkte + QLatin1String(",1,") + count + QLatin1Char(',') + old + QLatin1Char(',') + app
        + QLatin1Char(',') + perKm + QLatin1Char(',') + km + QLatin1String(");"));
    out(QLatin1String("UPDATE `Races` SET Name='") + name + QLatin1String("', Bezeichnung='") + designation
        + QLatin1String("', Kontakt='") + contact + QLatin1String("', LiveListe='") + liveList
        + QLatin1String("', ASpoint='") + r.asPoint + QLatin1String("', ListPunkte='") + r.listPunkte
        + QLatin1String("', SecHu='1', Taubenanzahl='") + count + QLatin1String("', OldRaces='") + old
        + QLatin1String("', App=") + app + QLatin1String(", PunktePerKM=") + perKm + QLatin1String(", KMPunkte=")
        + km + QLatin1String(", GruppenListe='") + QString::number(r.gruppenListe)
        + QLatin1String("', GruppenMax='") + QString::number(r.gruppenMax) + QLatin1String("', GruppenGewertet='")
        + QString::number(r.gruppenGewertet) + QLatin1String("', GruppenKoeff='") + QString::number(r.gruppenKoeff)
        + QLatin1String("' WHERE ID='") + account + QLatin1String("';"));

    const QString breeders = table(u, "Zuechter");
    const QString pigeons = table(u, "Tauben");
    out(QLatin1String("CREATE TABLE ") + breeders
        + QLatin1String(" (`Name` TEXT NOT NULL, `Adresse` TEXT NOT NULL, `Land` TEXT NOT NULL, `ID` BIGINT NOT "
                        "NULL) ENGINE = myisam;"));
    out(QLatin1String("CREATE TABLE ") + pigeons
        + QLatin1String(" (`Nummer` TEXT NOT NULL, `Farbe` TEXT,  `Gruppe` TEXT, `Ering` TEXT, `ZuechterID` BIGINT "
                        "NOT NULL, `TName` TEXT) ENGINE = myisam;"));
    // Adds the TName column to a pigeon table that does not have it yet.
    out(QLatin1String("Alter Table ") + pigeons + QLatin1String(" ADD COLUMN TName TEXT"));
    // Without breeders the two tables are still created, but their rows on the server are not
    // emptied.
    if (!c.breeders)
        return;

    out(QLatin1String("TRUNCATE TABLE ") + breeders + QLatin1Char(';'));
    const QString breederInsert = QLatin1String("INSERT INTO ") + breeders
                                  + QLatin1String(" (`Name`, `Adresse`, `Land`, `ID`) VALUES ('");
    QSqlQuery rows = ExecBoundForwardOnly(QStringLiteral("SELECT Name, Adresse, Land, ID FROM Zuechter"));
    while (rows.next())
        out(insertLine(breederInsert, rowValues(rows, {Form::Text, Form::Text, Form::Text, Form::Whole})));

    out(QLatin1String("TRUNCATE TABLE ") + pigeons);
    const QString pigeonInsert = QLatin1String("INSERT INTO ") + pigeons
                                 + QLatin1String(" (`Nummer`, `Farbe`, `Gruppe`, `Ering`, `ZuechterID`, TName) VALUES ('");
    // tightBefore 5 puts "','" before the TName value.
    rows = ExecBoundForwardOnly(QStringLiteral("SELECT Nummer, Farbe, Gruppe, ERing, ZuechterID, TName FROM Tauben"));
    while (rows.next())
        out(insertLine(pigeonInsert,
                       rowValues(rows, {Form::Text, Form::Text, Form::Text, Form::Text, Form::Whole, Form::Text}), 5));
}

// --- Section B: flights, flight entries, the group list ----------------------------------------

void writeOldFlightTables(const QString &u, const LineSink &out)
{
    // Without flights, both tables are created and emptied, and no rows follow.
    out(QLatin1String("CREATE TABLE ") + table(u, "Reiseplan")
        + QLatin1String(" (`ID` BIGINT, `Ort` TEXT, `Auflass` TEXT, `Laenge` DOUBLE, `Breite` DOUBLE, `Entfernung` "
                        "BIGINT, `Gesetzt` INT, `Konstatiert` INT, `Endzeit` TEXT, `Minspeed` DOUBLE) ENGINE = myisam;"));
    out(QLatin1String("TRUNCATE TABLE ") + table(u, "Reiseplan"));
    out(QLatin1String("CREATE TABLE ") + table(u, "Flugdaten")
        + QLatin1String(" (`TaubenNr` TEXT, `FlugID` BIGINT, `Gesetzt` TEXT, `Konstatiert` TEXT, `Sec` DOUBLE, "
                        "`Geschwindigkeit` DOUBLE, `Rang` INT, `Ankunft` TEXT, `Time2first` TEXT, `UsBox` INT) ENGINE "
                        "= myisam;"));
    out(QLatin1String("TRUNCATE TABLE ") + table(u, "Flugdaten"));
}

QString aceFlightList(const QList<qint32> &ids)
{
    // Each id is enclosed in semicolons, so ids 3 and 12 give ";3;12;". Searching for ";12;" then
    // does not match 112 or 120. No ids give ";", which matches nothing.
    QString list = QStringLiteral(";");
    for (qint32 id : ids)
        list += QString::number(id) + QLatin1Char(';');
    return list;
}

void writeFlightRows(const OnlineReportContent &c, const QString &u, const LineSink &out)
{
    const QString flights = table(u, "Reiseplan");
    const QString aceList = aceFlightList(c.aceFlightIds);
    const QString insert = QLatin1String("INSERT INTO ") + flights
                           + QLatin1String(" (`ID`, `Ort`, `Auflass`, `Laenge`, `Breite`, `Entfernung`, `Gesetzt`, "
                                           "`Konstatiert`, `Endzeit`, `Minspeed`, `Aspunktecalc`, `TBproKorb`) VALUES ('");
    forEachRow(QStringLiteral("SELECT ID, Ort, Auflass, Laenge, Breite, Entfernung, Gesetzt, Konstatiert, Endzeit, "
                              "MinSpeed, TBproKorb FROM Reiseplan WHERE ID IN (%1)"),
               c.flightIds, [&](const QSqlQuery &q) {
                   // The query yields eleven values, with TBproKorb last. The ace flag is inserted
                   // at index 10, so the twelve values follow the INSERT's column order, and index
                   // 11 (TBproKorb) is joined tightly.
                   QStringList values = rowValues(q, {Form::Whole, Form::Text, Form::Date, Form::Double, Form::Double,
                                                      Form::Whole, Form::Whole, Form::Whole, Form::Date, Form::Double,
                                                      Form::Whole});
                   // values[0] is the ID as wholeValue wrote it, the same decimal form that
                   // aceFlightList uses.
                   const bool aceFlight = aceList.contains(QLatin1Char(';') + values[0] + QLatin1Char(';'));
                   values.insert(10, flag(aceFlight));
                   out(insertLine(insert, values, 11));
               });
}

void writeEntryRows(const OnlineReportContent &c, const QString &u, const LineSink &out)
{
    const QString insert = QLatin1String("INSERT INTO ") + table(u, "Flugdaten")
                           + QLatin1String(" (`TaubenNr`, `FlugID`, `Gesetzt`, `Konstatiert`, `Sec`, `Geschwindigkeit`, "
                                           "`Rang`, `Ankunft`, `Time2first`, `UsBox`, `Aspunkte`, `Sec2First`) VALUES ('");
    forEachRow(QStringLiteral("SELECT TaubenNr, FlugID, Gesetzt, Konstatiert, Sec, Geschwindigkeit, Rang, Ankunft, "
                              "Time2first, UsBox, Aspunkte, Sec2First FROM Flugdaten WHERE FlugID IN (%1)"),
               c.flightIds, [&](const QSqlQuery &q) {
                   // Twelve values follow the column list, and the last one, Sec2First, is joined
                   // tightly.
                   out(insertLine(insert,
                                  rowValues(q, {Form::Text, Form::Whole, Form::Date, Form::Date, Form::Single,
                                                Form::Double, Form::Whole, Form::Text, Form::Text, Form::Whole,
                                                Form::Single, Form::Single}),
                                  11));
               });
}

void writeGroupList(const QString &u, const LineSink &out)
{
    const QString groups = table(u, "GruppenListe");
    // The same selection fills two temporary tables, so the rank query below can compare each row
    // of A against all rows of B.
    const QString joins = QLatin1String(" SELECT F.FlugID as GFlugID, T.ZuechterID as GZID, T.Nummer as GTID, T.Gruppe "
                                        "as GGroup, F.Aspunkte as GAsp, 0 as GPoints,F.Rang as GRank, Time2First as "
                                        "GSec2first FROM ")
                          + table(u, "Flugdaten") + QLatin1String(" as F INNER JOIN ") + table(u, "Tauben")
                          + QLatin1String(" as T on T.Nummer=F.TaubenNr INNER JOIN ") + table(u, "Reiseplan")
                          + QLatin1String(" as R on R.ID=F.FlugID WHERE Gruppe<>'' Order by F.FlugID, T.ZuechterID, "
                                          "T.Gruppe, F.Aspunkte DESC;");
    out(QLatin1String("CREATE TABLE IF NOT EXISTS ") + groups
        + QLatin1String(" (`GFlugID` bigint(20) NOT NULL,`GZID` bigint(20) NOT NULL,`GTID` varchar(20) NOT NULL, "
                        "`GGroup` tinyint(4) NOT NULL, `GAsp` double NOT NULL, `GPoints` double NOT NULL, `GRank` "
                        "int(11) NOT NULL,`GSec2first` text NOT NULL,`GroupRank` int(11) NOT NULL) ENGINE=InnoDB "
                        "DEFAULT CHARSET=latin1;"));
    // The key allows one row per flight, breeder and pigeon.
    out(QLatin1String("ALTER TABLE ") + groups + QLatin1String(" ADD PRIMARY KEY (`GFlugID`,`GZID`,`GTID`);"));
    out(QLatin1String("CREATE TEMPORARY TABLE ") + table(u, "tmpGListA") + joins);
    out(QLatin1String("CREATE TEMPORARY TABLE ") + table(u, "tmpGListB") + joins);
    // The group list keeps the rows of earlier reports; those of the flights reported now are
    // replaced, or a corrected flight would meet its old rows' keys and keep their values.
    out(QLatin1String("DELETE FROM ") + groups + QLatin1String(" WHERE GFlugID IN (SELECT ID FROM ")
        + table(u, "Reiseplan") + QLatin1String(");"));
    // GroupRank counts the rows of the same flight, breeder and group whose ace points are at
    // least the row's own. Points 30, 20 and 20 rank 1, 3 and 3.
    out(QLatin1String("INSERT INTO ") + groups + QLatin1String(" SELECT a.*, ( SELECT COUNT(*) FROM ")
        + table(u, "tmpGListB")
        + QLatin1String(" b WHERE a.GFlugID = b.GFlugID AND a.GZID = b.GZID AND a.GGroup = b.GGroup AND a.GAsp <= "
                        "b.GAsp ORDER BY GFlugID, GZID, GGroup, GAsp DESC ) AS GroupRank FROM ")
        + table(u, "tmpGListA") + QLatin1String(" a INNER JOIN ") + table(u, "Reiseplan")
        + QLatin1String(" as R on R.ID=a.GFlugID ORDER BY GFlugID, GZID, GGroup, GAsp DESC;"));
}

void writeSectionB(const OnlineReportContent &c, const QString &u, const LineSink &out)
{
    // writeOldFlightTables covers the case without flights: the tables are emptied and no group
    // list is written.
    if (!c.flights) {
        writeOldFlightTables(u, out);
        return;
    }
    const QString flights = table(u, "Reiseplan");
    const QString entries = table(u, "Flugdaten");
    out(QLatin1String("CREATE TABLE ") + flights
        + QLatin1String(" (`ID` BIGINT, `Ort` TEXT, `Auflass` TEXT, `Laenge` DOUBLE, `Breite` DOUBLE, `Entfernung` "
                        "BIGINT, `Gesetzt` INT, `Konstatiert` INT, `Endzeit` TEXT, `Minspeed` DOUBLE, `Aspunktecalc` "
                        "INT) ENGINE = myisam;"));
    out(QLatin1String("TRUNCATE TABLE ") + flights);
    // The ALTERs come before the rows, so Aspunktecalc and TBproKorb exist when the INSERTs name
    // them.
    out(QLatin1String("ALTER TABLE ") + flights + QLatin1String(" ADD `Aspunktecalc` INT;"));
    out(QLatin1String("ALTER TABLE ") + flights + QLatin1String(" ADD `TBproKorb` INT;"));
    writeFlightRows(c, u, out);
    out(QLatin1String("CREATE TABLE ") + entries
        + QLatin1String(" (`TaubenNr` TEXT, `FlugID` BIGINT, `Gesetzt` TEXT, `Konstatiert` TEXT, `Sec` DOUBLE, "
                        "`Geschwindigkeit` DOUBLE, `Rang` INT, `Ankunft` TEXT, `Time2first` TEXT, `UsBox` INT, "
                        "`Aspunkte` DOUBLE, `Sec2First` DOUBLE) ENGINE = myisam;"));
    out(QLatin1String("TRUNCATE TABLE ") + entries);
    out(QLatin1String("ALTER TABLE ") + entries + QLatin1String(" ADD (`Aspunkte` DOUBLE);"));
    out(QLatin1String("ALTER TABLE ") + entries + QLatin1String(" ADD (`Sec2First` DOUBLE);"));
    writeEntryRows(c, u, out);
    // This must follow both row writers and section A, because its joins read Flugdaten, Reiseplan
    // and Tauben on the server.
    writeGroupList(u, out);
}

// --- Section C: saved trainings ----------------------------------------------------------------

void writeSectionC(const OnlineReportContent &c, const QString &u, const LineSink &out)
{
    const QString trainings = table(u, "STraining");
    const QString arrivals = table(u, "STrainingData");
    const QString createTrainings = QLatin1String("CREATE TABLE ") + trainings
                                    + QLatin1String(" (`STrainingID` BIGINT, `Datum` TEXT, `Info` TEXT) ENGINE = myisam;");
    const QString createArrivals = QLatin1String("CREATE TABLE ") + arrivals
                                   + QLatin1String(" (`Taubennummer` TEXT, `STID` BIGINT, `Konstatiert` TEXT, `Rang` "
                                                   "BIGINT, `Ankunft` TEXT, `Sec` DOUBLE, `Name` TEXT) ENGINE = myisam;");
    // Without trainings, both tables are still created and emptied.
    if (!c.trainings) {
        out(createTrainings);
        out(QLatin1String("TRUNCATE TABLE ") + trainings);
        out(createArrivals);
        out(QLatin1String("TRUNCATE TABLE ") + arrivals);
        return;
    }
    out(createTrainings);
    out(QLatin1String("ALTER TABLE ") + trainings + QLatin1String(" ADD `AuflDate` TEXT NULL , ADD `AuflEntf` TEXT NULL ;"));
    out(QLatin1String("TRUNCATE TABLE ") + trainings);
    const QString trainingInsert = QLatin1String("INSERT INTO ") + trainings
                                   + QLatin1String(" (`STrainingID`, `Datum`, `Info`, `AuflDate` ,`AuflEntf`) VALUES ('");
    forEachRow(QStringLiteral("SELECT STrainingID, Datum, Info, AuflDate, AuflEntf FROM STraining WHERE STrainingID IN (%1)"),
               c.trainingIds, [&](const QSqlQuery &q) {
                   // The distance goes into a text column and is written in its regional form.
                   out(insertLine(trainingInsert, rowValues(q, {Form::Whole, Form::Date, Form::Text, Form::Date,
                                                                Form::RegionalSingle})));
               });
    out(createArrivals);
    out(QLatin1String("TRUNCATE TABLE ") + arrivals);
    const QString arrivalInsert = QLatin1String("INSERT INTO ") + arrivals
                                  + QLatin1String(" (`Taubennummer`, `STID`, `Konstatiert`, `Rang`, `Ankunft`, `Sec`, "
                                                  "`Name`) VALUES ('");
    forEachRow(QStringLiteral("SELECT Taubennummer, STID, Konstatiert, Rang, Ankunft, Sec, Name FROM STrainingData "
                              "WHERE STID IN (%1)"),
               c.trainingIds, [&](const QSqlQuery &q) {
                   out(insertLine(arrivalInsert, rowValues(q, {Form::Text, Form::Whole, Form::Date, Form::Whole,
                                                               Form::Text, Form::Single, Form::Text})));
               });
}

void writeDump(const OnlineReportContent &content, const QString &account, const LineSink &out)
{
    // The sections run in this order: A fills Tauben, which the group list in B joins on.
    writeSectionA(content, account, out);
    writeSectionB(content, account, out);
    writeSectionC(content, account, out);
}

} // namespace

QString OnlineReportAccount()
{
    return SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), QString());
}

QString SqlDumpFileName(const QString &account)
{
    // Account "club" gives "clubzepdump.sql".
    return account + QLatin1String("zepdump.sql");
}

// Quotes are doubled and backslashes doubled, while CR, LF and NUL become backslash escapes. This
// keeps each statement on one line and inside its quotes: "it's" becomes "it''s".
QString SqlText(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\'': out += QLatin1String("''"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case 0: out += QLatin1String("\\0"); break;
        default: out += c;
        }
    }
    return out;
}

QStringList SqlDumpLines(const OnlineReportContent &content, const QString &account)
{
    // Collects the same lines as WriteSqlDump, kept in memory and not encoded.
    QStringList lines;
    writeDump(content, account, [&](const QString &line) { lines << line; });
    return lines;
}

bool WriteSqlDump(const OnlineReportContent &content, const QString &folder, QString *error)
{
    const QString path = QDir(folder).filePath(SqlDumpFileName(OnlineReportAccount()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // dump leaves the previous file as it was.
    QSaveFile file(path);
    const auto fail = [&](const QString &cause, const QString &remedy = QString()) {
        if (error) {
            *error = Translate(QStringLiteral("Die Datei konnte nicht geschrieben werden:")) + QLatin1Char(' ')
                     + QDir::toNativeSeparators(path) + QStringLiteral(" (") + cause + QLatin1Char(')');
            if (!remedy.isEmpty())
                *error += QStringLiteral(". ") + remedy;
        }
        return false;
    };
    // The system's reason, in Qt's words (translated when Qt's own translations are loaded).
    const auto fileFailure = [&] {
        // Qt's error text is looked up under the QIODevice context, so the message can appear in
        // the user's language.
        return fail(QCoreApplication::translate("QIODevice", file.errorString().toUtf8().constData()),
                    Translate(QStringLiteral("Bitte prüfen Sie, ob in den Programmordner geschrieben werden kann.")));
    };
    if (!file.open(QIODevice::WriteOnly))
        return fileFailure();
    try {
        // Each line is encoded to Windows-1252 and ended by CR LF, matching the page files.
        writeDump(content, OnlineReportAccount(),
                  [&](const QString &line) { file.write(Win1252::encode(line) + QByteArrayLiteral("\r\n")); });
    } catch (const SqlFailure &failure) {
        // cancelWriting drops the partial dump, so the commit below is never reached with rows
        // missing.
        file.cancelWriting();
        return fail(failure.description());
    }
    if (!file.commit())
        return fileFailure();
    return true;
}
