#pragma once
#include "platform/PrinterSink.h"
#include "platform/SerialControl.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTimer;

// Print forwarding: takes the print output of the timing system's operating unit from a serial
// port of its own and writes it, byte for byte, to the printer named by [Drucker] Ausgabe.
// A job ends 240 status steps after the last data; the printer is then closed and the window
// waits for the next job. Not modal.
class frmDirectPrint : public QWidget
{
    Q_OBJECT
public:
    // Opens the window (made on first use) and starts the forwarding; a window that is already
    // forwarding is only brought to the front. Nothing stays open when the port cannot be opened.
    static void Init();
    // The open window, or null.
    static frmDirectPrint *Instance();

    // Status steps without a port event after which a job ends.
    static constexpr int JobEndSteps = 240;

    SerialControl &Comm() { return m_comm; }
    bool JobActive() const { return m_jobActive; }
    bool PrinterOpen() const { return m_printer != nullptr; }
    int IdleTicks() const { return m_idleTicks; }
    QString StatusText() const;
    QColor BarColour() const { return m_barColour; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmDirectPrint();
    bool start();
    void Comm_OnComm();
    void ScrollStatusText();
    void showState(const QColor &colour, const QString &text);
    void moveBar();
    void openPrinter();
    void closePrinter();
    void reportPrinterFailure();

    SerialControl m_comm;
    std::unique_ptr<PrinterSink> m_printer;
    QLabel *m_lbl;
    QWidget *m_picFlash;
    QWidget *m_picScroll;
    QLabel *m_lblScroll;
    QPushButton *m_cmdEnd;
    QTimer *m_tmrFlashing;

    QString m_waitText;
    QString m_forwardText;
    bool m_jobActive = false;
    qint16 m_idleTicks = 0;
    bool m_failureShown = false;
    double m_barOffset = 0;
    QColor m_barColour;
};

// What the printer gets of a chunk from the operating unit, byte for byte in order: a NUL becomes
// a blank, an ESC is dropped, a carriage return is followed by CR LF.
QByteArray ForwardedPrintBytes(const QByteArray &chunk);

// The printer of print forwarding and line printing: [Drucker] Ausgabe of Corvana.ini
// (see PrinterSink); a relative file name lies in the program folder.
QString PrinterSinkTarget();
