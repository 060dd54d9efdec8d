#pragma once
#include "publishing/SqlDump.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// Sending the online report: the selection stored, the chosen flights and trainings ranked, the
// report file written and handed to sTarnell, then the organiser's server asked to take it over.

// Settings of Corvana.ini for the report's server (empty: not contacted): the address of the
// upload scripts, and the FTP account of the direct upload.
inline constexpr char ReportServiceSection[] = "Online";
inline constexpr char ReportAddressKey[] = "BerichtURL";
inline constexpr char ReportFtpServerKey[] = "BerichtFTPServer";
inline constexpr char ReportFtpUserKey[] = "BerichtFTPUser";
inline constexpr char ReportFtpPasswordKey[] = "BerichtFTPPasswort";

// The server's answer when it has taken the file over.
inline constexpr char ReportTakenOver[] = "Daten geschrieben";

// The report window's state that sending reads.
struct OnlineReportSelection
{
    OnlineReportContent content;
    bool groupList = false;      // chkGruppe
    QString groupMaxPigeons;     // txtGruppeTauben
    QString groupCountedPigeons; // txtGruppeGewertet
    bool groupCoefficient = false; // chkGruppeKoeff
};

// The steps that sending calls on other parts of the program.
struct OnlineReportSteps
{
    std::function<void(qint32)> rankFlight;      // throws SqlFailure or RuntimeError
    std::function<void(qint32)> rankTraining;    // likewise
    std::function<bool()> secureUpload;          // SecureUploadDump
};
// The program's own steps: RankFlight, RankTrainingFlight, SecureUploadDump.
OnlineReportSteps DefaultOnlineReportSteps();

// Time limit of each request to the report's server (milliseconds).
int &ReportRequestLimitMs();

// The two request addresses for `account` (percent-encoded); empty without a server address.
QString SaveRaceAddress(const QString &account);
QString TakeOverAddress(const QString &account);

// An HTTP GET within `limitMs`, window events running meanwhile; no value when the request could
// not be made or brought no reply in time.
std::optional<QByteArray> FetchReply(const QString &address, int limitMs);

// The whole sending, steps 2 to 15 (the window disables its send button and shows the hourglass
// around it). Shows "Daten wurden übermittelt!" or the error message; true on success.
bool OnlineReportUpload(const OnlineReportSelection &selection, const OnlineReportSteps &steps = DefaultOnlineReportSteps());

// The report account's FTP password. It is stored scrambled as the upload password of FTP_Dir.ini
// is, and Corvana.ini is then readable by its owner only. A stored value that is not in the
// scrambled form is a password kept as plain text (typed into the file, or kept by an earlier
// version): it is taken as it stands and stored scrambled from then on, unless its scrambled form
// is too long for a settings value.
QString ReportFtpPassword();

// The direct upload of the report file to the report FTP account (active mode, into the
// account's log-in folder). False when nothing is configured or the transfer failed.
bool FtpUploadDump();
