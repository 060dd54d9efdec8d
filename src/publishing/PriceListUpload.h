#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Publishing the rank page while birds are clocked: at every 500th tick of the upload timer the
// page Online.htm becomes preisliste.htm with its closing lines, and an upload program is started
// for it (never waited for). The upload programs lie beside the running executable: Tarnell, and
// the outside secure program sTarnell when it is present.

inline constexpr qint32 PriceListUploadTicks = 500;
inline constexpr char SecureUploadProgramName[] = "sTarnell";
inline constexpr char SecureStartMarker[] = "sftp.strt";
inline constexpr char SecureDataMarker[] = "sftp.datok";

// The folder of the upload programs: the running executable's, unless set (tests).
QString UploadProgramFolder();
void SetUploadProgramFolder(const QString &folder);

// The upload timer's tick counting (CheckFtpUpload). tick() answers whether the timer keeps
// running.
class PriceListUpload
{
public:
    // clockingShown: the clocking list is visible; clockingStarted: clocking was started.
    // A ticks value of 0 makes the upload due at once.
    bool tick(qint32 ticks, bool clockingShown, bool clockingStarted);
    qint32 tickCount() const { return m_tickCount; }

private:
    // preisliste.htm from the page and the upload started; false when the page is missing.
    bool publish();

    qint32 m_tickCount = 0;
};

// The online report's file through sTarnell: started with "ZEP=1" and the file's name, it must
// write the start marker within startMs and the data marker within deliveryMs (counted from its
// start); window events run while the data marker is awaited.
struct SecureUploadTimes
{
    int startMs = 600;
    int deliveryMs = 180000;
};
SecureUploadTimes &SecureUploadLimits();

// True when sTarnell reported the account's report file as delivered in time.
bool SecureUploadDump();
