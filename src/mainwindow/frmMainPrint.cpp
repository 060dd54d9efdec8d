// The print commands of the toolbar: "Drucken", "EinsatzlisteDruck", "Fehlende Tauben" and
// "Top25", the running paper record of the latest arrivals.
#include "data/ConfigFiles.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "data/RuntimeError.h"
#include "evaluation/PrintReports.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/frmMain.h"
#include "platform/FlatList.h"
#include "platform/ReportPreview.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTreeWidget>

namespace {

// The printer error of the latest-arrivals printout: the runtime's description, then why no page
// came out and that the arrivals wait for the next press.
RuntimeError PrinterFailure(const QString &cause)
{
    return {482, QStringLiteral("Druckerfehler\n") + cause + QLatin1Char(' ')
                     + Translate(QStringLiteral("Die Ankünfte bleiben für den nächsten Druck vorgemerkt."))};
}

// A page written line by line in millimetres from an origin 20 mm inside the printable area;
// a line that does not fit any more starts a new page.
class LinePage
{
public:
    explicit LinePage(QPrinter &printer)
        : m_printer(printer)
        , m_pxPerMm(printer.resolution() / 25.4)
    {
        if (!m_painter.begin(&printer))
            throw PrinterFailure(Translate(QStringLiteral("Der Drucker hat den Auftrag nicht angenommen.")));
        m_pageHeight = printer.pageLayout().paintRect(QPageLayout::Millimeter).height() - Origin;
        setFontSize(14);
    }
    ~LinePage() { m_painter.end(); }

    void setFontSize(double points)
    {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_printer);
        m_lineHeight = metrics.height() / m_pxPerMm;
        m_ascent = metrics.ascent() / m_pxPerMm;
    }
    // Prints `text` at x and stays on the line.
    void print(double x, const QString &text)
    {
        if (m_y + m_lineHeight > m_pageHeight) {
            m_printer.newPage();
            m_y = 0;
        }
        m_painter.drawText(QPointF(px(x), px(m_y + m_ascent)), text);
    }
    void endLine() { m_y += m_lineHeight; }
    void printLine(const QString &text)
    {
        print(0, text);
        endLine();
    }
    void rule(double below, double length)
    {
        m_painter.setPen(QPen(Qt::black, 0.3 * m_pxPerMm));
        m_painter.drawLine(QPointF(px(0), px(m_y + below)), QPointF(px(length), px(m_y + below)));
    }
    void moveDown(double mm) { m_y += mm; }

private:
    static constexpr double Origin = 20;
    double px(double mm) const { return (mm + Origin) * m_pxPerMm; }

    QPrinter &m_printer;
    QPainter m_painter;
    double m_pxPerMm;
    double m_pageHeight = 0;
    double m_lineHeight = 0;
    double m_ascent = 0;
    double m_y = 0;
};

// Columns 2 to 5 of a row of an arrival list: rank, ring number, breeder, clocking time.
void PrintArrivalRow(LinePage &page, const FlatList *list, int row)
{
    page.print(0, QLatin1Char(' ') + list->text(row, 1).trimmed());
    page.print(20, list->text(row, 2));
    page.print(70, list->text(row, 3));
    page.print(120, list->text(row, 4));
    page.endLine();
}

void Yield()
{
    QCoreApplication::processEvents();
}

} // namespace

void frmMain::attachPrintCommands()
{
    AddToolbarCommand(QStringLiteral("Drucken"), [this] { Drucken_Click(); });
    AddToolbarCommand(QStringLiteral("EinsatzlisteDruck"), [this] { PrintBasketingList(IsShown(Konstatierliste), this); });
    AddToolbarCommand(QStringLiteral("Fehlende Tauben"), [this] {
        if (IsShown(Konstatierliste))
            PrintMissingBirds(TrainingMode, this);
    });
    AddToolbarCommand(QStringLiteral("Top25"), [this] { PrintLatestArrivals(); });
}

// Five independent tests; each one that holds prints, and a failure does not stop the others.
void frmMain::Drucken_Click()
{
    if (IsShown(Konstatierliste))
        RunTrapped([this] {
            if (TrainingMode) {
                ToolBar->clickMenuEntry(QStringLiteral("SRL"));
                return;
            }
            const QString aktiv = SettingsIni().GetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QString());
            const QString asprint = SettingsIni().GetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Asprint"), QString());
            PrintFlightRanking(FlagSetExactly(aktiv) && FlagSetExactly(asprint), this);
        });
    if (IsShown(lstTrainingsdaten))
        RunTrapped([this] { ToolBar->clickMenuEntry(QStringLiteral("SRL")); });
    if (IsShown(EinsatzListe))
        RunTrapped([this] { PrintBasketingList(IsShown(Konstatierliste), this); });
    if (IsShown(picStammdaten))
        RunTrapped([this] { ToolBar->clickMenuEntry(QStringLiteral("ZZT")); });
    if (IsShown(ReiseplanListe) && ReiseplanListe->topLevelItemCount() > 0)
        RunTrapped([this] { PrintRacePlan(this); });
}

// The arrivals clocked since the last printout, straight to the default printer. A press while a
// printout runs (its header lets events in) is passed over; when no printer takes the job, the
// arrivals stay unprinted for the next press.
void frmMain::PrintLatestArrivals()
{
    constexpr int TopListCapacity = 10;
    if (m_printingArrivals || Top5Liste->rowCount() == 0)
        return;
    if (Top5Liste->rowCount() + Konstatierliste->rowCount() == Global::TopListPrintedRows)
        return;
    std::unique_ptr<QPrinter> printer = DefaultPrinter();
    if (!printer)
        throw PrinterFailure(Translate(QString::fromLatin1(NoPrinterInstalled)));
    m_printingArrivals = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_printingArrivals};

    printer->setDocName(Translate(QStringLiteral("Rangliste")));
    {
        LinePage page(*printer);
        const FlatList *captions = Top5Liste;
        page.printLine(QString());
        Yield();
        page.printLine(QString());
        Yield();
        page.printLine(QStringLiteral("KAVRO Corvana"));
        Yield();
        page.printLine(Translate(QStringLiteral("Rangliste")));
        page.endLine();
        Yield();
        page.printLine(Translate(QStringLiteral("Flug:")) + QLatin1Char(' ') + Global::CurrentFlightLabel);
        Yield();
        page.printLine(Translate(QStringLiteral("Datum / Uhrzeit:")) + QLatin1Char(' ') + Regional::GeneralDate(QDateTime::currentDateTime()));
        page.endLine();
        Yield();
        page.print(0, captions->headerText(1));
        Yield();
        page.print(20, captions->headerText(2));
        Yield();
        page.print(70, captions->headerText(3));
        Yield();
        page.print(120, captions->headerText(4));
        page.endLine();
        Yield();
        page.rule(2, 150);
        Yield();
        page.moveDown(3);
        page.setFontSize(12);

        const int topRows = Top5Liste->rowCount();
        const int clockingRows = Konstatierliste->rowCount();
        if (Global::TopListPrintedRows < TopListCapacity) {
            for (int row = Global::TopListPrintedRows; row < topRows; ++row)
                PrintArrivalRow(page, Top5Liste, row);
            Global::TopListPrintedRows = topRows;
        }
        if (Global::TopListPrintedRows >= TopListCapacity)
            for (int row = Global::TopListPrintedRows - TopListCapacity; row < clockingRows; ++row)
                PrintArrivalRow(page, Konstatierliste, row);
    }
    Global::TopListPrintedRows = Top5Liste->rowCount() + Konstatierliste->rowCount();
}
