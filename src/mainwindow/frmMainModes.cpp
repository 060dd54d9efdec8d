// Work modes of the main window: the start board, the mode entries built here, the start of the
// timing device and the clocked count of a prize flight.
#include "mainwindow/frmMain.h"

#include "data/BoundSql.h"
#include "data/Database.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/Regional.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "timing/ClockUnitActivation.h"
#include "timing/KavroCom.h"
#include "timing/ReaderActivation.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTreeWidget>

namespace {
constexpr char NakByte = 21;

// The toolbar buttons that each mode entry passes to ToolBar->showOnly. Master data keeps the full
// set, the race plan keeps only the editing and print buttons, and saved trainings can only be
// deleted and printed.
const QSet<QString> MasterDataButtons = {
    QStringLiteral("Neu"), QStringLiteral("Eigenschaften"), QStringLiteral("Loeschen"), QStringLiteral("Trenn1"),
    QStringLiteral("Antenne"), QStringLiteral("Zuordnen"), QStringLiteral("RingLoeschen"), QStringLiteral("Trenn2"),
    QStringLiteral("Suchen"), QStringLiteral("Drucken")};
const QSet<QString> RacePlanButtons = {QStringLiteral("Neu"), QStringLiteral("Eigenschaften"), QStringLiteral("Loeschen"),
                                       QStringLiteral("Trenn1"), QStringLiteral("Drucken")};
const QSet<QString> SavedTrainingButtons = {QStringLiteral("Loeschen"), QStringLiteral("Trenn1"), QStringLiteral("Drucken")};
} // namespace

// Null-safe. isVisibleTo(this) asks whether the control would be visible with the window shown, so
// the test still holds while the main window itself is hidden or minimized.
bool frmMain::IsShown(const QWidget *control) const
{
    return control && control->isVisibleTo(this);
}

// The first visible panel in this order decides the mode, so master data wins if several are
// visible. When none is visible, the start board is assumed.
frmMain::WorkMode frmMain::CurrentMode() const
{
    if (IsShown(picStammdaten))
        return WorkMode::MasterData;
    if (IsShown(Frame.value(0)))
        return WorkMode::Basketing;
    if (IsShown(Konstatierliste))
        return WorkMode::Clocking;
    if (IsShown(ReiseplanListe))
        return WorkMode::RacePlan;
    if (IsShown(lstTrainingsdaten))
        return WorkMode::SavedTraining;
    return WorkMode::StartBoard;
}

// Every mode entry calls this first and then shows its own panels. Every direct child of the
// client area is hidden, so a panel left over from the previous mode cannot stay on screen.
void frmMain::ShowStartBoard()
{
    for (QWidget *control : m_client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setVisible(false);
    for (QLabel *image : {ImgStammdaten, ImgKonstatieren, ImgEinsetzen, ImgFlugListe})
        image->setVisible(false);
    PicHintergrund->setVisible(true);
    picBoard->setVisible(true);
}

// Writes the caption's count into the current flight's race-plan row, and only while a real flight
// is being clocked. For example, a caption of " 17 " stores 17.
void frmMain::StoreClockedCount()
{
    if (!IsShown(Konstatierliste) || TrainingMode)
        return;
    // The caption is the count the clocking keeps; a caption that is no whole number stores nothing.
    bool isNumber = false;
    const int clocked = GesamtKonstatiert->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        return;
    try {
        ExecBound(QStringLiteral("UPDATE Reiseplan SET Konstatiert=? WHERE ID=?"), {clocked, Global::CurrentFlightID});
    } catch (const SqlFailure &) {
        // The race plan's recount corrects the cached count when the plan is next shown.
    }
}

// The basketing memory is always forgotten, even when the flight differs. With no flightId the
// current view is rebuilt regardless. A flightId of 12 while flight 15 is current only forgets.
void frmMain::RebuildKeptState(std::optional<qint32> flightId, const QStringList *livePostsOf)
{
    Receiver->Basketing.Forget();
    // In a training CurrentFlightID is 0: a flight's entries are not what it shows.
    if (flightId && *flightId != Global::CurrentFlightID)
        return;
    switch (CurrentMode()) {
    case WorkMode::Basketing:
        loadBasketing();
        break;
    case WorkMode::Clocking: {
        // The same arrivals (a hand-over renames their breeder) were printed already; when arrivals
        // went away, which of them were printed is unknown, so all are printed again.
        const int listedBefore = Top5Liste->rowCount() + Konstatierliste->rowCount();
        const qint32 printedBefore = Global::TopListPrintedRows;
        rebuildClocking(livePostsOf);
        if (Top5Liste->rowCount() + Konstatierliste->rowCount() == listedBefore)
            Global::TopListPrintedRows = printedBefore;
        break;
    }
    default:
        break; // every mode entry builds what it keeps
    }
}

// Returns true only when this call activated the clock unit. It returns false on the reader path,
// on failure, on abort, and also when the port was already open with the unit's settings.
bool frmMain::TimingDeviceStart(bool clockUnitWanted)
{
    if (!clockUnitWanted) {
        ActivateReaderAntenna();
        return false;
    }
    bool started = false;
    // A port still in the reader's settings (basketing through the station antenna) cannot read
    // the unit's lines: the unit is started anew with its own.
    if (Comm->isOpen() && !KavroCom::ClockUnitSettingsHeld(*Comm))
        Comm->close();
    if (!Comm->isOpen()) {
        // The activation picture is centred over the client area and kept on top while the unit is
        // activated.
        picMC->move((m_client->width() - picMC->width()) / 2, (m_client->height() - picMC->height()) / 2);
        picMC->raise();
        picMC->show();
        ClockUnitFailure failure = ClockUnitFailure::Unfinished;
        // A user abort counts as not started but shows no error message. On a failure the port is
        // closed so that the next start begins fresh.
        started = ActivateClockUnit(&failure) && !KavroCom::AbortRequested;
        if (!started && !KavroCom::AbortRequested) {
            MsgBox(Translate(QStringLiteral("Fehler: QX4400 konnte nicht aktiviert werden!")) + QStringLiteral("\r\n")
                       + ClockUnitFailureLine(failure, Comm->commPort(), Comm->devicePath()),
                   QMessageBox::Critical);
            if (Comm->isOpen())
                Comm->close();
        }
        picMC->hide();
    }
    // Reader input is accepted again on every path through the clock-unit branch.
    KavroCom::IgnoreReaderInput = false;
    // Stale bytes are dropped and a single NakByte is sent to the open device.
    if (Comm->isOpen()) {
        try {
            Comm->discardInput();
            Comm->output(QByteArray(1, NakByte));
        } catch (const SerialError &) {
            // A port that fails here is reported by the next device start.
        }
    }
    return started;
}

// StoreClockedCount must run before ShowStartBoard, because it tests whether the clocking list is
// visible and ShowStartBoard hides that list. If OpenDB fails, the start board stays shown.
void frmMain::mnuErfassen_Click()
{
    SetMousePointer(11);
    ClockingActive = false;
    StoreClockedCount();
    ShowStartBoard();
    if (!OpenDB())
        return;
    // The print button gets a drop-down here. Only the entries AZT and ZZT are offered, and the
    // SRL, ZRL and Statistik entries are hidden.
    ToolBar->showOnly(MasterDataButtons);
    ToolBar->setDropDown(QStringLiteral("Drucken"), true);
    ToolBar->setToolTip(QStringLiteral("Drucken"), Translate(QStringLiteral("Drucken")));
    for (const QString &entry : {QStringLiteral("AZT"), QStringLiteral("ZZT")})
        ToolBar->setMenuEntryVisible(entry, true);
    for (const QString &entry : {QStringLiteral("SRL"), QStringLiteral("ZRL"), QStringLiteral("Statistik")})
        ToolBar->setMenuEntryVisible(entry, false);
    menuAction(QStringLiteral("mnuLine5"))->setVisible(false);
    menuAction(QStringLiteral("mnuAnkunftdel"))->setVisible(false);
    Ueberschrift->setText(Translate(QStringLiteral("Zuechterstamm")));
    picUeberschrift->show();
    PicHintergrund->hide();
    ImgStammdaten->show();
    ToolBar->show();
    picStammdaten->show();
    ERing->clear();
    KavroDisp->show();
    showMasterDataStatusPanels();
    translateHeaders(ZListe, 4);
    translateHeaders(TListe, 4);
    menuAction(QStringLiteral("mnuImport"))->setVisible(true);
    menuAction(QStringLiteral("mnuExport"))->setEnabled(true);
    menuAction(QStringLiteral("mnutaubenzusammenfuehren"))->setEnabled(true);
    Form_Resize();
    // Pending events are handled so that the resized layout is drawn before ZListe_laden fills the
    // breeder list.
    QApplication::processEvents();
    SetMousePointer(0);
    ZListe_laden(0);
    ZListe->setFocus();
    menuAction(QStringLiteral("mnuTrainingsave"))->setEnabled(false);
    // A master-unit reader asks for the clock unit. Otherwise only the reader antenna is
    // activated.
    TimingDeviceStart(Global::ReaderIsMasterUnit);
}

void frmMain::showMasterDataStatusPanels()
{
    // The panels are rebuilt from scratch each time master data is entered: four added with false,
    // then one with true.
    StatusBar->clearPanels();
    for (int panel = 1; panel <= 4; ++panel)
        StatusBar->addPanel(false);
    StatusBar->addPanel(true);
    StatusBar->setSimpleStyle(false);
    StatusBar->show();
}

void frmMain::mnuReiseplan_Click()
{
    ClockingActive = false;
    SetMousePointer(11);
    StoreClockedCount();
    ShowStartBoard();
    // As with master data, the clocked count is stored before the board hides the clocking list.
    if (!OpenDB())
        return;
    PicHintergrund->hide();
    ToolBar->showOnly(RacePlanButtons);
    ToolBar->setDropDown(QStringLiteral("Drucken"), false);
    ToolBar->setToolTip(QStringLiteral("Drucken"), Translate(QStringLiteral("Reiseplan drucken")));
    menuAction(QStringLiteral("mnuLine5"))->setVisible(false);
    menuAction(QStringLiteral("mnuAnkunftdel"))->setVisible(false);
    menuAction(QStringLiteral("mnuImport"))->setVisible(false);
    menuAction(QStringLiteral("mnuExport"))->setEnabled(true);
    ToolBar->show();
    Ueberschrift->setText(Translate(QStringLiteral("Reiseplan")));
    ImgFlugListe->show();
    picUeberschrift->show();
    // Recounting before the list loads means the shown counts also correct any count that
    // StoreClockedCount failed to write.
    recountFlights();
    ReiseplanListe->clear();
    ReiseplanListe->show();
    Reiseplan_laden(0);
    Form_Resize();
    repaint();
    QApplication::processEvents();
    ReiseplanListe->setFocus();
    menuAction(QStringLiteral("mnuTrainingsave"))->setEnabled(false);
}

void frmMain::recountFlights()
{
    // Gesetzt counts every entry of a flight. Konstatiert counts only entries whose arrival is
    // neither NULL nor empty. Failures are reported through RunReported rather than thrown.
    RunReported(this, BlankAndLineBreak, [] {
        ExecBound(QStringLiteral(
            "UPDATE Reiseplan SET "
            "Gesetzt = (SELECT COUNT(*) FROM Flugdaten WHERE Flugdaten.FlugID = Reiseplan.ID), "
            "Konstatiert = (SELECT COUNT(*) FROM Flugdaten WHERE Flugdaten.FlugID = Reiseplan.ID "
            "AND Flugdaten.Konstatiert IS NOT NULL AND Flugdaten.Konstatiert <> '')"));
    });
}

void frmMain::mnuOpenTraining_Click()
{
    ShowStartBoard();
    lstTrainingsdaten->clear();
    if (!OpenDB())
        return;
    // The list takes the background's size before the background is hidden, and is then placed
    // directly below the toolbar.
    lstTrainingsdaten->resize(PicHintergrund->size());
    lstTrainingsdaten->show();
    ToolBar->show();
    PicHintergrund->hide();
    lstTrainingsdaten->move(lstTrainingsdaten->x(), ToolBar->y() + ToolBar->height());
    Form_Resize();
    ToolBar->showOnly(SavedTrainingButtons);
    ToolBar->setDropDown(QStringLiteral("Drucken"), false);
    ToolBar->setToolTip(QStringLiteral("Drucken"), Translate(QStringLiteral("Rangliste drucken")));
    loadSavedTrainings();
}
