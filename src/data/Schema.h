#pragma once
#include "data/Database.h"

#include <QSqlDatabase>
#include <QStringList>

// The schema of Data.mdb. The base tables (Zuechter, Tauben, Reiseplan, Flugdaten, Training,
// TrainingRaces) come with a new program folder; every start brings a file up to the current
// schema by creating missing tables and adding missing columns.
//
// Column types: AutoNumber = INTEGER PRIMARY KEY AUTOINCREMENT; Byte, Integer and Long = INTEGER;
// Single and Double = REAL; Boolean = BOOLEAN (1/0); Date/Time = TEXT "yyyy-MM-dd HH:mm:ss";
// Text = TEXT COLLATE NOCASE (sizes are not enforced); Long Binary = BLOB.
// Defaults of the original engine: "0" is 0 in number columns, '0' in text columns and
// '1899-12-30 00:00:00' in date columns; the empty text is ''; #00:00:00# is
// '1899-12-30 00:00:00'; ",0" is ',0'; true is 1; an empty Long Binary is X''.
// Every text column accepts the empty text.

QStringList BaseTableNames();

// Creates the base tables in an empty database, in one transaction.
bool CreateBaseTables(QSqlDatabase &db, DbError *error);

// Brings an open database up to the current schema in one transaction: on failure nothing
// changes. Running it on a current database changes nothing.
bool UpgradeSchema(QSqlDatabase &db, DbError *error);

// Start-up: upgrades Data.mdb of the program folder on a connection of its own.
// A failing upgrade is reported once with its cause; a file that cannot be opened is left
// for OpenDB to report. Returns true when the file has the current schema.
bool UpgradeDatabase();
