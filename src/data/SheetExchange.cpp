/*
 * Moves breeders and pigeons between the database and a worksheet, one cell at a time through a
 * CellExchange. Export runs a joined query in the chosen order and writes each record to the next
 * row whose first cell is empty or numeric. It then clears the leftover rows below until ten empty
 * first cells follow each other. Import reads rows while the first cell parses as a number and
 * stores them through MasterDataStore inside one DbTransaction. Every written cell ends in CR LF,
 * and reads cut the text back at the first CR LF. A start row comes from FindExportStartRow or
 * FindImportStartRow before either call.
 */
#include "data/SheetExchange.h"

#include "data/BoundSql.h"
#include "data/MasterDataStore.h"
#include "data/ProgramFolder.h"
#include "data/Regional.h"
#include "data/RuntimeError.h"
#include "data/Win1252.h"

namespace {
constexpr int FirstRow = 3;
constexpr int LastStartRow = 10;
constexpr int EmptyRowsAtEnd = 10;
// Export writes and clears only columns 1 to 8, so column 9 (the country read on import) is never
// touched by an export.
constexpr int WrittenColumns = 8;
constexpr int CountryColumn = 9;

// Blanks removed at both ends (blanks only: a line end stays).
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

QString read(CellExchange &link, int row, int column)
{
    return link.Read(CellItem(row, column));
}

QString readCut(CellExchange &link, int row, int column)
{
    return CutCellText(read(link, row, column));
}

void write(CellExchange &link, int row, int column, const QString &value)
{
    // The appended CR LF is removed again by CutCellText, so readCut of a written cell gives back
    // the value.
    link.Poke(CellItem(row, column), value + QStringLiteral("\r\n"));
}

// Moves down from row 3 while the cell of `column`, trimmed, is not empty; true when it stopped
// on an empty one.
bool searchEmptyCell(CellExchange &link, int column, int &row)
{
    QString text = read(link, row, column);
    // The search stops at row 10 at the latest, so when rows 3 to 9 are all filled the result
    // describes row 10.
    while (!trimBlanks(text).isEmpty() && row < LastStartRow)
        text = read(link, ++row, column);
    return trimBlanks(text).isEmpty();
}

QString sheetQuery(const QString &sortOrder)
{
    // The order is matched by upper-casing it. An unknown order throws before any query runs.
    const QString order = sortOrder.toUpper();
    QString key;
    if (order == QLatin1String("NUMMER"))
        key = QStringLiteral("Zuechter.ExcelNummer");
    else if (order == QLatin1String("ZUECHTERNAME"))
        key = QStringLiteral("Zuechter.Name");
    else if (order == QLatin1String("TAUBENNUMMER"))
        key = QStringLiteral("Tauben.Nummer");
    else
        throw RuntimeError::invalidCall();
    // Zuechter.ID and Tauben.rowid follow the chosen key, so breeders with equal keys stay grouped
    // and each breeder's pigeons come in table order.
    return QStringLiteral("SELECT Zuechter.ID, Zuechter.ExcelNummer, Zuechter.Name, Tauben.Nummer "
                          "FROM Zuechter INNER JOIN Tauben ON Zuechter.ID = Tauben.ZuechterID ORDER BY %1, "
                          "Zuechter.ID, Tauben.rowid")
        .arg(key);
}

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

void emptyRow(CellExchange &link, int row)
{
    for (int column = 1; column <= WrittenColumns; ++column)
        write(link, row, column, QString());
}
} // namespace

std::unique_ptr<CellExchange> GesamtlisteLink()
{
    return std::make_unique<WorksheetFileLink>(ProgramFile(QStringLiteral("Gesamtliste.csv")),
                                               WorksheetFileLink::Codec{&Win1252::decode, &Win1252::encode});
}

QString CutCellText(const QString &text)
{
    // For example, "12\r\nx" gives "12". A text without CR LF is returned whole.
    const qsizetype end = text.indexOf(QStringLiteral("\r\n"));
    return end < 0 ? text : text.left(end);
}

bool IsNumberText(const QString &text)
{
    return Regional::ParseNumber(text).has_value();
}

std::optional<int> FindExportStartRow(CellExchange &link)
{
    int row = FirstRow;
    const bool firstEmpty = searchEmptyCell(link, 1, row);
    // The second search starts on the row where the first one stopped and checks only column 2
    // from there.
    const bool secondEmpty = searchEmptyCell(link, 2, row);
    if (firstEmpty && secondEmpty)
        return row;

    row = FirstRow;
    // As a fallback, column 1 is scanned again from row 3. Every text after the first is cut to 10
    // characters before the number test.
    QString text = readCut(link, row, 1);
    while (!IsNumberText(text) && row < LastStartRow)
        text = readCut(link, ++row, 1).left(10);
    if (IsNumberText(text))
        return row;
    return std::nullopt;
}

bool ExportToSheet(CellExchange &link, int startRow, const QString &sortOrder, const std::function<void()> &step)
{
    QSqlQuery records = ExecBound(sheetQuery(sortOrder));
    bool exported = false;
    int row = startRow;
    while (records.next()) {
        exported = true;
        // rows holding some other text are passed over; the record goes to the next free row
        for (;;) {
            const QString first = trimBlanks(readCut(link, row, 1));
            // An empty or numeric first cell marks a row this export may overwrite. Any other text
            // keeps the row, and the record moves on.
            const bool free = first.isEmpty() || IsNumberText(first);
            if (free) {
                const QString excelNummer = textOf(records.value(1));
                // Column 1 gets the ExcelNummer, or the breeder ID when that is empty or only
                // blanks.
                write(link, row, 1, trimBlanks(excelNummer).isEmpty() ? records.value(0).toString() : excelNummer);
                write(link, row, 2, textOf(records.value(2)));
                write(link, row, 3, textOf(records.value(3)));
                for (int column = 4; column <= WrittenColumns; ++column)
                    write(link, row, column, QString());
            }
            // step also runs for rows that were passed over, so progress counts rows, not records.
            step();
            ++row;
            if (free)
                break;
        }
    }

    // The counter resets on every non-empty first cell, whose row is then emptied. For example,
    // after a last record on row 19, old rows 20 to 25 are cleared, rows 26 to 35 count as empty,
    // and the loop stops at row 36.
    int emptyRows = 0;
    QString first = trimBlanks(readCut(link, row, 1));
    while (!first.isEmpty() || emptyRows < EmptyRowsAtEnd) {
        if (first.isEmpty()) {
            ++emptyRows;
        } else {
            emptyRows = 0;
            emptyRow(link, row);
        }
        step();
        first = trimBlanks(readCut(link, ++row, 1));
    }
    return exported;
}

std::optional<int> FindImportStartRow(CellExchange &link)
{
    int row = FirstRow;
    QString text = read(link, row, 1);
    while (!IsNumberText(text) && row < LastStartRow)
        text = read(link, ++row, 1);
    if (IsNumberText(text))
        return row;
    return std::nullopt;
}

bool ImportFromSheet(CellExchange &link, int startRow, const std::function<void()> &step)
{
    // The commit comes only after the last row, so an exception from the link or the store skips
    // it.
    DbTransaction transaction;
    MasterDataStore store;
    bool imported = false;
    // The loop test reads the uncut cell. The stored values are cut at CR LF and then to 10, 30
    // and 20 characters.
    for (int row = startRow; IsNumberText(read(link, row, 1)); ++row) {
        imported = true;
        const QString excelNummer = readCut(link, row, 1).left(10);
        const QString name = readCut(link, row, 2).left(30);
        const QString nummer = readCut(link, row, 3).left(20);
        const QString country = readCut(link, row, CountryColumn);
        const qint32 breeder =
            store.StoreBreeder(name, country.isEmpty() ? std::nullopt : std::optional<QString>(country), excelNummer);
        // The pigeon goes to the breeder ID that StoreBreeder just returned.
        store.StorePigeon(nummer, breeder, std::nullopt);
        step();
    }
    transaction.commit();
    return imported;
}
