/*
 * Shows a report in a modal preview dialog with buttons to print on the default printer, print
 * through a printer dialog, save as PDF and zoom. A process-wide handler, when set, receives the
 * report instead of the dialog. A redirect path makes the default printer write a PDF file instead
 * of using a system printer. Both settings live in function-local statics shared by every call.
 * The dialog keeps only a reference to the report and asks it to paint itself whenever the preview
 * needs pages, so the report must outlive the dialog.
 */
#include "platform/ReportPreview.h"

#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/ReportEngine.h"
#include "platform/WindowPlacement.h"

#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Built on first use and shared by every call; while it is empty, ShowReportPreview opens the
// dialog.
ReportPreviewHandler &previewHandler()
{
    static ReportPreviewHandler handler;
    return handler;
}

// Empty means no redirect; DefaultPrinter and printerInstalled both read it.
QString &redirectedPrinterFile()
{
    static QString path;
    return path;
}

// The name of a saved report or print job, without the characters a file name cannot hold.
QString DocumentName(const Report &report)
{
    // Falls back from the document name to the caption, then to the report's own name.
    QString name = !report.documentName.isEmpty() ? report.documentName
                   : !report.caption.isEmpty()    ? report.caption
                                                  : report.name();
    // Each path separator, wildcard, quote, angle bracket, pipe or control character becomes "-",
    // so "Liste 1/2" gives "Liste 1-2".
    for (QChar &c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    return name.trimmed();
}

class PreviewWindow : public QDialog
{
public:
    PreviewWindow(const Report &report, QWidget *owner, std::function<QString(const QString &)> translate)
        : QDialog(owner)
        , m_report(report)
        , m_translate(std::move(translate))
    {
        setObjectName(QStringLiteral("ReportPreview"));
        setWindowTitle(report.caption.isEmpty() ? report.name() : report.caption);
        setModal(true);
        // The dialog's own printer carries the report's page layout, so the preview shows the
        // pages at their printed size.
        m_printer.setPageLayout(report.pageLayout);
        m_view = new QPrintPreviewWidget(&m_printer, this);
        m_view->setObjectName(QStringLiteral("Vorschau"));
        // The preview widget paints its pages through the report whenever it requests them.
        connect(m_view, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) { m_report.print(*printer); });

        auto *buttons = new QHBoxLayout;
        addButton(buttons, "cmdDrucken", "Drucken", [this] { printOnDefaultPrinter(); });
        addButton(buttons, "cmdDrucker", "Drucker ...", [this] { printWithDialog(); });
        addButton(buttons, "cmdPdf", "Als PDF speichern ...", [this] { saveAsPdf(); });
        addButton(buttons, "cmdGroesser", "+", [this] { m_view->zoomIn(); });
        addButton(buttons, "cmdKleiner", "-", [this] { m_view->zoomOut(); });
        buttons->addStretch();
        addButton(buttons, "cmdSchliessen", "Schliessen", [this] { accept(); });

        auto *layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(m_view, 1);
        resize(900, 1000);
        FitOnScreen(this);
    }

    int pageCount() const { return m_view->pageCount(); }

private:
    // Texts are German source strings, passed through the translate callback when one was given.
    QString tr(const char *text) const
    {
        const QString german = QString::fromUtf8(text);
        return m_translate ? m_translate(german) : german;
    }

    void addButton(QHBoxLayout *row, const char *name, const char *text, std::function<void()> action)
    {
        auto *button = new QPushButton(tr(text), this);
        button->setObjectName(QString::fromLatin1(name));
        // With autoDefault off, pressing Enter in the dialog does not trigger any of these
        // buttons.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(action));
        row->addWidget(button);
    }

    bool printerInstalled() const
    {
        // A redirect counts as an installed printer; otherwise at least one system printer must
        // exist, or a warning suggests saving as PDF.
        if (!redirectedPrinterFile().isEmpty() || !QPrinterInfo::availablePrinters().isEmpty())
            return true;
        // The const_cast gives MsgBox a non-const parent from this const method.
        MsgBox(tr(NoPrinterInstalled) + QLatin1Char(' ') + tr("Der Bericht kann als PDF gespeichert werden."),
               QMessageBox::Warning, QMessageBox::Ok, QString(), const_cast<PreviewWindow *>(this));
        return false;
    }

    void printOn(QPrinter &printer)
    {
        // print returns the number of pages, and zero counts as failure.
        if (m_report.print(printer) == 0)
            MsgBox(tr("Der Bericht konnte nicht gedruckt werden."), QMessageBox::Critical, QMessageBox::Ok, QString(), this);
    }

    void printOnDefaultPrinter()
    {
        if (!printerInstalled())
            return;
        // A null printer means none was found, and then nothing is printed.
        if (std::unique_ptr<QPrinter> printer = DefaultPrinter()) {
            printer->setDocName(DocumentName(m_report));
            printOn(*printer);
        }
    }

    void printWithDialog()
    {
        if (!printerInstalled())
            return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(DocumentName(m_report));
        QPrintDialog dialog(&printer, this);
        // Cancelling the printer dialog prints nothing.
        if (dialog.exec() == QDialog::Accepted)
            printOn(printer);
    }

    void saveAsPdf()
    {
        const QString path = ChooseSaveFile(this, tr("Als PDF speichern"), QDir::homePath(),
                                            DocumentName(m_report) + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
        // An empty path ends without writing a file.
        if (path.isEmpty())
            return;
        if (!m_report.writePdf(path))
            MsgBox(tr("Die Datei konnte nicht geschrieben werden:") + QLatin1Char(' ') + QDir::toNativeSeparators(path),
                   QMessageBox::Critical, QMessageBox::Ok, QString(), this);
    }

    const Report &m_report;
    std::function<QString(const QString &)> m_translate;
    QPrinter m_printer{QPrinter::HighResolution};
    QPrintPreviewWidget *m_view = nullptr;
};

} // namespace

void ShowReportPreview(const Report &report, QWidget *owner, const std::function<QString(const QString &)> &translate)
{
    // A set handler replaces the dialog entirely and returns at once.
    if (previewHandler()) {
        previewHandler()(report);
        return;
    }
    PreviewWindow window(report, owner, translate);
    window.exec();
}

ReportPreviewHandler SetReportPreviewHandler(ReportPreviewHandler handler)
{
    // Takes the old handler out before installing the new one and returns it, so a caller can
    // restore it.
    ReportPreviewHandler previous = std::move(previewHandler());
    previewHandler() = std::move(handler);
    return previous;
}

std::unique_ptr<QPrinter> DefaultPrinter()
{
    // With a redirect, this returns a PDF printer for that path whether or not any system printers
    // exist.
    if (!redirectedPrinterFile().isEmpty()) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(redirectedPrinterFile());
        return printer;
    }
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    if (printers.isEmpty())
        return nullptr;
    // Uses the system default printer, or the first listed printer when no default is set.
    const QPrinterInfo chosen = QPrinterInfo::defaultPrinter().isNull() ? printers.first() : QPrinterInfo::defaultPrinter();
    return std::make_unique<QPrinter>(chosen, QPrinter::HighResolution);
}

void RedirectDefaultPrinter(const QString &pdfPath)
{
    // An empty path ends the redirect.
    redirectedPrinterFile() = pdfPath;
}
