/*
 * Runs the upload program inside the test process through RunTarnell and UploadWindow against the
 * FTP test server, recording message boxes instead of showing them. SetUp writes two data files
 * and a file named only ".htm" into the program folder. Each test writes FTP_Dir.ini through
 * configure() or WriteFtpSettings, runs with switches or through the window, and checks the exit
 * status, the message texts and icons, the files on the server and the settings left behind. Modal
 * dialogs block the test until they close, so they are answered from polling timers set up before
 * the code that opens them.
 */
#include "support/FtpTestServer.h"

#include "data/IniFile.h"
#include "support/MsgBoxRecorder.h"
#include "support/TempProgramFolder.h"
#include "platform/FtpSession.h"
#include "uploader/Tarnell.h"
#include "uploader/TarnellExit.h"
#include "uploader/UploadWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The two connection failures share this first line, which ends in CRLF.
const QString ConnectionFailure = QStringLiteral("Fehler beim Verbindungsaufbau!\r\n");
const QString NoServer = ConnectionFailure + "Es konnte keine Verbindung zu dem Server hergestellt werden!";
const QString NoFolder = ConnectionFailure + "Es konnte keine Verbindung zu dem Uploadverzeichnis hergestellt werden!";
const QString Sent = QStringLiteral("Datei(en) wurden gesendet!");

// Calls `answer` with the next modal dialog of the given kind once it is open.
template <typename Dialog>
void answerModal(std::function<void(Dialog *)> answer)
{
    // Polls every 20 ms and ignores modal widgets of any other kind; it stops and deletes itself
    // at the first match, so each call answers exactly one dialog.
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(20);
}

// unzip -Z1 lists one entry name per line, in stored order.
QStringList zipEntries(const QString &archive)
{
    QProcess unzip;
    unzip.start("unzip", {"-Z1", archive});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// unzip -t tests every entry, and exit code 0 means all of them passed.
bool zipTestsClean(const QString &archive)
{
    QProcess unzip;
    unzip.start("unzip", {"-t", archive});
    unzip.waitForFinished();
    return unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
}

} // namespace

class UploadRun : public FtpServerTest
{
protected:
    void SetUp() override
    {
        FtpServerTest::SetUp();
        folder.write("daten/preisliste.htm", "<html>\r\n</html>\r\n");
        // The bytes include a NUL, a lone LF and a high byte, so any text translation would show;
        // the explicit length of 9 keeps the bytes after the NUL.
        folder.write("daten/liste.txt", QByteArray("A;B\r\n\x00\xe4\n", 9));
        // A file whose name is only an extension, so its base name is empty.
        folder.write("andere/.htm", "leer");
    }
    QString settingsValue(const char *section, const char *key) const
    {
        return TarnellIniFile(folder.file("FTP_Dir.ini")).StringValue(section, key);
    }

    MsgBoxRecorder boxes;
};

TEST_F(UploadRun, FailedSetUpIsReportedAndEndsWithAFailureStatus)
{
    struct Case
    {
        const char *name;
        QString server;
        QString remoteFolder;
        QString password;
        bool messagesOn;
        QStringList messages;
        // When set, the start folder setting is overwritten with the server address alone.
        bool startFolderIsServerOnly = false;
    };
    const QString dead = QStringLiteral("127.0.0.1:%1").arg(UnusedPort());
    const Case cases[] = {
        {"wrong password", server->address(), "/flugdaten/upload", "falsch", true, {NoServer}},
        {"missing folder", server->address(), "/nichtda", FtpTestServer::Pass, true,
         {"Verzeichnis nicht vorhanden!", NoFolder}},
        {"no folder configured", server->address(), "", FtpTestServer::Pass, true, {NoFolder}},
        {"dead server", dead, "/flugdaten/upload", FtpTestServer::Pass, true, {NoServer}},
        {"hidden, messages off", server->address(), "/nichtda", FtpTestServer::Pass, false, {}},
        {"start folder is the server alone", server->address(), "", FtpTestServer::Pass, true,
         {"Verzeichnis nicht vorhanden!", NoFolder}, true},
    };
    // Each case rewrites the settings and runs hidden; messages come only with MSGON, so the case
    // with messages off expects none even though the run fails.
    for (const Case &c : cases) {
        boxes.shown.clear();
        WriteFtpSettings(folder.file("FTP_Dir.ini"), c.server, c.remoteFolder, FtpTestServer::User, c.password);
        if (c.startFolderIsServerOnly)
            IniFile(folder.file("FTP_Dir.ini")).SetStringValue("FTP-Startverzeichnis", "Verzeichnis", c.server);
        QStringList arguments = {folder.file("daten/preisliste.htm"), "Visible=False"};
        if (c.messagesOn)
            arguments << "MSGON=TRUE";

        // Every case must end in ConnectionFailed, show only warnings and upload nothing.
        EXPECT_EQ(RunTarnell(arguments), TarnellExit::ConnectionFailed) << c.name;
        EXPECT_EQ(boxes.texts(), c.messages) << c.name;
        for (const MsgBoxRequest &box : boxes.shown)
            EXPECT_EQ(box.icon, QMessageBox::Warning) << c.name;
        EXPECT_FALSE(QFile::exists(uploaded("preisliste.htm"))) << c.name;
    }
}

TEST_F(UploadRun, ServerThatNeverAnswersEndsTheRunWithinTheTimeLimit)
{
    QTcpServer silent;  // accepts connections in the kernel's queue and never says a word
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    WriteFtpSettings(folder.file("FTP_Dir.ini"), QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()),
                     "/flugdaten/upload", FtpTestServer::User, FtpTestServer::Pass);
    // The time limits are shared, so they are lowered to 2 seconds here and restored right after
    // the run.
    const FtpTimeLimits saved = FtpLimits();
    FtpLimits().connectSeconds = 2;
    FtpLimits().responseSeconds = 2;

    QElapsedTimer took;
    took.start();
    const int status = RunTarnell({folder.file("daten/preisliste.htm"), "Visible=False", "MsgOn=True"});
    FtpLimits() = saved;

    EXPECT_EQ(status, TarnellExit::ConnectionFailed);
    EXPECT_EQ(boxes.texts(), QStringList{NoServer});
    EXPECT_LT(took.elapsed(), 10000);
    int connections = 0;
    // Counts the accepted connections, stopping once none arrives within 200 ms.
    while ((silent.hasPendingConnections() || silent.waitForNewConnection(200)) && silent.nextPendingConnection())
        ++connections;
    EXPECT_EQ(connections, 1) << "a server that never answered is not logged in to a second time";
}

TEST_F(UploadRun, PlainRunSendsEveryFileItCanAndReportsTheOneItCannot)
{
    configure();
    // The middle file does not exist; the other two are sent, the status is TransferFailed and one
    // message is shown.
    const int status = RunTarnell({folder.file("daten/preisliste.htm"), folder.file("daten/fehlt.htm"),
                                   folder.file("daten/liste.txt"), "Visible=False", "MSGON=TRUE"});

    EXPECT_EQ(status, TarnellExit::TransferFailed);
    EXPECT_EQ(boxes.texts(), QStringList{"Übertragungsfehler!"});
    EXPECT_EQ(uploadedBytes("preisliste.htm"), folder.read("daten/preisliste.htm"));
    EXPECT_EQ(uploadedBytes("liste.txt"), folder.read("daten/liste.txt"));
    EXPECT_FALSE(QFile::exists(uploaded("fehlt.htm")));
}

TEST_F(UploadRun, ArchiveRunSendsOneZipOfBareNamesAndDeletesItLocally)
{
    configure();
    // Both files are packed into Lauf1.ZIP under their bare names and sent in binary mode; the
    // local archive is deleted, no single file is uploaded, and the name is remembered.
    const int status = RunTarnell({folder.file("daten/preisliste.htm"), folder.file("daten/liste.txt"),
                                   "Visible=False", "ZIPIT=TRUE", "ZipName=Lauf1", "MsgOn=True"});

    EXPECT_EQ(status, TarnellExit::Sent);
    EXPECT_EQ(boxes.texts(), QStringList{Sent});
    EXPECT_EQ(boxes.shown.value(0).icon, QMessageBox::Information);
    ASSERT_TRUE(QFile::exists(uploaded("Lauf1.ZIP")));
    EXPECT_TRUE(zipTestsClean(uploaded("Lauf1.ZIP")));
    EXPECT_TRUE(server->commands().contains("TYPE I"));
    EXPECT_FALSE(server->commands().contains("TYPE A"));
    EXPECT_EQ(zipEntries(uploaded("Lauf1.ZIP")), (QStringList{"preisliste.htm", "liste.txt"}));
    EXPECT_FALSE(QFile::exists(folder.file("Lauf1.ZIP")));
    EXPECT_FALSE(QFile::exists(uploaded("preisliste.htm")));
    EXPECT_EQ(settingsValue("Last ZIP", "Name"), "Lauf1");
}

TEST_F(UploadRun, ArchiveNameComesFromTheFirstFileUnlessGiven)
{
    configure();
    struct Case
    {
        QString firstFile;
        QString nameSwitch;
        int status;
        QStringList messages;
        QString archive;
    };
    const QString noData = QStringLiteral("Es wurden keine Daten gesendet!");
    // The first case names the archive after the first file, giving preisliste.ZIP. A first file
    // named ".htm" gives an empty name and nothing is sent. A name switch with path parts is
    // refused. Failed runs leave the remembered name at "preisliste".
    const Case cases[] = {
        {"daten/preisliste.htm", "", TarnellExit::Sent, {Sent}, "preisliste.ZIP"},
        {"andere/.htm", "", TarnellExit::NothingSent, {noData}, ""},
        {"daten/preisliste.htm", "ZipName=../Lauf3", TarnellExit::NothingSent, {noData}, ""},
    };
    for (const Case &c : cases) {
        // Uploads are cleared for each case, so the folder listing shows only this case's archive.
        server->clearUploads();
        boxes.shown.clear();
        QStringList arguments = {folder.file(c.firstFile), "Visible=False", "ZIPIT=TRUE", "MsgOn=True"};
        if (!c.nameSwitch.isEmpty())
            arguments << c.nameSwitch;

        EXPECT_EQ(RunTarnell(arguments), c.status) << c.firstFile.toStdString();
        EXPECT_EQ(boxes.texts(), c.messages) << c.firstFile.toStdString();
        EXPECT_EQ(QDir(server->uploadFolder()).entryList(QDir::Files), c.archive.isEmpty() ? QStringList() : QStringList{c.archive});
    }
    EXPECT_EQ(settingsValue("Last ZIP", "Name"), "preisliste");
}

TEST_F(UploadRun, ArchiveThatCannotBePackedIsReportedAndNotSent)
{
    configure();
    const int status = RunTarnell({folder.file("daten/preisliste.htm"), folder.file("daten/fehlt.htm"),
                                   "Visible=False", "ZIPIT=TRUE", "ZipName=Lauf2", "MsgOn=True"});

    EXPECT_EQ(status, TarnellExit::TransferFailed);
    EXPECT_EQ(boxes.texts(), QStringList{"Übertragungsfehler!"});
    EXPECT_FALSE(QFile::exists(uploaded("Lauf2.ZIP")));
    EXPECT_FALSE(QFile::exists(folder.file("Lauf2.ZIP")));
}

TEST_F(UploadRun, ArchiveNameTypedByHandIsUpperCasedAndRefusedWithSpecialCharacters)
{
    configure();
    UploadWindow window;
    ASSERT_TRUE(window.Form_Load({folder.file("daten/preisliste.htm"), folder.file("daten/liste.txt")}));
    ASSERT_TRUE(window.isVisible());
    auto *zip = window.findChild<QCheckBox *>("chkZIP");
    ASSERT_TRUE(zip->isEnabled());
    zip->setChecked(true);

    QString secondDefault;
    // The second answer is set up inside the first one, before it accepts, so that it catches the
    // dialog the window opens after refusing "lauf.1". That dialog offers the refused name in
    // capitals, and " lauf 1 " is then trimmed and upper-cased to "LAUF 1".
    answerModal<QInputDialog>([&secondDefault](QInputDialog *first) {
        answerModal<QInputDialog>([&secondDefault](QInputDialog *second) {
            secondDefault = second->textValue();
            second->setTextValue(" lauf 1 ");
            second->accept();
        });
        first->setTextValue("lauf.1");
        first->accept();
    });
    QTest::mouseClick(window.findChild<QPushButton *>("cmdSend"), Qt::LeftButton);

    EXPECT_EQ(secondDefault, "LAUF.1");
    EXPECT_TRUE(zipTestsClean(uploaded("LAUF 1.ZIP")));
    EXPECT_EQ(boxes.texts(), QStringList{Sent});
    // After a successful send the file list is emptied.
    EXPECT_EQ(window.findChild<QListWidget *>("lstDateien")->count(), 0);
    EXPECT_EQ(settingsValue("Last ZIP", "Name"), "LAUF 1");
}

// A start by hand chooses the files in the file dialog and logs in with the password as typed
// in the settings dialog, not with its stored, scrambled form.
TEST_F(UploadRun, StartByHandChoosesFilesAndLogsInWithTheRealPassword)
{
    configure();
    // The answer is set up before Form_Load, because loading with no files opens the file dialog
    // and blocks until it is closed.
    answerModal<QFileDialog>([this](QFileDialog *dialog) {
        // selectFile() leaves the name field alone once it has the focus
        dialog->findChild<QLineEdit *>("fileNameEdit")->setText(folder.file("daten/liste.txt"));
        static_cast<QDialog *>(dialog)->accept();
    });
    UploadWindow window;
    ASSERT_TRUE(window.Form_Load({}));
    ASSERT_TRUE(window.isVisible());
    // Choosing the file stores its folder as the last folder used.
    EXPECT_EQ(settingsValue("FTP-Pfad", "Letzter"), folder.file("daten") + "/");

    QTest::mouseClick(window.findChild<QPushButton *>("cmdSend"), Qt::LeftButton);

    EXPECT_EQ(boxes.texts(), QStringList{Sent});
    EXPECT_TRUE(QFile::exists(uploaded("liste.txt")));
    EXPECT_EQ(window.ExitStatus(), TarnellExit::Sent);
}

// The password is unscrambled when "PassKey=True" is given and used as stored otherwise; a
// login refused with the stored text is tried once with its unscrambled form.
TEST_F(UploadRun, ThePasswordIsUnscrambledWhenThePassKeySwitchAsksForIt)
{
    // logins counts PASS commands. With PassKey=True one login uses the unscrambled text.
    // Otherwise the scrambled text is refused and one retry with the unscrambled form makes two. A
    // password stored in plain text works at the first login.
    const struct
    {
        const char *name;
        bool storedScrambled;
        const char *passKey; // nullptr: no switch
        int logins;
    } cases[] = {
        {"scrambled, PassKey=True", true, "PassKey=True", 1},
        {"scrambled, no switch", true, nullptr, 2},
        {"scrambled, PassKey=False", true, "PassKey=False", 2},
        {"plain, no switch", false, nullptr, 1},
    };
    for (const auto &c : cases) {
        server->clearUploads();
        configure();
        // Overwrites the scrambled password with the plain one.
        if (!c.storedScrambled)
            IniFile(folder.file("FTP_Dir.ini")).SetStringValue("FTP-Passwort", "Passwort", FtpTestServer::Pass);
        QStringList arguments = {folder.file("daten/preisliste.htm"), "Visible=False", "HangUp=False", "MsgOn=True"};
        if (c.passKey)
            arguments << c.passKey;
        EXPECT_EQ(RunTarnell(arguments), TarnellExit::Sent) << c.name;
        EXPECT_EQ(server->commands().filter(QRegularExpression("^PASS ")).size(), c.logins) << c.name;
    }
    // Each of the four runs ends with one Sent message.
    EXPECT_EQ(boxes.texts(), QStringList(std::size(cases), Sent));
}

TEST_F(UploadRun, BlankArgumentsShowTheWindowWithoutTheFileDialog)
{
    configure();
    UploadWindow window;
    bool fileDialogOpened = false;
    // Any file dialog still open after 500 ms is rejected and recorded.
    QTimer::singleShot(500, &window, [&fileDialogOpened] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            fileDialogOpened = true;
            dialog->reject();
        }
    });
    // Arguments that are only blanks count as no files, yet unlike an empty list they do not open
    // the file dialog.
    ASSERT_TRUE(window.Form_Load({"", " "}));

    EXPECT_FALSE(fileDialogOpened);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.findChild<QListWidget *>("lstDateien")->count(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(UploadRun, FirstStartWritesOnlyTheDefaultStartFolder)
{
    // With no files nothing is sent and no message is shown, and the settings file then holds only
    // the start folder section with its default.
    EXPECT_EQ(RunTarnell({"Visible=False"}), TarnellExit::NothingSent);
    EXPECT_TRUE(boxes.shown.isEmpty());
    const QStringList lines = QString::fromLatin1(folder.read("FTP_Dir.ini")).split(QRegularExpression("\r?\n"),
                                                                                     Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"[FTP-Startverzeichnis]", "Verzeichnis=/flugdaten/upload"}));
}

// Started with files or by hand, the window opens whole in the middle of the screen's free area.
TEST(UploadWindowPlacement, TheWindowOpensInTheMiddleOfTheScreen)
{
    // The window is placed for both ways of starting: with a file given, and through the file
    // dialog.
    for (const bool byHand : {false, true}) {
        TempProgramFolder folder;
        folder.write("daten/liste.txt", "A;B\r\n");
        MsgBoxRecorder boxes;
        if (byHand)
            answerModal<QFileDialog>([&folder](QFileDialog *dialog) {
                dialog->findChild<QLineEdit *>("fileNameEdit")->setText(folder.file("daten/liste.txt"));
                static_cast<QDialog *>(dialog)->accept();
            });
        UploadWindow window;
        ASSERT_TRUE(window.Form_Load(byHand ? QStringList() : QStringList{folder.file("daten/liste.txt")}));
        ASSERT_TRUE(window.isVisible());
        const QRect area = window.screen()->availableGeometry();
        // The frame must lie inside the available area, and its centre must be within 2 pixels, by
        // Manhattan distance, of the area's centre.
        EXPECT_TRUE(area.contains(window.frameGeometry())) << byHand;
        EXPECT_LE((window.frameGeometry().center() - area.center()).manhattanLength(), 2) << byHand;
        window.close();
    }
}

// Tarnell speaks German, Qt's own file dialog included.
TEST(UploadWindowLanguage, TheFileDialogSpeaksGerman)
{
    TempProgramFolder folder;
    MsgBoxRecorder boxes;
    QStringList buttons;
    answerModal<QFileDialog>([&buttons](QFileDialog *dialog) {
        // Collects the button texts of Qt's file dialog and then rejects it; "Abbrechen" must be
        // among them.
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        static_cast<QDialog *>(dialog)->reject();
    });
    UploadWindow window;
    window.Form_Load({});
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen"))) << buttons.join(", ").toStdString();
    window.close();
}
