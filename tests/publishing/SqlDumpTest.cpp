/*
 * Checks the SQL report dump. SqlDumpLines turns an OnlineReportContent and a table prefix into
 * one statement per line. SqlText escapes text literals. WriteSqlDump writes those lines,
 * Win1252-encoded, as "<report user>zepdump.sql" into the database folder. ReportFixture fills a
 * TestDatabase with breeders, pigeons, three flights and one training whose texts hold quotes,
 * backslashes, line breaks and umlauts, and it sets the report user to "abc". The later tests load
 * the written file line by line into a real MariaDB database twice, so every statement must cope
 * with tables, columns and rows that already exist.
 */
#include "publishing/SqlDump.h"

#include "MariaDbServer.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "data/Win1252.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlRecord>

namespace {

// Breeders, pigeons, three flights and a saved training, with texts that break naive SQL.
struct ReportFixture : TestDatabase
{
    // Keys returned by insert, so the expected lines can be built from whatever IDs the database
    // hands out.
    qint64 breeder1 = 0, breeder2 = 0, flight1 = 0, flight2 = 0, flight3 = 0;

    ReportFixture()
    {
        // One breeder mixes an apostrophe, a backslash, CR LF and an umlaut, so the escaping and
        // the Win1252 encoding are tested together on one row.
        breeder1 = insert("Zuechter", {{"Name", "O'Brien"}, {"Adresse", "Weg 1\\Hof\r\nOst"}, {"Land", "Österreich"}});
        breeder2 = insert("Zuechter", {{"Name", "Müller"}, {"Adresse", "Straße 2"}, {"Land", "DE"}});
        // Only this pigeon gets a nonempty TName, and it holds an apostrophe, so the TName column
        // of the abcTauben INSERT must come out as 'Blitz''s'.
        insert("Tauben", {{"Nummer", "DE-123-24"}, {"Farbe", "blau"}, {"Gruppe", "1"}, {"ERing", "0A1B2C3D"},
                          {"ZuechterID", breeder1}, {"TName", "Blitz's"}});
        insert("Tauben", {{"Nummer", "DE-124-24"}, {"Farbe", "rot"}, {"Gruppe", "1"}, {"ERing", "0A1B2C3E"},
                          {"ZuechterID", breeder1}, {"TName", ""}});
        // The second breeder's pigeon has empty colour and group and no TName at all.
        insert("Tauben", {{"Nummer", "DE-200-24"}, {"Farbe", ""}, {"Gruppe", ""}, {"ERing", "FFFFFFFF"},
                          {"ZuechterID", breeder2}});
        // flight1 fills every column the Reiseplan INSERT writes. Its Endzeit on 1899-12-30 is
        // expected in the dump as the time alone, '20:00:00'.
        flight1 = insert("Reiseplan", {{"Ort", "Köln"}, {"Auflass", "2024-05-04 07:30:00"}, {"Laenge", 8.25},
                                       {"Breite", 50.5}, {"Entfernung", 123456}, {"Gesetzt", 3}, {"Konstatiert", 2},
                                       {"Endzeit", "1899-12-30 20:00:00"}, {"MinSpeed", 700.5}, {"TBproKorb", 4}});
        // flight2 is chosen for the report but not for ace points, so its row must end with '0'
        // for Minspeed, Aspunktecalc and TBproKorb.
        flight2 = insert("Reiseplan", {{"Ort", "Süd"}, {"Auflass", "2024-05-11 08:00:00"}});
        // flight3 is never chosen, so neither a Reiseplan row nor its place name may appear in the
        // dump.
        flight3 = insert("Reiseplan", {{"Ort", "Nicht gemeldet"}, {"Auflass", "2024-05-18 08:00:00"}});
        // The winner has an empty lag and 100 ace points. The second bird, 4 seconds behind, gets
        // 66.67.
        entry("DE-123-24", "2024-05-04 09:31:07", 12345.07, 1020.345, 1, "09:31:07,07", "", 100, 0);
        entry("DE-124-24", "2024-05-04 09:31:11", 12345.85, 1019.5, 2, "09:31:11,85", "+00:00:04", 66.67, 4.78);
        // A bird without an arrival: null time, Sec, ace points and lag must be dumped as '' or
        // '0', not as NULL.
        entry("DE-200-24", QVariant(), QVariant(), 0, 0, "", "", QVariant(), QVariant());
        insert("STraining", {{"STrainingID", 7}, {"Datum", "2024-04-01 00:00:00"}, {"Info", "Übung 'A'"},
                             {"AuflDate", "2024-04-01 08:00:00"}, {"AuflEntf", 12.5}});
        // 12345.5 is exact in single precision, so the server test can compare this Sec exactly.
        insert("STrainingData", {{"Taubennummer", "DE-123-24"}, {"STID", 7}, {"Konstatiert", "2024-04-01 08:20:00"},
                                 {"Rang", 1}, {"Ankunft", "08:20:00,00"}, {"Sec", double(float(12345.5))},
                                 {"Name", "O'Brien"}});
        // The report user names the dump file: "abc" gives abczepdump.sql.
        SettingsIni().SetStringValue("Options", "OnlineBerichtUser", "abc");
    }

    // Inserts one Flugdaten row for flight1, basketed the evening before the release.
    void entry(const char *ring, const QVariant &arrival, const QVariant &sec, double speed, int rank,
               const char *ankunft, const char *lag, const QVariant &ace, const QVariant &lagSec)
    {
        // Sends non-null values through float and keeps nulls as they are. The dump is still
        // expected to print '12345.85' and '66.67', and the server test compares these values only
        // to within 1e-6.
        const auto single = [](const QVariant &v) { return v.isNull() ? v : QVariant(double(float(v.toDouble()))); };
        insert("Flugdaten", {{"FlugID", flight1}, {"TaubenNr", ring}, {"Gesetzt", "2024-05-03 18:00:00"},
                             {"Konstatiert", arrival}, {"Sec", single(sec)}, {"Geschwindigkeit", speed},
                             {"Rang", rank}, {"Ankunft", ankunft}, {"Time2first", lag}, {"UsBox", 0},
                             {"Aspunkte", single(ace)}, {"Sec2First", single(lagSec)}});
    }

    // A content with every section ticked and texts that need escaping. It chooses flight1 and
    // flight2, uses only flight1 for ace points, and includes training 7.
    OnlineReportContent everything() const
    {
        OnlineReportContent c;
        c.raceName = "Verein 'Nord'";
        c.designation = "Saison\\2024";
        c.contact = "a@b.de\nTel. 0123";
        c.liveList = "http://live.example/liste";
        c.pigeonCount = true;
        c.oldRaces = true;
        c.breeders = c.flights = c.trainings = true;
        // flight3 is left out on purpose, so a dump that wrote every flight would fail the row
        // test.
        c.flightIds = {qint32(flight1), qint32(flight2)};
        c.aceFlightIds = {qint32(flight1)};
        c.trainingIds = {7};
        return c;
    }
};

// Keeps the first two space-separated words of each line, so "ALTER TABLE `x` ADD …" becomes
// "ALTER TABLE". This lets rejected statements be compared by kind.
QStringList Prefixes(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        out << line.section(QLatin1Char(' '), 0, 1);
    return out;
}

} // namespace

// With an empty database, the number of lines depends only on which sections are ticked.
TEST(SqlDumpTest, LineCountsFollowTheTickedSections)
{
    TestDatabase db;
    struct Case
    {
        const char *name;
        bool breeders, flights, trainings;
        int lines;
        int sectionB; // lines between the pigeon table's ALTER and the first training line
    };
    // Example for "nothing ticked": the Alter Table line is at index 4 and the first training line
    // at index 9, so the gap is 9 - 4 - 1 = 4. Ticking flights adds 10 lines to the gap. Ticking
    // trainings adds one line after it.
    const Case cases[] = {
        {"nothing ticked", false, false, false, 13, 4},
        {"flights ticked, none chosen", false, true, false, 23, 14},
        {"trainings ticked, none chosen", false, false, true, 14, 4},
        {"breeders ticked, empty tables", true, false, false, 15, 4},
        {"all ticked, nothing chosen", true, true, true, 26, 14},
    };
    for (const Case &c : cases) {
        OnlineReportContent content;
        content.breeders = c.breeders;
        content.flights = c.flights;
        content.trainings = c.trainings;
        const QStringList lines = SqlDumpLines(content, "abc");
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        // Finds the pigeon table's ALTER line, which every case writes, and uses it as the anchor
        // for the gap.
        const qsizetype alter = lines.indexOf(QStringLiteral("Alter Table `abcTauben` ADD COLUMN TName TEXT"));
        qsizetype firstTraining = -1;
        for (qsizetype i = 0; i < lines.size() && firstTraining < 0; ++i)
            if (lines[i].contains(QLatin1String("`abcSTraining`")))
                firstTraining = i;
        // The two breeder lines also sit between the ALTER and the first training line, so they
        // are subtracted before the comparison.
        const qsizetype breederLines = c.breeders ? 2 : 0;
        EXPECT_EQ(firstTraining - alter - 1 - breederLines, c.sectionB) << c.name;
    }
}

// With nothing ticked, every line from the sixth on creates the four tables with only their basic
// columns and truncates them. No rows from an earlier report remain, and no ace or training extras
// are added.
TEST(SqlDumpTest, UntickedSectionsWriteTheOlderTablesEmptied)
{
    TestDatabase db;
    EXPECT_EQ(SqlDumpLines(OnlineReportContent(), "abc").mid(5),
              QStringList({"CREATE TABLE `abcReiseplan` (`ID` BIGINT, `Ort` TEXT, `Auflass` TEXT, `Laenge` DOUBLE, "
                           "`Breite` DOUBLE, `Entfernung` BIGINT, `Gesetzt` INT, `Konstatiert` INT, `Endzeit` TEXT, "
                           "`Minspeed` DOUBLE) ENGINE = myisam;",
                           "TRUNCATE TABLE `abcReiseplan`",
                           "CREATE TABLE `abcFlugdaten` (`TaubenNr` TEXT, `FlugID` BIGINT, `Gesetzt` TEXT, `Konstatiert` "
                           "TEXT, `Sec` DOUBLE, `Geschwindigkeit` DOUBLE, `Rang` INT, `Ankunft` TEXT, `Time2first` TEXT, "
                           "`UsBox` INT) ENGINE = myisam;",
                           "TRUNCATE TABLE `abcFlugdaten`",
                           "CREATE TABLE `abcSTraining` (`STrainingID` BIGINT, `Datum` TEXT, `Info` TEXT) ENGINE = myisam;",
                           "TRUNCATE TABLE `abcSTraining`",
                           "CREATE TABLE `abcSTrainingData` (`Taubennummer` TEXT, `STID` BIGINT, `Konstatiert` TEXT, "
                           "`Rang` BIGINT, `Ankunft` TEXT, `Sec` DOUBLE, `Name` TEXT) ENGINE = myisam;",
                           "TRUNCATE TABLE `abcSTrainingData`"}));
}

TEST(SqlDumpTest, RacesRowFollowsTheSettings)
{
    TestDatabase db;
    struct Case
    {
        const char *name;
        QList<std::pair<const char *, const char *>> preistauben;
        const char *insertTail; // ASpoint..KMPunkte of the INSERT
    };
    // The tail reads ASpoint, ListPunkte, SecHu, Taubenanzahl, OldRaces, App, PunktePerKM,
    // KMPunkte. PreiseZeit alone makes ListPunkte 2. With Aspunktliste also True, the tail becomes
    // 1,1. The 3 and 50 from points per km appear only while chkPktKm is 1.
    const Case cases[] = {
        {"fresh installation", {}, "0,0,1,0,1,0,0,0);"},
        {"Asprint differs in case", {{"Asprint", "true"}, {"PreiseZeit", "True"}}, "0,2,1,0,1,0,0,0);"},
        {"ace list wins over prizes/time", {{"Asprint", "True"}, {"Aspunktliste", "True"}, {"PreiseZeit", "True"}},
         "1,1,1,0,1,0,0,0);"},
        {"points per km only when ticked", {{"chkPktKm", "0"}, {"anzPktKm", "3"}, {"anzKmPkt", "50"}}, "0,0,1,0,1,0,0,0);"},
        {"points per km", {{"chkPktKm", "1"}, {"anzPktKm", "3"}, {"anzKmPkt", "50"}}, "0,0,1,0,1,0,3,50);"},
    };
    for (const Case &c : cases) {
        // The section is cleared first, so keys from an earlier case cannot change the next one.
        SettingsIni().ClearSection("Preistauben");
        for (const auto &[key, value] : c.preistauben)
            SettingsIni().SetStringValue("Preistauben", key, value);
        OnlineReportContent content;
        content.oldRaces = true;
        const QString insert = SqlDumpLines(content, "abc").first();
        EXPECT_TRUE(insert.endsWith(QLatin1String(c.insertTail))) << c.name << ": " << insert.toStdString();
    }

    // The Preistauben keys of the last loop case stay set, which is why PunktePerKM=3 and
    // KMPunkte=50 are expected below.
    SettingsIni().SetStringValue("Options", "OnlineLiveApp", "2");
    SettingsIni().SetStringValue("OnlineBericht", "GruppenListe", "1");
    SettingsIni().SetStringValue("OnlineBericht", "GruppenListe_MaxT", "5");
    SettingsIni().SetStringValue("OnlineBericht", "GruppenListe_GewT", "x");
    OnlineReportContent content;
    content.raceName = "RV 'Nord'";
    content.designation = "Saison";
    content.contact = "Tel";
    content.liveList = "http://l";
    content.pigeonCount = true;
    const QStringList lines = SqlDumpLines(content, "abc");
    // The INSERT makes the row when the database has none. The UPDATE after it writes the same
    // values plus the group-list columns over a row that already exists. GruppenListe_GewT "x" is
    // expected to become GruppenGewertet='0'.
    EXPECT_EQ(lines[0], "INSERT INTO `Races` (`ID`, `Name`, `Bezeichnung`, `Kontakt`, `LiveListe`, `ASpoint`, "
                        "`ListPunkte`, `SecHu`, `Taubenanzahl`, `OldRaces`,`App`,`PunktePerKM`, `KMPunkte`) VALUES "
                        "('abc', 'RV ''Nord''', 'Saison', 'Tel', 'http://l',0,0,1,1,0,2,3,50);");
    EXPECT_EQ(lines[1], "UPDATE `Races` SET Name='RV ''Nord''', Bezeichnung='Saison', Kontakt='Tel', "
                        "LiveListe='http://l', ASpoint='0', ListPunkte='0', SecHu='1', Taubenanzahl='1', OldRaces='0', "
                        "App=2, PunktePerKM=3, KMPunkte=50, GruppenListe='1', GruppenMax='5', GruppenGewertet='0', "
                        "GruppenKoeff='0' WHERE ID='abc';");
}

TEST(SqlDumpTest, RowLinesCarryEscapedTextsAndPointDecimals)
{
    ReportFixture db;
    const QStringList lines = SqlDumpLines(db.everything(), "abc");
    const QString f1 = QString::number(db.flight1);
    const QString b1 = QString::number(db.breeder1);
    // Dates come out as dd.MM.yyyy and numbers with a decimal point. The one exception is
    // AuflEntf, which is written as '12,5'. Texts have their quotes doubled, and backslashes and
    // line breaks written as escapes.
    const QStringList expected = {
        "INSERT INTO `abcZuechter` (`Name`, `Adresse`, `Land`, `ID`) VALUES ('O''Brien', 'Weg 1\\\\Hof\\r\\nOst', "
        "'Österreich', '" + b1 + "');",
        "INSERT INTO `abcTauben` (`Nummer`, `Farbe`, `Gruppe`, `Ering`, `ZuechterID`, TName) VALUES ('DE-123-24', "
        "'blau', '1', '0A1B2C3D', '" + b1 + "','Blitz''s');",
        "INSERT INTO `abcReiseplan` (`ID`, `Ort`, `Auflass`, `Laenge`, `Breite`, `Entfernung`, `Gesetzt`, "
        "`Konstatiert`, `Endzeit`, `Minspeed`, `Aspunktecalc`, `TBproKorb`) VALUES ('" + f1 + "', 'Köln', "
        "'04.05.2024 07:30:00', '8.25', '50.5', '123456', '3', '2', '20:00:00', '700.5', '1','4');",
        "INSERT INTO `abcFlugdaten` (`TaubenNr`, `FlugID`, `Gesetzt`, `Konstatiert`, `Sec`, `Geschwindigkeit`, "
        "`Rang`, `Ankunft`, `Time2first`, `UsBox`, `Aspunkte`, `Sec2First`) VALUES ('DE-124-24', '" + f1 + "', "
        "'03.05.2024 18:00:00', '04.05.2024 09:31:11', '12345.85', '1019.5', '2', '09:31:11,85', '+00:00:04', '0', "
        "'66.67','4.78');",
        "INSERT INTO `abcFlugdaten` (`TaubenNr`, `FlugID`, `Gesetzt`, `Konstatiert`, `Sec`, `Geschwindigkeit`, "
        "`Rang`, `Ankunft`, `Time2first`, `UsBox`, `Aspunkte`, `Sec2First`) VALUES ('DE-200-24', '" + f1 + "', "
        "'03.05.2024 18:00:00', '', '0', '0', '0', '', '', '0', '0','0');",
        "INSERT INTO `abcSTraining` (`STrainingID`, `Datum`, `Info`, `AuflDate` ,`AuflEntf`) VALUES ('7', "
        "'01.04.2024', 'Übung ''A''', '01.04.2024 08:00:00', '12,5');",
        "INSERT INTO `abcSTrainingData` (`Taubennummer`, `STID`, `Konstatiert`, `Rang`, `Ankunft`, `Sec`, `Name`) "
        "VALUES ('DE-123-24', '7', '01.04.2024 08:20:00', '1', '08:20:00,00', '12345.5', 'O''Brien');",
    };
    // Uses contains instead of comparing positions, so the order of sections does not matter here.
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // The second flight has no ace points; the flight not ticked is not written.
    EXPECT_EQ(lines.filter(QStringLiteral("INSERT INTO `abcReiseplan`")).size(), 2);
    // 'Süd' is flight2: its Minspeed, Aspunktecalc and TBproKorb are all '0' because it is not an
    // ace-point flight.
    EXPECT_TRUE(lines.filter(QStringLiteral("'Süd'")).first().endsWith(QLatin1String("'0', '0','0');")));
    EXPECT_TRUE(lines.filter(QStringLiteral("Nicht gemeldet")).isEmpty());
    // Each line is run as its own statement, so a raw CR or LF from a text would split one
    // statement into two.
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')));
}

// Quotes are doubled. Backslash, CR, LF and NUL become backslash escapes. Umlauts stay as they
// are. The SQL fragment remains inside one literal because its only quote is doubled.
TEST(SqlDumpTest, SqlTextEscapesEveryCharacterThatEndsALiteral)
{
    struct Case
    {
        QString text, escaped;
    };
    const Case cases[] = {
        {"O'Brien", "O''Brien"},
        {"a\\b", "a\\\\b"},
        {"x\r\ny", "x\\r\\ny"},
        {QString("n") + QChar(0) + "ul", "n\\0ul"},
        {"'); DROP TABLE `Races`; --", "''); DROP TABLE `Races`; --"},
        {"Grüße", "Grüße"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlText(c.text), c.escaped) << c.text.toStdString();
}

TEST(SqlDumpTest, FileReplacesTheEarlierOneOnlyWhenComplete)
{
    ReportFixture db;
    const QString path = db.file("abczepdump.sql");
    // An earlier report exists first, so the test can see whether a failed write keeps it.
    db.write("abczepdump.sql", "earlier report\r\n");
    QString error;
    ASSERT_TRUE(WriteSqlDump(db.everything(), db.path(), &error)) << error.toStdString();
    const QByteArray bytes = db.read("abczepdump.sql");
    // The file is exactly the Win1252 encoding of SqlDumpLines. In Windows-1252, ö is byte 0xF6,
    // which the next check looks for.
    EXPECT_EQ(bytes, Win1252::encodeLines(SqlDumpLines(db.everything(), "abc")));
    EXPECT_TRUE(bytes.contains("'K\xF6ln'"));
    // Writing the same data again must give byte-identical output.
    ASSERT_TRUE(WriteSqlDump(db.everything(), db.path(), &error));
    EXPECT_EQ(db.read("abczepdump.sql"), bytes) << "a second write gives the same file";

    // A query that fails leaves the earlier file and says why.
    db.exec("DROP TABLE STrainingData");
    EXPECT_FALSE(WriteSqlDump(db.everything(), db.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(db.read("abczepdump.sql"), bytes);

    // With no report user, the file is named plain zepdump.sql.
    SettingsIni().SetStringValue("Options", "OnlineBerichtUser", "");
    OnlineReportContent nothing;
    ASSERT_TRUE(WriteSqlDump(nothing, db.path(), &error));
    EXPECT_TRUE(QFile::exists(db.file("zepdump.sql")));
    // A folder that does not exist makes the write fail.
    EXPECT_FALSE(WriteSqlDump(nothing, db.file("no/such/folder"), &error));
}

// --- Loading the file into a real server ---------------------------------------------------------

namespace {

// rejected and errors run in parallel when statements fail. If the connection itself fails, errors
// holds one entry and rejected is empty.
struct LoadResult
{
    QStringList rejected;
    QStringList errors;
};

// Runs each line as one statement on a new connection, going on after a line that fails, as the
// organiser's server does.
LoadResult Load(const MariaDbServer &server, const QByteArray &file)
{
    LoadResult result;
    QSqlDatabase db = server.connect(QStringLiteral("report"));
    if (!db.isOpen()) {
        result.errors << db.lastError().text();
        return result;
    }
    // The connection sends Unicode, so texts such as "Österreich" reach the latin1 database
    // unchanged.
    QSqlQuery(db).exec(QStringLiteral("SET NAMES utf8mb4"));
    // decodeLines reverses the Win1252 encoding that WriteSqlDump applied.
    for (const QString &line : Win1252::decodeLines(file)) {
        QSqlQuery query(db);
        if (!query.exec(line)) {
            result.rejected << line;
            result.errors << query.lastError().databaseText();
        }
    }
    MariaDbServer::close(db);
    return result;
}

// Every row of every table of the report, as text.
QStringList TableContents(const MariaDbServer &server)
{
    QStringList out;
    QSqlDatabase db = server.connect(QStringLiteral("report"));
    QSqlQuery tables(db);
    tables.exec(QStringLiteral("SHOW TABLES"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    // Tables and rows are sorted, so two loads can be compared whatever order the server returns.
    names.sort();
    for (const QString &name : names) {
        QSqlQuery rows(db);
        rows.exec(QStringLiteral("SELECT * FROM `%1`").arg(name));
        QStringList lines;
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < rows.record().count(); ++i)
                values << rows.record().fieldName(i) + QLatin1Char('=') + rows.value(i).toString();
            lines << name + QLatin1String(": ") + values.join(QLatin1Char('|'));
        }
        lines.sort();
        out << lines;
    }
    MariaDbServer::close(db);
    return out;
}

// Values of the first row only. The list is empty when the query fails or returns no row.
QVariantList Row(const MariaDbServer &server, const QString &sql)
{
    QSqlDatabase db = server.connect(QStringLiteral("report"));
    QSqlQuery query(db);
    QVariantList values;
    if (query.exec(sql) && query.next())
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i);
    MariaDbServer::close(db);
    return values;
}

// The organiser's database "report" with its Races table, as the server holds it before the first report.
void CreateReportDatabase(const MariaDbServer &server)
{
    // Asserts in this void helper only leave the helper, so SetUp wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(server.ready()) << server.failure().toStdString();
    QSqlDatabase admin = server.connect();
    ASSERT_TRUE(admin.isOpen()) << admin.lastError().text().toStdString();
    QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE report CHARACTER SET latin1"));
    MariaDbServer::close(admin);
    QSqlDatabase db = server.connect(QStringLiteral("report"));
    // ID is the primary key, so loading the report a second time rejects INSERT INTO `Races`, and
    // the UPDATE that follows refreshes the row.
    const bool created = QSqlQuery(db).exec(QStringLiteral(
        "CREATE TABLE `Races` (`ID` VARCHAR(50) NOT NULL PRIMARY KEY, `Name` TEXT, `Bezeichnung` TEXT, "
        "`Kontakt` TEXT, `LiveListe` TEXT, `ASpoint` INT, `ListPunkte` INT, `SecHu` INT, `Taubenanzahl` INT, "
        "`OldRaces` INT, `App` INT, `PunktePerKM` INT, `KMPunkte` INT, `GruppenListe` INT, `GruppenMax` INT, "
        "`GruppenGewertet` INT, `GruppenKoeff` INT) ENGINE = myisam"));
    MariaDbServer::close(db);
    // The assert comes after close, so the connection is closed even when creation failed.
    ASSERT_TRUE(created);
}

// The report of the fixture, written anew, and a server whose database holds the Races table.
class SqlDumpOnServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a server the test is skipped instead of failing.
        if (!server.available())
            GTEST_SKIP() << "mariadb-server is not installed";
        ASSERT_NO_FATAL_FAILURE(CreateReportDatabase(server));
    }
    // Writes a fresh dump from the fixture's current data each time, so changes made to the
    // fixture reach the next load.
    QByteArray report() const
    {
        EXPECT_TRUE(WriteSqlDump(fixture.everything(), fixture.path()));
        return fixture.read("abczepdump.sql");
    }

    MariaDbServer server;
    ReportFixture fixture;
};

} // namespace

TEST_F(SqlDumpOnServerTest, LoadsTheReportTwiceWithTheSameResult)
{
    const QByteArray file = report();

    const LoadResult first = Load(server, file);
    const QStringList afterFirst = TableContents(server);
    const LoadResult second = Load(server, file);
    // Loading twice must be idempotent: the truncates and per-flight replacements leave the same
    // rows.
    EXPECT_EQ(TableContents(server), afterFirst) << "the second run changes nothing";

    // Only the statements that build on an existing layout may fail: a table, column or key that
    // is already there, the organiser's Races row.
    for (const LoadResult *run : {&first, &second})
        for (qsizetype i = 0; i < run->rejected.size(); ++i) {
            const QString &line = run->rejected[i];
            const bool expected = line.startsWith(QLatin1String("CREATE TABLE `"))
                                  || line.startsWith(QLatin1String("ALTER TABLE"), Qt::CaseInsensitive)
                                  || line.startsWith(QLatin1String("INSERT INTO `Races`"));
            EXPECT_TRUE(expected) << line.toStdString() << "\n  " << run->errors[i].toStdString();
        }
    // Even the first load rejects four ALTER statements, one of them spelled "Alter Table". The
    // test expects these rejections and accepts them.
    EXPECT_EQ(Prefixes(first.rejected), QStringList({"Alter Table", "ALTER TABLE", "ALTER TABLE", "ALTER TABLE"}))
        << first.rejected.join('\n').toStdString();

    const QString f1 = QString::number(fixture.flight1);
    // Reading the texts back unchanged shows that the escaping in the dump round-trips through the
    // server.
    EXPECT_EQ(Row(server, "SELECT Name, Bezeichnung, Kontakt, Taubenanzahl, OldRaces FROM Races WHERE ID='abc'"),
              QVariantList({"Verein 'Nord'", "Saison\\2024", "a@b.de\nTel. 0123", 1, 1}));
    EXPECT_EQ(Row(server, "SELECT Name, Adresse, Land FROM abcZuechter WHERE ID=" + QString::number(fixture.breeder1)),
              QVariantList({"O'Brien", "Weg 1\\Hof\r\nOst", "Österreich"}));
    // Three pigeons in total, and only one whose TName matches the apostrophe name.
    EXPECT_EQ(Row(server, "SELECT COUNT(*), SUM(TName=\"Blitz's\") FROM abcTauben"), QVariantList({3, 1}));
    EXPECT_EQ(Row(server, "SELECT Ort, Laenge, Breite, Minspeed, Entfernung, Aspunktecalc, TBproKorb FROM abcReiseplan "
                          "WHERE ID=" + f1),
              QVariantList({"Köln", 8.25, 50.5, 700.5, 123456, 1, 4}));
    const QVariantList entry = Row(server, "SELECT Sec, Geschwindigkeit, Rang, Aspunkte, Sec2First FROM abcFlugdaten "
                                           "WHERE TaubenNr='DE-124-24'");
    ASSERT_EQ(entry.size(), 5);
    // These values went through float in the fixture, so they are compared to within 1e-6.
    EXPECT_NEAR(entry[0].toDouble(), 12345.85, 1e-6);
    EXPECT_DOUBLE_EQ(entry[1].toDouble(), 1019.5);
    EXPECT_EQ(entry[2].toInt(), 2);
    EXPECT_NEAR(entry[3].toDouble(), 66.67, 1e-6);
    EXPECT_NEAR(entry[4].toDouble(), 4.78, 1e-6);
    // The bird without an arrival is stored as well, giving three rows.
    EXPECT_EQ(Row(server, "SELECT COUNT(*) FROM abcFlugdaten"), QVariantList({3}));
    // The group list: both birds of group 1 of the first breeder, the better one first.
    EXPECT_EQ(Row(server, "SELECT GROUP_CONCAT(GTID, ':', GroupRank ORDER BY GroupRank) FROM abcGruppenListe"),
              QVariantList({"DE-123-24:1,DE-124-24:2"}));
    // AuflEntf comes back as the text "12,5", exactly as the dump wrote it.
    EXPECT_EQ(Row(server, "SELECT Info, AuflEntf, Datum FROM abcSTraining"),
              QVariantList({"Übung 'A'", "12,5", "01.04.2024"}));
    EXPECT_EQ(Row(server, "SELECT Sec, Name FROM abcSTrainingData"), QVariantList({12345.5, "O'Brien"}));
}

// A corrected flight reaches the public group list: the next report replaces the group-list rows of
// the flights it carries and leaves those of other flights as they were.
TEST_F(SqlDumpOnServerTest, TakesTheGroupListOfTheNextReport)
{
    Load(server, report());
    const QString groupList = "SELECT GROUP_CONCAT(GFlugID, ':', GTID, ':', GAsp, ':', GroupRank ORDER BY GFlugID, "
                              "GroupRank) FROM abcGruppenListe";
    const QString f1 = QString::number(fixture.flight1), f3 = QString::number(fixture.flight3);
    EXPECT_EQ(Row(server, groupList).value(0).toString().toStdString(),
              (f1 + ":DE-123-24:100:1," + f1 + ":DE-124-24:66.67:2").toStdString());
    {
        QSqlDatabase db = server.connect(QStringLiteral("report"));
        // A group-list row for flight3, which no report carries, to show that the next load leaves
        // it alone.
        EXPECT_TRUE(QSqlQuery(db).exec("INSERT INTO abcGruppenListe VALUES (" + f3 + ", 1, 'DE-900-23', 1, 50, 0, 1, '', 1)"));
        MariaDbServer::close(db);
    }

    // Raising DE-124-24 from 66.67 to 150 ace points should move it to group rank 1.
    fixture.exec("UPDATE Flugdaten SET Aspunkte = 150 WHERE TaubenNr = 'DE-124-24'");
    const LoadResult next = Load(server, report());
    // Apart from ALTERs on a column or key that already exists, every group-list statement of the
    // second report must succeed.
    for (const QString &line : next.rejected)
        EXPECT_FALSE(line.contains(QLatin1String("GruppenListe`")) && !line.startsWith(QLatin1String("ALTER TABLE")))
            << line.toStdString();
    EXPECT_EQ(Row(server, groupList).value(0).toString().toStdString(),
              (f1 + ":DE-124-24:150:1," + f1 + ":DE-123-24:100:2," + f3 + ":DE-900-23:50:1").toStdString());
}
