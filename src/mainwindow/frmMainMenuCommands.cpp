// The menu commands that have no window of their own: resetting the arrivals of the flight being
// clocked, turning a training into a race, the COM port, line printing, the PC clock, and the
// entries that open the settings, loft-coordinates and hand-over dialogs; and the sounds.
#include "mainwindow/frmMain.h"

#include "data/BoundSql.h"
#include "data/ConfigFiles.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "evaluation/frmFlug.h"
#include "mainwindow/MainMenus.h"
#include "masterdata/frmTaubenuebergeben.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"
#include "publishing/LiveList.h"
#include "settings/SoundPlay.h"
#include "settings/frmSetteings.h"

#include <QAction>
#include <QDateTime>
#include <QInputDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>

namespace {

// "12 / Hannover (12.05.26)" in place of every "[%1%]" of the translated message.
QString WithFlightText(const QString &germanText)
{
    const QString flight = QString::number(Global::CurrentFlightID) + QStringLiteral(" / ") + Global::CurrentFlightLabel;
    return Translate(germanText).replace(QStringLiteral("[%1%]"), flight);
}

// The answer of an input box, or nothing when it was cancelled.
std::optional<QString> AskText(QWidget *owner, const QString &title, const QString &prompt)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

} // namespace

std::optional<QStringList> DateTimeSettingsCommand()
{
    // The desktops' own date-and-time settings, in the order they are looked for.
    const QList<QStringList> candidates = {
        {QStringLiteral("gnome-control-center"), QStringLiteral("datetime")},
        {QStringLiteral("systemsettings"), QStringLiteral("kcm_clock")},
        {QStringLiteral("systemsettings5"), QStringLiteral("clock")},
        {QStringLiteral("cinnamon-settings"), QStringLiteral("calendar")},
        {QStringLiteral("time-admin")},
        {QStringLiteral("mate-time-admin")},
    };
    for (const QStringList &candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(candidate.first());
        if (!program.isEmpty())
            return QStringList{program} + candidate.mid(1);
    }
    return std::nullopt;
}

void frmMain::attachMenuCommands()
{
    AddMenuCommand(QStringLiteral("mnuAnkunftdel"), [this] { mnuAnkunftdel_Click(); });
    AddMenuCommand(QStringLiteral("mnuTraiRace"), [this] { mnuTraiRace_Click(); });
    for (int i = 1; i <= 4; ++i)
        AddMenuCommand(QStringLiteral("mnuCOM_%1").arg(i), [this, i] { mnuCOM_Click(i); });
    AddMenuCommand(QStringLiteral("mnuZeileDrucken"), [this] { mnuZeileDrucken_Click(); });
    AddMenuCommand(QStringLiteral("mnuUhrEinstellen"), [this] { mnuUhrEinstellen_Click(); });
    AddMenuCommand(QStringLiteral("mnuKoordinaten"), [this] { mnuKoordinaten_Click(); });
    AddMenuCommand(QStringLiteral("mnutaubenzusammenfuehren"), [this] { mnutaubenzusammenfuehren_Click(); });
    SetSettingsDialog([this] {
        frmSetteings dialog({IsShown(Konstatierliste), ClockingActive, tmrFTP}, this);
        dialog.exec();
    });
    Sound.CreateSoundFolder = [] { CreateSoundFolder(); };
    Sound.CreateSoundFile = [](const QString &path) { CreateSoundFile(path); };
    Sound.PlaySoundFile = [](const QString &path) { PlaySoundFile(path); };
    Sound.CloseSoundFile = [] { CloseSoundFile(); };
}

void frmMain::mnuAnkunftdel_Click()
{
    if (MsgBox(WithFlightText(QStringLiteral("Wollen Sie wirklich die Ankunftzeiten des Fluges [%1%] löschen?")),
               QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QString(), this, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    const qint32 flightId = Global::CurrentFlightID;
    const bool cleared = RunTrapped([flightId] {
        DbTransaction transaction;
        ExecBound(QStringLiteral("UPDATE Flugdaten SET Konstatiert = NULL WHERE FlugID = ?"), {flightId});
        transaction.commit();
    });
    if (!cleared)
        return;
    SendLiveDelete(flightId);
    Timer1->start();
    // An arrival taken while the message is open is clocked into the cleared flight.
    RebuildKeptState(flightId);
    QString message = WithFlightText(QStringLiteral("Die Daten des Fluges [%1%] wurden zurückgesetzt!"));
    if (Global::ReaderIsMasterUnit)
        message += QStringLiteral("\r\n") + Translate(QStringLiteral("Bitte löschen Sie die fehlerhaften Daten aus dem QX4400!"));
    MsgBox(message, QMessageBox::Information, QMessageBox::Ok, QString(), this);
    StartClocking();
}

void frmMain::mnuTraiRace_Click()
{
    // The flight number and the basketing time are checked before anything is written. A pigeon
    // keeps one entry in the flight: an entry it has takes the arrival, the others are added.
    const std::optional<QString> flightText =
        AskText(this, QStringLiteral("FlugID"), QStringLiteral("Bitte geben Sie dir FLUGID ein:"));
    if (!flightText)
        return;
    bool isNumber = false;
    const qint32 flightId = flightText->trimmed().toInt(&isNumber);
    bool flightKnown = false;
    if (isNumber && !RunTrapped([&] {
            flightKnown = ScalarBound(QStringLiteral("SELECT COUNT(*) FROM Reiseplan WHERE ID = ?"), {flightId}).toInt() != 0;
        }))
        return;
    if (!flightKnown) {
        MsgBox(Translate(QStringLiteral("Die FlugID ist ungültig!")), QMessageBox::Warning, QMessageBox::Ok, QString(), this);
        return;
    }
    const std::optional<QString> basketingText = AskText(this, QStringLiteral("Einsetzen"),
                                                         QStringLiteral("Bitte geben Sie die Uhrzeit des Einsetzens ein:"));
    if (!basketingText)
        return;
    const std::optional<QDateTime> basketed = Regional::ParseDateTime(basketingText->trimmed());
    if (!basketed) {
        MsgBox(Translate(QStringLiteral("Die Uhrzeit des Einsetzens ist ungültig!")), QMessageBox::Warning, QMessageBox::Ok,
               QString(), this);
        return;
    }
    const bool converted = RunTrapped([&] {
        DbTransaction transaction;
        ExecBound(QStringLiteral("UPDATE Flugdaten SET Konstatiert = Tr.Konstatiert, Sec = Tr.Sec, AntennenNr = Tr.AntennenNr "
                                 "FROM Training AS Tr WHERE Flugdaten.FlugID = ? AND Flugdaten.TaubenNr = Tr.TaubenNr "
                                 "AND Tr.TaubenNr NOT LIKE 'ID:%'"),
                  {flightId});
        ExecBound(QStringLiteral("INSERT INTO Flugdaten (TaubenNr, FlugID, Gesetzt, Konstatiert, Sec, AntennenNr) "
                                 "SELECT TaubenNr, ?, ?, Konstatiert, Sec, AntennenNr FROM Training "
                                 "WHERE TaubenNr NOT LIKE 'ID:%' AND NOT EXISTS (SELECT 1 FROM Flugdaten AS F "
                                 "WHERE F.FlugID = ? AND F.TaubenNr = Training.TaubenNr) ORDER BY rowid"),
                  {flightId, DbDateTimeText(*basketed), flightId});
        transaction.commit();
    });
    if (converted)
        RebuildKeptState(flightId);
}

void frmMain::mnuCOM_Click(int index)
{
    for (int i = 1; i <= 4; ++i) {
        if (i != index) {
            menuAction(QStringLiteral("mnuCOM_%1").arg(i))->setChecked(false);
            continue;
        }
        SettingsIni().SetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), i);
        const qint32 stored = SettingsIni().GetLongValue(QStringLiteral("Options"), QStringLiteral("COM"), 0);
        if (QAction *entry = menuAction(QStringLiteral("mnuCOM_%1").arg(stored)))
            entry->setChecked(true);
    }
}

void frmMain::mnuZeileDrucken_Click()
{
    QAction *entry = menuAction(QStringLiteral("mnuZeileDrucken"));
    entry->setChecked(!entry->isChecked());
}

void frmMain::mnuUhrEinstellen_Click()
{
    // The program never sets the clock: the desktop's own settings do, or the time service.
    if (const std::optional<QStringList> command = DateTimeSettingsCommand()) {
        if (QProcess::startDetached(command->first(), command->mid(1)))
            return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    MsgBox(Translate(QStringLiteral("Datum und Uhrzeit des Rechners:")) + QLatin1Char(' ') + Regional::ShortDate(now.date())
               + QLatin1Char(' ') + Regional::LongTime(now.time()) + QStringLiteral("\r\n")
               + Translate(QStringLiteral("Die Uhrzeit wird vom Zeitdienst des Systems gestellt.")),
           QMessageBox::Information, QMessageBox::Ok, QString(), this);
}

void frmMain::mnuKoordinaten_Click()
{
    if (!OpenDB())
        return;
    QAction *entry = menuAction(QStringLiteral("mnuKoordinaten"));
    entry->setChecked(true);
    frmFlug dialog(*this, this);
    dialog.exec();
    entry->setChecked(false);
}

void frmMain::mnutaubenzusammenfuehren_Click()
{
    const std::optional<QStringList> handedOver = ShowHandOverDialog(*this, this);
    if (!handedOver)
        return;
    // The arrivals keep their order and places: of the flight rebuilt, the live list takes only
    // the posts of the pigeons with their new breeder.
    RebuildKeptState(std::nullopt, &*handedOver);
}
