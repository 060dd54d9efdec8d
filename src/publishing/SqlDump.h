#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The online report file: MySQL statements, one per line (Windows-1252, CR LF), which the
// organiser's server runs line by line, going on after a line that fails. Every server table but
// the shared `Races` is named by the account name followed by its own name.

// What the report carries, as the report window shows it when the file is written.
struct OnlineReportContent
{
    QString raceName;     // txtZEPname
    QString designation;  // txtZEbezeichnung
    QString contact;      // txtZEPkontakt
    QString liveList;     // txtLiveListe
    bool pigeonCount = false; // chktaubenanzahl
    bool oldRaces = false;    // chkAlteFluege
    bool breeders = false;    // chkZuechter: breeders and pigeons
    bool flights = false;     // chkReiseplandt
    bool trainings = false;   // chkTrainingdt
    QList<qint32> flightIds;    // ticked in lstReise, in list order
    QList<qint32> aceFlightIds; // ticked in lstonlineaspunkte
    QList<qint32> trainingIds;  // ticked in lstTraining
};

// The organiser's account name: [Options] OnlineBerichtUser of Corvana.ini, empty when missing.
QString OnlineReportAccount();
// The account name followed by "zepdump.sql".
QString SqlDumpFileName(const QString &account);

// A value as a MySQL string literal's content: quote, backslash, CR, LF and NUL escaped, so that
// every value stays inside its quotes and its line.
QString SqlText(const QString &value);

// The statements of the report for `account`, in file order, from the open DbConnection and the
// settings of Corvana.ini. Throws SqlFailure when a query fails.
QStringList SqlDumpLines(const OnlineReportContent &content, const QString &account);

// Writes the report file into `folder` (through a temporary file that replaces the earlier one
// only when complete). False when a query or the file failed, with the operator's explanation in
// `error` (the file, the cause and, for a file failure, the remedy); an earlier file then stays
// as it was.
bool WriteSqlDump(const OnlineReportContent &content, const QString &folder, QString *error = nullptr);
