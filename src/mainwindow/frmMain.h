#pragma once
#include "data/DatabaseView.h"
#include "data/MainWindowLink.h"
#include "mainwindow/MainReceiveView.h"
#include "mainwindow/SingleInstance.h"
#include "publishing/PriceListUpload.h"
#include "timing/ClockingView.h"
#include "timing/DeviceUi.h"
#include "timing/ReceiveHandler.h"

#include <QDateTime>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CellExchange;
class Lamp;
class frmAuswahl;
class MainMenus;
class MainToolBar;
class PanelStatusBar;
class SerialControl;
class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;
class FlatList;
class QTreeWidget;
class QTreeWidgetItem;

// Data role of a list row's first column that holds the row's tag (a record id as decimal text).
inline constexpr int TagRole = Qt::UserRole;
QString ItemTag(const QTreeWidgetItem *item);
void SetItemTag(QTreeWidgetItem *item, const QString &tag);

// The ring code of a pigeon that holds no chip ring.
inline const QString NoChipCode = QStringLiteral("FFFFFFFF");

// The desktop's date-and-time settings program with its arguments, when one is installed.
std::optional<QStringList> DateTimeSettingsCommand();

// One run of Corvana on the program folder its command line names (`arguments` as
// QApplication::arguments()): lays a new folder down, loads the main window and runs the event loop
// until the window closes. Returns the program's exit code.
int RunMainProgram(const QStringList &arguments);

// The main window of Corvana. Its controls carry the names of the program's design as object
// names; the control arrays carry their index after an underscore ("Frame_0", "LogoLabel_1",
// "mnuCOM_3"). The work mode is not stored: it is read from which list or panel is visible
// (`CurrentMode`), always as the window's own flags (isVisibleTo), so that it still answers while
// the window itself is hidden (shut-down).
class frmMain : public QMainWindow, public MainWindowLink, public DatabaseView, public DeviceUi
{
    Q_OBJECT
public:
    enum class WorkMode { StartBoard, MasterData, RacePlan, Basketing, Clocking, SavedTraining };

    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // Start-up; false when the program is to end at once (another copy runs, the program folder or
    // the database can't be used).
    bool Form_Load();
    // Lays the visible area out for the window's size.
    void Form_Resize();

    // --- Work modes ---------------------------------------------------------------------------
    WorkMode CurrentMode() const;
    // The control's own visibility flag, independent of the window being shown.
    bool IsShown(const QWidget *control) const;
    void ShowStartBoard();
    void StoreClockedCount();
    // After a command changed the flight entries of `flightId` (of any flight when none is given),
    // pigeons or breeders: what the passes keep instead of asking the database is built again
    // from it, as the mode entries build it: in basketing the panel with its counts, in clocking
    // the lists, the first bird, the counts, the rank page, the live list and the count of
    // printed latest arrivals. The basketing counts are forgotten in every mode. With
    // `livePostsOf` the live list is given only the arrivals of those pigeons (see RebuildClocking).
    void RebuildKeptState(std::optional<qint32> flightId = std::nullopt, const QStringList *livePostsOf = nullptr);
    // True when it has just started the clock unit (not aborted).
    bool TimingDeviceStart(bool clockUnitWanted);
    void mnuErfassen_Click();
    void mnuReiseplan_Click();
    void mnuOpenTraining_Click();
    // Basketing (BasketingMode.cpp): the mode entry and the toolbar keys "AlleEinsetzen" and
    // "GesetztLoeschen" in that mode.
    void mnuEinsetzen_Click();
    void AlleEinsetzen_Click();
    void GesetztLoeschen_Click();
    // Clocking (frmMainClocking.cpp): the prize-flight entry (F5) and the start of clocking.
    void mnuPreisflug_Click();
    void StartClocking();
    // Training (frmMainTraining.cpp): the training entry (F6) with its release data, saving the
    // training (true when it was saved) and the toolbar key "GesetztLoeschen" in a training.
    void mnutraining_Click();
    bool mnuTrainingsave_Click();
    void ResetTraining();
    // The flight being clocked, carried on by each arrival.
    ClockingState Clocking;
    // The periodic upload of the rank page runs while set.
    bool RankPageUploadOn = false;
    // Online publishing (frmMainOnline.cpp): the upload timer's tick, the online report window.
    void tmrFTP_Timer();
    void mnuonlinebericht_Click();
    PriceListUpload PriceList;

    // --- Lists --------------------------------------------------------------------------------
    void ZListe_laden(qint32 key = 0) override;
    void TListe_laden(QTreeWidgetItem *breederItem);
    void TListe_laden() override;
    void Reiseplan_laden(qint32 flightID) override;
    void ZListe_ItemClick(QTreeWidgetItem *item);
    bool SelectFlight();
    // False when the database could not be opened (its message has been shown).
    bool ShowOverviewCounts();
    bool OpenDB();
    void CloseDB();
    bool Exist(const QString &path, bool dirs = false) const;

    // --- Program menu, keys, timers -----------------------------------------------------------
    void mnuBeenden_Click();
    void mnuSettings_Click();
    void mnuInfo_Click();
    void Timer1_Timer();
    void Timer2_Timer();

    // Menu commands of the program, extras and training menus (frmMainMenuCommands.cpp).
    void mnuAnkunftdel_Click();
    void mnuTraiRace_Click();
    void mnuCOM_Click(int index);
    void mnuZeileDrucken_Click();
    void mnuUhrEinstellen_Click();
    void mnuKoordinaten_Click();
    void mnutaubenzusammenfuehren_Click();

    // Adds the entry of the menu tree `name` with its command (see MainMenus).
    void AddMenuCommand(const QString &name, std::function<void()> command);
    // Adds the toolbar button `key` with its command (see MainToolBar).
    void AddToolbarCommand(const QString &key, std::function<void()> command);

    // --- Services of modules that come with later parts of the program ------------------------
    // Each is empty until its module sets it; an empty service is passed over.
    struct SoundServices
    {
        std::function<void()> CreateSoundFolder;              // the folder "Sound" with its sounds
        std::function<void(const QString &)> CreateSoundFile; // one missing built-in sound
        std::function<void(const QString &)> PlaySoundFile;   // starts playing, returns at once
        std::function<void()> CloseSoundFile;                 // closes the last file played
    };
    SoundServices Sound;
    // Blocking wait after the farewell sound starts (milliseconds).
    int FarewellWaitMs = 2000;
    // Live-list keep-alive for a flight, posted by Timer1.
    std::function<void(qint32)> SendLiveKeepAlive;
    // The settings dialog frmSetteings (modal); setting it adds the menu entry "Einstellungen".
    void SetSettingsDialog(std::function<void()> showDialog);

    // --- Form variables -------------------------------------------------------------------------
    bool TrainingMode = false;
    bool ClockingActive = false;
    bool BasketingFlightChoice = false;
    bool ReleaseDataSet = false;
    qint32 TrainingDistance = 0;
    QString TrainingReleaseText;
    QString TrainingPlace;
    bool TrainingInfoConfirmed = false;
    QString OnlineVersionText;
    QDateTime LastKeepAliveTime; // invalid: no live list started in this run
    qint32 ShownBreederID = 0;

    // --- Controls -----------------------------------------------------------------------------
    MainToolBar *ToolBar = nullptr;
    PanelStatusBar *StatusBar = nullptr;
    MainMenus *Menus = nullptr;
    SerialControl *Comm = nullptr;
    QWidget *PicHintergrund = nullptr;
    QWidget *picBoard = nullptr;
    QWidget *picLogo = nullptr;
    QWidget *picUeberschrift = nullptr;
    QWidget *picStammdaten = nullptr;
    QWidget *KavroDisp = nullptr;
    QWidget *picMC = nullptr;
    QLabel *Ueberschrift = nullptr;
    QLabel *ImgStammdaten = nullptr;
    QLabel *ImgKonstatieren = nullptr;
    QLabel *ImgEinsetzen = nullptr;
    QLabel *ImgFlugListe = nullptr;
    QTreeWidget *ZListe = nullptr;
    QTreeWidget *TListe = nullptr;
    QLabel *TListeUeberschrift = nullptr;
    FlatList *EinsatzListe = nullptr;
    FlatList *Top5Liste = nullptr;
    FlatList *Konstatierliste = nullptr;
    QTreeWidget *ReiseplanListe = nullptr;
    QTreeWidget *lstTrainingsdaten = nullptr;
    QList<QGroupBox *> Frame;
    QLabel *Taubennummer = nullptr;
    QLabel *Uhrzeit = nullptr;
    QLabel *Datum = nullptr;
    QLabel *Zuechtername = nullptr;
    QLabel *TaubenGesetzt = nullptr;
    QLabel *TaubenGesamt = nullptr;
    QLabel *GesamtGesetzt = nullptr;
    QLabel *GesamtKonstatiert = nullptr;
    QLabel *lblAntennen = nullptr;
    Lamp *shpeKontroll = nullptr;
    Lamp *shpekontroll2 = nullptr;
    QLabel *ERing = nullptr;
    QLabel *lblMCINFO = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblZEPoverview = nullptr;
    QLabel *lblanz = nullptr;
    QMap<int, QLabel *> LogoLabel;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *tmrFTP = nullptr;
    // The receive handler of Comm (Comm_OnComm); the clocking stages are set on it.
    std::unique_ptr<ReceiveHandler> Receiver;

    QAction *menuAction(const QString &name) const;

    // --- MainWindowLink -----------------------------------------------------------------------
    QString ActiveListName() const override;
    qint32 SelectedBreederID() const override;
    bool SelectBreeder(qint32 breederId) override;
    void UpdateSelectedBreederItem(const BreederListFields &fields) override;
    QStringList SelectedPigeonNumbers() const override;
    QString SelectedPigeonNumber() const override;
    bool SelectPigeon(const QString &nummer) override;
    qint32 SelectedFlightID() const override;
    bool RacePlanListVisible() const override;
    bool CoordinatesMenuChecked() const override;
    bool ChoosingBasketingFlight() const override;
    QString ChooseOpenFile(const QString &filter) override;

    // --- DatabaseView -------------------------------------------------------------------------
    void SetStatusText(const QString &text) override;
    void SetFirstPanelText(const QString &text) override;
    void SetDatabaseOpen(bool open) override;
    bool DatabaseOpen() const { return m_databaseOpen; }

    // --- DeviceUi -----------------------------------------------------------------------------
    void setStatusText(const QString &text, bool repaintNow) override;
    void setWindowEnabled(bool enabled) override;
    void hideClockUnitPanel() override;
    void setAntennaCaption(const QString &caption) override;
    bool isBasketingMode() const override;
    QWidget *dialogOwner() override;

    // --- Record commands, list keys and chip-ring entry (frmMainRecordCommands.cpp) -------------
    // The code confirmed in the chip-ring entry box frmeingabebox; empty when nothing was entered.
    QString EnteredChipCode;
    // Runs one step of a toolbar command inside the toolbar's error trap: a failure is shown as a
    // run-time error and the command goes on with its next step. False when the step failed.
    bool RunTrapped(const std::function<void()> &step);

    // --- Backup and data exchange (frmMainExchange.cpp) -----------------------------------------
    void mnuDatensicherung_Click();
    void mnuExport_Click();
    void mnuImport_Click();
    // The exchange with the worksheet "Gesamtliste"; the gates run it only when ExcelFormat is 1.
    void ExportExcelIfEnabled();
    void ImportExcelIfEnabled();
    void ExportExcel();
    void ImportExcel();
    // The sort order of the spreadsheet export as the sort-order dialog gives it ("Nummer",
    // "ZuechterName" or "TaubenNummer"; empty when cancelled): the sort-order window, answered
    // in its export form.
    std::function<QString()> ExcelSortOrder;
    // The progress panel of the spreadsheet exchange (made on first use): its mark moves in steps
    // of 45 twips and turns at the panel's ends.
    void ShowExcelProgress(const QString &caption);
    void StepExcelProgress(bool &movingRight);
    void HideExcelProgress();
    QWidget *picExcel = nullptr;
    QLabel *imgExcel = nullptr;
    QLabel *lblExcel = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Building the window (frmMainBuild.cpp).
    void buildControls();
    void buildStartBoard(QWidget *client);
    void buildHeading(QWidget *client);
    void buildMasterData(QWidget *client);
    void buildBasketingAndClocking(QWidget *client);
    void buildOtherLists(QWidget *client);
    void buildClockUnitPanel(QWidget *client);
    void buildTimers();
    void attachCommands();
    void attachReceiveHandler();
    void attachBasketingCommands();
    void attachClockingCommands();
    void attachTrainingCommands();
    void deleteRejectedLinesLog();
    void attachMenuCommands();
    void attachOnlineCommands();
    // Print commands of the toolbar (frmMainPrint.cpp).
    void attachPrintCommands();
    void Drucken_Click();
    void PrintLatestArrivals();
    bool prepareFlightClocking();
    void prepareTrainingClocking();
    bool rebuildClocking(const QStringList *livePostsOf = nullptr);
    void loadBasketing();
    void showClockingControls();
    QTreeWidget *newList(QWidget *parent, const QString &name, const QStringList &headers, const QString &font);
    FlatList *newFlatList(QWidget *parent, const QString &name, const QStringList &headers);
    void placeDesignGeometry();

    // Start-up steps (frmMainStartup.cpp).
    void showUpdateNotice();
    void showVersion();
    void translateUserInterface();
    void tickComPortMenu();
    void applyListFonts();
    void setUpFtpTimer();
    void translateHeaders(QTreeWidget *list, int count);
    void translateHeaders(FlatList *list);

    // Mode set-up (frmMainModes.cpp).
    void showMasterDataStatusPanels();
    void recountFlights();
    void loadSavedTrainings();

    // Lists (frmMainLists.cpp).
    void writeBreederCountPanels(qint32 breederId, int shownPigeons);
    void markFocusedList(QTreeWidget *focused);

    // Shut-down (frmMainShutdown.cpp).
    void Form_Unload();
    void PlaySound(const QString &name, bool beep);
    bool handleWindowKey(int key);

    // Record commands, list keys and chip-ring entry (frmMainRecordCommands.cpp).
    void attachRecordCommands();
    void NewRecord();
    void EditRecord();
    void DeleteRecord();
    void openRecordDialog();
    void deleteBreeder();
    void deletePigeon();
    void deleteFlight();
    void deleteSavedTraining();
    void RestartTimingDevice();
    void TimingLineLost();
    void AssignReadRing();
    void RemoveRing();
    void SearchInList(QTreeWidget *list);
    void AssignChipRing();
    bool moveRingTo(const QString &code, const QString &nummer);
    void showPigeonAgain(const QString &nummer);
    // True when the key was acted on (it is then not passed on to the list).
    bool ListKeyDown(const QKeyEvent &event);
    void Konstatierliste_KeyDown(const QKeyEvent &event);

    // Backup and data exchange (frmMainExchange.cpp).
    void attachExchangeCommands();
    // Season lists and the ace-point evaluation (frmMainSeasonPrint.cpp).
    void attachSeasonPrintCommands();
    void PrintBreederAssignments();
    void PrintTrainingRanking(bool plain);
    std::shared_ptr<CellExchange> m_excelLink; // stays linked after a run, as the link of a text box
    int m_excelMarkLeft = 0;                   // twips

    QWidget *m_client = nullptr;
    SingleInstance m_instance;
    bool m_databaseOpen = false;
    bool m_fillingLists = false;
    bool m_unloaded = false;
    bool m_countingOverview = false;
    bool m_overviewFailed = false;   // the last refresh of the counts could not open the database
    bool m_leftForOwnWindow = false; // the window last lost the activation to another of the program's windows
    bool m_loaded = false;
    bool m_timingLineLost = false; // reported; cleared when the timing port opens again
    std::function<void()> m_settingsDialog;
    frmAuswahl *m_flightChoice = nullptr; // made on first use, kept for the whole run
    bool m_printingArrivals = false;      // a "Top25" printout is running
    std::unique_ptr<MainReceiveView> m_receiveView;
    std::unique_ptr<ClockingView> m_clockingView;
};
