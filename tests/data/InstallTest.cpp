/*
 * Runs InstallProgramFolder against real temporary folders and checks what ends up on disk: the
 * delivered files, their encoding and line ends, the order of the base tables in the new database,
 * and that the program can then upgrade and open it. Other cases cover folders that already hold
 * program files, folders that cannot be written, and a plain file standing where the folder should
 * be, plus CreateDeliveredDatabase refusing to overwrite a file. A recorder of message boxes lets
 * each test require that nothing was shown.
 */
#include "data/Database.h"
#include "data/Install.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
#include "data/Win1252.h"
#include "support/MsgBoxRecorder.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the comparison
// that follows rather than stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets a fresh temporary parent folder and a recorder that collects the message boxes
// the code under test would show.
class InstallTest : public ::testing::Test
{
protected:
    TempProgramFolder parent;
    MsgBoxRecorder messages;
};

TEST_F(InstallTest, NewFolderGetsTheDeliveredFilesAndStarts)
{
    // The intermediate folder "home" does not exist yet, so the install must create the whole
    // path.
    const QString folder = parent.file(QStringLiteral("home/Corvana"));
    QString error;
    ASSERT_TRUE(InstallProgramFolder(folder, &error)) << error.toStdString();

    const QDir programFolder(folder);
    for (const char *name : {"Data.mdb", "Corvana.ini", "language.ini", "landlist.txt", "landlistint.txt"})
        EXPECT_TRUE(programFolder.exists(QString::fromLatin1(name))) << name;
    // Nothing of the installation is left beside the folder.
    EXPECT_EQ(QDir(parent.file(QStringLiteral("home"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Corvana"});

    // The country lists are stored in Windows-1252 with CR LF line ends, so they are decoded
    // before splitting. The German and English lists must have the same number of lines so that a
    // country's two names can be paired by line.
    const QStringList german = Win1252::decode(fileBytes(programFolder.filePath("landlist.txt"))).split("\r\n");
    const QStringList english = Win1252::decode(fileBytes(programFolder.filePath("landlistint.txt"))).split("\r\n");
    EXPECT_TRUE(german.contains(QString::fromUtf8("Österreich")));
    EXPECT_TRUE(english.contains("Austria"));
    EXPECT_EQ(german.size(), english.size());
    // Splitting on CR LF leaves an empty last element only when the final line is terminated too.
    EXPECT_EQ(german.last(), ""); // every line ends with CR LF

    SetProgramFolder(folder);
    {
        // The test opens the file on its own named connection, so the program's own connection
        // plays no part in reading the table order.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("InstallTestFile"));
        db.setDatabaseName(programFolder.filePath("Data.mdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery tables(db);
        // Ordering by rowid gives the tables in the order they were created, which must match
        // BaseTableNames exactly.
        tables.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY rowid");
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        EXPECT_EQ(names, BaseTableNames());
        db.close();
    }
    // The QSqlDatabase handle lives only inside the block, so no handle is still alive when the
    // connection is removed. The file is closed before UpgradeDatabase and OpenDB touch it.
    QSqlDatabase::removeDatabase(QStringLiteral("InstallTestFile"));
    EXPECT_TRUE(UpgradeDatabase());
    EXPECT_TRUE(OpenDB());
    CloseDB();
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(InstallTest, ExistingFolderIsLeftAsItIs)
{
    // A folder that already holds the program's settings file must come through unchanged, with no
    // delivered files added and the settings bytes intact.
    parent.write(QStringLiteral("Corvana/Corvana.ini"), "[Options]\r\nOver=LG\r\n");
    const QString folder = parent.file(QStringLiteral("Corvana"));
    QString error;

    EXPECT_TRUE(InstallProgramFolder(folder, &error));

    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"Corvana.ini"});
    EXPECT_EQ(parent.read(QStringLiteral("Corvana/Corvana.ini")), "[Options]\r\nOver=LG\r\n");
}

// An existing folder that holds none of the program's files is laid down as a new one; one that
// holds any of them keeps what it holds and gets no database of its own.
TEST_F(InstallTest, ExistingFolderIsLaidDownOnlyWhenItHoldsNoFileOfTheProgram)
{
    const struct
    {
        const char *holds; // file name, or "" for an empty folder
        bool laidDown;
    } cases[] = {
        {"", true},
        {"notes.txt", true},
        {"Corvana.ini", false},
        {"FTP_Dir.ini", false},
        {"language.ini", false},
        {"landlist.txt", false},
    };
    // Sorted by the test itself before comparing, so the order of this list does not matter.
    const QStringList delivered{"Corvana.ini", "Data.mdb", "landlist.txt", "landlistint.txt", "language.ini"};
    for (const auto &c : cases) {
        const QString name = QString::fromLatin1(c.holds);
        // Each case gets its own folder, named after the file it holds, so the cases cannot see
        // one another's files.
        const QString folder = parent.file(QStringLiteral("case-") + (name.isEmpty() ? QStringLiteral("empty") : name));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The file is written through the parent's helper, which takes a path relative to the
        // parent folder.
        if (!name.isEmpty())
            parent.write(QDir(parent.path()).relativeFilePath(folder) + QLatin1Char('/') + name, "kept");
        QString error;

        EXPECT_TRUE(InstallProgramFolder(folder, &error)) << c.holds << ": " << error.toStdString();

        // A laid-down folder holds every delivered file plus the foreign file; a folder left alone
        // holds only its own file. For example, "notes.txt" expects all five delivered names with
        // notes.txt added, while "Corvana.ini" expects just that one name.
        QStringList expected = c.laidDown ? delivered : QStringList();
        if (!name.isEmpty() && !expected.contains(name))
            expected << name;
        expected.sort();
        // Both lists are joined into one string so that a failure shows the whole folder content
        // at once.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' ')),
                  expected.join(QLatin1Char(' ')))
            << c.holds;
        if (!name.isEmpty())
            EXPECT_EQ(fileBytes(QDir(folder).filePath(name)), "kept") << c.holds;
        // Only a laid-down folder has a database, so only such a folder is expected to open.
        if (c.laidDown) {
            SetProgramFolder(folder);
            EXPECT_TRUE(OpenDB()) << c.holds;
            CloseDB();
        }
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(InstallTest, AFolderThatCannotTakeTheFilesIsLeftEmpty)
{
    const QString folder = parent.file(QStringLiteral("Corvana"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString error;
    {
        // The folder is read-only only inside this block; the emptiness check below runs after the
        // write permission is back.
        const ReadOnlyFolder readOnly(folder);
        EXPECT_FALSE(InstallProgramFolder(folder, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    // No partly written files may remain after the refused install.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(InstallTest, FileInPlaceOfTheFolderIsRefused)
{
    parent.write(QStringLiteral("Corvana"), "not a folder");
    QString error;

    EXPECT_FALSE(InstallProgramFolder(parent.file(QStringLiteral("Corvana")), &error));

    EXPECT_TRUE(error.contains("not a folder")) << error.toStdString();
    // The plain file must survive the refused install with its bytes unchanged.
    EXPECT_EQ(parent.read(QStringLiteral("Corvana")), "not a folder");
}

TEST_F(InstallTest, DeliveredDatabaseIsNeverWrittenOverAnExistingFile)
{
    parent.write(QStringLiteral("Data.mdb"), "old bytes");
    DbError error;

    // The existing file holds no database at all, yet it must still be refused and left byte for
    // byte as it was.
    EXPECT_FALSE(CreateDeliveredDatabase(parent.file(QStringLiteral("Data.mdb")), &error));

    EXPECT_EQ(parent.read(QStringLiteral("Data.mdb")), "old bytes");
}

} // namespace
