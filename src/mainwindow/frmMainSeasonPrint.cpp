// The drop-down print entries of the toolbar ("ZZT", "AZT", "SRL", "ZRL", "Statistik") and the
// ace-point evaluation over several flights.
#include "mainwindow/frmMain.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "evaluation/PrintReports.h"
#include "evaluation/SeasonReports.h"
#include "evaluation/frmASpAuswertung.h"
#include "evaluation/frmStatistik.h"
#include "mainwindow/MainToolBar.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"

#include <QTreeWidget>

namespace {
void NoPigeonsFound(QWidget *owner)
{
    MsgBox(Translate(QStringLiteral("Keine Tauben gefunden!")), QMessageBox::Warning, QMessageBox::Ok, QString(), owner);
}
} // namespace

void frmMain::attachSeasonPrintCommands()
{
    // Each entry runs its command through RunTrapped, so a SqlFailure or RuntimeError from a
    // report shows as an error box instead of escaping the menu handler.
    const auto entry = [this](const char *key, std::function<void()> command) {
        ToolBar->setMenuCommand(QStringLiteral("Drucken"), QString::fromLatin1(key),
                                [this, command = std::move(command)] { RunTrapped(command); });
    };
    entry("ZZT", [this] { PrintBreederAssignments(); });
    entry("AZT", [this] {
        const std::optional<Report> report = AllAssignmentsReport();
        // An empty optional from the report builder means no pigeons qualified, which gets the
        // warning instead of an empty report.
        report ? ShowReport(*report, this) : NoPigeonsFound(this);
    });
    entry("SRL", [this] { PrintTrainingRanking(true); });
    entry("ZRL", [this] { PrintTrainingRanking(false); });
    entry("Statistik", [this] { frmStatistik(this).exec(); });
    AddMenuCommand(QStringLiteral("mnuAspointscalc"), [this] { frmASpAuswertung::ShowModal(this); });
}

void frmMain::PrintBreederAssignments()
{
    const QTreeWidgetItem *breeder = ZListe->currentItem();
    // Only a breeder row that is both current and selected is printed; otherwise the entry does
    // nothing.
    if (!breeder || !breeder->isSelected())
        return;
    const std::optional<Report> report = BreederAssignmentReport(ItemTag(breeder).toInt(), breeder->text(0));
    report ? ShowReport(*report, this) : NoPigeonsFound(this);
}

void frmMain::PrintTrainingRanking(bool plain)
{
    const bool savedShown = IsShown(lstTrainingsdaten);
    // Nothing to rank when the Top5Liste grid has no rows and the saved-training list is hidden.
    if (Top5Liste->rowCount() == 0 && !savedShown)
        return;
    // The ZRL entry (plain false) prints the by-breeder report and ignores any saved-training
    // selection.
    if (!plain) {
        ShowReport(TrainingByBreederReport(), this);
        return;
    }
    std::optional<qint32> savedTraining;
    // With the saved-training list shown, the first selected row's tag picks the training; no
    // selection prints nothing, and a hidden list leaves savedTraining empty.
    if (savedShown) {
        const QList<QTreeWidgetItem *> selected = lstTrainingsdaten->selectedItems();
        if (selected.isEmpty())
            return;
        savedTraining = ItemTag(selected.first()).toInt();
    }
    const QString antennas = SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("MCAntennen"), QString());
    ShowReport(TrainingRankingReport(savedTraining, antennas), this);
}
