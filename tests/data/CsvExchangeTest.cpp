#include "data/CsvExchange.h"

#include "data/Win1252.h"
#include "support/ExchangeFixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray csv(const QStringList &lines)
{
    return Win1252::encodeLines(lines);
}
} // namespace

TEST(CsvExport, EachLayoutMatchesItsExpectedFile)
{
    TestDatabase db;
    const ExchangeFixture data(db);
    EXPECT_EQ(csv(MasterDataCsv()), ExpectedExchangeFile("MasterData.csv"));
    EXPECT_EQ(csv(RaceResultCsv(data.flight, true)), ExpectedExchangeFile("RaceResult.csv"));
    EXPECT_EQ(csv(TrainingResultCsv()), ExpectedExchangeFile("TrainingResult.csv"));
    EXPECT_EQ(csv(SavedTrainingResultCsv(ExchangeFixture::SavedTraining)),
              ExpectedExchangeFile("SavedTrainingResult.csv"));
}

TEST(CsvExport, RaceHeadLinesInYardsAndForAMissingFlight)
{
    TestDatabase db;
    const ExchangeFixture data(db);
    EXPECT_EQ(RaceResultCsv(data.flight, false).value(2), "Entfernung: 1093");

    // arrivals whose flight row is gone: empty place and time, distance 0
    db.exec("DELETE FROM Reiseplan WHERE ID = ?", {data.flight});
    EXPECT_EQ(RaceResultCsv(data.flight, true).mid(0, 3),
              (QStringList{"Auflassort: ", "Auflasszeit: ", "Entfernung: 0"}));
}

TEST(CsvExport, NoRowsGiveNoLinesAtAll)
{
    TestDatabase db;
    const qint64 flight = db.insert("Reiseplan", {{"Ort", "Leer"}});
    EXPECT_TRUE(RaceResultCsv(flight, true).isEmpty());
    EXPECT_TRUE(TrainingResultCsv().isEmpty());
    EXPECT_TRUE(SavedTrainingResultCsv(1).isEmpty());
    EXPECT_TRUE(MasterDataCsv().isEmpty());
}

TEST(CsvExport, WritingReplacesAnOlderFileWhole)
{
    TestDatabase db;
    db.write("Export.csv", QByteArray(5000, 'x'));
    QString error;
    ASSERT_TRUE(WriteCsvFile(db.file("Export.csv"), {"a;b;", "ä"}, &error)) << error.toStdString();
    EXPECT_EQ(db.read("Export.csv"), QByteArray("a;b;\r\n\xe4\r\n"));
    EXPECT_FALSE(WriteCsvFile(db.file("fehlt/Export.csv"), {"a"}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// Export, import into a fresh program folder, export again: the same bytes.
TEST(CsvImport, ExportImportExportGivesTheSameBytes)
{
    QByteArray first;
    {
        TestDatabase db;
        const ExchangeFixture data(db);
        first = csv(MasterDataCsv());
    }
    TestDatabase fresh;
    const CsvImportResult result = ImportMasterDataCsv(first, false);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();
    EXPECT_EQ(csv(MasterDataCsv()), first);

    // a second import of the same file changes nothing
    const QStringList before = MasterDataSnapshot(fresh);
    ASSERT_TRUE(ImportMasterDataCsv(first, false).ok);
    EXPECT_EQ(MasterDataSnapshot(fresh), before);
}

TEST(CsvImport, FindsBreedersAndPigeonsWithoutRegardToCaseAndOverwritesThem)
{
    TestDatabase db;
    const ExchangeFixture data(db);
    const CsvImportResult result = ImportMasterDataCsv(
        csv({"Taube;Züchter;Land;Ring;Farbe;Gruppe",
             "dv-0815-24-1;MÜLLER, HANS;Schweiz;AAAA0001; hell ;C;",
             "at-1-œ;o'brien;Irland;;Schimmel;;",
             "Neu'1;Neuer Züchter;;;;",
             "NEU'1;O'Brien;Irland2;BBBB0002;rot;D"}),
        false);
    ASSERT_TRUE(result.ok) << result.reason.toStdString();

    // the breeder keeps its ID and takes the line's name and country
    EXPECT_EQ(db.scalar("SELECT Name || '/' || Land FROM Zuechter WHERE ID = ?", {data.mueller}).toString(),
              "MÜLLER, HANS/Schweiz");
    // the pigeon takes the line's values exactly (blanks kept) and keeps the rest
    QSqlQuery moved = db.exec("SELECT Nummer, ZuechterID, ERing, Farbe, Gruppe, TName FROM Tauben WHERE ZuechterID = ? "
                              "ORDER BY rowid",
                              {data.mueller});
    ASSERT_TRUE(moved.next());
    EXPECT_EQ(moved.value(0).toString(), "dv-0815-24-1");
    EXPECT_EQ(moved.value(3).toString(), " hell ");
    EXPECT_EQ(moved.value(5).toString(), "Name von DV-0815-24-1");
    // "AT-1-Œ" matched "at-1-œ" and moved to O'Brien; the later line of a ring number wins
    EXPECT_EQ(db.scalar("SELECT ZuechterID FROM Tauben WHERE Nummer = ?", {"at-1-œ"}).toLongLong(), data.obrien);
    EXPECT_EQ(db.scalar("SELECT ZuechterID FROM Tauben WHERE Nummer = ?", {"NEU'1"}).toLongLong(), data.obrien);
    EXPECT_EQ(db.scalar("SELECT Land FROM Zuechter WHERE ID = ?", {data.obrien}).toString(), "Irland2");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Zuechter WHERE Name = ?", {"Neuer Züchter"}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Zuechter").toInt(), 5);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Tauben").toInt(), 6);
}

TEST(CsvImport, DeletesEveryBreederAndPigeonFirstWhenAsked)
{
    TestDatabase db;
    const ExchangeFixture data(db);
    ASSERT_TRUE(ImportMasterDataCsv(csv({"R1;Neu;Land;;;"}), true).ok);
    EXPECT_EQ(db.scalar("SELECT group_concat(Name) FROM Zuechter").toString(), "Neu");
    EXPECT_EQ(db.scalar("SELECT group_concat(Nummer) FROM Tauben").toString(), "R1");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Flugdaten").toInt(), 5); // flights are not touched
}

// A bad line in the middle, with and without the deletion: the master data stay exactly as before
// and the line and its cause are named.
TEST(CsvImport, ABadLineLeavesTheDatabaseAsItWas)
{
    struct Case
    {
        const char *name;
        QString badLine;
        bool deleteExisting;
        QString cause;
    };
    const Case cases[] = {
        {"four fields", "R3;Neu;Land;AAAA0003", false, "weniger als sechs Felder"},
        {"four fields after deletion", "R3;Neu;Land;AAAA0003", true, "weniger als sechs Felder"},
        {"empty line after deletion", "", true, "weniger als sechs Felder"},
        {"a breeder name holding ';'", "R3;O'Brien; Jr;Irland;AAAA0003;blau;1;", false, "mehr als sechs Felder"},
        {"a breeder name holding ';' after deletion", "R3;O'Brien; Jr;Irland;AAAA0003;blau;1;", true,
         "mehr als sechs Felder"},
        {"seven values", "R3;Neu;Land;AAAA0003;blau;1;x", false, "mehr als sechs Felder"},
        {"a NUL byte in a ring number", QStringLiteral("NUL-") + QChar(0) + "2;Neu;Land;;;", false, "Steuerzeichen"},
        {"a NUL byte in a name after deletion", QStringLiteral("R3;Nu") + QChar(0) + "ller;Land;;;", true,
         "Steuerzeichen"},
        {"a tab in a colour", "R3;Neu;Land;;bl\tau;1;", false, "Steuerzeichen"},
        {"database refuses the row", "boom;Neu;Land;;;", false, "kaputt"},
        {"database refuses the row after deletion", "boom;Neu;Land;;;", true, "kaputt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        const ExchangeFixture data(db);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Tauben WHEN NEW.Nummer = 'boom' "
                "BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
        const QStringList before = MasterDataSnapshot(db);
        const CsvImportResult result =
            ImportMasterDataCsv(csv({"R1;O'Brien;Irland;;;", "NL'24-777;Neu;X;;;", c.badLine, "R4;Neu;Land;;;"}),
                                c.deleteExisting);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failedLine, 3);
        EXPECT_TRUE(result.reason.contains(c.cause)) << result.reason.toStdString();
        EXPECT_EQ(MasterDataSnapshot(db), before);
    }
}

// Files written by other programs: a spreadsheet's UTF-8 with a byte-order mark and no header, an
// editor's UTF-8 without one, the Windows code page as the export writes it, and behind a mark.
TEST(CsvImport, ReadsUtf8FilesAndDropsTheByteOrderMark)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const QStringList lines{"BOM-0001;Müller, Hans;Deutschland;;;", "R2;Größe;Österreich;;;"};
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"UTF-8 behind a byte-order mark", bom + lines.join("\r\n").toUtf8()},
        {"UTF-8 without a byte-order mark", lines.join("\n").toUtf8() + "\n"},
        {"Windows-1252", csv(lines)},
        {"Windows-1252 behind a byte-order mark", bom + csv(lines)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        const ExchangeFixture data(db);
        const CsvImportResult result = ImportMasterDataCsv(c.bytes, false);
        ASSERT_TRUE(result.ok) << result.reason.toStdString();
        EXPECT_EQ(db.scalar("SELECT ZuechterID FROM Tauben WHERE Nummer = ?", {"BOM-0001"}).toLongLong(), data.mueller);
        EXPECT_EQ(db.scalar("SELECT Land FROM Zuechter WHERE Name = ?", {"Größe"}).toString(), "Österreich");
        EXPECT_EQ(db.scalar("SELECT count(*) FROM Zuechter").toInt(), 5);
    }
}

// A file that is valid UTF-8 but holds the replacement character (another program could not read
// a character) is refused with the line, and nothing is changed.
TEST(CsvImport, ALineHoldingAReplacementCharacterIsRefused)
{
    TestDatabase db;
    const ExchangeFixture data(db);
    const QStringList before = MasterDataSnapshot(db);
    const QByteArray file = QStringLiteral("R1;Neu;Land;;;\nR2;J\uFFFDger;Land;;;\n").toUtf8();
    const CsvImportResult result = ImportMasterDataCsv(file, false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedLine, 2);
    EXPECT_EQ(result.reason, QStringLiteral("Die Zeile enthält ein unlesbares Zeichen (\uFFFD)."));
    EXPECT_EQ(MasterDataSnapshot(db), before);
}

// The whole file decides: one line that is no valid UTF-8 reads every line in the Windows code
// page, also one whose bytes happen to be UTF-8.
TEST(CsvImport, TakesAFileThatIsNoValidUtf8InTheWindowsCodePage)
{
    TestDatabase db;
    const ExchangeFixture data(db);
    ASSERT_TRUE(ImportMasterDataCsv(csv({"R1;Müller, Hans;Deutschland;;;", "R2;MÃ¼;X;;;"}), false).ok);
    EXPECT_EQ(db.scalar("SELECT ZuechterID FROM Tauben WHERE Nummer = ?", {"R1"}).toLongLong(), data.mueller);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Zuechter WHERE Name = ?", {"MÃ¼"}).toInt(), 1);
}
