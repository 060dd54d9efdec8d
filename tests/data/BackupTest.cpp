/*
 * Tests BackupProgramFolder, which copies Data.mdb, Corvana.ini and FTP_Dir.ini from a program
 * folder into backup/<stamp>, and BackupStamp, which names that folder. The fixture writes both
 * settings files into a TestDatabase folder. backUp always passes the same Stamp and the open
 * connection. checkCopy opens the copied Data.mdb through CheckDatabaseCopy; the expectations show
 * that it returns the integrity check result and the Zuechter row count.
 */
#include "data/Backup.h"

#include "data/Database.h"
#include "support/ExchangeFixture.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {
// One fixed minute for every backUp call, so repeated backups in a test land in the same folder.
const QString Stamp = QStringLiteral("2026-05-12-14-07");

class BackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.write("Corvana.ini", "[Options]\r\nOver=LG\r\n");
        db.write("FTP_Dir.ini", "[FTP-Server]\r\nServer=127.0.0.1\r\n");
    }

    void addBreeders(int count, const QString &prefix) const
    {
        for (int i = 0; i < count; ++i)
            db.insert("Zuechter", {{"Name", prefix + QString::number(i)}, {"Land", "Österreich"}});
    }

    BackupResult backUp() const { return BackupProgramFolder(db.path(), Stamp, DbConnection()); }

    QString backupFile(const QString &name) const { return "backup/" + Stamp + "/" + name; }

    std::pair<QString, int> checkCopy() const
    {
        return CheckDatabaseCopy(db.file(backupFile("Data.mdb")), "Zuechter");
    }

    TestDatabase db;
};
} // namespace

TEST(BackupStamp, IsTheMinuteWithTwoDigitFields)
{
    // Seconds are dropped, not rounded: 04:07:59 gives "04-07".
    EXPECT_EQ(BackupStamp(QDateTime(QDate(2026, 5, 2), QTime(4, 7, 59))), "2026-05-02-04-07");
    EXPECT_EQ(BackupStamp(QDateTime(QDate(2026, 12, 31), QTime(23, 59))), "2026-12-31-23-59");
}

// The program holds the database open and its latest rows are still in the write-ahead log: the
// copy holds them all and passes the integrity check.
TEST_F(BackupTest, CopiesTheOpenDatabaseWholeAndBothSettingsFiles)
{
    addBreeders(300, "Züchter ");
    const BackupResult result = backUp();
    ASSERT_TRUE(result.ok) << result.cause.toStdString();
    EXPECT_EQ(QDir(result.folder), QDir(db.file("backup/" + Stamp)));
    EXPECT_EQ(checkCopy(), std::make_pair(QString("ok"), 300));
    EXPECT_EQ(db.read(backupFile("Corvana.ini")), db.read("Corvana.ini"));
    EXPECT_EQ(db.read(backupFile("FTP_Dir.ini")), db.read("FTP_Dir.ini"));
    EXPECT_TRUE(DbConnection().isOpen());
    // Three files: the database copy and both settings files, with no side files beside them.
    EXPECT_EQ(QDir(db.file("backup/" + Stamp)).entryList(QDir::Files).size(), 3);
}

TEST_F(BackupTest, ASecondBackupInTheSameMinuteReplacesTheFiles)
{
    addBreeders(2, "A");
    ASSERT_TRUE(backUp().ok);
    addBreeders(3, "B");
    db.write("Corvana.ini", "[Options]\r\nOver=MC\r\n");
    db.write("backup/2026-05-12-14-06/Data.mdb", "older backup"); // other folders are never touched

    ASSERT_TRUE(backUp().ok);
    // 2 rows from the first call plus 3 added since then give 5 in the replacing copy.
    EXPECT_EQ(checkCopy(), std::make_pair(QString("ok"), 5));
    EXPECT_EQ(db.read(backupFile("Corvana.ini")), QByteArray("[Options]\r\nOver=MC\r\n"));
    EXPECT_EQ(db.read("backup/2026-05-12-14-06/Data.mdb"), QByteArray("older backup"));
}

TEST_F(BackupTest, AMissingUploadSettingsFileIsNoFailure)
{
    // The first backup puts an FTP_Dir.ini copy into the folder. The second backup, made after the
    // file was removed, leaves only two files, so that stale copy is gone.
    ASSERT_TRUE(backUp().ok);
    QFile::remove(db.file("FTP_Dir.ini"));
    const BackupResult result = backUp();
    ASSERT_TRUE(result.ok) << result.cause.toStdString();
    EXPECT_EQ(QDir(result.folder).entryList(QDir::Files), (QStringList{"Corvana.ini", "Data.mdb"}));
}

TEST_F(BackupTest, ACopyOfTheClosedDatabaseIsItsBytes)
{
    addBreeders(4, "C");
    CloseDB();
    ASSERT_TRUE(backUp().ok);
    // With the connection closed, the copy equals the file byte for byte.
    EXPECT_EQ(db.read(backupFile("Data.mdb")), db.read("Data.mdb"));
    EXPECT_EQ(checkCopy().second, 4);
}

// A failing copy names the cause and leaves the backup made earlier in that minute as it was.
TEST_F(BackupTest, AFailureLeavesTheEarlierBackupOfTheMinute)
{
    struct Case
    {
        const char *name;
        std::function<void(const TestDatabase &)> breakIt;
        QString cause;
    };
    // Each cause is the text the failure message must contain: the missing file's name, or the
    // stamp of the folder that cannot be written.
    const Case cases[] = {
        {"missing settings file", [](const TestDatabase &d) { QFile::remove(d.file("Corvana.ini")); }, "Corvana.ini"},
        {"read-only backup folder", [](const TestDatabase &) {}, Stamp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase fresh;
        fresh.write("Corvana.ini", "[Options]\r\nOver=LG\r\n");
        fresh.write("FTP_Dir.ini", "[FTP-Server]\r\n");
        fresh.insert("Zuechter", {{"Name", "Erste"}});
        ASSERT_TRUE(BackupProgramFolder(fresh.path(), Stamp, DbConnection()).ok);
        const QString folder = fresh.file("backup/" + Stamp);
        QMap<QString, QByteArray> before;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            before.insert(name, fresh.read("backup/" + Stamp + "/" + name));
        // These changes come after the first backup, so any partial replacement would show up as
        // changed bytes.
        fresh.insert("Zuechter", {{"Name", "Zweite"}});
        fresh.write("FTP_Dir.ini", "[FTP-Server]\r\nServer=neu\r\n");
        c.breakIt(fresh);

        BackupResult result;
        // In the read-only case a ReadOnlyFolder is held on the backup folder during the call.
        if (QString(c.name).startsWith("read-only")) {
            const ReadOnlyFolder readOnly(folder);
            result = BackupProgramFolder(fresh.path(), Stamp, DbConnection());
        } else {
            result = BackupProgramFolder(fresh.path(), Stamp, DbConnection());
        }
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.errorNumber, 0);
        EXPECT_TRUE(result.cause.contains(c.cause)) << result.cause.toStdString();
        QMap<QString, QByteArray> after;
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            after.insert(name, fresh.read("backup/" + Stamp + "/" + name));
        EXPECT_EQ(after, before);
        EXPECT_TRUE(DbConnection().isOpen());
    }
}
