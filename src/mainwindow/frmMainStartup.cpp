// Start-up of the main window: the steps of its load, in their order.
#include "mainwindow/frmMain.h"

#include "data/ConfigFiles.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/Install.h"
#include "data/ProgramFolder.h"
#include "data/Regional.h"
#include "data/Schema.h"
#include "data/Win1252.h"
#include "masterdata/DialogKit.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "mainwindow/Pictures.h"
#include "mainwindow/VersionCheck.h"
#include "mainwindow/frmupdate.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "platform/QtLanguage.h"
#include "publishing/OnlineReport.h"
#include "timing/KavroCom.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Start-up goes on past a failing step: nothing in it may stop the window from coming up.
template<typename Step>
void ignoringErrors(Step step)
{
    // The catch takes an exception of any type. A step that throws part way keeps what it had
    // already done, so a step with two assignments may set the first value and not the second.
    try {
        step();
    } catch (...) {
    }
}
} // namespace

int RunMainProgram(const QStringList &arguments)
{
    // The folder is fixed first: the install check below and the instance lock in Form_Load both
    // read it back through ProgramFolder().
    SetProgramFolder(ResolveProgramFolder(arguments));
    QString error;
    // On failure the text left in `error` goes on its own line under the message; the window is
    // never built, and the exit code is 1.
    if (!InstallProgramFolder(ProgramFolder(), &error)) {
        MsgBox(Translate(QStringLiteral("Der Programmordner konnte nicht angelegt werden!")) + QStringLiteral("\r\n")
                   + error,
               QMessageBox::Critical);
        return 1;
    }
    // The window lives on this function's stack, so it stays alive for the whole event loop
    // started by exec.
    frmMain window;
    // A start that refuses to run ends with a code a script or a launcher can tell from a normal end.
    if (!window.Form_Load())
        return 1;
    // The event loop's return value becomes the program's exit code.
    return QApplication::exec();
}

bool frmMain::Form_Load()
{
    // Timer1 runs from the start of the load; the one early return below stops it again.
    Timer1->start();
    ignoringErrors([] { UpgradeDatabase(); });
    // Lets the event loop handle what queued up during the upgrade before the settings are reset.
    QCoreApplication::processEvents();
    ResetSettingsObjects();
    // If reading throws, UiLanguage keeps its earlier value, and UseQtLanguage still runs with
    // that value.
    ignoringErrors([] { Global::UiLanguage = ReadUiLanguage(); });
    UseQtLanguage(Global::UiLanguage);
    // Any outcome but Held ends the start: RunningCopy shows a warning, any other refusal a
    // critical message. Returning false makes RunMainProgram exit with 1 without entering the
    // event loop.
    if (const SingleInstance::Outcome lock = m_instance.acquire(ProgramFolder()); lock != SingleInstance::Outcome::Held) {
        // A folder the program can't write to is no second copy: its message names the folder.
        MsgBox(LockRefusalText(lock, ProgramFolder()),
               lock == SingleInstance::Outcome::RunningCopy ? QMessageBox::Warning : QMessageBox::Critical,
               QMessageBox::Ok);
        Timer1->stop();
        return false;
    }
    ignoringErrors([] {
        Global::ReaderIsMasterUnit = ReadReaderIsMasterUnit();
        Global::BasketingByStationAntenna = ReadBasketingByStationAntenna();
    });
    ignoringErrors([this] { showUpdateNotice(); });
    // Restored, the window keeps its design size where the screen has room for it.
    CenterForm(this);
    // Maximized after centring, so the centred geometry is the one the window returns to when
    // restored.
    showMaximized();
    // Paints at once, without waiting for the event loop, so the window is visible while the steps
    // below run.
    repaint();
    ignoringErrors([this] { showVersion(); });
    ignoringErrors([] { Global::ExcelFormat = ReadExcelFormat(); });
    // These three steps run outside ignoringErrors: an exception here leaves Form_Load.
    KavroCom::ReaderPort = Comm;
    KavroCom::SetDeviceUi(this);
    SetDatabaseView(this);
    // Code 176 of the Windows code page is the degree sign.
    Global::DegreeSign = Win1252::decodeChar(176) == QChar(0x00B0) ? QStringLiteral("\u00B0 ") : QStringLiteral("\u00B0");
    StatusBar->setSimpleStyle(true);
    // The texts are translated only after UseQtLanguage has set the language.
    ignoringErrors([this] { translateUserInterface(); });
    ignoringErrors([this] { tickComPortMenu(); });
    ignoringErrors([this] { applyListFonts(); });
    ignoringErrors([this] { setUpFtpTimer(); });
    ignoringErrors([] {
        Global::FtpUploadActive = ReadFtpUploadActive();
        Global::FtpHangUp = ReadFtpHangUp();
    });
    ignoringErrors([] { Global::MetricUnits = ReadMetricUnits(); });
    // A report password kept as plain text is stored scrambled at once.
    ignoringErrors([] { ReportFtpPassword(); });
    // Without its database the program can't be used: start-up ends it. A later refresh only reports.
    if (!ShowOverviewCounts())
        close();
    // m_unloaded is read after the possible close(); when it is set, Form_Load returns false and
    // RunMainProgram exits with 1.
    m_loaded = !m_unloaded;
    return m_loaded;
}

void frmMain::showUpdateNotice()
{
    const QString baseAddress = SettingsIni().GetStringValue(QLatin1String(UpdateSection), QLatin1String(UpdateUrlKey), QString());
    const VersionAnswer answer = CheckForNewVersion(baseAddress);
    // The online version text is kept even when it is not newer; an empty answer keeps the earlier
    // text.
    if (!answer.onlineVersionText.isEmpty())
        OnlineVersionText = answer.onlineVersionText;
    // The notice appears only for a newer online version; every other result ends here silently.
    if (answer.result != NewerVersionOnline)
        return;
    frmupdate notice(this);
    notice.lblAppData->setText(QStringLiteral("Eine neuere Version von KAVRO Corvana ist verfügbar!"));
    notice.lblversion->setText(QStringLiteral("Online: ") + OnlineVersionText);
    notice.lbllink->setText(SettingsIni().GetStringValue(QLatin1String(UpdateSection), QLatin1String(UpdateLinkKey), QString()));
    // Modal: the start-up waits here until the notice is closed.
    notice.exec();
}

void frmMain::showVersion()
{
    const ProgramVersion own = OwnVersion();
    // The minor number is padded to two digits: 3 and 7 give "Version 3.07".
    LogoLabel.value(1)->setText(QStringLiteral("Version %1.%2").arg(own.major).arg(own.minor, 2, 10, QLatin1Char('0')));
    LogoLabel.value(3)->setText(QStringLiteral("Revision: %1").arg(own.revision));
}

void frmMain::translateUserInterface()
{
    setWindowTitle(Translate(windowTitle()));
    for (QWidget *control : findChildren<QWidget *>()) {
        // The toolbar and everything inside it are skipped here, because the toolbar translates
        // its own texts below.
        if (control == ToolBar || ToolBar->isAncestorOf(control))
            continue;
        // Labels that show a picture keep their text untouched.
        if (auto *label = qobject_cast<QLabel *>(control); label && label->pixmap().isNull())
            label->setText(Translate(label->text()));
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(Translate(button->text()));
        else if (auto *box = qobject_cast<QGroupBox *>(control))
            box->setTitle(Translate(box->title()));
        // The tooltip is translated for every widget, whatever its type.
        if (!control->toolTip().isEmpty())
            control->setToolTip(Translate(control->toolTip()));
    }
    for (QAction *entry : Menus->actionsInOrder())
        if (!entry->isSeparator())
            entry->setText(Translate(entry->text()));
    ToolBar->setImages(ToolbarIconsGrau(), ToolbarIconsFarbig());
    ToolBar->translateTexts([](const QString &text) { return Translate(text); });
    for (QTreeWidget *list : {ReiseplanListe, lstTrainingsdaten})
        translateHeaders(list, list->columnCount());
    for (FlatList *list : {EinsatzListe, Konstatierliste, Top5Liste})
        translateHeaders(list);
}

void frmMain::translateHeaders(QTreeWidget *list, int count)
{
    QTreeWidgetItem *header = list->headerItem();
    // Bounded by both `count` and the list's own column count, so a larger `count` never reads a
    // missing column.
    for (int column = 0; column < count && column < list->columnCount(); ++column)
        header->setText(column, Translate(header->text(column)));
}

void frmMain::translateHeaders(FlatList *list)
{
    for (int column = 0; column < list->columnCount(); ++column)
        list->setHeaderText(column, Translate(list->headerText(column)));
}

void frmMain::tickComPortMenu()
{
    const qint32 port = ReadComPort();
    // A port of 3 looks up "mnuCOM_3"; with no such action, no entry is checked.
    if (QAction *entry = Menus->action(QStringLiteral("mnuCOM_%1").arg(port)))
        entry->setChecked(true);
}

void frmMain::applyListFonts()
{
    ApplyListFont(ZListe, QStringLiteral("BreederList"));
    ApplyListFont(TListe, QStringLiteral("PigeonList"));
}

void frmMain::setUpFtpTimer()
{
    // The timer is left stopped with its new interval; this step does not start it.
    tmrFTP->stop();
    tmrFTP->setInterval(FtpTimerInterval());
}
