/*
 * Tests the online report. OnlineReportUpload ranks the selected flights and trainings, stores the
 * selection in the settings, and writes the account's zepdump.sql file. It then hands that file to
 * the secure upload and calls saverace.php and sqld.php on the report server. The fixture fills a
 * TestDatabase with one breeder, pigeon, flight and arrival, and points the report service at a
 * TestHttpServer. Its handler answers sqld.php with takeOverReply and every other path with
 * "saved". Further tests cover the address builders, the FTP upload of the same file and how the
 * FTP password is kept in the settings file.
 */
#include "publishing/OnlineReport.h"

#include "UploadProgramFakes.h"
#include "data/Global.h"
#include "data/Crypt.h"
#include "data/IniFile.h"
#include "support/FtpTestServer.h"
#include "support/MsgBoxRecorder.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestDatabase.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

// Expected message box texts: the first after a delivered report, the second after any failure
// that is not a file write error.
const QString Delivered = QStringLiteral("Daten wurden übermittelt!");
const QString Failed = QStringLiteral("Fehler beim Daten übermitteln!\r\nBitte Überprüfen Sie Ihre Internetverbindung!");

// The request head is split on spaces, so element 1 is the path with its query, e.g.
// "/upload/sqld.php?dateiname=abczepdump.sql"; a head without a second part gives an empty string.
QString RequestPath(const TestHttpServer::Request &request)
{
    return QString::fromLatin1(request.head.split(' ').value(1));
}

class OnlineReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "abc" is the account name: it prefixes the report file, giving abczepdump.sql, and fills
        // oid= in the saverace query.
        SettingsIni().SetStringValue("Options", "OnlineBerichtUser", "abc");
        SettingsIni().SetStringValue(ReportServiceSection, ReportAddressKey, server.address());
        // The lambda reads takeOverReply when each request arrives, so a test can change the
        // member after SetUp and the next upload gets the new reply.
        server.answer = [this](const TestHttpServer::Request &r) {
            return RequestPath(r).startsWith("/upload/sqld.php") ? takeOverReply : QByteArray("saved");
        };
        const qint64 breeder = db.insert("Zuechter", {{"Name", "O'Brien"}});
        db.insert("Tauben", {{"Nummer", "DE-1"}, {"ZuechterID", breeder}, {"Gruppe", "1"}});
        // One flight of 120000 m with one basketed pigeon; its id is the only flight in the
        // default selection.
        flight = qint32(db.insert("Reiseplan", {{"Ort", "Köln"}, {"Auflass", "2024-05-04 07:00:00"},
                                                {"Entfernung", 120000}, {"Gesetzt", 1}}));
        db.insert("Flugdaten", {{"FlugID", flight}, {"TaubenNr", "DE-1"}, {"Gesetzt", "2024-05-03 18:00:00"},
                                {"Konstatiert", "2024-05-04 09:00:00"}, {"Sec", double(float(12345.5))}});
        selection.content.flights = true;
        selection.content.flightIds = {flight};
    }

    // Paths in arrival order, so comparisons also check the order of the requests.
    QStringList requestPaths() const
    {
        QStringList paths;
        for (const auto &r : server.received)
            paths << RequestPath(r);
        return paths;
    }

    TestDatabase db;
    UploadProgramFakes programs;
    TestHttpServer server;
    // The exact takeover text that counts as success; the failure cases replace it with near
    // variants.
    QByteArray takeOverReply = "Daten geschrieben";
    OnlineReportSelection selection;
    qint32 flight = 0;
};

} // namespace

TEST_F(OnlineReportTest, SendingRanksWritesUploadsAndAsksTheServerToTakeTheFileOver)
{
    // The fake sTarnell succeeds only if its second argument is the report file name; it copies
    // that file to sent.sql and creates both marker files, so a wrong argument leaves the markers
    // missing.
    programs.add("sTarnell", "test \"$2\" = abczepdump.sql && cp \"$2\" sent.sql; touch sftp.strt sftp.datok");
    MsgBoxRecorder boxes;
    EXPECT_TRUE(OnlineReportUpload(selection));
    EXPECT_EQ(boxes.texts(), QStringList{Delivered});
    // saverace.php comes before sqld.php, and both carry the account name.
    EXPECT_EQ(requestPaths(), QStringList({"/upload/saverace.php?oid=abc", "/upload/sqld.php?dateiname=abczepdump.sql"}));
    // The flight was ranked before the file was written, and sTarnell sent that file.
    EXPECT_EQ(db.scalar("SELECT Rang FROM Flugdaten").toInt(), 1);
    const QByteArray sent = db.read("sent.sql");
    EXPECT_EQ(sent, db.read("abczepdump.sql"));
    // The row holds ring, flight id, basketing and arrival times in dd.MM.yyyy form, the seconds,
    // the speed, rank 1 and the arrival with hundredths, where the half second of 12345.5 shows as
    // ',50'.
    EXPECT_TRUE(sent.contains("('DE-1', '" + QByteArray::number(flight) + "', '03.05.2024 18:00:00', '04.05.2024 09:00:00', "
                              "'12345.5', '1092.92410249288', '1', '09:00:00,50', ")) << sent.toStdString();
}

TEST_F(OnlineReportTest, EveryFailureEndsInTheErrorMessageWithinTheTimeLimits)
{
    struct Case
    {
        const char *name;
        bool secureProgram;
        QByteArray reply;
        bool silent;
        bool address;
        QStringList requests;
        int atMostMs;
    };
    const QStringList both = {"/upload/saverace.php?oid=abc", "/upload/sqld.php?dateiname=abczepdump.sql"};
    // Without sTarnell both requests are still expected. A reply that differs from "Daten
    // geschrieben" only by a line break or by case still fails. A silent server stops after
    // saverace.php, and an empty address sends nothing.
    const Case cases[] = {
        {"sTarnell missing", false, "Daten geschrieben", false, true, both, 2000},
        {"reply with a line break", true, "Daten geschrieben\r\n", false, true, both, 2000},
        {"reply in lower case", true, "daten geschrieben", false, true, both, 2000},
        {"silent server", true, "Daten geschrieben", true, true, {"/upload/saverace.php?oid=abc"}, 3000},
        {"no server address", true, "Daten geschrieben", false, false, {}, 2000},
    };
    // The request limit is shared state: it is lowered to 1000 ms so a silent server costs about a
    // second, and it is restored after the loop.
    const int savedLimit = ReportRequestLimitMs();
    ReportRequestLimitMs() = 1000;
    for (const Case &c : cases) {
        // A fresh fake set per case, so sTarnell exists only where a case adds it; its script only
        // creates the markers.
        UploadProgramFakes fakes;
        if (c.secureProgram)
            fakes.add("sTarnell", "touch sftp.strt sftp.datok");
        server.received.clear();
        server.silent = c.silent;
        takeOverReply = c.reply;
        SettingsIni().SetStringValue(ReportServiceSection, ReportAddressKey, c.address ? server.address() : QString());
        MsgBoxRecorder boxes;
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(OnlineReportUpload(selection)) << c.name;
        EXPECT_LE(took.elapsed(), c.atMostMs) << c.name;
        EXPECT_EQ(boxes.texts(), QStringList{Failed}) << c.name;
        EXPECT_EQ(requestPaths(), c.requests) << c.name;
    }
    ReportRequestLimitMs() = savedLimit;
}

// Every flight is ranked in list order, then every training, all before the file is written, and
// the selection is stored in the OnlineBericht section.
TEST_F(OnlineReportTest, SelectionIsStoredAndRankedInListOrderBeforeTheFileIsWritten)
{
    // The second flight is listed first, so the expected call order follows the list and not the
    // insertion order.
    const qint32 second = qint32(db.insert("Reiseplan", {{"Ort", "Süd"}, {"Auflass", "2024-05-11 07:00:00"}}));
    selection.content.flightIds = {second, flight};
    selection.content.aceFlightIds = {flight};
    selection.content.trainingIds = {7, 9};
    selection.content.breeders = true;
    selection.content.oldRaces = true;
    selection.groupMaxPigeons = "3";
    selection.groupCoefficient = true;
    QStringList calls;
    OnlineReportSteps steps;
    // While ranking, AuswahlReise must not be stored yet, which proves ranking comes before the
    // settings are written; the 'ranked' mark lets the file prove it was written after ranking.
    steps.rankFlight = [&](qint32 id) {
        calls << QStringLiteral("flight %1").arg(id);
        EXPECT_EQ(SettingsIni().GetStringValue("OnlineBericht", "AuswahlReise", "<none>"), "<none>");
        db.exec("UPDATE Flugdaten SET Ankunft='ranked' WHERE FlugID=?", {id});
    };
    steps.rankTraining = [&](qint32 id) { calls << QStringLiteral("training %1").arg(id); };
    // The secure upload step is replaced and reports success, so no upload program is needed.
    steps.secureUpload = [&] {
        calls << "upload";
        return true;
    };
    MsgBoxRecorder boxes;
    EXPECT_TRUE(OnlineReportUpload(selection, steps));
    EXPECT_EQ(calls, QStringList({QStringLiteral("flight %1").arg(second), QStringLiteral("flight %1").arg(flight),
                                  "training 7", "training 9", "upload"}));
    EXPECT_TRUE(db.read("abczepdump.sql").contains("'ranked'"));
    const auto stored = [](const char *key) { return SettingsIni().GetStringValue("OnlineBericht", key, "<none>"); };
    // Id lists are stored joined by ';' in selection order.
    EXPECT_EQ(stored("AuswahlReise"), QStringLiteral("%1;%2").arg(second).arg(flight));
    EXPECT_EQ(stored("AuswahlTraining"), "7;9");
    EXPECT_EQ(stored("AuswahlAsFluege"), QString::number(flight));
    EXPECT_EQ(stored("OldRaces"), "1");
    EXPECT_EQ(stored("ZTSenden"), "1");
    // GruppenListe is stored as 0, because this selection sets only the group maximum and the
    // coefficient.
    EXPECT_EQ(stored("GruppenListe"), "0");
    EXPECT_EQ(stored("GruppenListe_MaxT"), "3");
    EXPECT_EQ(stored("GruppenListe_Koeff"), "1");

    // A file that cannot be written stops the sending before the upload and the requests.
    calls.clear();
    server.received.clear();
    // Without Flugdaten the file cannot be written; rankFlight becomes a no-op, so only the
    // trainings are still recorded before the write fails.
    db.exec("DROP TABLE Flugdaten");
    steps.rankFlight = [](qint32) {};
    EXPECT_FALSE(OnlineReportUpload(selection, steps));
    EXPECT_EQ(calls, QStringList({"training 7", "training 9"}));
    EXPECT_TRUE(server.received.isEmpty());
    // Only the prefix up to the path and "(" is compared; the cause in the parentheses depends on
    // the failure.
    EXPECT_TRUE(boxes.texts().last().startsWith("Fehler beim Daten übermitteln!\r\nDie Datei konnte nicht geschrieben werden: "
                                                 + db.file("abczepdump.sql") + " ("))
        << boxes.texts().last().toStdString();
}

TEST_F(OnlineReportTest, AReportFileThatCannotBeWrittenIsReportedAsSuchNotAsTheConnection)
{
    const QString path = db.file("abczepdump.sql");
    const QString remedy = ". Bitte prüfen Sie, ob in den Programmordner geschrieben werden kann.";
    // Each case spoils the program folder and returns a guard whose destruction undoes the
    // spoiling.
    const struct
    {
        const char *name;
        std::function<std::shared_ptr<void>()> spoil;
        QString cause;
    } cases[] = {
        {"read-only program folder", [&] { return std::make_shared<ReadOnlyFolder>(db.path()); }, "Permission denied"},
        {"a folder in the file's place", [&] {
             QDir(db.path()).mkdir("abczepdump.sql");
             // A shared_ptr holding null still calls its deleter when the last copy goes, which
             // removes the blocking folder again.
             return std::shared_ptr<void>(nullptr, [&](void *) { QDir(db.path()).rmdir("abczepdump.sql"); });
         }, "Filename refers to a directory"},
    };
    bool uploaded = false;
    // Steps in order rankFlight, rankTraining, secureUpload; the upload step records whether it is
    // ever reached.
    OnlineReportSteps steps{[](qint32) {}, [](qint32) {}, [&] { return uploaded = true; }};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MsgBoxRecorder boxes;
        {
            const std::shared_ptr<void> spoilt = c.spoil();
            EXPECT_FALSE(OnlineReportUpload(selection, steps));
        }
        // The message names the path, the cause in parentheses and a remedy about the program
        // folder, not the connection text.
        EXPECT_EQ(boxes.texts(), QStringList{"Fehler beim Daten übermitteln!\r\nDie Datei konnte nicht geschrieben werden: "
                                             + path + " (" + c.cause + ")" + remedy})
            << boxes.texts().join('|').toStdString();
        EXPECT_FALSE(uploaded);
        EXPECT_TRUE(server.received.isEmpty());
    }
}

TEST(OnlineReportAddressTest, AccountNameIsPercentEncoded)
{
    TempProgramFolder folder;
    // With no server configured the address is empty, so nothing is contacted.
    EXPECT_EQ(SaveRaceAddress("abc"), "") << "no server set: nothing is contacted";
    SettingsIni().SetStringValue(ReportServiceSection, ReportAddressKey, "berichte.example/");
    struct Case
    {
        QString account, saveRace, takeOver;
    };
    // An empty account gives an empty oid and a file named just zepdump.sql; "a b&c=d" is encoded
    // as %20, %26 and %3D in both query and file name.
    const Case cases[] = {
        {"abc", "http://berichte.example/upload/saverace.php?oid=abc",
         "http://berichte.example/upload/sqld.php?dateiname=abczepdump.sql"},
        {"", "http://berichte.example/upload/saverace.php?oid=", "http://berichte.example/upload/sqld.php?dateiname=zepdump.sql"},
        {"a b&c=d", "http://berichte.example/upload/saverace.php?oid=a%20b%26c%3Dd",
         "http://berichte.example/upload/sqld.php?dateiname=a%20b%26c%3Ddzepdump.sql"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SaveRaceAddress(c.account), c.saveRace);
        EXPECT_EQ(TakeOverAddress(c.account), c.takeOver);
    }
}

class FtpUploadDumpTest : public FtpServerTest
{
};

TEST_F(FtpUploadDumpTest, SendsTheReportFileIntoTheAccountsFolder)
{
    SettingsIni().SetStringValue("Options", "OnlineBerichtUser", "abc");
    folder.write("abczepdump.sql", "INSERT INTO x;\r\n");
    // The upload fails while no FTP server is set, even though the account and the file exist.
    EXPECT_FALSE(FtpUploadDump()) << "no account configured";
    SettingsIni().SetStringValue(ReportServiceSection, ReportFtpServerKey, server->address());
    SettingsIni().SetStringValue(ReportServiceSection, ReportFtpUserKey, FtpTestServer::User);
    SettingsIni().SetStringValue(ReportServiceSection, ReportFtpPasswordKey, FtpTestServer::Pass);
    ASSERT_TRUE(FtpUploadDump());
    // The test server stores the upload two levels above its upload folder, so the file is read
    // from there.
    QFile sent(QDir(server->uploadFolder()).filePath("../../abczepdump.sql"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), "INSERT INTO x;\r\n");
    EXPECT_TRUE(server->commands().contains(QStringLiteral("STOR abczepdump.sql")));
    // Passes once at least one PORT or EPRT command was sent, which is active mode.
    EXPECT_FALSE(server->commands().filter(QStringLiteral("PORT")).isEmpty() && server->commands().filter(QStringLiteral("EPRT")).isEmpty())
        << "active mode";
}

TEST_F(FtpUploadDumpTest, ThePasswordIsKeptScrambledInAFileOnlyItsOwnerReads)
{
    SettingsIni().SetStringValue("Options", "OnlineBerichtUser", "abc");
    SettingsIni().SetStringValue(ReportServiceSection, ReportFtpServerKey, server->address());
    SettingsIni().SetStringValue(ReportServiceSection, ReportFtpUserKey, FtpTestServer::User);
    // Trimmed to compare with the value the settings give back.
    const QString scrambled = ScramblePassword(FtpTestServer::Pass).trimmed();
    const struct
    {
        const char *what;
        QString stored;
    } cases[] = {
        {"scrambled", scrambled},
        {"plain, as an earlier version kept it or as typed into the file", FtpTestServer::Pass},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        folder.write("abczepdump.sql", "INSERT INTO x;\r\n");
        // The settings file is readable by group and others before each case; after the upload and
        // one more settings write those bits must be gone.
        QFile::setPermissions(SettingsIni().File(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                        | QFileDevice::ReadOther);
        SettingsIni().SetStringValue(ReportServiceSection, ReportFtpPasswordKey, c.stored);
        EXPECT_TRUE(FtpUploadDump());
        // A scrambled or a plain stored password both end up stored scrambled.
        EXPECT_EQ(SettingsIni().GetStringValue(ReportServiceSection, ReportFtpPasswordKey, QString()), scrambled);
        SettingsIni().SetStringValue("Options", "COM", "2");
        // ReadUser and WriteUser are masked out because Qt sets them by the user running the test,
        // not by the file's mode.
        EXPECT_EQ(QFile(SettingsIni().File()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // One whose scrambled form would not fit a settings value stays as it is.
    const QString longPassword(60, QLatin1Char('x'));
    SettingsIni().SetStringValue(ReportServiceSection, ReportFtpPasswordKey, longPassword);
    // Read twice, so reading the 60-character password leaves it neither scrambled nor changed.
    for (int read = 0; read < 2; ++read)
        EXPECT_EQ(ReportFtpPassword(), longPassword);
}
