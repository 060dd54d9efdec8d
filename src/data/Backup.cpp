/*
 * Backs up the program's database and settings into backup/<stamp> under the program folder. Each
 * file is first written with ".neu" appended: the database through SQLite's VACUUM INTO when a
 * connection is open, or as a plain file copy when not. Only after every copy has succeeded is
 * each file renamed to its final name. The helpers report errors by throwing Failure, which
 * BackupProgramFolder catches once; it then deletes the prepared copies and returns the number and
 * cause in BackupResult. NewestBackupFolder picks the most recent stamped folder that holds a
 * database file.
 */
#include "data/Backup.h"

#include "data/Database.h"
#include "data/Regional.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {
const QString DatabaseFile = QStringLiteral("Data.mdb");
const QString SettingsFile = QStringLiteral("Corvana.ini");
const QString UploadSettingsFile = QStringLiteral("FTP_Dir.ini");
const QString PreparedSuffix = QStringLiteral(".neu");

// The number holds either a QFileDevice error code or a database error number, depending on which
// helper threw.
struct Failure
{
    int number;
    QString cause;
};

// Paths in messages use the platform's separators.
QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void makeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        throw Failure{QFileDevice::OpenError, QStringLiteral("Ordner kann nicht angelegt werden: ") + nativePath(path)};
}

// Throws on an unreadable source, an unopenable target, a read error, or a short or unflushed
// write; the whole file is read into memory at once.
void copyClosedFile(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw Failure{source.error(), source.errorString() + QStringLiteral(": ") + nativePath(from)};
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure{target.error(), target.errorString() + QStringLiteral(": ") + nativePath(to)};
    const QByteArray bytes = source.readAll();
    // readAll gives no error result of its own, so the device's error is checked after it.
    if (source.error() != QFileDevice::NoError)
        throw Failure{source.error(), source.errorString() + QStringLiteral(": ") + nativePath(from)};
    if (target.write(bytes) != bytes.size() || !target.flush())
        throw Failure{target.error(), target.errorString() + QStringLiteral(": ") + nativePath(to)};
}

// A snapshot of the open database in one read transaction: the program's work goes on meanwhile.
void copyOpenDatabase(QSqlDatabase &db, const QString &to)
{
    QSqlQuery query(db);
    // VACUUM INTO writes a compacted copy of the database to the bound path.
    if (!query.prepare(QStringLiteral("VACUUM INTO ?")))
        throw Failure{DbError::from(query.lastError()).number, query.lastError().text()};
    query.addBindValue(to);
    if (!query.exec()) {
        const DbError error = DbError::from(query.lastError());
        throw Failure{error.number, error.description + QStringLiteral(": ") + nativePath(to)};
    }
}

// encodeName turns both paths into the local 8-bit file names that std::rename expects.
void putInPlace(const QString &prepared, const QString &final)
{
    // rename() replaces an existing file in one step
    if (std::rename(QFile::encodeName(prepared).constData(), QFile::encodeName(final).constData()) != 0)
        throw Failure{QFileDevice::RenameError,
                      QStringLiteral("Datei kann nicht ersetzt werden: ") + nativePath(final)};
}
} // namespace

QString BackupStamp(const QDateTime &when)
{
    return Regional::FormatDateTime(when, QStringLiteral("yyyy-mm-dd-hh-nn"));
}

BackupResult BackupProgramFolder(const QString &programFolder, const QString &stamp, QSqlDatabase db)
{
    const QDir program(programFolder);
    // A second backup with the same stamp reuses this folder, and its files are replaced.
    const QString folder = program.filePath(QStringLiteral("backup/") + stamp);
    BackupResult result;
    result.folder = folder;
    const QDir target(folder);
    QStringList prepared;
    try {
        makeFolder(folder);
        const QString databaseCopy = target.filePath(DatabaseFile + PreparedSuffix);
        // A copy left by an earlier failed run is removed first, since VACUUM INTO fails on an
        // existing non-empty target.
        QFile::remove(databaseCopy);
        // Listed before copying, so a partial copy is deleted if the copy throws.
        prepared << databaseCopy;
        if (db.isOpen())
            copyOpenDatabase(db, databaseCopy);
        else
            copyClosedFile(program.filePath(DatabaseFile), databaseCopy);

        // The upload settings file is optional, while a missing Corvana.ini makes copyClosedFile
        // throw.
        const bool uploadSettingsExist = QFileInfo::exists(program.filePath(UploadSettingsFile));
        QStringList settings{SettingsFile};
        if (uploadSettingsExist)
            settings << UploadSettingsFile;
        for (const QString &name : settings) {
            prepared << target.filePath(name + PreparedSuffix);
            copyClosedFile(program.filePath(name), prepared.last());
        }

        // Renaming starts only after every copy has succeeded, dropping the .neu suffix from each
        // file.
        for (const QString &file : prepared) {
            QString final = file;
            final.chop(PreparedSuffix.size());
            putInPlace(file, final);
        }
        prepared.clear();
        // When the program folder has no upload settings, one left in a reused folder by an
        // earlier backup is removed so the folder matches.
        if (!uploadSettingsExist)
            QFile::remove(target.filePath(UploadSettingsFile));
        result.ok = true;
    } catch (const Failure &failure) {
        // Removal results are ignored; the caller gets the number and cause of the Failure that
        // was thrown.
        for (const QString &file : prepared)
            QFile::remove(file);
        result.errorNumber = failure.number;
        result.cause = failure.cause;
    }
    return result;
}

QString NewestBackupFolder(const QString &programFolder)
{
    const QDir backups(QDir(programFolder).filePath(QStringLiteral("backup")));
    // The stamp names the minute a backup was taken, so the names sort as the backups were taken.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}$"));
    // Fixed-width digit names sort like the times they stand for, so reversed name order lists the
    // newest first.
    const QStringList names = backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    // Folders that don't match the stamp or hold no Data.mdb are passed over, such as one whose
    // copy never left its .neu name; an empty string comes back if no folder qualifies.
    for (const QString &name : names)
        if (stamp.match(name).hasMatch() && QFileInfo(backups.filePath(name + QLatin1Char('/') + DatabaseFile)).isFile())
            return backups.filePath(name);
    return QString();
}
