#pragma once
#include "data/IniFile.h"
#include "platform/FtpSession.h"

#include <QMessageBox>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QFrame;
class QListWidget;
class QPushButton;
class QTimer;
struct TarnellArguments;

// The upload program's window (frmMain): sends files to the FTP server of FTP_Dir.ini, one by
// one or packed into one archive. Started from the command line it may run hidden, once.
class UploadWindow : public QWidget
{
    Q_OBJECT

public:
    explicit UploadWindow(QWidget *parent = nullptr);

    // Start-up with the arguments of the program (without its name). False when the program
    // is to end now (the hidden run is over); true when the window now stands open.
    bool Form_Load(const QStringList &arguments);
    // The outcome of the last upload run as an exit status (TarnellExit).
    int ExitStatus() const { return m_exitStatus; }

    void cmdSelect_Click();
    void cmdSend_Click();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Tally
    {
        int made = 0;
        int failed = 0;
    };

    void buildControls();
    void readSettings();
    void applyArguments(const TarnellArguments &args);
    void runHidden();
    void takeCommandLineFiles(const QStringList &paths);
    void ListFiles(const QStringList &paths);
    QString entryPath(int row) const;
    QString setUpConnection();
    bool ChangeDir(const QString &startFolder);
    QString unscrambledPassword() const;
    bool loggedInUnscrambled();
    bool UploadFile(const QString &localPath);
    Tally sendEach();
    Tally sendArchive(bool &noName);
    QString archiveName();
    QString askArchiveName(QString name);
    void lstDateien_Click();
    void ShowOnline(bool online);
    void HangUpIfOnline();
    void report(const QString &text, QMessageBox::Icon icon = QMessageBox::Warning);
    bool messagesShown() const;

    TarnellIniFile m_settings;
    FtpSession m_ftp;
    int m_exitStatus = 0;

    QString ServerName;
    QString UserName;
    QString Password;
    QString StartFolder;
    bool Connected = false;
    QString LastFolder;
    QStringList Folders;
    bool HiddenMode = false;
    bool PassKeyMode = false;
    bool HangUpAfterSend = false;
    bool MessagesOn = false;
    QString ArchiveName;

    QListWidget *lstDateien = nullptr;
    QPushButton *cmdSelect = nullptr;
    QCheckBox *chkZIP = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *cmdEnd = nullptr;
    QFrame *picStati = nullptr;
    QTimer *tmrOnline = nullptr;
};
