/*
 * Lays down a new program folder: a SQLite database with the base tables, plus the delivered
 * settings, language and country-list files. InstallProgramFolder checks the target and leaves
 * alone a folder that already holds a program file. layDownInto makes every file in a hidden
 * staging folder inside the target through layDownFiles, which calls CreateDeliveredDatabase and
 * writeFile. It then renames the files into place, and takes back those already moved when one
 * rename fails. A folder that this call created is removed again when laying down fails.
 */
#include "data/Install.h"

#include "data/ConfigFiles.h"
#include "data/Schema.h"
#include "data/Win1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>

namespace {

// German and English names, in the same order.
const char *const Countries[][2] = {
    {"Deutschland", "Germany"},      {"Österreich", "Austria"},      {"Schweiz", "Switzerland"},
    {"Belgien", "Belgium"},          {"Niederlande", "Netherlands"}, {"Luxemburg", "Luxembourg"},
    {"Frankreich", "France"},        {"Dänemark", "Denmark"},        {"Polen", "Poland"},
    {"Tschechien", "Czech Republic"}, {"Slowakei", "Slovakia"},      {"Ungarn", "Hungary"},
    {"Slowenien", "Slovenia"},       {"Kroatien", "Croatia"},        {"Rumänien", "Romania"},
    {"Italien", "Italy"},            {"Spanien", "Spain"},           {"Portugal", "Portugal"},
    {"Großbritannien", "United Kingdom"}, {"Irland", "Ireland"},
};

// `language` picks the column of Countries: 0 gives the German names and 1 the English ones. The
// result has one line per country, in table order.
QByteArray countryLines(int language)
{
    QStringList names;
    for (const auto &country : Countries)
        names << QString::fromUtf8(country[language]);
    return Win1252::encodeLines(names);
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    // NewOnly makes the open fail when the file already exists, so nothing is overwritten. A short
    // write or a failed flush also counts as failure, and the error names the file with the
    // device's error text.
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(bytes) == bytes.size() && file.flush())
        return true;
    *error = file.fileName() + QStringLiteral(": ") + file.errorString();
    return false;
}

bool layDownFiles(const QDir &folder, QString *error)
{
    DbError dbError;
    if (!CreateDeliveredDatabase(folder.filePath(QStringLiteral("Data.mdb")), &dbError)) {
        *error = dbError.text();
        return false;
    }
    // The database comes first, then the four text files. `&&` stops at the first write that
    // fails, and that write's message stays in `error`.
    return writeFile(folder.filePath(QString::fromLatin1(SettingsFileName)), DeliveredSettingsIni(), error)
        && writeFile(folder.filePath(QString::fromLatin1(LanguageFileName)), DeliveredLanguageIni(), error)
        && writeFile(folder.filePath(QStringLiteral("landlist.txt")), DeliveredCountryList(), error)
        && writeFile(folder.filePath(QStringLiteral("landlistint.txt")), DeliveredInternationalCountryList(), error);
}

// A folder holding any of these has been used by the program: a missing Data.mdb there is a
// fault to report, never a reason to lay down a new database.
const char *const ProgramFilesInUse[] = {"Data.mdb",       SettingsFileName, FtpSettingsFileName,
                                         LanguageFileName, "landlist.txt",   "landlistint.txt"};

bool inUse(const QDir &folder)
{
    return std::any_of(std::begin(ProgramFilesInUse), std::end(ProgramFilesInUse),
                       [&folder](const char *name) { return QFileInfo::exists(folder.filePath(QString::fromLatin1(name))); });
}

// The files are made in a hidden folder inside `folder` and moved into place one by one, never
// over an existing file; when one can't be moved, those already moved are taken away again.
bool layDownInto(const QDir &folder, QString *error)
{
    // The XXXXXX part is replaced by random characters. Because staging sits inside the target
    // folder, each later rename stays within one folder tree. The staging folder and anything left
    // in it are removed when `staging` goes out of scope, on success and on failure.
    QTemporaryDir staging(folder.filePath(QStringLiteral(".install-XXXXXX")));
    if (!staging.isValid()) {
        *error = QDir::toNativeSeparators(folder.path()) + QStringLiteral(": ") + staging.errorString();
        return false;
    }
    const QDir made(staging.path());
    if (!layDownFiles(made, error))
        return false;
    QStringList moved;
    for (const QString &name : made.entryList(QDir::Files | QDir::Hidden)) {
        // QFile::rename does not replace an existing file. A file of that name appearing in the
        // target meanwhile therefore stops the move instead of being overwritten.
        if (!QFile::rename(made.filePath(name), folder.filePath(name))) {
            *error = QDir::toNativeSeparators(folder.filePath(name)) + QStringLiteral(": cannot be created");
            // Only names moved by this call are removed, so files that were already in the folder
            // are never touched.
            for (const QString &back : moved)
                QFile::remove(folder.filePath(back));
            return false;
        }
        moved << name;
    }
    return true;
}

} // namespace

QByteArray DeliveredCountryList()
{
    return countryLines(0);
}

QByteArray DeliveredInternationalCountryList()
{
    return countryLines(1);
}

bool CreateDeliveredDatabase(const QString &path, DbError *error)
{
    // An existing file is refused, so the base tables are never created inside a database that is
    // in use.
    if (QFileInfo::exists(path)) {
        *error = {13, QStringLiteral("database file already exists: ") + QDir::toNativeSeparators(path)};
        return false;
    }
    // A named connection leaves the application's default connection alone. The inner block
    // destroys `db` before removeDatabase, because the connection should not be removed while a
    // handle to it still lives.
    const QString connection = QStringLiteral("CorvanaInstall");
    bool created = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = DbError::from(db.lastError());
        } else {
            QSqlQuery wal(db);
            if (wal.exec(QStringLiteral("PRAGMA journal_mode = WAL"))) {
                wal.finish();
                created = CreateBaseTables(db, error);
            } else {
                *error = DbError::from(wal.lastError());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return created;
}

bool InstallProgramFolder(const QString &folder, QString *error)
{
    const QFileInfo target(folder);
    if (target.exists() && !target.isDir()) {
        *error = QDir::toNativeSeparators(folder) + QStringLiteral(": not a folder");
        return false;
    }
    // A folder already in use counts as success without any change. A missing Data.mdb there
    // surfaces when the database is opened.
    if (target.isDir() && inUse(QDir(folder)))
        return true;
    // `made` records whether this call created the folder, so the cleanup below removes only that
    // folder. rmdir removes a folder only when it is empty.
    const bool made = !target.exists();
    if (made && !QDir().mkpath(target.absoluteFilePath())) {
        *error = QDir::toNativeSeparators(folder) + QStringLiteral(": cannot be created");
        return false;
    }
    if (layDownInto(QDir(target.absoluteFilePath()), error))
        return true;
    if (made)
        QDir().rmdir(target.absoluteFilePath());
    return false;
}
