/*
 * Tests how OpenDB, UpgradeDatabase and CloseDB treat Data.mdb in a temporary program folder: the
 * delivered file opens in WAL mode with full sync, and each kind of unusable file is refused with
 * one critical message made of OpenFailure, an error number and an explanation, while the file
 * keeps its bytes. RecordingView, installed through ViewGuard, records what the database layer
 * shows, and MsgBoxRecorder catches the message boxes. Cases that need another user or a file size
 * limit run in a forked child that reports through its exit code. The last tests cover
 * Windows-1252 text, case-free comparison and date text.
 */
#include "data/Database.h"
#include "data/DatabaseView.h"
#include "data/Install.h"
#include "data/Schema.h"
#include "data/Win1252.h"
#include "support/MsgBoxRecorder.h"
#include "support/TempProgramFolder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Keeps every status text and panel text in call order, but only the last open flag.
class RecordingView : public DatabaseView
{
public:
    void SetStatusText(const QString &text) override { statusTexts << text; }
    void SetFirstPanelText(const QString &text) override { panelTexts << text; }
    void SetDatabaseOpen(bool open) override { databaseOpen = open; }

    QStringList statusTexts;
    QStringList panelTexts;
    bool databaseOpen = false;
};

class ViewGuard
{
public:
    explicit ViewGuard(DatabaseView *view) { SetDatabaseView(view); }
    // Clearing the view on destruction keeps the database layer from calling a view that has gone
    // out of scope.
    ~ViewGuard() { SetDatabaseView(nullptr); }
};

QString pragma(const char *name)
{
    QSqlQuery query(DbConnection());
    query.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
    return query.next() ? query.value(0).toString() : QString();
}

// Builds a real SQLite file at path under a connection name of its own, then returns its bytes.
// The inner block ends the QSqlDatabase handle before removeDatabase, which Qt needs in order to
// drop the connection cleanly.
QByteArray sqliteFileBytes(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DatabaseTestFile"));
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        for (const QString &sql : statements)
            QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("DatabaseTestFile"));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QByteArray jetFileBytes()
{
    // The size is given because the literal holds NUL bytes; zeros then pad the header to 4096
    // bytes.
    QByteArray bytes("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    bytes.resize(4096, '\0');
    return bytes;
}

QByteArray randomBytes()
{
    QByteArray bytes(8192, '\0');
    // A fixed seed gives the same 8192 bytes on every run.
    QRandomGenerator generator(4711);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// The first line of every refusal message; the error number with ": " and then the explanation
// follow it.
const QString OpenFailure = QStringLiteral("Fehler beim oeffnen der Datenbank!\r\n");

class DatabaseTest : public ::testing::Test
{
protected:
    QString dataFile() const { return folder.file(QStringLiteral("Data.mdb")); }
    // An explanation with the data file for %1 and the backup folder for %2.
    QString explained(QString text) const
    {
        return text
            .replace(QStringLiteral("%2"), folder.file(QStringLiteral("backup")))
            .replace(QStringLiteral("%1"), dataFile());
    }

    void installDataFile()
    {
        DbError error;
        ASSERT_TRUE(CreateDeliveredDatabase(dataFile(), &error)) << error.text().toStdString();
    }

    // Neither the upgrade nor OpenDB takes the file, and neither changes it; OpenDB alone reports.
    void expectRefused(const QString &expectedMessage)
    {
        // Existence and bytes are taken before either call, so the checks at the end can prove the
        // file was neither created nor changed.
        const bool existed = QFile::exists(dataFile());
        const QByteArray before = folder.read(QStringLiteral("Data.mdb"));
        RecordingView view;
        ViewGuard guard(&view);

        EXPECT_FALSE(UpgradeDatabase());
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_FALSE(OpenDB());

        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, expectedMessage);
        EXPECT_EQ(messages.shown[0].icon, QMessageBox::Critical);
        EXPECT_FALSE(DatabaseOpen());
        EXPECT_FALSE(view.databaseOpen);
        EXPECT_FALSE(DbConnection().isOpen());
        // Each open attempt sets the opening status first and clears it last; the panel text is
        // set once, to empty.
        EXPECT_EQ(view.statusTexts.value(0), "Datenbank wird geoeffnet...");
        EXPECT_EQ(view.statusTexts.last(), "");
        EXPECT_EQ(view.panelTexts, QStringList{""});
        EXPECT_EQ(QFile::exists(dataFile()), existed);
        EXPECT_EQ(folder.read(QStringLiteral("Data.mdb")), before);
    }

    TempProgramFolder folder;
    MsgBoxRecorder messages;
};

TEST_F(DatabaseTest, OpenDBOpensTheDeliveredFileDurablyAndAgainOnASecondCall)
{
    installDataFile();
    ASSERT_TRUE(UpgradeDatabase());
    RecordingView view;
    ViewGuard guard(&view);

    // A second OpenDB while the database is open still succeeds and keeps the row inserted in
    // between; each call adds the opening status and then an empty one.
    EXPECT_TRUE(OpenDB());
    QSqlQuery(DbConnection()).exec("INSERT INTO Zuechter (Name) VALUES ('Huber')");
    EXPECT_TRUE(OpenDB());

    EXPECT_TRUE(DatabaseOpen());
    EXPECT_TRUE(view.databaseOpen);
    EXPECT_EQ(view.statusTexts, (QStringList{"Datenbank wird geoeffnet...", "", "Datenbank wird geoeffnet...", ""}));
    EXPECT_EQ(pragma("journal_mode"), "wal");
    EXPECT_EQ(pragma("synchronous"), "2"); // FULL
    QSqlQuery query(DbConnection());
    query.exec("SELECT Name FROM Zuechter");
    EXPECT_TRUE(query.next() && query.value(0) == "Huber");
    EXPECT_TRUE(messages.shown.isEmpty());

    // A second CloseDB on a closed database shows no message.
    CloseDB();
    CloseDB();
    EXPECT_FALSE(DatabaseOpen());
    EXPECT_FALSE(view.databaseOpen);
    EXPECT_FALSE(DbConnection().isOpen());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// One refused file: name gives the test's suffix, bytes makes the content (the SQLite cases need
// the path to build the file there), and number is the prefix of the expected message.
struct RefusedFile
{
    const char *name;
    std::function<QByteArray(const QString &path)> bytes;
    const char *number;
    QString explanation;
};

class RefusedFileTest : public DatabaseTest, public ::testing::WithParamInterface<RefusedFile>
{
};

TEST_P(RefusedFileTest, IsReportedWithItsCauseAndKeepsItsBytes)
{
    // The SQLite cases have already written the file at dataFile; writing their bytes again leaves
    // it the same.
    const QByteArray bytes = GetParam().bytes(dataFile());
    folder.write(QStringLiteral("Data.mdb"), bytes);
    expectRefused(OpenFailure + GetParam().number + explained(GetParam().explanation));
}

// What is left to do where the backup folder %2 holds no backup.
const QString NoBackupIn2 = QStringLiteral("Im Ordner %2 liegt keine Sicherung.");
const QString NewFolderStartsEmpty =
    QStringLiteral("Ein neuer Programmordner beginnt mit leeren Daten: Corvana mit --folder und einem neuen Ordner "
                   "starten.");

// %1: the data file, %2: the backup folder beside it.
const QString NotCorvanasDatabase = "Die Datei %1 ist keine Datenbank von Corvana oder sie ist beschädigt. " + NoBackupIn2
    + " Die Datei bleibt, wie sie ist. " + NewFolderStartsEmpty;

// Every content that is not a SQLite file, and also an empty SQLite file, expects number 26; a
// SQLite file holding another program's table expects 1. The last argument names each instance by
// its case name.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(
        RefusedFile{"JetFile", [](const QString &) { return jetFileBytes(); }, "26: ", NotCorvanasDatabase},
        RefusedFile{"RandomBytes", [](const QString &) { return randomBytes(); }, "26: ", NotCorvanasDatabase},
        RefusedFile{"ZeroLength", [](const QString &) { return QByteArray(); }, "26: ", NotCorvanasDatabase},
        RefusedFile{"EmptySqlite", [](const QString &path) { return sqliteFileBytes(path, {}); }, "26: ",
                    NotCorvanasDatabase},
        RefusedFile{"OtherProgramsDatabase",
                    [](const QString &path) {
                        return sqliteFileBytes(path, {"CREATE TABLE Kunden (Name TEXT)",
                                                      "INSERT INTO Kunden VALUES ('Huber')"});
                    },
                    "1: ", NotCorvanasDatabase}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, MissingFileIsReportedAndNeverCreated)
{
    // Number 14, and expectRefused checks that the missing file still does not exist afterwards.
    expectRefused(OpenFailure + "14: "
                  + explained("Die Datenbank %1 fehlt. " + NoBackupIn2 + " " + NewFolderStartsEmpty));
}

// A damaged file is met with the newest backup that holds a database, or, where there is none,
// with what else can be done.
TEST_F(DatabaseTest, TheNewestBackupIsNamedWhenThereIsOne)
{
    // newest is the folder the message must name. In the several-backups case, 2026-06-02-08-00
    // holds no Data.mdb, zz-alt has no stamp name and 2027-01-01-00-00 is a file, so
    // 2026-06-01-09-30 is the newest of the three left.
    struct Case
    {
        const char *name;
        QStringList files;  // below backup/
        const char *newest; // nullptr: no backup
    } cases[] = {
        {"no backup folder", {}, nullptr},
        {"a backup folder left empty", {"2026-05-12-14-07/"}, nullptr},
        {"several backups",
         {"2026-05-12-14-07/Data.mdb", "2026-06-01-09-30/Data.mdb", "2026-05-30-18-00/Data.mdb",
          "2026-06-02-08-00/Corvana.ini", "zz-alt/Data.mdb", "2027-01-01-00-00"},
         "2026-06-01-09-30"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own backup tree; a trailing slash makes an empty folder, and
        // any other entry becomes a file.
        QDir(folder.file(QStringLiteral("backup"))).removeRecursively();
        for (const QString &file : c.files)
            if (file.endsWith(QLatin1Char('/')))
                QDir().mkpath(folder.file(QStringLiteral("backup/") + file));
            else
                folder.write(QStringLiteral("backup/") + file, "backup");
        folder.write(QStringLiteral("Data.mdb"), randomBytes());
        // expectRefused requires exactly one message, so the previous case's message is cleared.
        messages.shown.clear();
        const QString expected = c.newest
            ? explained("Die Datei %1 ist keine Datenbank von Corvana oder sie ist beschädigt. Spielen Sie die neueste "
                        "Sicherung ein: Corvana beenden, Data.mdb-wal und Data.mdb-shm im Programmordner löschen und die "
                        "Dateien aus %2/")
                  + QString::fromLatin1(c.newest) + QStringLiteral(" in den Programmordner kopieren.")
            : explained(NotCorvanasDatabase);
        expectRefused(OpenFailure + "26: " + expected);
    }
}

TEST_F(DatabaseTest, FolderInPlaceOfTheFileIsReportedAsSuch)
{
    // A folder named Data.mdb in place of the file gives number 14 with its own explanation.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Data.mdb")));
    expectRefused(OpenFailure + "14: "
                  + explained("%1 ist ein Ordner, keine Datenbank. Benennen Sie den Ordner um. " + NoBackupIn2 + " "
                              + NewFolderStartsEmpty));
}

TEST_F(DatabaseTest, FileLockedByAnotherWriterIsReported)
{
    installDataFile();
    const QString locker = QStringLiteral("DatabaseTestLocker");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), locker);
        other.setDatabaseName(dataFile());
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        // A second connection holds an exclusive transaction on the file, so the program's open
        // meets a lock and reports number 5.
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));

        expectRefused(OpenFailure + "5: "
                      + explained("Die Datenbank %1 ist von einem anderen Programm gesperrt (läuft Corvana ein zweites "
                                  "Mal?). Beenden Sie das andere Programm und versuchen Sie es erneut."));

        lock.exec("ROLLBACK");
        other.close();
    }
    // Removed only after the block has destroyed the QSqlDatabase handle.
    QSqlDatabase::removeDatabase(locker);
}

// Runs `check` in a child process; returns the child's exit code.
int runInChild(const std::function<int()> &check)
{
    const pid_t child = fork();
    // _exit ends the child without running the exit handlers and static destructors copied from
    // the test process.
    if (child == 0)
        _exit(check());
    int status = 0;
    waitpid(child, &status, 0);
    // -1 when the child did not exit normally, for example when a signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `check` in a child process that, like an ordinary user, cannot write a read-only file
// (root may write any file); returns the child's exit code.
int runAsOrdinaryUser(const std::function<int()> &check)
{
    return runInChild([&] {
        // Under root the child gives up its group first and then its user, since setgid may no
        // longer be allowed once the user id is dropped; 90 marks a failed switch.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 90;
        return check();
    });
}

TEST_F(DatabaseTest, ReadOnlyFileIsReportedAndKeepsItsBytes)
{
    installDataFile();
    // The folder is open to every user, so only the read-only mode of Data.mdb keeps the child
    // from writing.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                             | QFile::ExeOther | QFile::WriteOther);
    QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::ReadOther);
    const QByteArray before = folder.read(QStringLiteral("Data.mdb"));

    const int result = runAsOrdinaryUser([&] {
        MsgBoxRecorder childMessages;
        const bool upgraded = UpgradeDatabase();
        const bool opened = OpenDB();
        const QStringList expected{OpenFailure + "8: "
                                   + explained("Die Datenbank %1 darf nicht geändert werden (schreibgeschützt oder "
                                               "fehlende Rechte). Geben Sie Ihrem Benutzer Lese- und Schreibrechte auf "
                                               "die Datei und ihren Ordner.")};
        // 0 only when both calls fail and exactly the expected message was shown; 1 and 2 tell the
        // parent which check failed, since expectations made in the child never reach the parent's
        // test.
        return upgraded || opened ? 1 : childMessages.texts() != expected ? 2 : 0;
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder.read(QStringLiteral("Data.mdb")), before);
}

TEST_F(DatabaseTest, DiskThatTakesNoMoreBytesIsReported)
{
    installDataFile();
    const QByteArray before = folder.read(QStringLiteral("Data.mdb"));

    const int result = runInChild([&] {
        // No file of the process may grow, as on a full disk; the failed write raises no signal.
        signal(SIGXFSZ, SIG_IGN);
        // A file size limit of 0 makes every write that would grow a file fail, and 90 marks a
        // limit that could not be set. The expected number is 10.
        const rlimit noGrowth{0, 0};
        if (setrlimit(RLIMIT_FSIZE, &noGrowth) != 0)
            return 90;
        MsgBoxRecorder childMessages;
        const bool opened = OpenDB();
        const QStringList expected{OpenFailure + "10: "
                                   + explained("Die Datenbank %1 kann nicht gelesen oder geschrieben werden. Prüfen "
                                               "Sie, ob der Datenträger voll oder defekt ist.")};
        return opened ? 1 : childMessages.texts() != expected ? 2 : 0;
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder.read(QStringLiteral("Data.mdb")), before);
}

TEST(DatabaseText, Windows1252TextAndApostrophesRoundTrip)
{
    TestDatabase data;
    QByteArray highHalf;
    for (int byte = 0x80; byte <= 0xff; ++byte)
        highHalf.append(char(byte));
    // Every byte from 0x80 to 0xFF, decoded from Windows-1252, follows an apostrophe, so the quote
    // and the whole high half of the code page must come back unchanged.
    const QString name = QStringLiteral("O'Brien ") + Win1252::decode(highHalf);
    // Quotes and SQL text in a value must be stored as plain data.
    const QString address = QStringLiteral("Bahnhofstraße 1'; DROP TABLE Tauben; --");

    const qint64 id = data.insert("Zuechter", {{"Name", name}, {"Adresse", address}, {"Land", "Österreich"}});
    data.insert("Tauben", {{"Nummer", "de-0815-21-1"}, {"ZuechterID", id}});

    EXPECT_EQ(data.scalar("SELECT Name FROM Zuechter WHERE ID = ?", {id}).toString(), name);
    EXPECT_EQ(data.scalar("SELECT Adresse FROM Zuechter WHERE ID = ?", {id}).toString(), address);
    EXPECT_EQ(Win1252::encode(data.scalar("SELECT Name FROM Zuechter").toString()), Win1252::encode(name));
    // Ring numbers and names compare without regard to case, and a ring number exists once.
    EXPECT_EQ(data.scalar("SELECT ID FROM Zuechter WHERE Name = ?", {QStringLiteral("o'brIEN ") + Win1252::decode(highHalf)}),
              QVariant(id));
    // An upper-case literal finds the lower-case ring number stored above.
    EXPECT_EQ(data.scalar("SELECT count(*) FROM Tauben WHERE Nummer = 'DE-0815-21-1'").toInt(), 1);
    QSqlQuery duplicate(DbConnection());
    duplicate.prepare("INSERT INTO Tauben (Nummer) VALUES (?)");
    duplicate.addBindValue("DE-0815-21-1");
    EXPECT_FALSE(duplicate.exec());
    EXPECT_EQ(DbError::from(duplicate.lastError()).number, 19); // constraint
}

TEST(DatabaseText, DatesAreStoredAsIsoText)
{
    const QDateTime arrival(QDate(2024, 5, 18), QTime(14, 7, 9));
    EXPECT_EQ(DbDateTimeText(arrival), "2024-05-18 14:07:09");
    // A time alone is stored with the date 1899-12-30.
    EXPECT_EQ(DbTimeText(QTime(6, 30, 0)), "1899-12-30 06:30:00");
    EXPECT_EQ(DbDateTimeValue(DbDateTimeText(arrival)), arrival);
    EXPECT_FALSE(DbDateTimeValue(QVariant()).isValid());
    // Reading keeps what parses: fractional seconds are dropped, an impossible date or a one-digit
    // month leaves only the time, 24:00:00 leaves only the date, and a text without a time gives
    // no value at all.
    const struct
    {
        const char *stored;
        QDateTime expected;
    } cases[] = {
        {"2024-02-29 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {"2024-05-18 14:07:09.5", QDateTime(QDate(2024, 5, 18), QTime(14, 7, 9))},
        {"2023-02-29 10:00:00", QDateTime(QDate(), QTime(10, 0, 0))},
        {"2024-05-18 24:00:00", QDateTime(QDate(2024, 5, 18), QTime())},
        {"2024-5-18 14:07:09", QDateTime(QDate(), QTime(14, 7, 9))},
        {"2024-05-18", QDateTime()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DbDateTimeValue(QString::fromLatin1(c.stored)), c.expected) << c.stored;
}

} // namespace
