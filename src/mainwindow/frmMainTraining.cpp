// Training flights: the training entry (F6) with the release-data window, saving the running
// training, and its reset through the toolbar key "GesetztLoeschen" while it is clocked.
#include "mainwindow/frmMain.h"

#include "data/Global.h"
#include "data/Helpers.h"
#include "evaluation/frmSaveTraining.h"
#include "evaluation/frmtraininginfo.h"
#include "mainwindow/MainMenus.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "publishing/LiveList.h"
#include "timing/TrainingArrival.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

void frmMain::attachTrainingCommands()
{
    AddMenuCommand(QStringLiteral("mnutraining"), [this] { mnutraining_Click(); });
    AddMenuCommand(QStringLiteral("mnuTrainingsave"), [this] { mnuTrainingsave_Click(); });
    Receiver->TrainingArrival = [this](const ReceivedRecord &record, const RingLookup &lookup) {
        return ClockTrainingArrival(record, lookup, Clocking, *m_clockingView);
    };
}

void frmMain::mnutraining_Click()
{
    deleteRejectedLinesLog();
    menuAction(QStringLiteral("mnuExport"))->setEnabled(true);
    // A cancelled window leaves the release data and the mode of a running clocking as they are.
    const std::optional<TrainingRelease> release = AskTrainingRelease(this);
    if (!release)
        return;
    TrainingDistance = release->distance;
    TrainingReleaseText = release->releaseText;
    TrainingPlace = release->place;
    TrainingInfoConfirmed = true;
    menuAction(QStringLiteral("mnuImport"))->setVisible(false);
    TrainingMode = true;
    StartClocking();
}

bool frmMain::mnuTrainingsave_Click()
{
    if (Top5Liste->rowCount() == 0)
        return false;
    return ShowSaveTrainingDialog(TrainingDistance, this);
}

void frmMain::ResetTraining()
{
    bool arrivals = false;
    if (!RunTrapped([&] { arrivals = TrainingHasArrivals(); }) || !arrivals)
        return;
    const QMessageBox::StandardButton answer =
        MsgBox(Translate(QStringLiteral("Moechten Sie die Trainingsflugdaten vorher sichern?")), QMessageBox::Warning,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QString(), this, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return;
    // Arrivals the operator wanted kept are not thrown away when they were not saved.
    if (answer == QMessageBox::Yes && !mnuTrainingsave_Click())
        return;
    SetMousePointer(11);
    SendLiveDelete(Global::CurrentFlightID);
    Timer1->start();
    RunTrapped([] { DeleteTrainingArrivals(); });
    Top5Liste->clear();
    Konstatierliste->clear();
    GesamtKonstatiert->setText(QStringLiteral("0"));
    SetMousePointer(0);
    ShowStartBoard();
    mnutraining_Click();
}
