#include "data/Database.h"

#include "data/Backup.h"
#include "data/BoundSql.h"

#include "data/DatabaseView.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/ProgramFolder.h"
#include "platform/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace {
DatabaseView *g_view = nullptr;
bool g_databaseOpen = false;

// SQLite's primary result codes.
constexpr int SqliteError = 1; // on opening: the file lacks a table or column the program reads
constexpr int SqlitePerm = 3;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteIoError = 10;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteFull = 13;
constexpr int SqliteCantOpen = 14;
constexpr int SqliteAuth = 23;
constexpr int SqliteNotADatabase = 26;

// A statement that finds the file locked by another program (a backup tool, a second reader or
// writer) waits this long for the lock before it fails: a short lock passes without a message.
// The clock unit is not answered meanwhile, so the wait stays short beside its patience.
constexpr int BusyTimeoutMs = 5000;

// The queries the main window reads its breeders, pigeons, flight entries and training arrivals
// with; each must be valid on the opened file.
const char *const MainWindowQueries[] = {
    "SELECT * FROM Tauben ORDER BY Nummer",
    "SELECT * FROM Zuechter ORDER BY Name",
    "SELECT * FROM Flugdaten",
    "SELECT * FROM Training",
};

DbError fileFailure(int number, const char *description, const QString &path)
{
    return {number, QString::fromLatin1(description) + QStringLiteral(": ") + QDir::toNativeSeparators(path)};
}

// An SQLite URI that opens the file for reading and writing and never creates it.
QString readWriteUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=rw");
}

bool run(QSqlQuery &query, const QString &sql, DbError *error)
{
    if (query.exec(sql))
        return true;
    *error = DbError::from(query.lastError());
    return false;
}

// Reads the schema: fails on a file that is not SQLite and on a database without tables.
bool holdsTables(QSqlDatabase &db, const QString &path, DbError *error)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), error))
        return false;
    if (query.next() && query.value(0).toInt() > 0)
        return true;
    *error = fileFailure(SqliteNotADatabase, "file is not a database (it holds no tables)", path);
    return false;
}

// Takes the write lock and gives it back at once: fails while another writer holds the file.
bool canWrite(QSqlDatabase &db, DbError *error)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("BEGIN IMMEDIATE"), error)
        && run(query, QStringLiteral("ROLLBACK"), error);
}

bool useDurableJournal(QSqlDatabase &db, DbError *error)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("PRAGMA journal_mode = WAL"), error)
        && run(query, QStringLiteral("PRAGMA synchronous = FULL"), error);
}

bool mainWindowQueriesValid(QSqlDatabase &db, DbError *error)
{
    for (const char *sql : MainWindowQueries) {
        QSqlQuery query(db);
        if (!query.prepare(QString::fromLatin1(sql))) {
            *error = DbError::from(query.lastError());
            return false;
        }
    }
    return true;
}

void showDatabaseOpen(bool open)
{
    g_databaseOpen = open;
    if (g_view)
        g_view->SetDatabaseOpen(open);
}

void showStatusText(const QString &text)
{
    if (g_view)
        g_view->SetStatusText(text);
}
} // namespace

DbError DbError::from(const QSqlError &error)
{
    // SQLite's primary result code; the driver may report an extended one.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    QString description = error.databaseText();
    if (description.isEmpty())
        description = error.driverText();
    return {code, description};
}

QString DbError::text() const
{
    return QString::number(number) + QStringLiteral(": ") + description;
}

QString DbConnectionName()
{
    return QStringLiteral("Corvana");
}

QSqlDatabase DbConnection()
{
    if (!QSqlDatabase::contains(DbConnectionName()))
        return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), DbConnectionName());
    return QSqlDatabase::database(DbConnectionName(), false);
}

bool OpenDatabaseFile(QSqlDatabase &db, const QString &path, DbError *error)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        *error = fileFailure(SqliteCantOpen,
                             file.exists() ? "unable to open database file (it is no file)"
                                           : "unable to open database file (it does not exist)",
                             path);
        return false;
    }
    if (!file.isWritable()) {
        *error = fileFailure(SqliteReadOnly, "attempt to write a readonly database", path);
        return false;
    }
    db.setDatabaseName(readWriteUri(path));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open()) {
        *error = DbError::from(db.lastError());
        return false;
    }
    // The checks only read or lock; nothing is written before all of them passed.
    if (holdsTables(db, path, error) && mainWindowQueriesValid(db, error) && canWrite(db, error)
        && useDurableJournal(db, error))
        return true;
    db.close();
    return false;
}

void SetDatabaseView(DatabaseView *view)
{
    g_view = view;
}

DatabaseView *CurrentDatabaseView()
{
    return g_view;
}

namespace {
// What can be done about a missing or damaged database: restore the newest backup, or, when there
// is none, begin anew on a new program folder. `fileKept`: the damaged file is there and is left
// as it is.
QString restoreAdvice(const QFileInfo &file, bool fileKept)
{
    const QString newest = NewestBackupFolder(file.absolutePath());
    if (!newest.isEmpty())
        return Translate(QStringLiteral("Spielen Sie die neueste Sicherung ein: Corvana beenden, Data.mdb-wal und "
                                        "Data.mdb-shm im Programmordner löschen und die Dateien aus %1 in den "
                                        "Programmordner kopieren."))
            .arg(QDir::toNativeSeparators(newest));
    QString advice = Translate(QStringLiteral("Im Ordner %1 liegt keine Sicherung."))
                         .arg(QDir::toNativeSeparators(file.dir().filePath(QStringLiteral("backup"))));
    if (fileKept)
        advice += QLatin1Char(' ') + Translate(QStringLiteral("Die Datei bleibt, wie sie ist."));
    return advice + QLatin1Char(' ')
        + Translate(QStringLiteral("Ein neuer Programmordner beginnt mit leeren Daten: Corvana mit --folder und "
                                   "einem neuen Ordner starten."));
}
} // namespace

QString DatabaseFailureLine(const DbError &error, const QString &path)
{
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    const QChar blank(QLatin1Char(' '));
    switch (error.number) {
    case SqliteCantOpen:
        if (!file.exists())
            return Translate(QStringLiteral("Die Datenbank %1 fehlt.")).arg(shown) + blank + restoreAdvice(file, false);
        if (file.isDir())
            return Translate(QStringLiteral("%1 ist ein Ordner, keine Datenbank. Benennen Sie den Ordner um.")).arg(shown)
                + blank + restoreAdvice(file, false);
        [[fallthrough]];
    case SqlitePerm:
    case SqliteReadOnly:
    case SqliteAuth:
        return Translate(QStringLiteral("Die Datenbank %1 darf nicht geändert werden (schreibgeschützt oder fehlende "
                                        "Rechte). Geben Sie Ihrem Benutzer Lese- und Schreibrechte auf die Datei und "
                                        "ihren Ordner."))
            .arg(shown);
    case SqliteBusy:
    case SqliteLocked:
        return Translate(QStringLiteral("Die Datenbank %1 ist von einem anderen Programm gesperrt (läuft Corvana ein "
                                        "zweites Mal?). Beenden Sie das andere Programm und versuchen Sie es erneut."))
            .arg(shown);
    case SqliteError:
    case SqliteCorrupt:
    case SqliteNotADatabase:
        return Translate(QStringLiteral("Die Datei %1 ist keine Datenbank von Corvana oder sie ist beschädigt."))
                   .arg(shown)
            + blank + restoreAdvice(file, true);
    case SqliteFull:
        return Translate(QStringLiteral("Der Datenträger mit der Datenbank %1 ist voll. Schaffen Sie Platz und "
                                        "versuchen Sie es erneut."))
            .arg(shown);
    case SqliteIoError:
        return Translate(QStringLiteral("Die Datenbank %1 kann nicht gelesen oder geschrieben werden. Prüfen Sie, ob "
                                        "der Datenträger voll oder defekt ist."))
            .arg(shown);
    default:
        return Translate(QStringLiteral("Die Datenbank %1 kann nicht geöffnet werden (%2).")).arg(shown, error.description);
    }
}

QString StoringFailureLine(const DbError &error, const QString &path, const QString &recordFate)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString cause;
    switch (error.number) {
    case SqliteFull:
        cause = Translate(QStringLiteral("Der Datenträger mit der Datenbank %1 ist voll. Schaffen Sie dort Platz."))
                    .arg(shown);
        break;
    case SqliteBusy:
    case SqliteLocked:
        cause = Translate(QStringLiteral("Die Datenbank %1 ist von einem anderen Programm gesperrt. Beenden Sie das "
                                         "andere Programm."))
                    .arg(shown);
        break;
    case SqlitePerm:
    case SqliteReadOnly:
    case SqliteAuth:
    case SqliteIoError:
    case SqliteCorrupt:
    case SqliteNotADatabase:
        cause = DatabaseFailureLine(error, path);
        break;
    default:
        cause = Translate(QStringLiteral("In der Datenbank %1 ist ein Fehler aufgetreten (%2).")).arg(shown, error.description);
        break;
    }
    return recordFate.isEmpty() ? cause : cause + QLatin1Char(' ') + recordFate;
}

bool OpenDB()
{
    SetMousePointer(11);
    CloseDB();
    showStatusText(QStringLiteral("Datenbank wird geoeffnet..."));
    QSqlDatabase db = DbConnection();
    DbError error;
    const QString path = ProgramFile(QStringLiteral("Data.mdb"));
    if (OpenDatabaseFile(db, path, &error)) {
        showDatabaseOpen(true);
        showStatusText(QString());
        SetMousePointer(0);
        return true;
    }
    // Nothing stays half open, and the status no longer claims that opening goes on.
    CloseDB();
    showStatusText(QString());
    MsgBox(Translate(QStringLiteral("Fehler beim oeffnen der Datenbank!")) + QStringLiteral("\r\n")
               + QString::number(error.number) + QStringLiteral(": ") + DatabaseFailureLine(error, path),
           QMessageBox::Critical, QMessageBox::Ok);
    if (g_view)
        g_view->SetFirstPanelText(QString());
    SetMousePointer(0);
    return false;
}

void CloseDB()
{
    ForgetKeptStatements();
    QSqlDatabase db = DbConnection();
    if (db.isOpen())
        db.close();
    showDatabaseOpen(false);
}

bool DatabaseOpen()
{
    return g_databaseOpen;
}

QString DbDateTimeText(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    if (!value.isValid() || date.year() < 1000 || date.year() > 9999)
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // By hand: the restart of clocking writes thousands of these.
    char16_t text[19];
    const auto put = [&text](int at, int number, int digits) {
        for (int i = at + digits - 1; i >= at; --i, number /= 10)
            text[i] = char16_t(u'0' + number % 10);
    };
    put(0, date.year(), 4);
    text[4] = u'-';
    put(5, date.month(), 2);
    text[7] = u'-';
    put(8, date.day(), 2);
    text[10] = u' ';
    put(11, time.hour(), 2);
    text[13] = u':';
    put(14, time.minute(), 2);
    text[16] = u':';
    put(17, time.second(), 2);
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

QString DbTimeText(const QTime &value)
{
    return QStringLiteral("1899-12-30 ") + value.toString(QStringLiteral("HH:mm:ss"));
}

namespace {
// The number of `count` ASCII digits at `at`; -1 when one is no digit.
int digitsAt(const QString &text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}
} // namespace

QDateTime DbDateTimeValue(const QVariant &stored)
{
    const QString text = stored.toString();
    if (stored.isNull() || text.size() < 19)
        return {};
    // The stored form read by hand (the restart of clocking reads thousands); anything else as before.
    const int fields[] = {digitsAt(text, 0, 4), digitsAt(text, 5, 2),  digitsAt(text, 8, 2),
                          digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2)};
    const bool storedForm = std::all_of(std::begin(fields), std::end(fields), [](int field) { return field >= 0; })
        && text.at(4) == u'-' && text.at(7) == u'-' && text.at(13) == u':' && text.at(16) == u':';
    if (storedForm)
        return QDateTime(QDate(fields[0], fields[1], fields[2]), QTime(fields[3], fields[4], fields[5]));
    return QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")),
                     QTime::fromString(text.mid(11, 8), QStringLiteral("HH:mm:ss")));
}
