/*
 * Tests the cell exchange over a semicolon-separated sheet file. CellItem builds item names of the
 * form Z<row>S<column>. WorksheetFileLink reads and pokes cells by such names between Open and
 * Finish, converting bytes and text through a codec pair. Reads return the cell text followed by
 * CRLF, and pokes are held until Finish writes the whole file back. Failures throw CellLinkError,
 * which carries a number.
 */
#include "platform/CellExchange.h"

#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Latin-1 stands in for the program's code page here.
WorksheetFileLink::Codec latin1()
{
    // Decoder first, encoder second, each a plain byte-per-character conversion.
    return {[](const QByteArray &b) { return QString::fromLatin1(b); }, [](const QString &s) { return s.toLatin1(); }};
}
} // namespace

TEST(CellItem, IsRowThenColumnInDecimal)
{
    EXPECT_EQ(CellItem(3, 1), "Z3S1");
    EXPECT_EQ(CellItem(1234, 9), "Z1234S9");
}

TEST(WorksheetFileLink, CellsArriveWithALineEndAndGoBackWhole)
{
    TempProgramFolder folder;
    folder.write("Gesamtliste.csv", "Liste;;\r\nNr;Name\r\n12;M\xfcller;R1;;;;;;Belgien\r\n");
    WorksheetFileLink link(folder.file("Gesamtliste.csv"), latin1());
    link.Open();
    // Row 3, column 2 is the second field of the third line.
    EXPECT_EQ(link.Read("Z3S2"), QString::fromLatin1("M\xfcller\r\n"));
    EXPECT_EQ(link.Read("Z3S9"), "Belgien\r\n");
    EXPECT_EQ(link.Read("Z1S3"), "\r\n");  // an empty cell
    EXPECT_EQ(link.Read("Z40S20"), "\r\n"); // beyond the sheet

    // Z3S1 replaces the first cell. Z5S3 lies two rows past the last line, so the file grows by an
    // empty row 4 and a row 5 whose third cell is R9.
    link.Poke("Z3S1", "13\r\n");
    link.Poke("Z5S3", "R9\r\n");
    // nothing reaches the file before the link finishes
    EXPECT_EQ(folder.read("Gesamtliste.csv"), QByteArray("Liste;;\r\nNr;Name\r\n12;M\xfcller;R1;;;;;;Belgien\r\n"));
    link.Finish();
    // rows not sent to keep their cells, trailing empty ones included
    EXPECT_EQ(folder.read("Gesamtliste.csv"),
              QByteArray("Liste;;\r\nNr;Name\r\n13;M\xfcller;R1;;;;;;Belgien\r\n\r\n;;R9\r\n"));
}

TEST(WorksheetFileLink, FailuresCarryTheirNumber)
{
    TempProgramFolder folder;
    WorksheetFileLink missing(folder.file("Gesamtliste.csv"), latin1());
    try {
        // A missing file fails at Open with number 282.
        missing.Open();
        FAIL() << "opened a missing sheet";
    } catch (const CellLinkError &error) {
        EXPECT_EQ(error.number, 282);
    }

    folder.write("Gesamtliste.csv", "1\r\n");
    WorksheetFileLink link(folder.file("Gesamtliste.csv"), latin1());
    EXPECT_THROW(link.Read("Z1S1"), CellLinkError); // not open yet
    link.Open();
    // Rejected names: another letter scheme, row 0, a missing column number and lower-case
    // letters.
    for (const char *item : {"R1C1", "Z0S1", "Z1S", "z1s1"})
        EXPECT_THROW(link.Read(QString::fromLatin1(item)), CellLinkError) << item;
}

TEST(WorksheetFileLink, AFailedWriteBackIsAnError)
{
    TempProgramFolder folder;
    folder.write("Gesamtliste.csv", "1;a\r\n");
    WorksheetFileLink link(folder.file("Gesamtliste.csv"), latin1());
    link.Open();
    link.Poke("Z1S2", "b\r\n");
    // Replacing the file with a folder makes the write-back at Finish fail.
    QFile::remove(folder.file("Gesamtliste.csv"));
    QDir().mkdir(folder.file("Gesamtliste.csv")); // a folder in the sheet's place
    EXPECT_THROW(link.Finish(), CellLinkError);
}
