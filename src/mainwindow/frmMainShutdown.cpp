// Shut-down, the window's keys and focus, the program-menu commands and the about box.
#include "mainwindow/frmMain.h"

#include "data/Database.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/ProgramFolder.h"
#include "data/RuntimeError.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/Lamp.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "mainwindow/frmAbout.h"
#include "platform/Audio.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "timing/KavroCom.h"
#include "timing/ReceiveView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    if (KavroCom::ReaderPort == Comm)
        KavroCom::ReaderPort = nullptr;
    if (&KavroCom::Ui() == static_cast<DeviceUi *>(this))
        KavroCom::SetDeviceUi(nullptr);
    if (CurrentDatabaseView() == static_cast<DatabaseView *>(this))
        SetDatabaseView(nullptr);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded)
        Form_Unload();
    event->accept();
}

void frmMain::mnuBeenden_Click()
{
    close();
}

namespace {

// Lets the sound device work for `ms` (it loads and feeds a sound only through the event loop)
// while the operator's input, the ports and the network wait.
void WaitWithoutInput(int ms)
{
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(deadline.remainingTime()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // A loop refuses to run once the program is quitting; then there is nothing to wait for.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers) < 0)
            return;
    }
}

} // namespace

void frmMain::Form_Unload()
{
    m_unloaded = true;
    hide();
    // No tick runs in the wait below: Timer1 would let input in.
    Timer1->stop();
    Timer2->stop();
    tmrFTP->stop();
    if (Sound.PlaySoundFile) {
        PlaySound(QStringLiteral("Goodbye.wav"), false);
        // The farewell sound plays for the wait; where nothing can be heard there is no wait.
        if (Audio().hasOutput())
            WaitWithoutInput(FarewellWaitMs);
        if (Sound.CloseSoundFile)
            Sound.CloseSoundFile();
    }
    StoreClockedCount();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && !qobject_cast<frmMain *>(window) && window->isVisible())
            window->close();
    CloseDB();
    if (Comm->isOpen())
        Comm->close();
    m_instance.release();
}

void frmMain::PlaySound(const QString &name, bool beep)
{
    QApplication::processEvents();
    const QString folder = QDir(ProgramFolder()).filePath(QStringLiteral("Sound"));
    const QString file = QDir(folder).filePath(name);
    if (!FolderExists(folder)) {
        if (Sound.CreateSoundFolder)
            Sound.CreateSoundFolder();
    } else if (!Exist(file) && Sound.CreateSoundFile) {
        try {
            Sound.CreateSoundFile(file);
        } catch (const RuntimeError &) {
            // A sound that cannot be written falls back to the last sound or the tone.
        }
    }
    if (beep)
        Audio().beep(1000, 250);
    if (Sound.CloseSoundFile)
        Sound.CloseSoundFile();
    Sound.PlaySoundFile(file);
}

void frmMain::SetSettingsDialog(std::function<void()> showDialog)
{
    m_settingsDialog = std::move(showDialog);
    AddMenuCommand(QStringLiteral("mnuSettings"), [this] { mnuSettings_Click(); });
}

void frmMain::mnuSettings_Click()
{
    const QString language = Global::UiLanguage;
    if (m_settingsDialog)
        m_settingsDialog();
    if (Global::UiLanguage != language)
        MsgBox(Translate(QStringLiteral("Starten Sie das Programm erneut, um die Spracheinstellungen zu uebernehmen!")),
               QMessageBox::NoIcon, QMessageBox::Ok);
}

void frmMain::mnuInfo_Click()
{
    frmAbout about(this);
    about.exec();
}

bool frmMain::handleWindowKey(int key)
{
    if (key == Qt::Key_F12) {
        if (!IsShown(ReiseplanListe))
            ToolBar->clickAt(5);
        return true;
    }
    if (key == Qt::Key_Escape)
        KavroCom::EscAbortFlag = true;
    return false;
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key is seen once, by the widget it is sent to first (the focus widget).
        const QWidget *first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (widget != first)
            break;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (handleWindowKey(key))
            return true;
        if ((widget == ZListe || widget == TListe) && ListKeyDown(*static_cast<QKeyEvent *>(event)))
            return true;
        if (widget == Konstatierliste)
            Konstatierliste_KeyDown(*static_cast<QKeyEvent *>(event));
        if (widget == ReiseplanListe) {
            const int position = key == Qt::Key_Insert ? 1 : key == Qt::Key_Delete ? 3 : key == Qt::Key_F2 ? 2 : 0;
            if (position != 0) {
                ToolBar->clickAt(position);
                return true;
            }
        }
        break;
    }
    case QEvent::FocusIn:
        if (widget == ZListe || widget == TListe)
            markFocusedList(static_cast<QTreeWidget *>(widget));
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::markFocusedList(QTreeWidget *focused)
{
    for (QTreeWidget *list : {ZListe, TListe}) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, QApplication::palette().color(list == focused ? QPalette::ToolTipBase : QPalette::Base));
        list->setPalette(palette);
    }
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        m_leftForOwnWindow = QApplication::activeWindow() != nullptr;
        return;
    }
    // The window itself has the focus only on the start board, where no list can take it. After a
    // failed refresh, the activation its own message box gives back refreshes nothing: it would
    // show the box again at once, for ever.
    if (m_loaded && !m_unloaded && CurrentMode() == WorkMode::StartBoard && !(m_overviewFailed && m_leftForOwnWindow))
        m_overviewFailed = !ShowOverviewCounts();
}

// --- Timers --------------------------------------------------------------------------------------

namespace {
constexpr qint64 KeepAliveSeconds = 60;
} // namespace

void frmMain::Timer1_Timer()
{
    QApplication::processEvents();
    shpeKontroll->setFillColor(shpeKontroll->FillColor() == AliveLamp::Off ? AliveLamp::On : AliveLamp::Off);
    if (!LastKeepAliveTime.isValid())
        return;
    const qint64 elapsed = LastKeepAliveTime.secsTo(QDateTime::currentDateTime());
    // A clock set back counts as due: the keep-alive must not stop for an hour.
    if (elapsed >= KeepAliveSeconds || elapsed < 0) {
        if (SendLiveKeepAlive)
            SendLiveKeepAlive(Global::CurrentFlightID);
        LastKeepAliveTime = QDateTime::currentDateTime();
    }
}

void frmMain::Timer2_Timer()
{
    shpekontroll2->setFillColor(DataLamp::Idle);
    Timer2->stop();
    Timer2->setInterval(0);
}

// --- DatabaseView and DeviceUi ------------------------------------------------------------------

void frmMain::SetStatusText(const QString &text)
{
    StatusBar->setSimpleText(text);
}

void frmMain::SetFirstPanelText(const QString &text)
{
    StatusBar->setPanelText(1, text);
}

void frmMain::SetDatabaseOpen(bool open)
{
    m_databaseOpen = open;
}

void frmMain::setStatusText(const QString &text, bool repaintNow)
{
    StatusBar->setSimpleText(text);
    if (repaintNow)
        StatusBar->repaint();
}

void frmMain::setWindowEnabled(bool enabled)
{
    setEnabled(enabled);
}

void frmMain::hideClockUnitPanel()
{
    picMC->hide();
}

void frmMain::setAntennaCaption(const QString &caption)
{
    lblAntennen->setText(caption);
}

bool frmMain::isBasketingMode() const
{
    return CurrentMode() == WorkMode::Basketing;
}

QWidget *frmMain::dialogOwner()
{
    return this;
}

bool frmMain::CoordinatesMenuChecked() const
{
    return Menus->action(QStringLiteral("mnuKoordinaten"))->isChecked();
}
