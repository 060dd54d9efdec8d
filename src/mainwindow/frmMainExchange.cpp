// Backup, the CSV export and import of the menu "Extras", and the exchange with the worksheet
// "Gesamtliste".
#include "mainwindow/frmMain.h"

#include "data/Backup.h"
#include "data/BoundSql.h"
#include "data/CsvExchange.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"
#include "data/RuntimeError.h"
#include "data/SheetExchange.h"
#include "evaluation/frmSortOrder.h"
#include "mainwindow/MainLayout.h"
#include "mainwindow/MainMenus.h"
#include "masterdata/DialogKit.h"
#include "platform/FileDialog.h"
#include "platform/FlatList.h"
#include "platform/MsgBox.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QTreeWidget>

namespace {
// Line break used inside every message text of this file, including the export write error.
const QString LineEnd = QStringLiteral("\r\n");
const QString AnyFile = QStringLiteral("(*)");

// Progress mark of the spreadsheet exchange, in twips.
constexpr int MarkStep = 45;
// Width of the moving progress mark; together with PanelWidth it fixes where the mark turns back
// in StepExcelProgress.
constexpr int MarkWidth = 600;
// Size of the centred progress panel; ShowExcelProgress converts both values to pixels at the
// panel's dpi.
constexpr int PanelWidth = 4500;
constexpr int PanelHeight = 1100;

// The number of the failure being handled (call inside a catch block).
int exchangeErrorNumber()
{
    // Rethrows the exception being handled so its type can be matched. The first matching catch
    // wins, and any other type gives 0.
    try {
        throw;
    } catch (const CellLinkError &error) {
        return error.number;
    } catch (const SqlFailure &failure) {
        return failure.number();
    } catch (const RuntimeError &error) {
        return error.number();
    } catch (...) {
        return 0;
    }
}

// Second part of every sheet failure message: the translated caption of what failed, a line break,
// then the shared hint about an empty, ambiguous or wrongly formatted sheet.
QString sheetFailureText(const QString &failed)
{
    return Translate(failed) + LineEnd
        + Translate(QStringLiteral("Entweder ist sie leer, nicht eindeutig geoeffnet oder hat ein falsches Format!"));
}

// Used only for a thrown failure. The number comes from exchangeErrorNumber, so an unknown
// exception shows "#0".
void showSheetError(int number, const QString &failed)
{
    MsgBox(Translate(QStringLiteral("Fehler")) + QStringLiteral(" #") + QString::number(number) + QStringLiteral(":")
               + LineEnd + sheetFailureText(failed),
           QMessageBox::Information);
}

// True only when Ok is pressed. Cancel or closing the box ends the exchange before the link is
// made or opened.
bool confirmedSheet(const QString &text)
{
    return MsgBox(Translate(text), QMessageBox::Information, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

// Leaves the cells sent before a failure on the sheet, as the sheet itself would keep them.
void finishQuietly(CellExchange &link)
{
    // A CellLinkError from Finish is swallowed because the caller is already reporting the first
    // failure.
    try {
        link.Finish();
    } catch (const CellLinkError &) {
    }
}

// Runs one exchange with the sheet: `run` tells whether a row was taken up, or nothing when the
// run ends without a word. Every failure ends it with the error message; the cells sent before
// it stay on the sheet.
void runSheetExchange(CellExchange &link, const std::function<std::optional<bool>()> &run,
                      const std::function<void()> &hideProgress, const QString &successText, const QString &failed)
{
    // Stays empty if `run` throws; the catch path then does all cleanup and the message.
    std::optional<bool> done;
    try {
        done = run();
    } catch (...) {
        // Read first, while still inside the catch block, because exchangeErrorNumber rethrows the
        // current exception.
        const int number = exchangeErrorNumber();
        // Cleanup order: finish the link, hide the progress panel, restore the pointer, and only
        // then show the message.
        finishQuietly(link);
        hideProgress();
        SetMousePointer(0);
        showSheetError(number, failed);
        return;
    }
    // An empty result means the run stopped on its own, e.g. an empty sort order in ExportExcel.
    // No message follows and nothing is hidden.
    if (!done)
        return;
    hideProgress();
    SetMousePointer(0);
    // true shows the success text; false shows the plain failure text with no error number.
    MsgBox(*done ? successText : sheetFailureText(failed), QMessageBox::Information);
}

// The link to "Gesamtliste", made on first use and kept for the whole run.
CellExchange &excelLink(std::shared_ptr<CellExchange> &link)
{
    // Made once and kept in the caller's pointer (m_excelLink), so later exports and imports reuse
    // it.
    if (!link)
        link = GesamtlisteLink();
    return *link;
}

} // namespace

void frmMain::attachExchangeCommands()
{
    AddMenuCommand(QStringLiteral("mnuDatensicherung"), [this] { mnuDatensicherung_Click(); });
    AddMenuCommand(QStringLiteral("mnuExport"), [this] { mnuExport_Click(); });
    AddMenuCommand(QStringLiteral("mnuImport"), [this] { mnuImport_Click(); });
    // The export's sort order comes from the frmSortOrder dialog; ExportExcel treats a blank
    // answer as a cancel.
    ExcelSortOrder = [this] { return GetSortOrder(this, frmSortOrder::ExcelExport); };
}

// --- Backup ---------------------------------------------------------------------------------------

void frmMain::mnuDatensicherung_Click()
{
    // One stamp names the backup and is stored as lastBackup, so both refer to the same moment.
    const QString stamp = BackupStamp(QDateTime::currentDateTime());
    // The copy is a snapshot of the open database, so the program keeps its connection.
    const BackupResult result = BackupProgramFolder(ProgramFolder(), stamp, DbConnection());
    // Reopens the database if it is closed after the backup, so later commands find it open.
    if (!DatabaseOpen())
        OpenDB();
    if (!result.ok) {
        MsgBox(Translate(QStringLiteral("Datensicherung Fehler")) + QStringLiteral(":")
                   + QString::number(result.errorNumber) + LineEnd + result.cause,
               QMessageBox::Critical);
        return;
    }
    // Written only after a successful backup; a failed one keeps the previous stamp.
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("lastBackup"), stamp);
    MsgBox(Translate(QStringLiteral("Datensicherung OK")) + QStringLiteral(": ") + QDir::toNativeSeparators(result.folder),
           QMessageBox::Information);
}

// --- CSV export and import ------------------------------------------------------------------------

void frmMain::mnuExport_Click()
{
    QStringList lines;
    try {
        // The visible list decides what is exported. It is race results in the chosen units while
        // clocking a prize flight, training results while clocking a training, the selected saved
        // training, or master data. With none of these shown, lines stay empty.
        if (IsShown(Konstatierliste) && !TrainingMode) {
            lines = RaceResultCsv(Global::CurrentFlightID, Global::MetricUnits);
        } else if (IsShown(Konstatierliste)) {
            lines = TrainingResultCsv();
        } else if (IsShown(lstTrainingsdaten)) {
            // With no current saved training there are no lines, and the export ends quietly.
            if (QTreeWidgetItem *item = lstTrainingsdaten->currentItem())
                lines = SavedTrainingResultCsv(ItemTag(item).toInt());
        } else if (IsShown(picStammdaten)) {
            lines = MasterDataCsv();
        }
    } catch (const SqlFailure &) {
        lines.clear(); // a query that fails gives nothing to export
    }
    // Nothing to export means no file dialog is shown.
    if (lines.isEmpty())
        return;

    const QString name = ChooseSaveFile(this, Translate(QStringLiteral("Export")), AddBackslash(ProgramFolder()),
                                        QStringLiteral("Export.csv"), AnyFile);
    // A blank name, or the bare default name without a folder, counts as no choice.
    if (name.trimmed().isEmpty() || name == QLatin1String("Export.csv"))
        return;
    // Keeps the wait cursor for the write; it is restored when this object leaves scope.
    const HourGlass hourGlass;
    QString error;
    if (!WriteCsvFile(name, lines, &error))
        MsgBox(Translate(QStringLiteral("Die Datei konnte nicht geschrieben werden!")) + LineEnd
                   + QDir::toNativeSeparators(name) + LineEnd + error,
               QMessageBox::Critical);
}

void frmMain::mnuImport_Click()
{
    const QString name = ChooseExistingFile(this, Translate(QStringLiteral("Import")), AddBackslash(ProgramFolder()),
                                            QStringLiteral("Import.csv"), AnyFile);
    // Same rule as for export: a blank result or the bare default name ends the import.
    if (name.trimmed().isEmpty() || name == QLatin1String("Import.csv"))
        return;
    // Yes is the default button, so pressing Enter asks the import to delete the existing breeder
    // and pigeon data.
    const bool deleteExisting = MsgBox(Translate(QStringLiteral("bestehende Züchter / Taubendaten löschen?")),
                                       QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QString(), this,
                                       QMessageBox::Yes)
        == QMessageBox::Yes;

    SetMousePointer(11);
    // The window is disabled during the import so no other command runs while data is being
    // written.
    setEnabled(false);
    CsvImportResult result;
    try {
        result = ImportMasterDataCsv(ReadFileText(name), deleteExisting);
    } catch (const RuntimeError &error) {
        // A read failure becomes an import failure with no line number, so the message below
        // leaves out "in Zeile".
        result.reason = error.description() + QStringLiteral(": ") + QDir::toNativeSeparators(name);
    }
    SetMousePointer(0);
    setEnabled(true);
    // The kept state is rebuilt only on success; on failure the message states that nothing was
    // changed.
    if (result.ok) {
        RebuildKeptState();
        MsgBox(Translate(QStringLiteral("Import durchgeführt!")), QMessageBox::NoIcon, QMessageBox::Ok);
    } else {
        QString where = Translate(QStringLiteral("Import abgebrochen"));
        // failedLine 0 means the failure is not tied to a line. For example, failedLine 12 gives
        // "Import abgebrochen in Zeile 12:".
        if (result.failedLine > 0)
            where += QLatin1Char(' ') + Translate(QStringLiteral("in Zeile")) + QLatin1Char(' ')
                + QString::number(result.failedLine);
        MsgBox(where + QStringLiteral(":") + LineEnd + result.reason + LineEnd
                   + Translate(QStringLiteral("Es wurde nichts geändert.")),
               QMessageBox::Critical);
    }
    // Runs after either outcome and returns the window to the entry view.
    mnuErfassen_Click();
}

// --- The worksheet "Gesamtliste" ------------------------------------------------------------------

void frmMain::ExportExcelIfEnabled()
{
    // Both wrappers act only when ExcelFormat is 1; any other value skips the sheet exchange.
    if (Global::ExcelFormat == 1)
        ExportExcel();
}

void frmMain::ImportExcelIfEnabled()
{
    if (Global::ExcelFormat == 1)
        ImportExcel();
}

void frmMain::ExportExcel()
{
    if (!confirmedSheet(QStringLiteral("Schliessen Sie alle Excel-Tabellen, bis auf die zu exportierende Tabelle!")))
        return;
    // The link is fetched before the run so runSheetExchange can finish it if the run throws.
    CellExchange &link = excelLink(m_excelLink);
    runSheetExchange(
        link,
        [&]() -> std::optional<bool> {
            link.Open();
            // No start row means the sheet does not fit. The run returns false and the failure
            // text is shown.
            const std::optional<int> startRow = FindExportStartRow(link);
            if (!startRow)
                return false;
            // Asked only after the sheet is found. With no ExcelSortOrder set, the order is empty
            // and the export ends silently.
            const QString sortOrder = ExcelSortOrder ? ExcelSortOrder().trimmed() : QString();
            if (sortOrder.isEmpty())
                return std::nullopt;
            // The export reads the database, so it is reopened if closed.
            if (!DatabaseOpen())
                OpenDB();
            SetMousePointer(11);
            ShowExcelProgress(Translate(QStringLiteral("Exportiere Excel-Tabelle")));
            // Direction flag shared by every progress step of this run; each StepExcelProgress
            // call may flip it.
            bool movingRight = true;
            const bool exported = ExportToSheet(link, *startRow, sortOrder, [&] { StepExcelProgress(movingRight); });
            // Reached only when ExportToSheet returned normally; a throw takes the finishQuietly
            // path instead.
            link.Finish();
            return exported;
        },
        [this] { HideExcelProgress(); },
        Translate(QStringLiteral("Die Tabelle wurde erfolgreich exportiert!")) + LineEnd
            + Translate(QStringLiteral("Um die exportierten Daten zu uebernehmen, speichern sie die Excel-Tabelle!")),
        QStringLiteral("Die Tabelle konnte nicht exportiert werden!"));
}

void frmMain::ImportExcel()
{
    if (!confirmedSheet(QStringLiteral("Schliessen Sie alle Excel-Tabellen, bis auf die zu importierende Tabelle!")))
        return;
    CellExchange &link = excelLink(m_excelLink);
    runSheetExchange(
        link,
        [&]() -> std::optional<bool> {
            link.Open();
            const std::optional<int> startRow = FindImportStartRow(link);
            // The database is opened only when a start row was found, since nothing is read
            // without one.
            if (startRow && !DatabaseOpen())
                OpenDB();
            // The progress panel is shown even without a start row; runSheetExchange hides it
            // again before the failure text.
            SetMousePointer(11);
            ShowExcelProgress(Translate(QStringLiteral("Importiere Excel-Tabelle")));
            bool movingRight = true;
            // Short-circuit: ImportFromSheet runs only with a start row, and the result is false
            // otherwise.
            return startRow && ImportFromSheet(link, *startRow, [&] { StepExcelProgress(movingRight); });
        },
        [this] { HideExcelProgress(); }, Translate(QStringLiteral("Die Tabelle wurde erfolgreich importiert!")),
        QStringLiteral("Die Tabelle konnte nicht importiert werden!"));
    // Runs after every outcome, failure included, so the kept state matches whatever the import
    // wrote.
    RebuildKeptState();
}

void frmMain::ShowExcelProgress(const QString &caption)
{
    // Built once, on first use, inside m_client and reused afterwards.
    if (!picExcel) {
        auto *panel = NamedControl<QFrame>(m_client, QStringLiteral("picExcel"));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setAutoFillBackground(true);
        picExcel = panel;
        lblExcel = NamedControl<QLabel>(picExcel, QStringLiteral("lblExcel"));
        lblExcel->setAlignment(Qt::AlignCenter);
        imgExcel = NamedControl<QLabel>(picExcel, QStringLiteral("imgExcel"));
        imgExcel->setStyleSheet(QStringLiteral("background-color: #008000"));
    }
    const double dpi = DpiOf(picExcel);
    // Centres the panel in the client area. It is recomputed on every call so it follows the
    // current window size.
    picExcel->setGeometry((m_client->width() - TwipsToPixels(PanelWidth, dpi)) / 2,
                          (m_client->height() - TwipsToPixels(PanelHeight, dpi)) / 2, TwipsToPixels(PanelWidth, dpi),
                          TwipsToPixels(PanelHeight, dpi));
    lblExcel->setGeometry(0, TwipsToPixels(150, dpi), picExcel->width(), TwipsToPixels(400, dpi));
    lblExcel->setText(caption);
    // Each new exchange starts the mark at the left edge.
    m_excelMarkLeft = 0;
    imgExcel->setGeometry(0, TwipsToPixels(650, dpi), TwipsToPixels(MarkWidth, dpi), TwipsToPixels(300, dpi));
    picExcel->setVisible(true);
    // Brought to the front and painted at once, so it is visible before the exchange starts.
    picExcel->raise();
    picExcel->repaint();
}

void frmMain::StepExcelProgress(bool &movingRight)
{
    // The mark position is kept in twips and bounces between 0 and the right edge.
    if (movingRight) {
        m_excelMarkLeft += MarkStep;
        // Turns when the mark's right side passes 100 twips short of the panel edge. From 0 in
        // 45-twip steps, after 85 steps left is 3825, and 3825+600=4425 > 4400, so it turns back.
        if (m_excelMarkLeft + MarkWidth > PanelWidth - 100)
            movingRight = false;
    } else {
        m_excelMarkLeft -= MarkStep;
        // Going back in 45-twip steps from a multiple of 45 lands exactly on 0 (3825 needs 85
        // steps), where it turns right again.
        if (m_excelMarkLeft == 0)
            movingRight = true;
    }
    // Before the panel is first built there is no mark to move, but the position still advances.
    if (imgExcel) {
        imgExcel->move(TwipsToPixels(m_excelMarkLeft, DpiOf(picExcel)), imgExcel->y());
        imgExcel->repaint();
    }
}

void frmMain::HideExcelProgress()
{
    // Resets the position even if the panel was never built, so the next run starts at the left.
    m_excelMarkLeft = 0;
    if (!picExcel)
        return;
    imgExcel->move(0, imgExcel->y());
    picExcel->setVisible(false);
}
