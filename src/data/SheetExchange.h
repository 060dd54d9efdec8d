#pragma once
#include "platform/CellExchange.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The exchange of breeders and pigeons with the worksheet "Gesamtliste": one pigeon a row from a
// start row between 3 and 10, column 1 the breeder's Excel number (its ID when it has none),
// column 2 the breeder's name, column 3 the ring number, column 9 the breeder's country (read
// only). Cells go one at a time over a CellExchange. The link and database functions throw
// CellLinkError, SqlFailure or RuntimeError.

// The link on the worksheet file "Gesamtliste.csv" in the program folder.
std::unique_ptr<CellExchange> GesamtlisteLink();

// A cell text up to its first CR LF.
QString CutCellText(const QString &text);
// The number test of a cell: sign, digits, decimal comma, exponent; white space around it,
// a line end included, is ignored.
bool IsNumberText(const QString &text);

// The row the export starts at: the first row from 3 on whose first and second cells are empty,
// else the first row from 3 to 10 whose first cell holds a number; none when neither is found.
std::optional<int> FindExportStartRow(CellExchange &link);

// Writes every pigeon with its breeder from `startRow` on, ordered by `sortOrder` ("Nummer",
// "ZuechterName" or "TaubenNummer", any letter case): columns 1 to 3, columns 4 to 8 emptied.
// A row whose first cell holds a text that is no number is left as it is and the record goes to
// the next row. Afterwards the old rows below are emptied in columns 1 to 8 until ten rows in a
// row had an empty first cell. `step` runs once a row. True when a record was written.
bool ExportToSheet(CellExchange &link, int startRow, const QString &sortOrder, const std::function<void()> &step);

// The first row from 3 to 10 whose first cell holds a number; none when there is no such row.
std::optional<int> FindImportStartRow(CellExchange &link);

// Reads the rows from `startRow` on while their first cell holds a number, in one transaction:
// the breeder found by the name in column 2 (added when missing) gets that name, the Excel number
// of column 1 and the country of column 9 (an empty country cell keeps the stored country); the
// pigeon of column 3 (added when missing) goes to that breeder. `step` runs once a row. True when
// a row was read.
bool ImportFromSheet(CellExchange &link, int startRow, const std::function<void()> &step);
