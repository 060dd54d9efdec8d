#include "timing/ReaderActivation.h"

#include "data/ConfigFiles.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "timing/DeviceUi.h"
#include "timing/KavroCom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStringList>
#include <QThread>

using namespace KavroCom;

namespace {

// Sets EscAbortFlag on the Esc key anywhere in the program while it lives: the main window is
// disabled during the answer waits, so its own key handler sees nothing then.
class EscKeyWatcher : public QObject
{
public:
    EscKeyWatcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~EscKeyWatcher() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            EscAbortFlag = true;
        return false;
    }
};

void setBusy(bool busy)
{
    SetMousePointer(busy ? 11 : 0);
    Ui().setWindowEnabled(!busy);
}

void showStep(const char *text, bool repaintNow)
{
    Ui().setStatusText(Translate(QString::fromLatin1(text)), repaintNow);
}

void send(const QByteArray &bytes)
{
    ReaderPort->output(bytes);
}

void send(char byte)
{
    send(QByteArray(1, byte));
}

void sleepStep()
{
    QThread::msleep(Timings.readerStepSleep);
}

// Waits with window events until `length` bytes have come, the time limit has passed or Esc was
// pressed; then takes what is waiting.
QByteArray awaitAnswer(int length)
{
    EscAbortFlag = false;
    EscKeyWatcher watcher;
    QElapsedTimer clock;
    clock.start();
    SerialControl &port = *ReaderPort;
    while (port.inBufferCount() < length && clock.elapsed() < Timings.readerAnswerLimit && !EscAbortFlag) {
        QCoreApplication::processEvents();
        port.waitForInput(5);
    }
    return port.input();
}

void warn(const QStringList &germanLines)
{
    QStringList lines;
    for (const QString &line : germanLines)
        lines << Translate(line);
    MsgBox(lines.join(QStringLiteral("\r\n")), QMessageBox::Warning);
}

// Checks of the power-on answer; false after its message.
bool powerOnAnswerFit(const QByteArray &answer)
{
    if (answer.size() < ReaderCommand::PowerOnAnswerLength || answer.at(5) != char(0x84)) {
        warn({QStringLiteral("Zeitueberschreitungsfehler !"), QStringLiteral("Antenne konnte nicht aktiviert werden."),
              QStringLiteral("Schalten Sie zuerst das Lesegeraet aus und nach 5 Sekunden wieder ein."),
              QStringLiteral("Druecken Sie dann den Button 'Antenne aktivieren'.")});
        return false;
    }
    if (answer.at(1) == '2') {
        warn({QStringLiteral("Lesegeraet fehlerhaft!")});
        return false;
    }
    const QByteArray antennas = answer.mid(2, 3);
    if (antennas == "000") {
        warn({QStringLiteral("Keine Antenne angeschlossen!")});
        return false;
    }
    if (!antennas.contains('1')) {
        warn({QStringLiteral("Antennenselbsttest fehlerhaft!")});
        return false;
    }
    return true;
}

// Checks of the status answer (reader without station antenna); false after its message.
bool statusAnswerFit(const QByteArray &answer)
{
    if (answer.size() < ReaderCommand::StatusAnswerLength || answer.at(4) != char(0x84)) {
        warn({QStringLiteral("Zeitueberschreitungsfehler !"), QStringLiteral("Antenne konnte nicht aktiviert werden.")});
        return false;
    }
    if (!answer.mid(1, 3).contains('J')) {
        warn({QStringLiteral("keine Einflugantenne gefunden!")});
        return false;
    }
    return true;
}

bool runDialogue(bool station)
{
    setBusy(true);
    showStep("Power-On abfragen...", true);
    // Bytes that were waiting before the query (a frame the reader sent while no program held
    // the port) are no part of its answer.
    ReaderPort->discardInput();
    send(ReaderCommand::Wake);
    send(ReaderCommand::PowerOnQuery);
    const QByteArray powerOn = awaitAnswer(ReaderCommand::PowerOnAnswerLength);
    setBusy(false);
    if (EscAbortFlag || !powerOnAnswerFit(powerOn))
        return false;

    setBusy(true);
    showStep("Antennen ruecksetzen...", true);
    if (station)
        send(ReaderCommand::EsaAntennaReset);
    sleepStep();
    send(ReaderCommand::AntennaReset);
    sleepStep();
    showStep("LG-Buffer ruecksetzen...", true);
    send(ReaderCommand::BufferReset);
    sleepStep();
    if (station)
        send(ReaderCommand::EsaBufferReset);
    sleepStep();
    showStep("Antennenstatus abfragen...", false);
    send(ReaderCommand::StatusQuery);
    const QByteArray status = awaitAnswer(ReaderCommand::StatusAnswerLength);
    setBusy(false);
    if (!station && !statusAnswerFit(status))
        return false;

    showStep("Antenne aktivieren...", true);
    send(station ? QByteArray() + ReaderCommand::EsaActivatePrefix + ReaderCommand::Activate
                 : QByteArray(1, ReaderCommand::Activate));
    sleepStep();
    return true;
}

} // namespace

bool ActivateReaderAntenna()
{
    if (!OpenTimingPort(true))
        return false;
    const bool station = Global::BasketingByStationAntenna;
    if (ReadReaderIsMasterUnit() && !station)
        return true;
    try {
        return runDialogue(station);
    } catch (const SerialError &e) {
        setBusy(false);
        ShowPortFailure(e.number, e.description);
        return false;
    }
}
