// The record commands of the toolbar (new, edit, delete, search, antenna, chip-ring assignment),
// the keys of the breeder and pigeon lists, and the chip-ring entry by hand.
#include "mainwindow/frmMain.h"

#include "data/BoundSql.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "masterdata/frmSuchen.h"
#include "masterdata/frmTaube.h"
#include "masterdata/frmZuechter.h"
#include "evaluation/frmFlug.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "mainwindow/frmeingabebox.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "timing/KavroCom.h"

#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace {
// The one error number that the toolbar's trap lets pass without a message.
constexpr int SilentErrorNumber = -2147467259;

// Toolbar positions that the list keys fire.
enum ToolbarPosition { NewButton = 1, EditButton = 2, DeleteButton = 3, AssignButton = 6, RemoveRingButton = 7, SearchButton = 9 };

QTreeWidgetItem *selectedItem(const QTreeWidget *list)
{
    QTreeWidgetItem *current = list->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool answeredYes(QWidget *parent, const QString &question, QMessageBox::StandardButton defaultButton)
{
    return MsgBox(question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QString(), parent, defaultButton)
           == QMessageBox::Yes;
}

enum class RowKey { Tag, Text };

// The key of the row selected in `list` once the operator has answered Yes to the question
// about the row's text; nothing without a selected row or on No. The key is taken before the
// question: the lists may be rebuilt while it is open.
std::optional<QString> confirmedRowKey(QWidget *parent, const QTreeWidget *list, RowKey key,
                                       QMessageBox::StandardButton defaultButton,
                                       const std::function<QString(const QString &rowText)> &question)
{
    const QTreeWidgetItem *item = selectedItem(list);
    if (!item)
        return std::nullopt;
    const QString rowKey = key == RowKey::Tag ? ItemTag(item) : item->text(0);
    if (!answeredYes(parent, question(item->text(0)), defaultButton))
        return std::nullopt;
    return rowKey;
}

// A pigeon that holds a chip ring, with its breeder's name (empty when the breeder is gone).
struct RingHolder
{
    QString nummer;
    QString breederName;
};

// The first pigeon other than `nummer` that holds `code`. Codes compare without regard to case,
// and a pigeon whose breeder was deleted still holds its ring.
std::optional<RingHolder> otherRingHolder(const QString &code, const QString &nummer)
{
    QSqlQuery holder = ExecBound(QStringLiteral("SELECT Tauben.Nummer, Zuechter.Name FROM Tauben "
                                                "LEFT JOIN Zuechter ON Zuechter.ID = Tauben.ZuechterID "
                                                "WHERE Tauben.ERing = ? AND Tauben.Nummer <> ? ORDER BY Tauben.Nummer"),
                                 {code, nummer});
    if (!holder.next())
        return std::nullopt;
    return RingHolder{holder.value(0).toString(), holder.value(1).toString()};
}

bool holdsRing(const QString &code, const QString &nummer)
{
    return ScalarBound(QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ERing = ? AND Nummer = ?"), {code, nummer}).toInt() > 0;
}

// Gives the ring to the pigeon and takes it from every other pigeon, as one change.
// False, with nothing changed, when no pigeon has that ring number.
bool giveRing(const QString &code, const QString &nummer)
{
    DbTransaction transaction;
    ExecBound(QStringLiteral("UPDATE Tauben SET ERing = ? WHERE ERing = ? AND Nummer <> ?"), {NoChipCode, code, nummer});
    if (ExecBound(QStringLiteral("UPDATE Tauben SET ERing = ? WHERE Nummer = ?"), {code, nummer}).numRowsAffected() != 1)
        return false;
    transaction.commit();
    return true;
}

bool isNoChipCode(const QString &code)
{
    return code.compare(NoChipCode, Qt::CaseInsensitive) == 0;
}

Qt::KeyboardModifiers shiftState(const QKeyEvent &event)
{
    return event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}
} // namespace

void frmMain::attachRecordCommands()
{
    AddToolbarCommand(QStringLiteral("Neu"), [this] { NewRecord(); });
    AddToolbarCommand(QStringLiteral("Eigenschaften"), [this] { EditRecord(); });
    AddToolbarCommand(QStringLiteral("Loeschen"), [this] { DeleteRecord(); });
    AddToolbarCommand(QStringLiteral("Suchen"), [this] { ShowSearchDialog(*this, this); });
    ToolBar->setMenuCommand(QStringLiteral("Suchen"), QStringLiteral("ZSuchen"), [this] { SearchInList(ZListe); });
    ToolBar->setMenuCommand(QStringLiteral("Suchen"), QStringLiteral("TSuchen"), [this] { SearchInList(TListe); });
    AddToolbarCommand(QStringLiteral("Antenne"), [this] { RestartTimingDevice(); });
    connect(Comm, &SerialControl::lineLost, this, &frmMain::TimingLineLost);
    connect(Comm, &SerialControl::opened, this, [this] {
        m_timingLineLost = false;
        StatusBar->setAlertText(QString());
    });
    AddToolbarCommand(QStringLiteral("Zuordnen"), [this] { AssignReadRing(); });
    AddToolbarCommand(QStringLiteral("RingLoeschen"), [this] { RemoveRing(); });
}

// The drop-down entries of "Suchen": the search follows the list that has the focus. An empty
// breeder list has nothing to search; the pigeon search opens even on an empty list.
void frmMain::SearchInList(QTreeWidget *list)
{
    if (list == ZListe && ZListe->topLevelItemCount() == 0)
        return;
    list->setFocus();
    ShowSearchDialog(*this, this);
}

bool frmMain::RunTrapped(const std::function<void()> &step)
{
    auto report = [this](int number, const QString &description) {
        if (number != SilentErrorNumber)
            ShowRuntimeError(this, BlankAndLineBreak, number, description);
    };
    try {
        step();
        return true;
    } catch (const SqlFailure &failure) {
        report(failure.number(), failure.description());
    } catch (const RuntimeError &error) {
        report(error.number(), error.description());
    }
    return false;
}

// --- New, edit, delete ---------------------------------------------------------------------------

void frmMain::openRecordDialog()
{
    const QWidget *focused = focusWidget();
    if (focused == ZListe)
        ShowBreederDialog(*this, this);
    else if (focused == TListe)
        ShowPigeonDialog(*this, this);
    else if (focused == ReiseplanListe)
        ShowFlightDialog(*this, this);
}

void frmMain::NewRecord()
{
    Global::IsNewRecord = true;
    RunTrapped([this] { openRecordDialog(); });
    Global::IsNewRecord = false;
}

void frmMain::EditRecord()
{
    Global::IsNewRecord = false;
    auto *focused = qobject_cast<QTreeWidget *>(focusWidget());
    if ((focused == ZListe || focused == TListe || focused == ReiseplanListe) && selectedItem(focused))
        RunTrapped([this] { openRecordDialog(); });
}

void frmMain::DeleteRecord()
{
    const QWidget *focused = focusWidget();
    if (focused == ZListe)
        deleteBreeder();
    else if (focused == TListe)
        deletePigeon();
    else if (focused == ReiseplanListe)
        deleteFlight();
    else if (focused == lstTrainingsdaten)
        deleteSavedTraining();
}

void frmMain::deleteBreeder()
{
    const auto id = confirmedRowKey(this, ZListe, RowKey::Tag, QMessageBox::No, [](const QString &name) {
        return Translate(QStringLiteral("Zuechter")) + QLatin1Char(' ') + name + QLatin1Char(' ')
               + Translate(QStringLiteral("wirklich loeschen?"));
    });
    if (!id)
        return;
    // The breeder's pigeons stay; his id is never given to another breeder.
    RunTrapped([&id] { ExecBound(QStringLiteral("DELETE FROM Zuechter WHERE ID = ?"), {id->toLongLong()}); });
    RebuildKeptState();
    RunTrapped([this] { ZListe_laden(0); });
}

void frmMain::deletePigeon()
{
    const auto nummer = confirmedRowKey(this, TListe, RowKey::Text, QMessageBox::No, [](const QString &text) {
        return Translate(QStringLiteral("Taube")) + QStringLiteral(" '") + text + QStringLiteral("' ")
               + Translate(QStringLiteral("wirklich loeschen?"));
    });
    if (!nummer)
        return;
    // Its pedigree document goes with it, so that a later pigeon with the same ring number
    // does not inherit it. Its flight entries stay, as results of past flights.
    RunTrapped([&nummer] {
        DbTransaction transaction;
        ExecBound(QStringLiteral("DELETE FROM Tauben WHERE Nummer = ?"), {*nummer});
        ExecBound(QStringLiteral("DELETE FROM TAbstammung WHERE TID = ?"), {*nummer});
        transaction.commit();
    });
    RebuildKeptState();
    RunTrapped([this] { TListe_laden(); });
}

void frmMain::deleteFlight()
{
    const auto id = confirmedRowKey(this, ReiseplanListe, RowKey::Tag, QMessageBox::Yes,
                                    [](const QString &) { return Translate(QStringLiteral("Flug wirklich loeschen?")); });
    if (!id)
        return;
    RunTrapped([&id] { ExecBound(QStringLiteral("DELETE FROM Reiseplan WHERE ID = ?"), {id->toLongLong()}); });
    RunTrapped([this] { Reiseplan_laden(-1); });
}

void frmMain::deleteSavedTraining()
{
    const auto id = confirmedRowKey(this, lstTrainingsdaten, RowKey::Tag, QMessageBox::Yes, [](const QString &) {
        return Translate(QStringLiteral("Trainingsdaten wirklich löschen?"));
    });
    if (!id)
        return;
    RunTrapped([this] { Menus->trigger(QStringLiteral("mnuTrainingsave")); });
    RunTrapped([&id] {
        DbTransaction transaction;
        ExecBound(QStringLiteral("DELETE FROM STraining WHERE STrainingID = ?"), {id->toLongLong()});
        ExecBound(QStringLiteral("DELETE FROM STrainingData WHERE STID = ?"), {id->toLongLong()});
        transaction.commit();
    });
    lblanz->setText(QString());
    RunTrapped([this] { mnuOpenTraining_Click(); });
}

// --- Antenna and chip rings ----------------------------------------------------------------------

void frmMain::RestartTimingDevice()
{
    StatusBar->setSimpleStyle(true);
    const bool clockUnit = Global::ReaderIsMasterUnit && !(IsShown(Frame.value(0)) && Global::BasketingByStationAntenna);
    // The clock unit is started anew even while its port is open.
    if (clockUnit && Comm->isOpen())
        Comm->close();
    TimingDeviceStart(clockUnit);
    StatusBar->setSimpleStyle(false);
}

// The line of the timing device went away while it was in use (an adapter pulled, a cable loose)
// and the port has been closed. Until the device is started again nothing is registered, so the
// operator is told at once: in the status bar until the port opens again, and once in a box.
void frmMain::TimingLineLost()
{
    if (m_timingLineLost || m_unloaded)
        return;
    m_timingLineLost = true;
    const QString device = (KavroCom::ClockUnitSettingsSet(*Comm) ? QStringLiteral("QX4400")
                                                                  : Translate(QStringLiteral("Lesegerät")))
                           + QStringLiteral(": ") + Comm->devicePath();
    StatusBar->setAlertText(Translate(QStringLiteral("Verbindung zum Zeitmessgerät unterbrochen")) + QStringLiteral(" - ")
                            + device);
    const WorkMode mode = CurrentMode();
    const QString entryName = mode == WorkMode::MasterData ? QStringLiteral("mnuErfassen")
                              : mode == WorkMode::Basketing ? QStringLiteral("mnuEinsetzen")
                              : mode != WorkMode::Clocking  ? QString()
                              : TrainingMode                ? QStringLiteral("mnutraining")
                                                            : QStringLiteral("mnuPreisflug");
    const QAction *entry = entryName.isEmpty() ? nullptr : menuAction(entryName);
    const QString crLf = QStringLiteral("\r\n");
    const QString whatToDo =
        entry ? Translate(QStringLiteral("Schliessen Sie das Gerät wieder an und starten Sie es dann mit der Schaltfläche "
                                         "\"Antenne aktivieren\" (F12) oder mit dem Menüpunkt"))
                    + QStringLiteral(" \"") + QString(entry->text()).remove(QLatin1Char('&')) + QStringLiteral("\" (")
                    + entry->shortcut().toString(QKeySequence::NativeText) + QStringLiteral(").")
              : Translate(QStringLiteral("Schliessen Sie das Gerät wieder an. Es wird mit der nächsten Betriebsart "
                                         "gestartet, die es braucht."));
    const QString text = Translate(QStringLiteral("Die Verbindung zum Zeitmessgerät ist unterbrochen!")) + crLf + device
                         + crLf + crLf + Translate(QStringLiteral("Bis es wieder gestartet ist, werden keine Tauben erfasst."))
                         + crLf + whatToDo;
    // Shown from the event loop, not inside the port's own handling of the failure.
    QTimer::singleShot(0, this, [text] { MsgBox(text, QMessageBox::Warning); });
}

bool frmMain::moveRingTo(const QString &code, const QString &nummer)
{
    if (!isNoChipCode(code)) {
        if (const std::optional<RingHolder> holder = otherRingHolder(code, nummer)) {
            const QString question = Translate(QStringLiteral("Ring")) + QLatin1Char(' ') + code + QLatin1Char(' ')
                                     + Translate(QStringLiteral("ist bereits zugeordnet!")) + QLatin1Char('\n')
                                     + Translate(QStringLiteral("Zuechter")) + QStringLiteral(": ") + holder->breederName
                                     + QLatin1Char('\n') + Translate(QStringLiteral("Taube")) + QStringLiteral(": ")
                                     + holder->nummer + QLatin1Char('\n')
                                     + Translate(QStringLiteral("Wollen Sie, dass der Ring neu zugeordnet wird?"));
            if (!answeredYes(this, question, QMessageBox::Yes))
                return false;
        }
    }
    return giveRing(code, nummer);
}

void frmMain::showPigeonAgain(const QString &nummer)
{
    RunTrapped([&] {
        TListe_laden();
        SelectPigeon(nummer);
    });
}

void frmMain::AssignReadRing()
{
    const QString code = ERing->text();
    const QString nummer = SelectedPigeonNumber();
    if (code.isEmpty() || nummer.isEmpty())
        return;
    bool assigned = false;
    RunTrapped([&] {
        if (holdsRing(code, nummer) && !otherRingHolder(code, nummer))
            MsgBox(Translate(QStringLiteral("Die Taube hat bereits diesen Ring.")), QMessageBox::Information,
                   QMessageBox::Ok, QString(), this);
        else
            assigned = moveRingTo(code, nummer);
    });
    if (!assigned)
        return; // the ring stays waiting in ERing
    showPigeonAgain(nummer);
    ERing->clear();
}

void frmMain::RemoveRing()
{
    const QTreeWidgetItem *item = selectedItem(TListe);
    if (!item || item->text(2) == NoChipCode)
        return;
    const QString nummer = item->text(0);
    if (MsgBox(QStringLiteral("Do you want to delete the electronic ring?"), QMessageBox::Warning,
               QMessageBox::Ok | QMessageBox::Cancel, QString(), this, QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    RunTrapped([&nummer] { ExecBound(QStringLiteral("UPDATE Tauben SET ERing = ? WHERE Nummer = ?"), {NoChipCode, nummer}); });
    showPigeonAgain(nummer);
}

void frmMain::AssignChipRing()
{
    // Without a selected pigeon there is nothing to give a code to.
    const QString nummer = SelectedPigeonNumber();
    if (nummer.isEmpty())
        return;
    frmeingabebox box(EnteredChipCode, this);
    EnteredChipCode.clear();
    box.exec();
    if (EnteredChipCode.isEmpty())
        return;
    // The code is stored as typed; another pigeon holding it is asked about as for a read ring.
    bool assigned = false;
    RunTrapped([&] { assigned = moveRingTo(EnteredChipCode, nummer); });
    if (assigned)
        showPigeonAgain(nummer);
}

// --- Keys ----------------------------------------------------------------------------------------

bool frmMain::ListKeyDown(const QKeyEvent &event)
{
    // A key acted on here is not passed on: the lists do nothing of their own with these keys,
    // and the window sees each key twice (its own filter and the lists' filters).
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
    case Qt::Key_Insert:
        ToolBar->clickAt(NewButton);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ToolBar->clickAt(EditButton);
        return true;
    case Qt::Key_Delete:
        ToolBar->clickAt(DeleteButton);
        return true;
    case Qt::Key_F8:
        TListe->setFocus();
        ToolBar->clickAt(SearchButton);
        return true;
    case Qt::Key_Plus:
        if (keypad)
            ToolBar->clickAt(AssignButton);
        return keypad;
    case Qt::Key_Minus:
        if (keypad)
            ToolBar->clickAt(RemoveRingButton);
        return keypad;
    case Qt::Key_E:
        if (shiftState(event) != Qt::ControlModifier || !IsShown(TListe))
            return false;
        AssignChipRing();
        return true;
    default:
        return false;
    }
}

void frmMain::Konstatierliste_KeyDown(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_J && shiftState(event) == (Qt::ControlModifier | Qt::AltModifier) && TrainingMode)
        Menus->trigger(QStringLiteral("mnuTraiRace"));
}
