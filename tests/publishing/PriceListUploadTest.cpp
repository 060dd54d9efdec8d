/*
 * Tests the periodic price list upload. PriceListUpload::tick counts timer ticks while the
 * clocking list is shown and started. When a tick reaches the given limit and the rank page has
 * changed, it copies the open-ended Online.htm into preisliste.htm with closing lines added and
 * starts Tarnell or sTarnell on it. SetUp resets the global program state and switches on periodic
 * upload, hang-up and the changed flag; TearDown resets the globals again. The last test checks
 * SecureUploadDump, which starts sTarnell for the online report and waits for its marker files.
 */
#include "publishing/PriceListUpload.h"

#include "UploadProgramFakes.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "publishing/RankPage.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

namespace {

// The working page as the rank page leaves it, with no closing lines; PageWithEnd is what the
// uploaded list must hold.
const QByteArray Page = "<html>\r\n<table>\r\n  <tr><td>1</td>\r\n";
const QByteArray PageWithEnd = Page + "</table>\r\n</font>\r\n</body>\r\n</html>\r\n";

class PriceListUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Global::ResetProgramState();
        Global::FtpUploadActive = true;
        Global::FtpHangUp = true;
        RankPageChanged = true;
        folder.write("Online.htm", Page);
    }
    void TearDown() override { Global::ResetProgramState(); }

    // Ticks until the upload is due (or `count` ticks); the last tick's answer.
    bool tickTimes(int count, bool shown = true, bool started = true)
    {
        bool ok = false;
        for (int i = 0; i < count; ++i)
            ok = upload.tick(PriceListUploadTicks, shown, started);
        return ok;
    }

    TempProgramFolder folder;
    UploadProgramFakes programs;
    PriceListUpload upload;
};

} // namespace

TEST_F(PriceListUploadTest, TicksCountWhileClockingIsShownAndStopTheTimerOtherwise)
{
    struct Case
    {
        const char *name;
        bool active, shown, started;
        int ticks;
        bool ok;
        qint32 count;
    };
    // With upload off, ticks still count but the answer is false; a hidden or unstarted list
    // resets the count to 0. In the last two cases 499 ticks stay counted and the 500th makes the
    // upload due and resets the count.
    const Case cases[] = {
        {"periodic upload off", false, true, true, 3, false, 3},
        {"clocking list hidden", true, false, true, 3, false, 0},
        {"clocking not started", true, true, false, 3, false, 0},
        {"not yet due", true, true, true, 499, true, 499},
        {"due", true, true, true, 500, true, 0},
    };
    programs.add("Tarnell");
    for (const Case &c : cases) {
        upload = PriceListUpload();
        // The page is marked unchanged, so even the due case writes no list and starts no program.
        RankPageChanged = false;
        Global::FtpUploadActive = c.active;
        EXPECT_EQ(tickTimes(c.ticks, c.shown, c.started), c.ok) << c.name;
        EXPECT_EQ(upload.tickCount(), c.count) << c.name;
    }
    EXPECT_FALSE(QFile::exists(folder.file("preisliste.htm"))) << "an unchanged page is not uploaded";
    EXPECT_EQ(programs.arguments("Tarnell", 200), "<not started>");
}

TEST_F(PriceListUploadTest, DueChangedPageIsCompletedAndHandedToTarnell)
{
    programs.add("Tarnell");
    EXPECT_TRUE(tickTimes(499));
    EXPECT_FALSE(QFile::exists(folder.file("preisliste.htm")));
    EXPECT_TRUE(tickTimes(1));
    EXPECT_EQ(folder.read("preisliste.htm"), PageWithEnd);
    EXPECT_EQ(folder.read("Online.htm"), Page) << "the working page stays open-ended";
    EXPECT_FALSE(RankPageChanged);
    EXPECT_EQ(programs.arguments("Tarnell"),
              folder.file("preisliste.htm") + " Visible=False HangUp=True PassKey=True --folder " + folder.path());

    // A ticks value of 0 makes the next upload due at once.
    QFile::remove(programs.path("Tarnell.args"));
    Global::FtpHangUp = false;
    RankPageChanged = true;
    EXPECT_TRUE(upload.tick(0, true, true));
    EXPECT_EQ(programs.arguments("Tarnell"),
              folder.file("preisliste.htm") + " Visible=False HangUp=False PassKey=True --folder " + folder.path());
}

TEST_F(PriceListUploadTest, SecureFtpChoosesSTarnellOnlyWhenItIsThere)
{
    struct Case
    {
        const char *name;
        const char *sftp;
        bool secureProgram;
        const char *started;
    };
    // sTarnell is chosen only when sFTP is exactly "1" and the program exists; "True" counts as
    // plain FTP.
    const Case cases[] = {
        {"secure FTP with sTarnell", "1", true, "sTarnell"},
        {"secure FTP without sTarnell", "1", false, "Tarnell"},
        {"sFTP other than 1", "True", true, "Tarnell"},
    };
    for (const Case &c : cases) {
        UploadProgramFakes fakes;
        fakes.add("Tarnell");
        if (c.secureProgram)
            fakes.add("sTarnell");
        IniFile(folder.file("FTP_Dir.ini")).SetStringValue("FTP-Server", "sFTP", c.sftp);
        RankPageChanged = true;
        EXPECT_TRUE(upload.tick(0, true, true)) << c.name;
        const QString other = QLatin1String(c.started) == "Tarnell" ? "sTarnell" : "Tarnell";
        EXPECT_NE(fakes.arguments(c.started), "<not started>") << c.name;
        EXPECT_EQ(fakes.arguments(other, 300), "<not started>") << c.name;
        if (QLatin1String(c.started) == "sTarnell") {
            // sTarnell gets ZEP=0 and the bare file name, and it runs in the canonical program
            // folder.
            EXPECT_EQ(fakes.arguments("sTarnell"), "ZEP=0 preisliste.htm");
            EXPECT_EQ(fakes.workingFolder("sTarnell"), QFileInfo(folder.path()).canonicalFilePath());
        }
    }
}

TEST_F(PriceListUploadTest, PageNotHandedOverStaysChanged)
{
    // No upload program: the list is still written, and the change waits for the next due tick.
    EXPECT_TRUE(upload.tick(0, true, true));
    EXPECT_EQ(folder.read("preisliste.htm"), PageWithEnd);
    EXPECT_TRUE(RankPageChanged);

    // A missing page: the old list goes, the timer stops.
    QFile::remove(folder.file("Online.htm"));
    EXPECT_FALSE(upload.tick(0, true, true));
    EXPECT_FALSE(QFile::exists(folder.file("preisliste.htm")));
    EXPECT_FALSE(RankPageChanged);
}

// --- The online report through sTarnell ----------------------------------------------------------

TEST(SecureUploadDumpTest, WaitsForTheMarkersWithinTheTimeLimits)
{
    struct Case
    {
        const char *name;
        const char *script; // nullptr: no sTarnell
        bool delivered;
        int atLeastMs, atMostMs;
    };
    // A missing sTarnell or a start marker after a second fails within 600 to 1000 ms. A start
    // marker without the data marker waits out the 1500 ms delivery limit.
    const Case cases[] = {
        {"both markers", "touch sftp.strt; sleep 0.3; touch sftp.datok", true, 600, 1500},
        {"no sTarnell", nullptr, false, 600, 1000},
        {"start marker too late", "sleep 1; touch sftp.strt sftp.datok 2>/dev/null", false, 600, 1000},
        {"data never delivered", "touch sftp.strt", false, 1500, 2500},
    };
    const SecureUploadTimes saved = SecureUploadLimits();
    // The limits are shared state; the delivery limit is lowered for the loop and restored after
    // it.
    SecureUploadLimits().deliveryMs = 1500;
    for (const Case &c : cases) {
        TempProgramFolder folder;
        UploadProgramFakes programs;
        SettingsIni().SetStringValue("Options", "OnlineBerichtUser", "abc");
        // Markers of an earlier run never count.
        folder.write("sftp.strt", "");
        folder.write("sftp.datok", "");
        if (c.script)
            programs.add("sTarnell", c.script);
        QElapsedTimer took;
        took.start();
        EXPECT_EQ(SecureUploadDump(), c.delivered) << c.name;
        EXPECT_GE(took.elapsed(), c.atLeastMs) << c.name;
        EXPECT_LE(took.elapsed(), c.atMostMs) << c.name;
        if (c.script)
            EXPECT_EQ(programs.arguments("sTarnell"), "ZEP=1 abczepdump.sql") << c.name;
    }
    SecureUploadLimits() = saved;
}
