// ClockingMode: the prize-flight entry (F5) and the start of clocking, which sets the window up
// and rebuilds the arrival lists, the rank page and the live list from the stored arrivals.
#include "mainwindow/frmMain.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/ProgramFolder.h"
#include "data/Regional.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "publishing/LiveList.h"
#include "timing/Basketing.h"
#include "timing/RaceArrival.h"
#include "timing/StartClocking.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QSet<QString> PrizeFlightButtons = {QStringLiteral("Antenne"), QStringLiteral("Trenn2"), QStringLiteral("Drucken"),
                                          QStringLiteral("Top25"), QStringLiteral("EinsatzlisteDruck"),
                                          QStringLiteral("Fehlende Tauben")};
const QSet<QString> TrainingButtons = {QStringLiteral("Antenne"), QStringLiteral("Trenn2"), QStringLiteral("Drucken"),
                                       QStringLiteral("GesetztLoeschen"), QStringLiteral("Fehlende Tauben")};

// The arrival lists and counters of the main window as clocking writes them.
class MainClockingView : public ClockingView
{
public:
    explicit MainClockingView(frmMain &window) : m_window(window) {}

    FlatList *TopList() override { return m_window.Top5Liste; }
    FlatList *ClockingList() override { return m_window.Konstatierliste; }
    void ShowClockedCount(qint32 count) override { m_window.GesamtKonstatiert->setText(QString::number(count)); }
    bool LinePrintingOn() const override { return m_window.menuAction(QStringLiteral("mnuZeileDrucken"))->isChecked(); }

private:
    frmMain &m_window;
};

void showClockingToolbar(MainToolBar &toolBar, bool training)
{
    toolBar.showOnly(training ? TrainingButtons : PrizeFlightButtons);
    toolBar.setToolTip(QStringLiteral("Drucken"), Translate(QStringLiteral("Rangliste drucken")));
    toolBar.setDropDown(QStringLiteral("Drucken"), training);
    if (!training)
        return;
    for (const QString &entry : {QStringLiteral("AZT"), QStringLiteral("ZZT")})
        toolBar.setMenuEntryVisible(entry, false);
    for (const QString &entry : {QStringLiteral("SRL"), QStringLiteral("ZRL"), QStringLiteral("Statistik")})
        toolBar.setMenuEntryVisible(entry, true);
}

// Three panels (the spring, the date, the time), shown in the simple style while the lists fill.
void showClockingStatusBar(PanelStatusBar &statusBar, const QDateTime &now)
{
    statusBar.clearPanels();
    statusBar.addPanel(true);
    statusBar.addPanel(false);
    statusBar.addPanel(false);
    statusBar.setPanelText(2, Regional::ShortDate(now.date()));
    statusBar.setPanelText(3, Regional::LongTime(now.time()));
    statusBar.setSimpleStyle(true);
    statusBar.show();
}

} // namespace

void frmMain::attachClockingCommands()
{
    m_clockingView = std::make_unique<MainClockingView>(*this);
    AddMenuCommand(QStringLiteral("mnuPreisflug"), [this] { mnuPreisflug_Click(); });
    Receiver->RaceArrival = [this](const ReceivedRecord &record, const RingLookup &lookup) {
        return ClockRaceArrival(record, lookup, Clocking, *m_clockingView);
    };
    SendLiveKeepAlive = [](qint32 flightId) { ::SendLiveKeepAlive(flightId); };
}

// The log of refused clock-unit lines holds the refusals of one clocking run.
void frmMain::deleteRejectedLinesLog()
{
    const QString rejectedLines = ProgramFile(QStringLiteral("tmpfile.txt"));
    if (Exist(rejectedLines))
        QFile::remove(rejectedLines);
}

void frmMain::mnuPreisflug_Click()
{
    deleteRejectedLinesLog();
    menuAction(QStringLiteral("mnuImport"))->setVisible(false);
    menuAction(QStringLiteral("mnuExport"))->setEnabled(true);
    TrainingMode = false;
    StartClocking();
    menuAction(QStringLiteral("mnuTrainingsave"))->setEnabled(false);
}

void frmMain::StartClocking()
{
    SetMousePointer(11);
    Timer1->start();
    StoreClockedCount();
    ShowStartBoard();
    if (!OpenDB()) {
        SetMousePointer(0);
        return;
    }
    bool prepared = TrainingMode;
    if (TrainingMode)
        prepareTrainingClocking();
    else
        RunTrapped([&] { prepared = prepareFlightClocking(); });
    if (!prepared) {
        SetMousePointer(0);
        return;
    }
    showClockingControls();
    GesamtKonstatiert->setText(QStringLiteral("0"));
    showClockingToolbar(*ToolBar, TrainingMode);
    PicHintergrund->hide();
    ImgKonstatieren->show();
    ToolBar->show();
    picUeberschrift->show();
    const QDateTime now = QDateTime::currentDateTime();
    showClockingStatusBar(*StatusBar, now);
    findChild<QTimer *>(QStringLiteral("tmrStatusClock"))->start();

    // The lists and the page are rebuilt before any further event runs: a record that comes in
    // meanwhile waits in the port until clocking stands.
    if (!rebuildClocking()) {
        SetMousePointer(0);
        return;
    }
    if (Clocking.liveListOn)
        LastKeepAliveTime = now;

    tmrFTP->start();
    RankPageUploadOn = true;
    ClockingActive = true;
    Form_Resize();
    repaint();
    QApplication::processEvents();

    if (TimingDeviceStart(Global::ReaderIsMasterUnit) && !TrainingMode) {
        try {
            StoreAntennaSummary(Clocking.flightId);
        } catch (const SqlFailure &) {
            // The flight's antenna summary is a note; clocking goes on without it.
        }
    }
    StatusBar->setSimpleStyle(false);
    StatusBar->setPanelText(1, Translate(QStringLiteral("Tauben konstatieren...")));
    SetMousePointer(0);
}

bool frmMain::prepareFlightClocking()
{
    if (!SelectFlight())
        return false;
    if (FlightEntryCount(Global::CurrentFlightID) == 0) {
        MsgBox(Translate(QStringLiteral("Konstatieren ist nicht moeglich, da fuer diesen Flug keine Tauben gesetzt worden sind!")),
               QMessageBox::Warning);
        return false;
    }
    Ueberschrift->setText(Translate(QStringLiteral("Konstatieren fuer den Flug:")) + QLatin1Char(' ') + Global::CurrentFlightLabel);
    menuAction(QStringLiteral("mnuTrainingsave"))->setEnabled(false);
    menuAction(QStringLiteral("mnuLine5"))->setVisible(true);
    menuAction(QStringLiteral("mnuAnkunftdel"))->setVisible(true);
    menuAction(QStringLiteral("mnuAnkunftdel"))->setText(Translate(QStringLiteral("Flug stornieren")));
    return true;
}

void frmMain::prepareTrainingClocking()
{
    Ueberschrift->setText(Translate(QStringLiteral("Trainingsflug")));
    GesamtGesetzt->clear();
    menuAction(QStringLiteral("mnuTrainingsave"))->setEnabled(true);
    menuAction(QStringLiteral("mnuLine5"))->setVisible(false);
    menuAction(QStringLiteral("mnuAnkunftdel"))->setVisible(false);
    Global::CurrentFlightID = 0;
}

// The flight being clocked as the database holds it: its state with the first bird and the
// counts, both lists, the rank page and its list on the live list; no latest arrival printed yet.
bool frmMain::rebuildClocking(const QStringList *livePostsOf)
{
    return RunTrapped([this, livePostsOf] {
        if (TrainingMode) {
            Clocking = TrainingClocking(TrainingInfoConfirmed, TrainingPlace, TrainingReleaseText, TrainingDistance);
        } else {
            const int basketed = FlightEntryCount(Global::CurrentFlightID);
            GesamtGesetzt->setText(QString::number(basketed));
            Clocking = PrizeFlightClocking(Global::CurrentFlightID, basketed);
        }
        ReleaseDataSet = Clocking.flightDataKnown;
        Global::TopListPrintedRows = 0;
        RebuildClocking(Clocking, *m_clockingView, tmrFTP->interval(), livePostsOf);
        GesamtKonstatiert->setText(QString::number(Clocking.clockedCount));
    });
}

void frmMain::showClockingControls()
{
    Top5Liste->show();
    Konstatierliste->show();
    GesamtKonstatiert->show();
    Frame[2]->findChild<QLabel *>(QStringLiteral("Label_6"))->show();
    Frame[2]->findChild<QLabel *>(QStringLiteral("Label_3"))->setVisible(!TrainingMode);
    GesamtGesetzt->setVisible(!TrainingMode);
    lblAntennen->show();
    Frame[2]->show();
    Form_Resize();
}
