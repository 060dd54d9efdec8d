/*
 * Handles each receive event of the timing port. Comm_OnComm keeps passes from nesting and repeats
 * takeEvent while events came in during a pass; takeEvent picks either the clock unit's lines or
 * the reader's frames through ClockUnitPathChosen. Both paths turn what arrived into
 * ReceivedRecord values and give them to processRecord, which looks up the ring and runs the
 * stages of the shown views through runStages. runGuarded wraps each step, so a failure shows one
 * message and ends only its own record. The data lamp reports the outcome: blue during a lookup,
 * then green or red, and the reset timer returns it to idle.
 */
#include "timing/ReceiveHandler.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/MainWindowLink.h"
#include "data/ProgramFolder.h"
#include "data/RuntimeError.h"
#include "platform/MsgBox.h"
#include "platform/SerialControl.h"
#include "publishing/RankPage.h"
#include "timing/Basketing.h"
#include "timing/KavroCom.h"
#include "timing/ReaderFrame.h"

#include <QScopeGuard>

#include <exception>

namespace {

// Hundredths in a day, 24*60*60*100 = 8,640,000. ReaderRecord uses it to carry a time rounded past
// midnight over to the next date.
constexpr qint64 CentisecondsPerDay = 24 * 60 * 60 * 100;

void showFailure(const QString &description, int number)
{
    // The number follows the description after one space.
    MsgBox(description + QLatin1Char(' ') + QString::number(number));
}

// What becomes of a record whose pass failed: the clock unit keeps a line it had no answer for.
QString recordFate(bool fromClockUnit)
{
    return fromClockUnit ? Translate(QStringLiteral("Der QX4400 behält die Taube und sendet sie erneut."))
                         : Translate(QStringLiteral("Lesen Sie den Ring danach erneut ein."));
}

// Runs one step of a pass; a failure shows its description and number and ends the step. A failed
// statement on the database is explained with its cause, what to do and what becomes of the record.
template<typename Step>
bool runGuarded(Step step, bool fromClockUnit)
{
    // The handlers are tried in the order written, and each shows the failure's own description
    // and number.
    try {
        step();
        return true;
    } catch (const SqlFailure &failure) {
        // The database message names Data.mdb through ProgramFile and ends with the record's fate,
        // which depends on the device that sent it.
        showFailure(StoringFailureLine(DbError::from(failure.error), ProgramFile(QStringLiteral("Data.mdb")),
                                       recordFate(fromClockUnit)),
                    failure.number());
    } catch (const RuntimeError &failure) {
        showFailure(failure.description(), failure.number());
    } catch (const SerialError &failure) {
        showFailure(failure.description, failure.number);
    } catch (const std::exception &failure) {
        // A standard exception carries no number, so 0 is shown.
        showFailure(QString::fromLocal8Bit(failure.what()), 0);
    }
    // This is reached only after a handler has shown its message, and the caller then drops the
    // rest of that record.
    return false;
}

// Copies the unit's fields one to one. fromClockUnit later decides whether processRecord
// acknowledges or refuses the line and which fate a failure message names.
ReceivedRecord clockUnitRecord(const ClockUnitRecord &line)
{
    ReceivedRecord record;
    record.chipCode = line.chipCode;
    record.checkField = line.checkField;
    record.receivedTime = line.receivedTime;
    record.receivedSec = line.receivedSec;
    record.antenna = line.antenna;
    record.fromClockUnit = true;
    return record;
}

} // namespace

// Example: reader as master unit, basketing panel shown, station-antenna basketing gives false, so
// reader frames are read. When the reader is not the master unit, the result is false in every
// case.
bool ClockUnitPathChosen(bool basketingPanelShown)
{
    return Global::ReaderIsMasterUnit && !(basketingPanelShown && Global::BasketingByStationAntenna);
}

ReceivedRecord ReaderRecord(const QString &code, const QDateTime &now)
{
    ReceivedRecord record;
    record.chipCode = code;
    // Example: code "0123456789" becomes chipCode "01234567" and checkField "89". Without the
    // station antenna, or with fewer than 8 characters, the whole code stays the chip code and
    // checkField stays empty.
    if (Global::BasketingByStationAntenna && code.size() >= 8) {
        record.checkField = code.right(2);
        record.chipCode = code.left(8);
    }
    // The second is taken from the rounded hundredths, so both name the same instant.
    const qint64 centiseconds = qRound64(now.time().msecsSinceStartOfDay() / 10.0);
    record.receivedSec = float(centiseconds / 100.0);
    const QTime second = QTime::fromMSecsSinceStartOfDay(int(centiseconds % CentisecondsPerDay / 100 * 1000));
    record.receivedTime = QDateTime(now.date().addDays(centiseconds / CentisecondsPerDay), second);
    return record;
}

RingLookup LookUpPigeonByRing(const QString &chipCode)
{
    QSqlQuery &rows = ExecKept(QStringLiteral("SELECT * FROM Tauben JOIN Zuechter ON Tauben.ZuechterID=Zuechter.ID "
                                              "WHERE Tauben.ERing=? ORDER BY Tauben.Nummer"),
                               {chipCode});
    RingLookup lookup;
    // All matching rows are counted, but only the first is kept. Because of ORDER BY, that is the
    // lowest Nummer.
    while (rows.next()) {
        if (lookup.rowCount == 0)
            lookup.first = rows.record();
        ++lookup.rowCount;
    }
    return lookup;
}

void ShowRingInMasterData(const ReceivedRecord &record, const RingLookup &lookup, ReceiveView &view)
{
    // The caption shows the chip code even when no pigeon carries it.
    view.ShowRingCaption(record.chipCode);
    if (!lookup.found())
        return;
    MainWindowLink &lists = view.MasterDataLists();
    // The pigeon is selected only after its breeder was; if the breeder can't be selected, ZListe
    // is left with no selection.
    if (!lists.SelectBreeder(lookup.value(QStringLiteral("ZuechterID")).toInt())) {
        view.ClearBreederSelection();
        return;
    }
    lists.SelectPigeon(lookup.value(QStringLiteral("Nummer")).toString());
}

ReceiveHandler::ReceiveHandler(ReceiveView &view) : m_view(view) {}

void ReceiveHandler::Comm_OnComm()
{
    // A nested event only sets the flag. The running loop then calls takeEvent once more, so
    // several nested events lead to a single extra round.
    if (m_inPass) {
        m_eventWaiting = true;
        return;
    }
    m_inPass = true;
    // The guard clears m_inPass also when takeEvent throws, so later events start a new pass.
    const auto leavePass = qScopeGuard([this] { m_inPass = false; });
    do {
        m_eventWaiting = false;
        takeEvent();
    } while (m_eventWaiting);
}

void ReceiveHandler::takeEvent()
{
    // Stopping the timer keeps the lamp from going back to idle in the middle of the pass.
    m_view.SetDataLampTimer(0);
    if (ClockUnitPathChosen(m_view.BasketingPanelShown()))
        takeClockUnitLine();
    else
        takeReaderFrames();
}

void ReceiveHandler::takeClockUnitLine()
{
    // The device start reads the input itself.
    if (KavroCom::IgnoreReaderInput)
        return;
    ClockUnitLineReceiver::Receipt receipt;
    // A failed read has already shown its message. The event ends here with no lamp change.
    if (!runGuarded([&] { receipt = ClockUnitLines.ReceiveClockUnitLine(); }, true))
        return;
    using Kind = ClockUnitLineReceiver::Kind;
    // Nothing restarts only the reset timer. A serial record lights green, and both refusals go to
    // endRefusal. Only an accepted line marks the rank page as changed and is processed.
    switch (receipt.kind) {
    case Kind::Nothing:
        m_view.SetDataLampTimer(DataLamp::ResetDelayMs);
        return;
    case Kind::SerialRecord:
        endWithLamp(DataLamp::Green);
        return;
    case Kind::Refused:
    case Kind::RefusedTaken:
        endRefusal(receipt);
        return;
    case Kind::Accepted:
        RankPageChanged = true;
        processRecord(clockUnitRecord(receipt.record));
        return;
    }
}

void ReceiveHandler::endRefusal(const ClockUnitLineReceiver::Receipt &receipt)
{
    if (!receipt.logError.isEmpty())
        showFailure(receipt.logError, RuntimeError::fileAccess().number());
    // A Refused line lights red and a RefusedTaken line lights green. Either way, a non-empty log
    // error is shown first with the file-access number.
    endWithLamp(receipt.kind == ClockUnitLineReceiver::Kind::Refused ? DataLamp::Red : DataLamp::Green);
}

void ReceiveHandler::takeReaderFrames()
{
    // The flag is set before anything is read, even when no frame comes.
    RankPageChanged = true;
    // Where a frame's pass stores a row, the reader is answered once the row is committed (a
    // frame whose processing failed is refused); elsewhere every frame is answered as it is read.
    const bool answerAfterStoring = storingViewShown();
    QList<ReaderFrameVerdict> verdicts;
    try {
        verdicts = TakeWaitingReaderFrames();
        if (!answerAfterStoring)
            for (const ReaderFrameVerdict &verdict : verdicts)
                AnswerReaderFrame(verdict.accepted);
    } catch (const SerialError &failure) {
        // After a port failure the verdicts are dropped, so nothing is processed and the lamp only
        // gets its reset delay.
        ShowReaderPortFailure(failure);
        verdicts.clear();
    }
    // Every frame of this read is stamped with the same PC time.
    const QDateTime readAt = QDateTime::currentDateTime();
    bool anyAccepted = false;
    // Each frame is processed, also after a failing one.
    for (const ReaderFrameVerdict &verdict : verdicts) {
        anyAccepted = anyAccepted || verdict.accepted;
        // A refused frame is never processed; in a storing view it is answered as refused.
        const bool processed = verdict.accepted && processRecord(ReaderRecord(verdict.code, readAt));
        if (answerAfterStoring)
            answerReaderFrame(processed);
    }
    // When a frame was accepted, processRecord has already restarted the lamp timer.
    if (!anyAccepted)
        m_view.SetDataLampTimer(DataLamp::ResetDelayMs);
}

void ReceiveHandler::answerReaderFrame(bool accepted)
{
    try {
        AnswerReaderFrame(accepted);
    } catch (const SerialError &failure) {
        ShowReaderPortFailure(failure);
    }
}

bool ReceiveHandler::processRecord(const ReceivedRecord &record)
{
    // finished stays false when a failure was caught, when a stage ended the pass, or when a
    // clock-unit line was refused. A blank chip code skips the lookup and the stages but still
    // counts as finished.
    bool finished = false;
    runGuarded([&] {
        if (!record.chipCode.trimmed().isEmpty()) {
            m_view.SetDataLamp(DataLamp::Blue);
            const RingLookup lookup = LookUpPigeonByRing(record.chipCode);
            if (runStages(record, lookup) == StageEnd::EndPass) {
                m_view.SetDataLampTimer(DataLamp::ResetDelayMs);
                return;
            }
            // The refusal comes after the stages ran, so that the unit keeps the line outside
            // basketing, clocking and master data.
            if (record.fromClockUnit && !storingViewShown() && !m_view.BreederListShown()) {
                ClockUnitLines.RefuseUnstoredLine();
                endWithLamp(DataLamp::Red);
                return;
            }
        }
        if (record.fromClockUnit) {
            ClockUnitLines.AcknowledgeLine();
            m_view.SetDataLamp(DataLamp::Green);
        }
        m_view.SetDataLampTimer(DataLamp::ResetDelayMs);
        finished = true;
    }, record.fromClockUnit);
    return finished;
}

bool ReceiveHandler::storingViewShown() const
{
    return m_view.BasketingPanelShown() || m_view.ClockingListShown();
}

StageEnd ReceiveHandler::runStages(const ReceivedRecord &record, const RingLookup &lookup)
{
    // Each shown view runs its stage in turn. Only the clocking stage's StageEnd can end the pass;
    // an unset ArrivalStage yields Finish.
    if (m_view.BreederListShown())
        ShowRingInMasterData(record, lookup, m_view);
    if (m_view.BasketingPanelShown())
        RegisterBasketing(record, lookup, m_view, Basketing);
    if (!m_view.ClockingListShown())
        return StageEnd::Finish;
    const ArrivalStage &stage = m_view.InTrainingMode() ? TrainingArrival : RaceArrival;
    return stage ? stage(record, lookup) : StageEnd::Finish;
}

void ReceiveHandler::endWithLamp(quint32 colour)
{
    m_view.SetDataLamp(colour);
    m_view.SetDataLampTimer(DataLamp::ResetDelayMs);
}
