#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// A backup of the program folder: Data.mdb, Corvana.ini and FTP_Dir.ini copied into
// backup/<stamp> below the program folder.

// The name of a backup's folder: the minute it was taken, "yyyy-mm-dd-hh-nn".
QString BackupStamp(const QDateTime &when);

struct BackupResult
{
    bool ok = false;
    QString folder;      // backup/<stamp>
    int errorNumber = 0; // of the failing step
    QString cause;       // what failed, with the file it failed on
};

// Copies the three files into backup/<stamp> of `programFolder`. The database is copied as a
// consistent snapshot through `db` when it is open on it (the program may keep working on it);
// otherwise the closed file is copied byte for byte. A missing FTP_Dir.ini is no failure (an
// older copy of it in the folder is removed). The files are prepared beside their final names and
// put in place only when all of them are ready, so a failure leaves a backup made earlier in the
// same minute as it was.
BackupResult BackupProgramFolder(const QString &programFolder, const QString &stamp, QSqlDatabase db);

// The newest backup below `programFolder` that holds a Data.mdb (its folder backup/<stamp>), or an
// empty text when there is none.
QString NewestBackupFolder(const QString &programFolder);
