#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QTime>
#include <QVariant>

class DatabaseView;
class QSqlError;

// The one program-wide connection on Data.mdb in the program folder (SQLite through QtSql).
// Every statement binds its values; text columns compare without regard to case (COLLATE NOCASE).
//
// Stored forms:
// - Date/Time columns hold the text "yyyy-MM-dd HH:mm:ss"; a time of day lies on 1899-12-30.
// - Boolean columns hold 1 (true) or 0 (false).
// - Single columns are REAL; writers pass the value through a 4-byte float where that matters.

// A failure of the database layer: SQLite's result code and its description.
struct DbError
{
    int number = 0;
    QString description;

    static DbError from(const QSqlError &error);
    // "number: description", as the failure messages show it.
    QString text() const;
};

QString DbConnectionName();
// The program's connection (made on first use, closed until OpenDB opens it).
QSqlDatabase DbConnection();

// Opens `path` as a Corvana database on the connection `db` (QSQLITE, not open yet).
// The file is never created, changed or replaced when it is refused: a missing file, a file that
// is not SQLite, a database without tables or without the tables of the main window's lists,
// a read-only file and a file locked by another writer all fail with their cause. On success the connection runs in WAL mode with
// synchronous=FULL.
bool OpenDatabaseFile(QSqlDatabase &db, const QString &path, DbError *error);

// The operator's explanation of a database file that could not be opened: the file, the cause
// in the user's language and what to do (for a missing or damaged file: restore the newest backup,
// or begin on a new program folder when there is none).
QString DatabaseFailureLine(const DbError &error, const QString &path);
// The same for a statement on the open database `path` that failed while a record of the timing
// device was taken in: the cause, what to do, and then `recordFate` (what becomes of the record).
QString StoringFailureLine(const DbError &error, const QString &path, const QString &recordFate);

// The main window that shows the database state (may be null: nothing is shown).
void SetDatabaseView(DatabaseView *view);
DatabaseView *CurrentDatabaseView();

// (Re)opens the connection on Data.mdb of the program folder. On failure it shows
// "Fehler beim oeffnen der Datenbank!" with the cause, leaves everything closed and returns false.
bool OpenDB();
// Closes the connection; DatabaseOpen becomes false. Never fails.
void CloseDB();
bool DatabaseOpen();

// The stored forms of date and time values.
QString DbDateTimeText(const QDateTime &value);
QString DbTimeText(const QTime &value);
// A stored date/time value (text as above, or a null value) as a QDateTime; invalid for null.
QDateTime DbDateTimeValue(const QVariant &stored);
