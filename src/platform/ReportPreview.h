#pragma once
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class Report;

// Shows `report` in a modal print-preview window (object name "ReportPreview", caption = the
// report's caption) and returns when the operator closes it. From the window the operator prints
// on the default printer ("cmdDrucken"), chooses a printer in the printer dialog ("cmdDrucker")
// or saves a PDF ("cmdPdf"). Without an installed printer the preview still works and printing
// says so. `translate` turns the window's own German texts into the operator's language.
void ShowReportPreview(const Report &report, QWidget *owner,
                       const std::function<QString(const QString &)> &translate = {});

// Tests: while a handler is set, ShowReportPreview hands the report to it instead of showing the
// window. Returns the previous handler; an empty handler shows the window again.
using ReportPreviewHandler = std::function<void(const Report &)>;
ReportPreviewHandler SetReportPreviewHandler(ReportPreviewHandler handler);

// What the operator is told when no printer is installed, in German (callers translate it).
inline constexpr char NoPrinterInstalled[] = "Es ist kein Drucker eingerichtet.";

// The system's default printer (high resolution), or null when no printer is installed.
// While a file is set with RedirectDefaultPrinter (tests), a PDF printer that writes that file.
std::unique_ptr<QPrinter> DefaultPrinter();
// An empty path gives the system's printer back.
void RedirectDefaultPrinter(const QString &pdfPath);
