#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The CSV exchange of results and master data: Windows-1252 text, fields separated by ";",
// values as stored (no quotes, no escaping), every line ending with CR LF. Dates are written in
// the regional general date form, numbers as their shortest text with the decimal comma.

// The lines of each layout, without line ends; no line at all when the source gives no row.
// The queries run on DbConnection; they throw SqlFailure.
// The arrivals of a prize flight: place, release time and distance (metres, or yards when
// `metricUnits` is off), the header, one line per arrival.
QStringList RaceResultCsv(qint32 flightId, bool metricUnits);
// The arrivals of the training being clocked.
QStringList TrainingResultCsv();
// The arrivals of a saved training.
QStringList SavedTrainingResultCsv(qint32 savedTrainingId);
// Every pigeon that has a breeder, with its breeder; the layout the import reads.
QStringList MasterDataCsv();

// Writes the lines as a new file in place of `path` (never appended to an older one).
// False with `error` set when it cannot be written; an older file then stays as it was.
bool WriteCsvFile(const QString &path, const QStringList &lines, QString *error);

struct CsvImportResult
{
    bool ok = false;
    int failedLine = 0; // counted from 1
    QString reason;
};

// Imports breeders and pigeons from a file in the master-data layout: in UTF-8 when its bytes
// after a byte-order mark (dropped) are valid UTF-8, else in Windows-1252. The header line (field
// 3 "Ring") is skipped; a breeder is found by its name, a pigeon by its ring number, and each is
// added or overwritten with the line's values, taken exactly as they stand. With
// `deleteExisting` every breeder and pigeon is deleted first. All of it is one transaction: a
// line with fewer or more than six fields (the closing ";" of an exported line aside), a line
// holding a control character (a NUL byte, a tab) or the replacement character U+FFFD, or a
// failing statement leaves the database as it was and names the line and the cause.
CsvImportResult ImportMasterDataCsv(const QByteArray &fileBytes, bool deleteExisting);
