/*
 * Forwards print output arriving on a serial port to a printer and shows a status strip while it
 * waits or forwards. Init keeps one window in g_window. Each port event filters its bytes through
 * ForwardedPrintBytes, opens the printer on a job's first data and resets the idle count. Every
 * timer tick is one status step in ScrollStatusText, which closes the printer after JobEndSteps
 * idle steps and returns to waiting. A printer failure is reported once per job, and closing the
 * window stops the timer, the port and the printer.
 */
#include "timing/frmDirectPrint.h"

#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/ProgramFolder.h"
#include "data/RuntimeError.h"
#include "timing/KavroCom.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The strip's own coordinate width.
constexpr double StripUnits = 453.0 / 17.0;
const QColor WaitColour(0, 0, 192);
const QColor ForwardColour(255, 0, 0);

// With WA_DeleteOnClose a closed window deletes itself, and this guarded pointer then reads null.
QPointer<frmDirectPrint> g_window;

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace

// For example the bytes NUL, ESC, CR give a blank followed by CR CR LF: the CR itself is kept and
// CR LF is added after it.
QByteArray ForwardedPrintBytes(const QByteArray &chunk)
{
    QByteArray out;
    out.reserve(chunk.size());
    for (const char byte : chunk) {
        if (byte == '\x1B')
            continue;
        out += byte == '\0' ? ' ' : byte;
        if (byte == '\r')
            out += "\r\n";
    }
    return out;
}

QString PrinterSinkTarget()
{
    const QString target = SettingsIni().GetStringValue(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QString());
    if (PrinterSink::NamesQueue(target) || QDir::isAbsolutePath(target))
        return target;
    return ProgramFile(target);
}

frmDirectPrint::frmDirectPrint()
    : m_lbl(new QLabel(this)), m_picFlash(new QWidget(this)), m_picScroll(new QWidget(m_picFlash)),
      m_lblScroll(new QLabel(m_picFlash)), m_cmdEnd(new QPushButton(QStringLiteral("Schließen"), this)),
      m_tmrFlashing(new QTimer(this))
{
    setObjectName(QStringLiteral("frmDirectPrint"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_comm.setObjectName(QStringLiteral("Comm"));
    m_comm.setRThreshold(1);
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setWordWrap(true);
    m_picFlash->setObjectName(QStringLiteral("picFlash"));
    m_picFlash->setFixedHeight(24);
    m_picScroll->setObjectName(QStringLiteral("picScroll"));
    m_picScroll->setAutoFillBackground(true);
    m_lblScroll->setObjectName(QStringLiteral("lblScroll"));
    QFont bold = m_lblScroll->font();
    bold.setBold(true);
    m_lblScroll->setFont(bold);
    m_lblScroll->move(6, 3);
    m_picScroll->raise();
    m_cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
    m_tmrFlashing->setObjectName(QStringLiteral("tmrFlashing"));
    // Each tick is one status step, so a job ends JobEndSteps intervals after its last data.
    m_tmrFlashing->setInterval(KavroCom::Timings.flashInterval);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lbl);
    layout->addWidget(m_picFlash);
    layout->addWidget(m_cmdEnd, 0, Qt::AlignRight);
    resize(460, 140);

    connect(&m_comm, &SerialControl::received, this, &frmDirectPrint::Comm_OnComm);
    connect(m_tmrFlashing, &QTimer::timeout, this, &frmDirectPrint::ScrollStatusText);
    connect(m_cmdEnd, &QPushButton::clicked, this, &QWidget::close);
}

// A window that exists but whose port is closed is started again. When start cannot open the port,
// the window is deleted.
void frmDirectPrint::Init()
{
    if (g_window && g_window->m_comm.isOpen()) {
        g_window->raise();
        g_window->activateWindow();
        return;
    }
    if (!g_window)
        g_window = new frmDirectPrint;
    if (!g_window->start())
        delete g_window;
}

frmDirectPrint *frmDirectPrint::Instance()
{
    return g_window;
}

QString frmDirectPrint::StatusText() const
{
    return m_lblScroll->text();
}

// The status label is still empty here, so the first tick finds it differs from the waiting text
// and shows that text.
bool frmDirectPrint::start()
{
    m_tmrFlashing->stop();
    m_barOffset = 0;
    m_picScroll->setGeometry(0, 0, m_picFlash->width(), m_picFlash->height());
    paintBackground(m_picScroll, WaitColour);
    m_barColour = WaitColour;
    if (!KavroCom::OpenCommPort(m_comm))
        return false;
    show();
    CenterForm(this, false);
    setWindowTitle(Translate(QStringLiteral("Druckweiterleitung ...")));
    m_lbl->setText(Translate(QStringLiteral("Schließen Sie das Bediengerät an und starten Sie den Druckvorgang")));
    m_waitText = Translate(QStringLiteral("Warte auf Verbindung ..."));
    m_forwardText = Translate(QStringLiteral("Weiterleiten der Daten ..."));
    m_printer.reset();
    m_tmrFlashing->start();
    return true;
}

// Every port event keeps the job alive, even one whose bytes were all dropped. A failed printer
// open is tried again on the next event, and a failed write closes the printer so that the next
// data reopens it.
void frmDirectPrint::Comm_OnComm()
{
    const QByteArray bytes = ForwardedPrintBytes(m_comm.input());
    m_cmdEnd->setEnabled(false);
    m_jobActive = true;
    m_idleTicks = 0;
    if (!m_printer)
        openPrinter();
    if (m_printer && !bytes.isEmpty() && !m_printer->write(bytes)) {
        reportPrinterFailure();
        closePrinter();
    }
    ScrollStatusText();
}

void frmDirectPrint::openPrinter()
{
    m_printer = std::make_unique<PrinterSink>(PrinterSinkTarget());
    if (m_printer->open())
        return;
    reportPrinterFailure();
    m_printer.reset();
}

void frmDirectPrint::closePrinter()
{
    if (m_printer && !m_printer->close())
        reportPrinterFailure();
    m_printer.reset();
}

// Once per job: what went wrong with the printer.
void frmDirectPrint::reportPrinterFailure()
{
    if (m_failureShown)
        return;
    m_failureShown = true;
    // This reads m_printer's errorString, so callers report before they reset m_printer.
    KavroCom::ShowPortFailure(RuntimeError::fileAccess().number(), m_printer->errorString());
}

void frmDirectPrint::ScrollStatusText()
{
    // Stopping and restarting the timer makes the next step come a full interval later, also when
    // a port event called this method.
    m_tmrFlashing->stop();
    raise();
    // A port event leaves the count at 1, so the 240th tick after it ends the job and arms the
    // failure report again for the next job.
    if (m_jobActive && m_idleTicks >= JobEndSteps) {
        m_idleTicks = 0;
        showState(WaitColour, m_waitText);
        m_cmdEnd->setEnabled(true);
        closePrinter();
        m_jobActive = false;
        m_failureShown = false;
    } else if (m_jobActive) {
        if (m_lblScroll->text() != m_forwardText)
            showState(ForwardColour, m_forwardText);
        ++m_idleTicks;
    } else if (m_lblScroll->text() != m_waitText) {
        showState(WaitColour, m_waitText);
    }
    moveBar();
    m_tmrFlashing->start();
}

void frmDirectPrint::showState(const QColor &colour, const QString &text)
{
    m_barColour = colour;
    paintBackground(m_picScroll, colour);
    m_lblScroll->setText(text);
    m_lblScroll->adjustSize();
    SetTextColour(m_lblScroll, colour);
}

// The bar grows over the strip from the left edge, then uncovers it to the right: its left edge
// is p and its width W + p, with p running from -W/2 to W, one unit a step.
void frmDirectPrint::moveBar()
{
    // For a strip 453 pixels wide a unit is 17 pixels. At p = -W/2 the right edge is at 0 and the
    // strip is bare; at p = 0 the bar spans 0 to 453; after that its left edge moves 17 pixels a
    // step.
    const double p = m_barOffset;
    const double pixelsPerUnit = m_picFlash->width() / StripUnits;
    m_picScroll->setGeometry(qRound(p * pixelsPerUnit), 0, qRound((StripUnits + p) * pixelsPerUnit), m_picFlash->height());
    m_barOffset = float(p) >= StripUnits ? -StripUnits / 2 : p + 1;
}

void frmDirectPrint::closeEvent(QCloseEvent *event)
{
    // The timer stops first so that no status step runs on the closed port or printer.
    m_tmrFlashing->stop();
    m_comm.close();
    closePrinter();
    event->accept();
}
