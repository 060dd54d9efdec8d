#pragma once
#include "timing/Basketing.h"
#include "timing/ClockUnitLine.h"
#include "timing/ReceiveView.h"

#include <QDateTime>
#include <QString>

#include <functional>

// How an arrival stage leaves the pass: on to the finishing step (which acknowledges a clock-unit
// line), or at once without acknowledgement (a line refused with a message to the operator).
enum class StageEnd { Finish, EndPass };

using ArrivalStage = std::function<StageEnd(const ReceivedRecord &record, const RingLookup &lookup)>;

// The receive handler of the timing port (frmMain.Comm_OnComm): each receive event takes in what
// the device sent, from the clock unit's lines or from the reader's frames, looks each record's
// pigeon up by its ring and hands the record to the stage of the view that is shown: the ring in
// master data, a basketing, or a race or training arrival.
//
// A pass never runs inside another: a receive event raised while a pass runs (the stages may let
// window events run) is taken when the pass ends, and what it brought is read then, in order.
// A failure ends the processing of its record with one message; the next record is taken as usual.
// A clock-unit line is acknowledged where a stage can store it (basketing, clocking) and in master
// data, which shows its ring; in any other view it is refused every time it comes, so that the unit
// keeps it until clocking stands. Where a stage stores rows, the device's answer follows the
// commit: the clock unit's ACK and the reader's answer alike.
class ReceiveHandler
{
public:
    explicit ReceiveHandler(ReceiveView &view);

    // The receive event of the timing port.
    void Comm_OnComm();

    // The arrival stages of ClockingMode; an empty stage passes the record over.
    ArrivalStage RaceArrival;
    ArrivalStage TrainingArrival;

    // The clock unit's line reading with its refusal bookkeeping (lives as long as the window).
    ClockUnitLineReceiver ClockUnitLines;
    // The counts of the flight being basketed; the basketing mode rebuilds it when it starts.
    BasketingTally Basketing;

private:
    void takeEvent();
    void takeClockUnitLine();
    void takeReaderFrames();
    // True when every stage ran to its end (nothing failed, no stage ended the pass).
    bool processRecord(const ReceivedRecord &record);
    void answerReaderFrame(bool accepted);
    void endRefusal(const ClockUnitLineReceiver::Receipt &receipt);
    bool storingViewShown() const;
    StageEnd runStages(const ReceivedRecord &record, const RingLookup &lookup);
    void endWithLamp(quint32 colour);

    ReceiveView &m_view;
    bool m_inPass = false;
    bool m_eventWaiting = false;
};

// The device path of a receive event: the clock unit's lines when the clock unit is the arrival
// device, unless the basketing panel is shown and basketing goes through the station antenna.
bool ClockUnitPathChosen(bool basketingPanelShown);

// A code read by the reader, stamped with the PC time `now`: its time of day to the hundredth
// (rounded) in ReceivedSec, and the whole second it lies in as ReceivedTime. With the station
// antenna the code's last two digits are the CheckField and its first eight the ChipCode.
ReceivedRecord ReaderRecord(const QString &code, const QDateTime &now);

// The pigeons whose ERing is the chip code (compared without regard to case), with breeders,
// ordered by ring number.
RingLookup LookUpPigeonByRing(const QString &chipCode);

// The master-data stage: shows the ring in ERing and selects its breeder and pigeon.
void ShowRingInMasterData(const ReceivedRecord &record, const RingLookup &lookup, ReceiveView &view);
