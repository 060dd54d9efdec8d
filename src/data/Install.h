#pragma once
#include "data/Database.h"

#include <QByteArray>
#include <QString>

// A new program folder: when `folder` does not exist yet, it is made with the delivered files
// (Data.mdb with the base tables, Corvana.ini, language.ini, landlist.txt, landlistint.txt).
// The files are laid down in a sibling folder first and moved into place in one step, so a
// failed installation leaves no half-filled program folder. An existing folder is left alone.
// Returns false with the cause in `error` when the folder could not be made.
bool InstallProgramFolder(const QString &folder, QString *error);

// Creates a new database file at `path` holding the base tables. The file must not exist.
bool CreateDeliveredDatabase(const QString &path, DbError *error);

// The delivered country lists: one country a line, Windows-1252, CR LF.
QByteArray DeliveredCountryList();              // landlist.txt, German names
QByteArray DeliveredInternationalCountryList(); // landlistint.txt, the same countries in English
