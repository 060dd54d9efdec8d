/*
 * The upload program's main window lists the files to send and sends them over FTP, one by one or
 * packed into one archive. Form_Load reads the FTP settings, fills the list from the file dialog
 * or from the arguments, then either shows the window or sends at once without it. cmdSend_Click
 * connects when not yet connected, sends, hangs up when asked and sets the exit status that
 * RunTarnell returns. Messages appear only while the window is visible or with MSGON. A
 * half-second timer paints the online lamp.
 */
#include "uploader/UploadWindow.h"

#include "data/ConfigFiles.h"
#include "data/Crypt.h"
#include "masterdata/DialogKit.h"
#include "data/Helpers.h"
#include "data/ProgramFolder.h"
#include "platform/DialUp.h"
#include "platform/MsgBox.h"
#include "platform/QtLanguage.h"
#include "uploader/TarnellArguments.h"
#include "uploader/TarnellExit.h"
#include "uploader/ZipPacking.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The server address of the start folder written at the very first start: none, so that
// nothing is sent before the operator has configured the upload.
const QString DefaultServerAddress;

} // namespace

UploadWindow::UploadWindow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("FTP-Upload der Ergebnis- und Leistungsdateien"));
    buildControls();
}

void UploadWindow::buildControls()
{
    auto *fra = NamedControl<QGroupBox>(this, QStringLiteral("fra"), QStringLiteral("Zu sendende Dateien"));
    lstDateien = NamedControl<QListWidget>(fra, QStringLiteral("lstDateien"));
    (new QVBoxLayout(fra))->addWidget(lstDateien);

    cmdSelect = NamedControl<QPushButton>(this, QStringLiteral("cmdSelect"), QStringLiteral("&Dateien wählen"));
    chkZIP = NamedControl<QCheckBox>(this, QStringLiteral("chkZIP"), QStringLiteral("Dateien zippen"));
    cmdSend = NamedControl<QPushButton>(this, QStringLiteral("cmdSend"), QStringLiteral("&Senden"));
    cmdEnd = NamedControl<QPushButton>(this, QStringLiteral("cmdEnd"), QStringLiteral("&Beenden"));

    picStati = NamedControl<QFrame>(this, QStringLiteral("picStati"));
    picStati->setFixedSize(14, 14);
    picStati->setFrameShape(QFrame::Box);
    picStati->setAutoFillBackground(true);
    auto *lbl = NamedControl<QLabel>(this, QStringLiteral("lbl"), QStringLiteral(" Onlinestatus"));

    auto *buttons = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(cmdSelect), static_cast<QWidget *>(chkZIP),
                       static_cast<QWidget *>(cmdSend), static_cast<QWidget *>(cmdEnd)})
        buttons->addWidget(w);
    auto *status = new QHBoxLayout;
    status->addWidget(picStati);
    status->addWidget(lbl);
    status->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fra);
    layout->addLayout(buttons);
    layout->addLayout(status);

    connect(cmdSelect, &QPushButton::clicked, this, &UploadWindow::cmdSelect_Click);
    connect(cmdSend, &QPushButton::clicked, this, &UploadWindow::cmdSend_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &QWidget::close);
    connect(lstDateien, &QListWidget::itemClicked, this, &UploadWindow::lstDateien_Click);

    tmrOnline = new QTimer(this);
    tmrOnline->setObjectName(QStringLiteral("tmrOnline"));
    connect(tmrOnline, &QTimer::timeout, this, [this] { ShowOnline(IsOnline()); });
    tmrOnline->start(500);
}

bool UploadWindow::Form_Load(const QStringList &arguments)
{
    // The window's texts are German, and so are Qt's own (the file dialog, the message boxes).
    UseQtLanguage(QString::fromLatin1(DefaultUiLanguage));
    m_settings.setFile(ProgramFile(QString::fromLatin1(FtpSettingsFileName)));
    // On the very first start only the start folder is written, before readSettings, so it is read
    // back like any other stored value.
    if (!QFileInfo::exists(m_settings.File()))
        m_settings.setStringValue(QStringLiteral("FTP-Startverzeichnis"), QStringLiteral("Verzeichnis"),
                                  DefaultServerAddress + QStringLiteral("/flugdaten/upload"));
    readSettings();

    // Only a start without any argument chooses its files by hand; arguments that hold nothing
    // but blanks show the window with an empty list.
    const TarnellArguments args = ParseTarnellArguments(arguments);
    const auto placeInTheMiddle = [this] {
        adjustSize();
        CenterForm(this);
    };
    // The parsed arguments go unused here. The window is sized and placed while still hidden, and
    // cmdSelect_Click shows it after the dialog.
    if (arguments.isEmpty()) {
        placeInTheMiddle();
        cmdSelect_Click();
    } else {
        applyArguments(args);
        // A hidden run never shows the window. Returning false makes RunTarnell return its exit
        // status without an event loop.
        if (HiddenMode) {
            runHidden();
            return false;
        }
        placeInTheMiddle();
        show();
    }
    ShowOnline(IsOnline());
    return true;
}

void UploadWindow::applyArguments(const TarnellArguments &args)
{
    HiddenMode = args.HiddenMode;
    HangUpAfterSend = args.HangUpAfterSend;
    MessagesOn = args.MessagesOn;
    ArchiveName = args.ArchiveName;
    PassKeyMode = args.PassKeyMode;
    // The password is unscrambled before any login, and loggedInUnscrambled then skips its retry.
    if (PassKeyMode)
        Password = unscrambledPassword();
    // A locked box also tells archiveName not to ask for a name.
    if (args.ZipSwitchGiven) {
        chkZIP->setChecked(args.ZipTicked);
        chkZIP->setEnabled(false);
    }
    if (!args.Paths.isEmpty())
        takeCommandLineFiles(args.Paths);
}

void UploadWindow::runHidden()
{
    // An empty list leaves NothingSent; otherwise cmdSend_Click sets the status.
    m_exitStatus = TarnellExit::NothingSent;
    if (lstDateien->count() == 0)
        return;
    cmdSend_Click();
    if (HangUpAfterSend)
        HangUpAll();
}

void UploadWindow::readSettings()
{
    const auto text = [this](const char *section, const char *key) {
        return m_settings.StringValue(QLatin1String(section), QLatin1String(key)).trimmed();
    };
    LastFolder = text("FTP-Pfad", "Letzter");
    ServerName = text("FTP-Server", "Name");
    UserName = text("FTP-User", "Name");
    Password = text("FTP-Passwort", "Passwort");
    StartFolder = text("FTP-Startverzeichnis", "Verzeichnis");
}

// The stored password unscrambled; a text that is no scrambled form stays as it is.
QString UploadWindow::unscrambledPassword() const
{
    try {
        return UnscramblePassword(Password);
    } catch (const CryptFormatError &) {
        return Password;
    }
}

void UploadWindow::takeCommandLineFiles(const QStringList &paths)
{
    // FolderOf keeps the trailing slash of the first path's folder.
    LastFolder = FolderOf(paths.first());
    m_settings.setStringValue(QStringLiteral("FTP-Pfad"), QStringLiteral("Letzter"), LastFolder);
    ListFiles(paths);
}

void UploadWindow::cmdSelect_Click()
{
    // The window is hidden while the dialog runs, so a cancelled choice is reported only with
    // MSGON. The window is shown again either way.
    hide();
    QFileDialog dialog(this, QStringLiteral("Upload-Datei wählen"), LastFolder,
                       QStringLiteral("Alle Dateien (*);;ZIP-Files (*.zip)"));
    dialog.setObjectName(QStringLiteral("cmdFile"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QStringList files = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    if (files.isEmpty()) {
        report(QStringLiteral("Es wurde keine Datei gewählt!"));
    } else {
        LastFolder = AddBackslash(QFileInfo(files.first()).absolutePath());
        ListFiles(files);
        m_settings.setStringValue(QStringLiteral("FTP-Pfad"), QStringLiteral("Letzter"), LastFolder);
    }
    show();
}

// The list shows the bare names; Folders keeps each entry's folder.
void UploadWindow::ListFiles(const QStringList &paths)
{
    lstDateien->clear();
    Folders.clear();
    for (const QString &path : paths) {
        const QString name = FileNameOf(path);
        lstDateien->addItem(name);
        // The folder is the path minus its name: "/data/r.txt" gives the name "r.txt" and the
        // folder "/data/".
        Folders << AddBackslash(path.left(path.size() - name.size()));
    }
}

void UploadWindow::lstDateien_Click()
{
    const int row = lstDateien->currentRow();
    if (row >= 0 && row < Folders.size())
        lstDateien->setToolTip(Folders.at(row) + lstDateien->item(row)->text());
}

void UploadWindow::cmdSend_Click()
{
    // An empty list returns before any status is set, so the status set earlier stays.
    if (lstDateien->count() == 0)
        return;
    if (!Connected) {
        const QString failure = setUpConnection();
        if (!failure.isEmpty()) {
            // The line is hung up before the message, which may wait for the operator.
            if (HangUpAfterSend)
                HangUpIfOnline();
            report(QStringLiteral("Fehler beim Verbindungsaufbau!\r\n") + failure);
            m_exitStatus = TarnellExit::ConnectionFailed;
            return;
        }
    }
    bool noName = false;
    const Tally tally = chkZIP->isChecked() ? sendArchive(noName) : sendEach();
    // A missing archive name returns before the hang-up.
    if (noName) {
        report(QStringLiteral("Es wurden keine Daten gesendet!"));
        m_exitStatus = TarnellExit::NothingSent;
        return;
    }
    // The list is kept when at least half the files failed: 3 made with 1 failed clears it, 2 made
    // with 2 failed keeps it. An archive counts as one file.
    if (tally.made > tally.failed)
        lstDateien->clear();
    if (tally.made > 0 && tally.failed == 0)
        report(QStringLiteral("Datei(en) wurden gesendet!"), QMessageBox::Information);
    if (HangUpAfterSend)
        HangUpIfOnline();
    // For example, 4 made with 1 failed gives TransferFailed.
    m_exitStatus = tally.made == 0     ? TarnellExit::NothingSent
                   : tally.failed > 0 ? TarnellExit::TransferFailed
                                      : TarnellExit::Sent;
}

// Returns the failure text, or an empty text on success. The HourGlass scope ends before
// ChangeDir, which makes its own and may show a message. A failed login or folder change closes
// the session, so the next send starts afresh.
QString UploadWindow::setUpConnection()
{
    {
        HourGlass busy;
        if (!m_ftp.Open())
            return QStringLiteral("Es konnte keine Verbindung mit dem Internet hergestellt werden!");
        if (!m_ftp.Connect(ServerName, UserName, Password) && !loggedInUnscrambled()) {
            m_ftp.Close();
            return QStringLiteral("Es konnte keine Verbindung zu dem Server hergestellt werden!");
        }
    }
    if (!ChangeDir(StartFolder)) {
        m_ftp.Close();
        return QStringLiteral("Es konnte keine Verbindung zu dem Uploadverzeichnis hergestellt werden!");
    }
    Connected = true;
    return QString();
}

// The settings dialog stores the password scrambled, and a start by hand gives no "PassKey=True":
// a login refused with the stored text is tried once more with its unscrambled form. A server
// that cannot be reached is not tried again.
bool UploadWindow::loggedInUnscrambled()
{
    if (PassKeyMode || !m_ftp.LoginRefused())
        return false;
    const QString unscrambled = unscrambledPassword();
    // There is no retry when unscrambling changes nothing, as for a text that is not in scrambled
    // form.
    if (unscrambled == Password || !m_ftp.Connect(ServerName, UserName, unscrambled))
        return false;
    // The working form replaces the stored one, so later logins in this run use it at once.
    Password = unscrambled;
    return true;
}

bool UploadWindow::ChangeDir(const QString &startFolder)
{
    // An empty start folder fails without a message.
    if (startFolder.isEmpty())
        return false;
    // The start folder begins with the server address; what follows it is the remote folder.
    // A start folder that holds nothing after the address names no folder and is refused.
    const QString remoteFolder = RemoteStartFolder(ServerName, startFolder);
    bool changed = false;
    if (!remoteFolder.isEmpty()) {
        HourGlass busy;
        changed = m_ftp.SetCurrentDirectory(remoteFolder);
    }
    if (!changed)
        report(QStringLiteral("Verzeichnis nicht vorhanden!"));
    return changed;
}

bool UploadWindow::UploadFile(const QString &localPath)
{
    const QString remoteName = FileNameOf(localPath);
    // A path that ends in "/" has no name and fails without a message.
    if (remoteName.isEmpty())
        return false;
    bool sent = false;
    {
        HourGlass busy;
        sent = m_ftp.PutFile(localPath, remoteName);
    }
    if (!sent)
        report(QStringLiteral("Übertragungsfehler!"));
    return sent;
}

QString UploadWindow::entryPath(int row) const
{
    // Folders.value gives an empty folder for a row it lacks.
    return Folders.value(row) + lstDateien->item(row)->text();
}

UploadWindow::Tally UploadWindow::sendEach()
{
    Tally tally;
    // Each row counts as made even when it fails, and a failure does not stop the remaining rows.
    for (int i = 0; i < lstDateien->count(); ++i) {
        ++tally.made;
        if (!UploadFile(entryPath(i)))
            ++tally.failed;
    }
    return tally;
}

UploadWindow::Tally UploadWindow::sendArchive(bool &noName)
{
    const QString name = archiveName();
    // A name from the command line could hold a folder; the archive stays in the program folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/'))) {
        // This also covers a cancelled name dialog, which returns an empty name.
        noName = true;
        return {};
    }
    QStringList paths;
    for (int i = 0; i < lstDateien->count(); ++i)
        paths << entryPath(i);
    const QString archive = ProgramFile(name + QStringLiteral(".ZIP"));
    // The archive file is removed before packing and again after the send, so no archive stays in
    // the program folder.
    QFile::remove(archive);
    // Files that cannot be packed are not sent either, and the operator learns of it.
    bool sent = false;
    if (VBZip(archive, paths))
        sent = UploadFile(archive);
    else
        report(QStringLiteral("Übertragungsfehler!"));
    // The name is kept as the next proposal only after a successful send.
    if (sent)
        m_settings.setStringValue(QStringLiteral("Last ZIP"), QStringLiteral("Name"), name);
    QFile::remove(archive);
    return {1, sent ? 0 : 1};
}

QString UploadWindow::archiveName()
{
    QString name = ArchiveName.trimmed();
    // An unlocked box (no ZIPIT switch) asks for a name, proposing the ZIPNAME name or else the
    // last one sent.
    if (chkZIP->isEnabled()) {
        if (name.isEmpty())
            name = m_settings.StringValue(QStringLiteral("Last ZIP"), QStringLiteral("Name")).trimmed();
        return askArchiveName(name);
    }
    if (name.isEmpty()) {
        const QString first = lstDateien->item(0)->text();
        // Without ZIPNAME, a locked box takes the first file's name up to its first dot:
        // "result.txt" gives "result". A name without a dot is taken whole, because left(-1)
        // returns the whole text.
        name = first.left(first.indexOf(QLatin1Char('.')));
    }
    return name;
}

QString UploadWindow::askArchiveName(QString name)
{
    static const QString forbidden = QStringLiteral(",.+*?/\\&\"§$%()[]~´';:");
    static const QString prompt = QStringLiteral("Geben Sie den Namen ein,\r\nunter dem das Arichiv auf dem\r\n"
                                                 "FTP-Server gesichert werden soll:\r\n   (Keine Sonderzeichen)");
    for (;;) {
        bool answered = false;
        const QString answer = QInputDialog::getText(this, QStringLiteral("Archivname (ohne Erweiterung)"), prompt,
                                                     QLineEdit::Normal, name, &answered);
        if (!answered)
            return QString();
        // Answers are trimmed and upper-cased: "results 1" passes as "RESULTS 1", while "res.v1"
        // is refused for its dot and offered again with a beep. An empty answer passes and makes
        // sendArchive report that there is no name.
        name = answer.trimmed().toUpper();
        const bool refused = std::any_of(name.cbegin(), name.cend(), [](QChar c) { return forbidden.contains(c); });
        if (!refused)
            return name;
        QApplication::beep();
    }
}

void UploadWindow::ShowOnline(bool online)
{
    QPalette palette = picStati->palette();
    palette.setColor(QPalette::Window, online ? QColor(0x00, 0xC0, 0x00) : QColor(0xFF, 0x00, 0x00));
    picStati->setPalette(palette);
    // Clearing Connected after a hang-up makes the next send log in and change folder anew.
    if (!online)
        Connected = false;
}

void UploadWindow::HangUpIfOnline()
{
    if (IsOnline())
        HangUpAll();
}

bool UploadWindow::messagesShown() const
{
    return isVisible() || MessagesOn;
}

void UploadWindow::report(const QString &text, QMessageBox::Icon icon)
{
    // The message box is parented to the window only while the window is visible.
    if (messagesShown())
        MsgBox(text, icon, QMessageBox::Ok, QStringLiteral("Tarnell"), isVisible() ? this : nullptr);
}

void UploadWindow::closeEvent(QCloseEvent *event)
{
    // Emitting closed ends RunTarnell's event loop; the FTP session is closed before that.
    m_ftp.Close();
    event->accept();
    emit closed();
}
