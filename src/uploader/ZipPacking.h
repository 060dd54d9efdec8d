#pragma once
#include <QString>
#include <QStringList>

// Packs the files into a new archive, each stored uncompressed under its bare name.
// Writes nothing at archivePath unless every file went in (a file missing, unreadable or
// a bare name repeated gives no archive).
bool VBZip(const QString &archivePath, const QStringList &paths);
