/*
 * Exercises the exchange between the breeder and pigeon tables and the semicolon-separated sheet
 * Gesamtliste.csv in Windows-1252. Each test seeds the sheet through the fixture's TestDatabase
 * and opens a GesamtlisteLink. It asks FindExportStartRow or FindImportStartRow for the first
 * record row, and only with a row found does it run ExportToSheet or ImportFromSheet, whose
 * per-row callback counts steps. Results are checked by decoding the sheet again or by querying
 * the tables into one comma-separated text. ExchangeFixture supplies the seeded breeders
 * data.mueller, data.obrien and data.cafe with their pigeons.
 */
#include "data/SheetExchange.h"

#include "data/BoundSql.h"
#include "data/Win1252.h"
#include "support/ExchangeFixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {
// Fixture holding one database and a step counter; db is declared before data, so db is
// constructed first and already exists when data is built from it.
class SheetExchange : public ::testing::Test
{
protected:
    // Encodes the rows with Win1252::encodeLines, each ending in CRLF, under the same file name
    // that sheetRows reads.
    void sheet(const QStringList &rows) const { db.write("Gesamtliste.csv", Win1252::encodeLines(rows)); }
    // Decoding drops only the final line end, so a sheet written by sheet() reads back as the same
    // list, empty rows included.
    QStringList sheetRows() const { return Win1252::decodeLines(db.read("Gesamtliste.csv")); }

    // Opens the link, exports from the start row it finds and writes the sheet back; the rows
    // stepped over are counted.
    bool exportSheet(const QString &sortOrder)
    {
        auto link = GesamtlisteLink();
        link->Open();
        // Without a start row the method returns before exporting and before Finish, which is why
        // NoStartRowLeavesTheSheetUnchanged finds the file as it was.
        const std::optional<int> start = FindExportStartRow(*link);
        if (!start)
            return false;
        // Finish comes only after the export; the lambda adds one to steps for every row the
        // export passes.
        const bool exported = ExportToSheet(*link, *start, sortOrder, [this] { ++steps; });
        link->Finish();
        return exported;
    }

    // The import needs no Finish. The && runs ImportFromSheet only when a start row was found, and
    // a SqlFailure it throws is not caught here, so the test sees it.
    bool importSheet()
    {
        auto link = GesamtlisteLink();
        link->Open();
        const std::optional<int> start = FindImportStartRow(*link);
        return start && ImportFromSheet(*link, *start, [this] { ++steps; });
    }

    // Binds values in order, then joins the first column of every result row with commas; no rows
    // give an empty text, so single values and whole lists compare as strings.
    QString column(const char *sql, const QVariantList &values = {}) const
    {
        QStringList out;
        QSqlQuery query = db.exec(QString::fromUtf8(sql), values);
        while (query.next())
            out << query.value(0).toString();
        return out.join(QLatin1Char(','));
    }

    TestDatabase db;
    ExchangeFixture data{db};
    int steps = 0;
};

// Each empty string becomes an empty line of the sheet.
QStringList emptyRows(int count)
{
    return QStringList(count, QString());
}
} // namespace

// The records go from the first numbered row down, past a row holding other text without losing
// a record; the old rows below are emptied in columns 1 to 8 until ten empty first cells came;
// column 9 is never touched.
TEST_F(SheetExchange, ExportFillsTheListAndEmptiesTheOldRowsBelow)
{
    // ExcelNummer is text: data.mueller gets "10" and data.obrien "9", while data.cafe keeps none
    // and is written with its ID in column 1.
    db.exec("UPDATE Zuechter SET ExcelNummer = '10' WHERE ID = ?", {data.mueller});
    db.exec("UPDATE Zuechter SET ExcelNummer = '9' WHERE ID = ?", {data.obrien});
    QStringList before{"Gesamtliste", "Nr;Name;Ring;;;;;;Land", "Verein;Nord", "Stand;Mai",
                       "5;Alt;R-alt;x;x;x;x;x;Belgien", "6;Alt;R-alt2;;;;;;Belgien",
                       "Zwischensumme;;;;;;;;Frankreich", "8;Alt;R-alt3;;;;;;Niederlande"};
    // Rows 9 to 14 carry a country in column 9, so they show both a record written over such a row
    // (row 9) and clearing that keeps the column (rows 10 to 14).
    for (int row = 9; row <= 14; ++row)
        before << QStringLiteral("%1;Alt;R%1;;;;;;Land%1").arg(row);
    // Row 15 is empty, row 16 holds a number below the list, rows 17 to 27 are empty and row 28
    // lies beyond them.
    before << "" << "16;weit;unten" << emptyRows(11) << "28;bleibt";
    sheet(before);

    ASSERT_TRUE(exportSheet("ZuechterName"));

    // Sorted by breeder name, the four records fill rows 5, 6, 8 and 9 while the text row 7 stays
    // as it was; row 5 loses its x marks in columns 4 to 8.
    QStringList expected{"Gesamtliste", "Nr;Name;Ring;;;;;;Land", "Verein;Nord", "Stand;Mai",
                         QString("%1;Café „Taube“ – Œ€;AT-1-Œ;;;;;;Belgien").arg(data.cafe),
                         "10;Müller, Hans;DV-0815-24-1;;;;;;Belgien", "Zwischensumme;;;;;;;;Frankreich",
                         "10;Müller, Hans;DV-0815-24-2;;;;;;Niederlande", "9;O'Brien;NL'24-777;;;;;;Land9"};
    for (int row = 10; row <= 14; ++row)
        expected << QStringLiteral(";;;;;;;;Land%1").arg(row);
    // Row 15 stays an empty line while row 16 becomes eight empty cells. That numbered row
    // restarts the count of empty first cells, so rows 17 to 26 make the ten and rows 27 and 28
    // are left alone.
    expected << "" << ";;;;;;;" << emptyRows(11) << "28;bleibt";
    EXPECT_EQ(sheetRows(), expected);
    EXPECT_EQ(steps, 5 + 5 + 1 + 1 + 10); // rows 5 to 9, 10 to 14, 15, 16, 17 to 26
}

// The first two rows are fixed, so each case's cells begin at row 3, and both finders must agree.
// Blanks around a number are ignored, "7,5" counts as a number, row 10 is the last row looked at,
// and a number in row 11 is not found.
TEST_F(SheetExchange, TheStartRowIsTheFirstNumberedRowFromRowThreeToTen)
{
    struct Case
    {
        const char *name;
        QStringList firstCells; // rows 3 on
        std::optional<int> start;
    };
    const Case cases[] = {
        {"number in row 3", {"1"}, 3},
        {"number with blanks", {" 12 "}, 3},
        {"texts above the number", {"Verein", "Stand", "7,5"}, 5},
        {"number in row 10", {"a", "b", "c", "d", "e", "f", "g", "1"}, 10},
        {"number only in row 11", {"a", "b", "c", "d", "e", "f", "g", "h", "1"}, std::nullopt},
        // an empty cell still arrives as its line end, which is no empty text
        {"empty sheet", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sheet(QStringList{"Gesamtliste", "Kopf"} + c.firstCells);
        auto link = GesamtlisteLink();
        link->Open();
        EXPECT_EQ(FindExportStartRow(*link), c.start);
        EXPECT_EQ(FindImportStartRow(*link), c.start);
    }
}

TEST_F(SheetExchange, TheSortOrderDecidesTheRows)
{
    // One UPDATE with CASE gives data.mueller "10", data.obrien "9" and every other breeder "11";
    // the extra pigeon A-0 goes to data.obrien.
    db.exec("UPDATE Zuechter SET ExcelNummer = CASE ID WHEN ? THEN '10' WHEN ? THEN '9' ELSE '11' END",
            {data.mueller, data.obrien});
    ExchangeFixture::pigeon(db, "A-0", data.obrien, "", "", "");
    // Under "Nummer" the text order "10" < "11" < "9" puts data.cafe's pigeon between the other
    // two breeders; the lowercase "zuechtername" still orders by name.
    const std::pair<const char *, QString> cases[] = {
        {"Nummer", "DV-0815-24-1,DV-0815-24-2,AT-1-Œ,NL'24-777,A-0"}, // "10" before "9"
        {"zuechtername", "AT-1-Œ,DV-0815-24-1,DV-0815-24-2,NL'24-777,A-0"},
        {"TaubenNummer", "A-0,AT-1-Œ,DV-0815-24-1,DV-0815-24-2,NL'24-777"},
    };
    for (const auto &[order, rings] : cases) {
        SCOPED_TRACE(order);
        sheet({"Gesamtliste", "Kopf", "1"});
        ASSERT_TRUE(exportSheet(order));
        QStringList written;
        // Rows 3 to 7 hold the five written records, and the third field of each is the ring.
        for (const QString &row : sheetRows().mid(2, 5))
            written << row.section(';', 2, 2);
        EXPECT_EQ(written.join(','), rings);
    }
}

TEST_F(SheetExchange, NoStartRowLeavesTheSheetUnchanged)
{
    // The only number sits in row 11, past the last row searched, so exportSheet returns false
    // before anything is written.
    const QStringList rows{"Gesamtliste", "Kopf", "a", "b", "c", "d", "e", "f", "g", "h", "1;x"};
    sheet(rows);
    EXPECT_FALSE(exportSheet("Nummer"));
    EXPECT_EQ(sheetRows(), rows);
}

// The import starts at the first numbered row and stops at the first row without a number.
TEST_F(SheetExchange, ImportAddsAndUpdatesBreedersAndHandsPigeonsOver)
{
    // The start row is row 6. Rows 6 to 9 are imported (four steps) and "Summe" in row 10 ends the
    // import, so row 11 creates no breeder.
    sheet({"Gesamtliste", "Kopf", "Verein", "Stand", "Nr",
           "10;MÜLLER, HANS;dv-0815-24-2;;;;;;Schweiz",
           "7;O'Brien;AT-1-Œ;;;;;;",
           "8;Ein sehr langer Züchtername über dreißig Zeichen;R-NEU-1234567890123456789;;;;;;Polen",
           "12345678901234;Neu2;R2",
           "Summe",
           "11;Nach;dem Ende"});
    ASSERT_TRUE(importSheet());
    EXPECT_EQ(steps, 4);

    // The matched breeder takes the name exactly as written, capitals included, along with the
    // country and Excel number from its row.
    EXPECT_EQ(column("SELECT Name || '/' || Land || '/' || ExcelNummer FROM Zuechter WHERE ID = ?", {data.mueller}),
              "MÜLLER, HANS/Schweiz/10");
    // an empty country cell keeps the stored country
    EXPECT_EQ(column("SELECT Land || '/' || ExcelNummer FROM Zuechter WHERE ID = ?", {data.obrien}), "Irland/7");
    // Ring AT-1-Œ now belongs to data.obrien, while its pigeon name stays.
    EXPECT_EQ(column("SELECT ZuechterID FROM Tauben WHERE Nummer = 'AT-1-Œ'").toLongLong(), data.obrien);
    EXPECT_EQ(column("SELECT TName FROM Tauben WHERE Nummer = 'AT-1-Œ'"), "Name von AT-1-Œ");
    // New breeders come in sheet order. A name longer than 30 characters is cut to 30, the Excel
    // number 12345678901234 keeps its first ten digits, and a missing country stays empty.
    EXPECT_EQ(column("SELECT Name || '/' || Land || '/' || ExcelNummer FROM Zuechter WHERE ID > ? ORDER BY ID",
                     {data.cafe + 1}),
              "Ein sehr langer Züchtername üb/Polen/8,Neu2//1234567890");
    // New rings are cut to 20 characters: "R-NEU-" plus 14 digits.
    EXPECT_EQ(column("SELECT Nummer FROM Tauben WHERE rowid > 5 ORDER BY rowid"), "R-NEU-12345678901234,R2");
    EXPECT_EQ(column("SELECT count(*) FROM Zuechter WHERE Name = 'Nach'"), "0");
}

// What the export wrote and the import reads back keeps every pigeon with its breeder and every
// country; each breeder gets its Excel number (its ID where it had none).
TEST_F(SheetExchange, ExportThenImportKeepsTheMasterData)
{
    sheet({"Gesamtliste", "Kopf", "1"});
    ASSERT_TRUE(exportSheet("Nummer"));
    // Both snapshots are taken after the export, so the import is compared with what the export
    // left in the tables.
    const QString pigeons = column("SELECT Nummer || '>' || ZuechterID FROM Tauben ORDER BY rowid");
    const QString countries = column("SELECT Land FROM Zuechter ORDER BY ID");
    ASSERT_TRUE(importSheet());
    EXPECT_EQ(column("SELECT Nummer || '>' || ZuechterID FROM Tauben ORDER BY rowid"), pigeons);
    EXPECT_EQ(column("SELECT Land FROM Zuechter ORDER BY ID"), countries);
    EXPECT_EQ(column("SELECT ExcelNummer FROM Zuechter WHERE ID IN (?, ?, ?) ORDER BY ID",
                     {data.mueller, data.obrien, data.cafe}),
              QString("%1,%2,%3").arg(data.mueller).arg(data.obrien).arg(data.cafe));
}

TEST_F(SheetExchange, AFailingImportChangesNothing)
{
    // The trigger aborts only the insert of ring "boom" in row 4. The equal snapshot shows that
    // nothing from rows 3 and 5 is kept once that row fails.
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON Tauben WHEN NEW.Nummer = 'boom' "
            "BEGIN SELECT RAISE(ABORT, 'kaputt'); END");
    sheet({"Gesamtliste", "Kopf", "1;Neu;R1", "2;Neu;boom", "3;Neu;R3"});
    const QStringList before = MasterDataSnapshot(db);
    EXPECT_THROW(importSheet(), SqlFailure);
    EXPECT_EQ(MasterDataSnapshot(db), before);
}
