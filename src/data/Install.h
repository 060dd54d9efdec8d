#pragma once
#include "data/Database.h"

#include <QByteArray>
#include <QString>

// A new program folder: when `folder` does not exist yet, or holds none of the program's files
// (Data.mdb, the settings files, the country lists), the delivered files are laid down in it
// (Data.mdb with the base tables, Corvana.ini, language.ini, landlist.txt, landlistint.txt).
// Nothing is laid down beside a file of the program, so a missing Data.mdb in a folder that has
// been used is reported when the database is opened. The files are made apart and moved into
// place; a failed installation leaves neither a half-filled folder nor a folder it made.
// Returns false with the cause in `error` when the files could not be laid down.
bool InstallProgramFolder(const QString &folder, QString *error);

// Creates a new database file at `path` holding the base tables. The file must not exist.
bool CreateDeliveredDatabase(const QString &path, DbError *error);

// The delivered country lists: one country a line, Windows-1252, CR LF.
QByteArray DeliveredCountryList();              // landlist.txt, German names
QByteArray DeliveredInternationalCountryList(); // landlistint.txt, the same countries in English
