// BasketingMode: the basketing entry (F4) and the toolbar keys "AlleEinsetzen" and
// "GesetztLoeschen" of that mode. The reads themselves are registered by the receive handler.
#include "mainwindow/frmMain.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "mainwindow/MainReceiveView.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "publishing/LiveList.h"
#include "timing/Basketing.h"
#include "timing/ReceiveHandler.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The toolbar keys of basketing mode; "AlleEinsetzen" is added only when the EntryInAll option is
// 1.
const QSet<QString> BasketingButtons = {QStringLiteral("Antenne"), QStringLiteral("Trenn2"), QStringLiteral("GesetztLoeschen"),
                                        QStringLiteral("Drucken")};

// The date and time panels of the basketing status bar.
void showDateAndTime(PanelStatusBar *bar)
{
    // Called once when the mode opens and then on every tick of tmrStatusClock.
    const QDateTime now = QDateTime::currentDateTime();
    bar->setPanelText(2, Regional::ShortDate(now.date()));
    bar->setPanelText(3, Regional::LongTime(now.time()));
}

bool confirmed(QWidget *window, const QString &question)
{
    // No is the default button, so pressing Enter alone answers no.
    return MsgBox(Translate(question), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QString(), window,
                  QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace

void frmMain::attachBasketingCommands()
{
    AddMenuCommand(QStringLiteral("mnuEinsetzen"), [this] { mnuEinsetzen_Click(); });
    AddToolbarCommand(QStringLiteral("AlleEinsetzen"), [this] { AlleEinsetzen_Click(); });
    AddToolbarCommand(QStringLiteral("GesetztLoeschen"), [this] { GesetztLoeschen_Click(); });
    // The date and time panels of the basketing and clocking status bars keep the clock.
    auto *clock = new QTimer(this);
    // The timer is created stopped; mnuEinsetzen_Click later finds it by this object name and
    // starts it.
    clock->setObjectName(QStringLiteral("tmrStatusClock"));
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, [this, clock] {
        const WorkMode mode = CurrentMode();
        // The clock stops itself once the mode is neither basketing nor clocking or the status bar
        // no longer has three panels, so a bar rebuilt by another mode is not written over; it
        // runs again only when restarted.
        if ((mode != WorkMode::Basketing && mode != WorkMode::Clocking) || StatusBar->panelCount() != 3) {
            clock->stop();
            return;
        }
        showDateAndTime(StatusBar);
    });
}

void frmMain::mnuEinsetzen_Click()
{
    ClockingActive = false;
    // Pointer 11 while working; every exit, including the two early returns, sets it back to 0.
    SetMousePointer(11);
    StoreClockedCount();
    ShowStartBoard();
    if (!OpenDB()) {
        SetMousePointer(0);
        return;
    }
    // The flag is set only for the duration of SelectFlight.
    BasketingFlightChoice = true;
    const bool flightChosen = SelectFlight();
    BasketingFlightChoice = false;
    if (!flightChosen) {
        SetMousePointer(0);
        return;
    }
    menuAction(QStringLiteral("mnuLine5"))->setVisible(false);
    menuAction(QStringLiteral("mnuAnkunftdel"))->setVisible(false);
    QSet<QString> buttons = BasketingButtons;
    // The option is read each time the mode opens.
    if (SettingsIni().GetLongValue(QStringLiteral("Options"), QStringLiteral("EntryInAll"), 0) == 1)
        buttons.insert(QStringLiteral("AlleEinsetzen"));
    ToolBar->showOnly(buttons);
    ToolBar->setDropDown(QStringLiteral("Drucken"), false);
    ToolBar->setToolTip(QStringLiteral("Drucken"), Translate(QStringLiteral("Einsatzliste drucken")));

    PicHintergrund->hide();
    ToolBar->show();
    ImgEinsetzen->show();
    Ueberschrift->setText(Translate(QStringLiteral("Einsetzen fuer den Flug:")) + QLatin1Char(' ') + Global::CurrentFlightLabel);
    picUeberschrift->show();
    EinsatzListe->show();

    Frame[0]->show();
    Frame[1]->show();
    Frame[2]->findChild<QLabel *>(QStringLiteral("Label_6"))->hide();
    GesamtKonstatiert->hide();
    const double dpi = DpiOf(this);
    // Frame[2] goes below Frame[0], at Frame[1]'s left edge, with a 50-twip gap and 690 twips
    // high; at 96 dpi that is 690 / 1440 × 96 = 46 pixels.
    Frame[2]->setGeometry(Frame[1]->x(), Frame[0]->y() + Frame[0]->height() + TwipsToPixels(50, dpi), Frame[2]->width(),
                          TwipsToPixels(690, dpi));
    lblAntennen->hide();
    Frame[2]->show();
    Frame[2]->findChild<QLabel *>(QStringLiteral("Label_3"))->show();
    GesamtGesetzt->show();
    ERing->clear();
    KavroDisp->show();

    StatusBar->clearPanels();
    StatusBar->addPanel(true);
    StatusBar->addPanel(false);
    StatusBar->addPanel(false);
    StatusBar->setSimpleStyle(false);
    StatusBar->show();
    showDateAndTime(StatusBar);
    findChild<QTimer *>(QStringLiteral("tmrStatusClock"))->start();
    menuAction(QStringLiteral("mnuImport"))->setVisible(false);

    loadBasketing();
    Form_Resize();
    // Lets pending events such as painting run before the status text is set and the timing device
    // starts.
    QApplication::processEvents();
    StatusBar->setPanelText(1, Translate(QStringLiteral("Tauben einsetzen...")));
    SetMousePointer(0);
    menuAction(QStringLiteral("mnuTrainingsave"))->setEnabled(false);
    // The flag passed is true only when the reader is the master unit and basketing is not by
    // station antenna.
    TimingDeviceStart(Global::ReaderIsMasterUnit && !Global::BasketingByStationAntenna);
}

// The flight's basketing list and counts as the database holds them; no pigeon shown.
void frmMain::loadBasketing()
{
    RunTrapped([this] {
        // The list, the receiver's basketing state and the count are all rebuilt from the same
        // flight ID.
        LoadBasketingList(EinsatzListe, Global::CurrentFlightID);
        Receiver->Basketing.Rebuild(Global::CurrentFlightID);
        GesamtGesetzt->setText(QString::number(Receiver->Basketing.FlightCount()));
    });
    ClearPigeonLabels(m_receiveView->BasketingControls());
}

void frmMain::AlleEinsetzen_Click()
{
    if (!confirmed(this, QStringLiteral("Sind Sie sicher, dass Sie alle Tauben einsetzen wollen?")))
        return;
    // Copied once, so the trapped call and RebuildKeptState work on the same flight.
    const qint32 flightId = Global::CurrentFlightID;
    RunTrapped([&] { BasketAllPigeons(flightId, QDateTime::currentDateTime()); });
    RebuildKeptState(flightId);
}

void frmMain::GesetztLoeschen_Click()
{
    // With the clocking list shown the key resets a training's arrivals, not a basketing.
    if (IsShown(Konstatierliste)) {
        // This path asks for no confirmation here.
        ResetTraining();
        return;
    }
    if (!confirmed(this, QStringLiteral("Sind Sie sicher, dass Sie alle Flugdaten zuruecksetzen wollen?")))
        return;
    SetMousePointer(11);
    const qint32 flightId = Global::CurrentFlightID;
    RunTrapped([&] { DeleteFlightEntries(flightId); });
    RebuildKeptState(flightId);
    SetMousePointer(0);
    // The live deletion is sent after the local state is rebuilt; Timer1 is then restarted.
    SendLiveDelete(flightId);
    Timer1->start();
}
