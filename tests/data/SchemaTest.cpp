/*
 * Checks that UpgradeDatabase brings database files of several ages to the same set of tables and
 * columns, keeps their stored rows, and changes nothing when run a second time. Older files are
 * built from raw SQL through a private connection, current ones through CreateDeliveredDatabase
 * followed by an upgrade. The results are compared either as the exact SQLite schema or as sorted
 * lower-case column names. The parameterised suite repeats the same check for each kind of older
 * file.
 */
#include "data/Database.h"
#include "data/Install.h"
#include "data/Schema.h"
#include "support/MsgBoxRecorder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>


namespace {

// A connection of the test's own on a database file, closed and removed at the end.
class FileConnection
{
public:
    explicit FileConnection(const QString &path)
    {
        // Every instance uses the same connection name, so only one may be alive at a time: the
        // destructor of a nested one would remove the outer one's connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~FileConnection()
    {
        // Passing false fetches the connection without trying to open it again.
        QSqlDatabase::database(Name, false).close();
        QSqlDatabase::removeDatabase(Name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(Name, false); }
    void run(const QStringList &statements) const
    {
        for (const QString &sql : statements) {
            QSqlQuery query(db());
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        }
    }
    // Each row becomes one string with its fields joined by "|"; a NULL field is written "NULL",
    // so it can be told apart from an empty text, which leaves nothing between the bars.
    QStringList rows(const QString &sql) const
    {
        QSqlQuery query(db());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString();
        QStringList out;
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }

private:
    // Fixed name for the test's connection, distinct from the connection the program uses.
    static inline const QString Name = QStringLiteral("SchemaTestFile");
};

// Everything SQLite knows of the schema: the stored statements and every column's settings.
QStringList exactSchema(const QString &path)
{
    // The stored CREATE statements are followed by every column's type, NOT NULL flag, default and
    // key position, so two dumps are equal only if nothing in the schema differs.
    FileConnection file(path);
    QStringList dump = file.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    for (const QString &table :
         file.rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
        dump << file.rows(QStringLiteral("SELECT '%1', * FROM pragma_table_info('%1')").arg(table));
    return dump;
}

// One line per table: its name and its column names, in lower case and sorted; what later code
// can rely on whatever the order in which the columns were added.
std::string columnNames(const QString &path)
{
    FileConnection file(path);
    QStringList lines;
    for (const QString &table : file.rows(QStringLiteral(
             "SELECT lower(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY 1"))) {
        // Columns are sorted because upgrade steps append them in different orders depending on
        // the file's age; lower case makes a column added in other letter case compare equal.
        QStringList columns = file.rows(QStringLiteral("SELECT lower(name) FROM pragma_table_info('%1')").arg(table));
        columns.sort();
        lines << table + QStringLiteral(": ") + columns.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The base tables as an older version wrote them.
const QStringList OlderBaseTables = {
    "CREATE TABLE Zuechter (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, Adresse TEXT, Land TEXT)",
    "CREATE TABLE Tauben (Nummer TEXT NOT NULL UNIQUE, Farbe TEXT, Gruppe TEXT, ERing TEXT, ZuechterID INTEGER)",
    "CREATE TABLE Reiseplan (ID INTEGER PRIMARY KEY AUTOINCREMENT, Ort TEXT, Auflass TEXT, Laenge REAL, "
    "Breite REAL, LGrad REAL, LMin REAL, LSec REAL, BGrad REAL, BMin REAL, BSec REAL, Entfernung INTEGER, "
    "MinSpeed REAL, Endzeit TEXT, Gesetzt INTEGER, Konstatiert INTEGER)",
    "CREATE TABLE Flugdaten (TaubenNr TEXT, FlugID INTEGER, Gesetzt TEXT, Konstatiert TEXT, Sec REAL, "
    "Geschwindigkeit REAL, Rang INTEGER, Ankunft TEXT)",
    "CREATE TABLE Training (TaubenNr TEXT, Name TEXT, Konstatiert TEXT, Sec REAL, Rang INTEGER, Ankunft TEXT)",
    "CREATE TABLE TrainingRaces (TaubenNr TEXT, Konstatiert TEXT, Ankunft TEXT)",
    "INSERT INTO Zuechter (Name) VALUES ('Huber')",
    "INSERT INTO Tauben (Nummer, ZuechterID, ERing) VALUES ('DE-0815-21-1', 1, '0A1B2C3D'), ('DE-0815-21-2', 1, '')",
};

// Partly upgraded: some steps done, one column name in other letter case, UsBox without Time2first.
const QStringList PartlyUpgraded = {
    "ALTER TABLE Tauben ADD COLUMN TName TEXT DEFAULT ''",
    "CREATE TABLE AspunktePrint (Rang INTEGER DEFAULT 0, AsTaubennummer TEXT NOT NULL DEFAULT '0', "
    "GesamtAsPunkte REAL DEFAULT 0, Flug1 REAL, Flug2 REAL, Flug3 REAL, Flug4 REAL, Flug5 REAL, Flug6 REAL, "
    "Flug7 REAL, Flug8 REAL, Flug9 REAL, Flug10 REAL, FluegePunkte TEXT DEFAULT '0', "
    "TIME2FIRST TEXT DEFAULT '1899-12-30 00:00:00', PRIMARY KEY (AsTaubennummer))",
    "ALTER TABLE Flugdaten ADD COLUMN UsBox INTEGER DEFAULT 0",
    "INSERT INTO Flugdaten (TaubenNr, FlugID, UsBox) VALUES ('DE-0815-21-1', 3, 7)",
};

// A saved-training table from before steps 11, 23 and 24, holding one saved arrival.
const QStringList OlderSavedTraining = {
    "CREATE TABLE STrainingData (Taubennummer TEXT NOT NULL DEFAULT '0', STID INTEGER NOT NULL DEFAULT 0, "
    "Konstatiert TEXT, Rang INTEGER DEFAULT 0, Ankunft TEXT DEFAULT '0', Sec REAL DEFAULT 0, "
    "Name TEXT DEFAULT '0', PRIMARY KEY (Taubennummer, STID))",
    "INSERT INTO STrainingData (Taubennummer, STID, Rang, Name) VALUES ('DE-0815-21-1', 4, 1, 'Huber')",
};

class SchemaTest : public ::testing::Test
{
protected:
    // UpgradeDatabase takes no path, so the tests rely on this file being the one in the fixture's
    // program folder.
    QString dataFile() const { return folder.file(QStringLiteral("Data.mdb")); }

    // Data.mdb made from SQL statements alone.
    void makeOlderFile(const QStringList &statements)
    {
        // The connection closes when this function returns, before any program code opens the
        // file.
        FileConnection file(dataFile());
        file.run(statements);
    }

    // Data.mdb with the base tables and every upgrade step, made by the program itself.
    void makeCurrentFile()
    {
        DbError error;
        // ASSERT inside a helper returns only from the helper; the calling test runs on after a
        // failure here.
        ASSERT_TRUE(CreateDeliveredDatabase(dataFile(), &error)) << error.text().toStdString();
        ASSERT_TRUE(UpgradeDatabase());
    }

    TempProgramFolder folder;
    MsgBoxRecorder messages;
};

TEST_F(SchemaTest, UpgradeOfTheDeliveredFileGivesEveryTableAndColumn)
{
    makeCurrentFile();
    const char *expected[] = {
        "aspunkteprint: astaubennummer fluegepunkte flug1 flug10 flug2 flug3 flug4 flug5 flug6 flug7 flug8 flug9 "
        "gesamtaspunkte intsec preise rang time2first txtsec",
        "flugdaten: ankunft antennennr aspunkte flugid geschwindigkeit gesetzt ghm konstatiert rang sec sec2first "
        "taubennr time2first usbox",
        "reiseplan: antennen auflass bgrad bmin breite bsec endzeit entfernung flaspunkte gesetzt id konstatiert "
        "laenge lgrad lmin lsec minspeed ort tbprokorb",
        "straining: aufldate auflentf datum info strainingid",
        "strainingdata: ankunft antennennr geschwindigkeit konstatiert name rang sec stid taubennummer time2first",
        "tabstammung: abstammung tid",
        "tauben: abstammungbez aktiv ering farbe gruppe nummer tname zuechterid",
        "training: ankunft antennennr geschwindigkeit konstatiert name rang sec taubennr time2first",
        "trainingraces: ankunft konstatiert taubennr",
        "zuechter: adresse excelnummer id land mobil_land mobil_nummer name payed",
    };
    // Lists every table and column of a fully upgraded delivered file, one line per table, in the
    // form columnNames produces.
    EXPECT_EQ(columnNames(dataFile()), QStringList(std::begin(expected), std::end(expected)).join('\n').toStdString());
}

TEST_F(SchemaTest, DefaultsOfAddedColumnsFollowTheOriginalEngine)
{
    makeCurrentFile();
    FileConnection file(dataFile());
    // Only the required or key columns are given, so every other column takes its default.
    file.run({"INSERT INTO Tauben (Nummer) VALUES ('X-1')", "INSERT INTO AspunktePrint (AsTaubennummer) VALUES ('X-1')",
              "INSERT INTO STraining (STrainingID) VALUES (1)", "INSERT INTO Zuechter (Name) VALUES ('A')"});
    // Aktiv defaults to 1, while the other added columns hold empty text rather than NULL, which
    // would print as "NULL".
    EXPECT_EQ(file.rows("SELECT Aktiv, TName, Abstammungbez FROM Tauben"), QStringList{"1||"});
    EXPECT_EQ(file.rows("SELECT txtSec, time2first, intSec, Preise, FluegePunkte FROM AspunktePrint"),
              QStringList{",0|1899-12-30 00:00:00|0|0|0"});
    EXPECT_EQ(file.rows("SELECT Datum, Info, AuflEntf FROM STraining"), QStringList{"1899-12-30 00:00:00|0|0"});
    EXPECT_EQ(file.rows("SELECT Payed, Mobil_Land, Mobil_Nummer, ExcelNummer FROM Zuechter"), QStringList{"|||"});
}

// The parameter names the kind of older file that makeFile builds.
class OlderFileUpgrade : public SchemaTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void makeFile(const QString &kind)
    {
        if (kind == QLatin1String("base tables only")) {
            makeOlderFile(OlderBaseTables);
        } else if (kind == QLatin1String("partly upgraded")) {
            makeOlderFile(OlderBaseTables + PartlyUpgraded);
        } else if (kind == QLatin1String("saved training from before its columns")) {
            makeOlderFile(OlderBaseTables + PartlyUpgraded + OlderSavedTraining);
        } else if (kind == QLatin1String("current but without STrainingData")) {
            makeCurrentFile();
            // A current file that lacks one table shows whether the upgrade recreates a table as
            // well as adding columns.
            FileConnection(dataFile()).run({"DROP TABLE STrainingData"});
        }
    }
};

TEST_P(OlderFileUpgrade, EndsWithTheCurrentColumnsAndASecondRunChangesNothing)
{
    // The reference is built in its own folder inside a block, so it is finished before the file
    // under test is made and upgraded.
    std::string referenceColumns;
    {
        TempProgramFolder reference;
        DbError error;
        ASSERT_TRUE(CreateDeliveredDatabase(reference.file("Data.mdb"), &error)) << error.text().toStdString();
        ASSERT_TRUE(UpgradeDatabase());
        referenceColumns = columnNames(reference.file("Data.mdb"));
    }
    makeFile(QString::fromLatin1(GetParam()));

    ASSERT_TRUE(UpgradeDatabase());
    const QStringList once = exactSchema(dataFile());
    // A second run on an already upgraded file must leave the exact schema, defaults included, as
    // the first run left it.
    ASSERT_TRUE(UpgradeDatabase());

    EXPECT_EQ(exactSchema(dataFile()), once);
    // Whatever the starting point, the result must have the same columns as a freshly delivered
    // and upgraded file.
    EXPECT_EQ(columnNames(dataFile()), referenceColumns);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Each value becomes its own test, named after the kind of file.
INSTANTIATE_TEST_SUITE_P(Kinds, OlderFileUpgrade,
                         ::testing::Values("base tables only", "partly upgraded",
                                           "saved training from before its columns",
                                           "current but without STrainingData"));

// The data rows must survive the upgrade, and existing pigeons and newly inserted ones must both
// end up active.
TEST_F(SchemaTest, UpgradeKeepsStoredRowsAndMakesEveryPigeonActive)
{
    makeOlderFile(OlderBaseTables + PartlyUpgraded + OlderSavedTraining);
    ASSERT_TRUE(UpgradeDatabase());

    FileConnection file(dataFile());
    EXPECT_EQ(file.rows("SELECT Nummer, Aktiv, ERing FROM Tauben ORDER BY Nummer"),
              (QStringList{"DE-0815-21-1|1|0A1B2C3D", "DE-0815-21-2|1|"}));
    // UsBox keeps its stored 7, while the Time2first column added later holds empty text.
    EXPECT_EQ(file.rows("SELECT TaubenNr, UsBox, Time2first FROM Flugdaten"), QStringList{"DE-0815-21-1|7|"});
    // The saved arrival keeps its values; the added AntennenNr is 0 and Time2first is empty.
    EXPECT_EQ(file.rows("SELECT Taubennummer, STID, Rang, Name, AntennenNr, Time2first FROM STrainingData"),
              QStringList{"DE-0815-21-1|4|1|Huber|0|"});
    // The existing column in other letter case counts as present.
    EXPECT_EQ(file.rows("SELECT count(*) FROM pragma_table_info('AspunktePrint') WHERE lower(name) = 'time2first'"),
              QStringList{"1"});
    file.run({"INSERT INTO Tauben (Nummer) VALUES ('DE-0815-21-3')"});
    EXPECT_EQ(file.rows("SELECT Aktiv FROM Tauben WHERE Nummer = 'DE-0815-21-3'"), QStringList{"1"});
}

TEST_F(SchemaTest, FailingUpgradeIsReportedOnceAndChangesNothing)
{
    QStringList withoutFlights = OlderBaseTables;
    // Without Reiseplan, an upgrade step that needs that table fails.
    withoutFlights.removeIf([](const QString &sql) { return sql.startsWith("CREATE TABLE Reiseplan"); });
    makeOlderFile(withoutFlights);
    const QStringList before = exactSchema(dataFile());

    EXPECT_FALSE(UpgradeDatabase());

    // The whole schema must equal the one before the call, so steps that ran before the failing
    // one must not remain either.
    EXPECT_EQ(exactSchema(dataFile()), before);
    // Exactly one critical message reports the failure.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages.shown[0].text, "Fehler beim Aktualisieren der Datenbank!\r\n1: no such table: Reiseplan");
}

} // namespace
