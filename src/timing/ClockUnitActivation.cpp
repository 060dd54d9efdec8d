/*
 * Runs the activation dialogue with the clock unit over ReaderPort. ActivateClockUnit opens the
 * port and runs the dialogue. It sends "O" until ACK comes back, then the 14-character clock
 * stamp, and waits for the clock-setting answer. It reads one serial record per antenna into
 * AntennaCount and AntennaStatus, acknowledging each, then shows frmMCAktiv. IgnoreReaderInput is
 * set and the antenna state cleared beforehand. The read threshold is 0 during the dialogue and
 * back at 1 after a finished run. Outcomes map to ClockUnitFailure values, and
 * ClockUnitFailureLine turns those into user text.
 */
#include "timing/ClockUnitActivation.h"

#include "data/ConfigFiles.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/Win1252.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "timing/ClockUnitLine.h"
#include "timing/DeviceUi.h"
#include "timing/KavroCom.h"
#include "timing/frmMCAktiv.h"

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace KavroCom;

namespace {

// One-byte texts, compared against the first byte of the unit's answer.
const QByteArray AckText(1, ClockUnit::Ack);
const QByteArray NakText(1, ClockUnit::Nak);

SerialControl &port()
{
    return *ReaderPort;
}

void send(const QByteArray &bytes)
{
    port().output(bytes);
}

bool belgienSet()
{
    return FlagSetIgnoringCase(SettingsIni().GetStringValue(QStringLiteral("Options"), QStringLiteral("Belgien"), QString()));
}

// The answer to the power-on query: ACK alone (a unit that answered two queries at once counts).
bool isPowerOnAck(const QByteArray &text)
{
    // ACK ACK counts as an answer; ACK followed by any other byte does not, nor does an empty
    // read.
    return !text.isEmpty() && text.count(ClockUnit::Ack) == text.size();
}

bool powerOnAcknowledged()
{
    QElapsedTimer phase;
    phase.start();
    QByteArray text;
    do {
        // Lets pending window events run on each poll; the loop also ends once AbortRequested is
        // set.
        QCoreApplication::processEvents();
        send("O");
        Pause(Timings.powerOnPoll, false);
        text = port().input();
    } while (!isPowerOnAck(text) && phase.elapsed() <= Timings.powerOnLimit && !AbortRequested);
    // Checked again, since the loop also ends on timeout or abort.
    return isPowerOnAck(text);
}

// The clock loop runs without window events; each read replaces the previous text. The answer
// is the first character: what the unit sends right after it (its first serial record) is kept
// for the record phase.
bool clockSettingTaken()
{
    QElapsedTimer phase;
    phase.start();
    QByteArray answer;
    bool belgien = false;
    do {
        port().waitForInput(5);
        QByteArray text = port().input();
        answer = text.left(1);
        if (answer == AckText || answer == NakText)
            port().unread(text.mid(1));
        // The Belgien option is reread on each pass, and when set a NAK also ends the wait.
        belgien = belgienSet();
    } while (answer != AckText && !(belgien && answer == NakText) && phase.elapsed() <= Timings.clockSettingLimit);
    return answer == AckText || belgien;
}

// Collects the unit's text until it holds a complete serial record, which it returns; the text
// after that record stays in `pending`. Complete lines that are no record are answered with a
// request to send again, and so is an unfinished text that has stopped growing once
// `incompleteAfter` has passed. Nothing when `limit` passes first.
std::optional<QByteArray> awaitSerialRecord(QByteArray &pending, const QElapsedTimer &phase, qint64 incompleteAfter,
                                            qint64 limit)
{
    for (;;) {
        Pause(Timings.recordPoll, false);
        const QByteArray fresh = port().input();
        pending += fresh;
        // Takes each complete line in turn; a line that is not a serial record triggers a resend
        // request and is dropped.
        while (pending.contains(ClockUnit::LineFeed)) {
            const QByteArray line = TakeClockUnitText(pending);
            if (IsSerialRecord(line))
                return line;
            send(QByteArray(1, ClockUnit::Request));
        }
        // The time is measured from the start of this record's wait, not from the last growth of
        // the text.
        if (!pending.isEmpty() && fresh.isEmpty() && phase.elapsed() > incompleteAfter) {
            send(QByteArray(1, ClockUnit::Request));
            pending.clear();
        }
        // Checked after the input is handled, so a record arriving in the last poll still counts.
        if (phase.elapsed() > limit)
            return std::nullopt;
    }
}

void refuseAntennaData()
{
    MsgBox(Translate(QStringLiteral("Fehlerhafte Antennendaten vom QX4400!")), QMessageBox::Warning);
}

// Reads the serial records into AntennaCount and AntennaStatus, acknowledging each.
void readSerialRecords()
{
    QByteArray pending;
    QElapsedTimer phase;
    phase.start();
    std::optional<QByteArray> record =
        awaitSerialRecord(pending, phase, Timings.incompleteRecordLimit, Timings.recordLimit);
    if (!record)
        return;
    const std::optional<int> count = SerialRecordAntennaCount(*record);
    if (!count) {
        refuseAntennaData();
        return;
    }
    // The first record holds both the antenna count and antenna 0's status; a count of 0 stores
    // nothing and sends no ACK.
    for (int i = 0; i < *count; ++i) {
        if (i > 0) {
            // Each later record gets its own time limit, while the text left in `pending` carries
            // over.
            phase.restart();
            record = awaitSerialRecord(pending, phase, Timings.incompleteRecordLimit, Timings.recordLimit);
            if (!record) {
                refuseAntennaData();
                return;
            }
        }
        AntennaStatus[i] = SerialRecordField(*record);
        // Raised as each record is stored, so an interrupted read leaves the count of the records
        // taken.
        AntennaCount = qint16(i + 1);
        send(AckText);
        Pause(Timings.afterRecordAck, false);
    }
}

std::optional<ClockUnitFailure> runDialogue()
{
    port().setRThreshold(0);
    AbortRequested = false;
    Ui().setStatusText(Translate(QStringLiteral("Power-On abfragen...")), false);
    const bool awake = powerOnAcknowledged();
    Ui().hideClockUnitPanel();
    if (!awake) {
        Ui().setStatusText(Translate(QStringLiteral("Zeitueberschreitungsfehler !")), false);
        // The port is closed here only; after the other outcomes it stays open.
        port().close();
        return ClockUnitFailure::NoAnswer;
    }
    Pause(Timings.beforeClockSetting, false);
    send(ClockUnitStamp());
    if (!clockSettingTaken())
        return ClockUnitFailure::Unfinished;
    Pause(Timings.afterClockSetting, false);
    Ui().setStatusText(Translate(QStringLiteral("Antennenstatus abfragen...")), false);
    readSerialRecords();
    // Shown after the record phase, even when the antenna data were refused.
    frmMCAktiv window(Ui().dialogOwner());
    window.exec();
    port().setRThreshold(1);
    return std::nullopt;
}

} // namespace

QByteArray ClockUnitStamp()
{
    return NowStamp14().toLatin1();
}

bool IsSerialRecord(const QByteArray &text)
{
    return text.startsWith("SN") && text.endsWith(ClockUnit::LineFeed);
}

std::optional<int> SerialRecordAntennaCount(const QByteArray &record)
{
    // The count is the three characters from offset 6, trimmed; " 3" gives 3, while letters or a
    // value above MaxAntennaNumber give nothing.
    const QByteArray digits = record.mid(6, 3).trimmed();
    bool ok = !digits.isEmpty();
    for (char c : digits)
        ok = ok && c >= '0' && c <= '9';
    const int count = ok ? digits.toInt() : -1;
    if (count < 0 || count > MaxAntennaNumber)
        return std::nullopt;
    return count;
}

QString SerialRecordField(const QByteArray &record)
{
    // After the line feed is chopped, characters 10 to 19 are decoded as Windows-1252; a shorter
    // record yields fewer characters.
    QByteArray body = record;
    if (body.endsWith(ClockUnit::LineFeed))
        body.chop(1);
    return Win1252::decode(body.mid(10, 10));
}

bool ActivateClockUnit(ClockUnitFailure *failure)
{
    QCoreApplication::processEvents();
    // Cleared before the dialogue, so values from an earlier activation never survive a failed
    // one.
    IgnoreReaderInput = true;
    AntennaCount = 0;
    AntennaStatus.fill(QString());
    // Stays PortNotOpened when OpenTimingPort fails.
    std::optional<ClockUnitFailure> why = ClockUnitFailure::PortNotOpened;
    if (OpenTimingPort(false)) {
        try {
            why = runDialogue();
        } catch (const SerialError &e) {
            ShowPortFailure(e.number, e.description);
            why = ClockUnitFailure::Unfinished;
        }
    }
    // `failure` may be null; the caller then gets only the boolean.
    if (why && failure)
        *failure = *why;
    return !why;
}

QString ClockUnitFailureLine(ClockUnitFailure failure, int number, const QString &devicePath)
{
    const QString port = PortLabel(number, devicePath);
    switch (failure) {
    case ClockUnitFailure::PortNotOpened:
        return Translate(QStringLiteral("Die Schnittstelle %1 konnte nicht geöffnet werden; den Grund nennt die "
                                        "Meldung zuvor."))
            .arg(port);
    case ClockUnitFailure::NoAnswer:
        return Translate(QStringLiteral("Der QX4400 antwortet nicht an %1. Ist er eingeschaltet und an diese "
                                        "Schnittstelle angeschlossen?"))
                   .arg(port)
            + QLatin1Char(' ') + PortChoiceHint(number);
    // Unfinished breaks out to the text below the switch.
    case ClockUnitFailure::Unfinished: break;
    }
    return Translate(QStringLiteral("Der QX4400 an %1 hat den Start nicht zu Ende geführt. Schalten Sie ihn aus und "
                                    "nach 5 Sekunden wieder ein und starten Sie ihn dann erneut mit \"Antenne "
                                    "aktivieren\" (F12)."))
        .arg(port);
}
