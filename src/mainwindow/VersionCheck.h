#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The program's own version, as compiled in.
struct ProgramVersion
{
    qint32 major = 0;
    qint32 minor = 0;
    qint32 revision = 0;
};
ProgramVersion OwnVersion();

// Results of the online version check.
enum VersionCheckResult : qint16 {
    NewerVersionOnline = 0,
    VersionCurrent = 1,
    NoUsableAnswer = 2,
};

struct VersionAnswer
{
    qint16 result = NoUsableAnswer;
    QString onlineVersionText; // "3.12 Rev. 7"; empty when the answer was not usable
};

// Judges the text of the version file ("3.12_7", optionally followed by CR and more) against `own`.
VersionAnswer ParseVersionAnswer(const QString &answer, const ProgramVersion &own);

// Settings of the version check in Corvana.ini: [Update] URL is the base address of the version
// file (empty: the check is not made), [Update] Link the download page shown in the notice.
inline constexpr char UpdateSection[] = "Update";
inline constexpr char UpdateUrlKey[] = "URL";
inline constexpr char UpdateLinkKey[] = "Link";
inline constexpr int VersionRequestLimitMs = 3000;

// Address of the version file: the base address, then the executable's name in lower case
// without extension, then ".version".
QString VersionFileAddress(const QString &baseAddress);

// Fetches the address by HTTP GET without proxy within `limitMs`. An empty result for a failed
// request, a server error or a time-out.
QByteArray FetchVersionFile(const QString &address, int limitMs = VersionRequestLimitMs);

// The whole check: an empty base address, any failure or a bad answer give NoUsableAnswer.
VersionAnswer CheckForNewVersion(const QString &baseAddress);
