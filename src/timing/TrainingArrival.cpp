/*
 * Clocks training arrivals: it turns a received record into an arrival, stores it in Training at
 * most once per ring, then counts it and publishes it. The stored speed is the live speed's shown
 * text parsed back into a number. A failure to write the rank page is reported after the pass,
 * once per clocking state. Further helpers check whether Training holds any row and empty it.
 */
#include "timing/TrainingArrival.h"

#include "data/BoundSql.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/Regional.h"
#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Told after the pass, so that the device's answer does not wait for the operator.
void showPageFailureOnce(ClockingState &state)
{
    // The flag lives in the state, so the message appears once for each clocking.
    if (state.pageFailureShown)
        return;
    state.pageFailureShown = true;
    // A zero-delay timer fires only after control returns to the event loop.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        MsgBox(Translate(QStringLiteral("Die Rangliste Online.htm kann nicht geschrieben werden!")), QMessageBox::Warning);
    });
}

} // namespace

ClockedArrival TrainingArrivalOf(const ReceivedRecord &record, const RingLookup &lookup)
{
    ClockedArrival arrival;
    if (lookup.found()) {
        arrival = ArrivalWithBreeder(lookup.first);
    } else {
        // An unregistered chip is stored as "ID:" plus its code, e.g. "ID:ABCD1234", with breeder
        // "0".
        arrival.ringNumber = QStringLiteral("ID:") + record.chipCode;
        arrival.breederId = QStringLiteral("0");
    }
    arrival.konstatiert = record.receivedTime;
    arrival.sec = record.receivedSec;
    // Antenna numbers are kept only when the clock unit is the arrival device.
    if (Global::ReaderIsMasterUnit)
        arrival.antenna = record.antenna;
    return arrival;
}

float StoredTrainingSpeed(const ClockingState &state, const QDateTime &konstatiert, float sec, const NightSettings &night)
{
    const QString shown = LiveArrivalSpeed(state, konstatiert, sec, night).shown;
    // Text that can't be parsed as a number is stored as speed 0.
    return float(Regional::ParseNumber(shown).value_or(0));
}

bool StoreTrainingArrival(const ClockedArrival &arrival, float speed)
{
    // One statement: the test for a repeated ring and the insert can't be parted. A chip of no
    // pigeon has no breeder: its name is the empty text (a null text would be bound as none).
    const QSqlQuery insert = ExecBound(
        QStringLiteral("INSERT INTO Training (TaubenNr, Name, Konstatiert, Sec, AntennenNr, Geschwindigkeit) "
                       "SELECT ?, ?, ?, ?, COALESCE(?, 0), ? WHERE NOT EXISTS (SELECT 1 FROM Training WHERE TaubenNr=?)"),
        {arrival.ringNumber, arrival.breederName.isNull() ? QStringLiteral("") : arrival.breederName,
         DbDateTimeText(arrival.konstatiert), double(arrival.sec), arrival.antenna ? QVariant(*arrival.antenna) : QVariant(), double(speed), arrival.ringNumber});
    // No row is inserted when the ring is already in Training.
    return insert.numRowsAffected() == 1;
}

StageEnd ClockTrainingArrival(const ReceivedRecord &record, const RingLookup &lookup, ClockingState &state,
                              ClockingView &view)
{
    const ClockedArrival arrival = TrainingArrivalOf(record, lookup);
    const ArrivalSettings settings = ReadArrivalSettings();
    if (!StoreTrainingArrival(arrival, StoredTrainingSpeed(state, arrival.konstatiert, arrival.sec, settings.night)))
        return StageEnd::Finish;
    ++state.clockedCount;
    if (!PublishStoredArrival(arrival, state, view, settings))
        showPageFailureOnce(state);
    return StageEnd::Finish;
}

bool TrainingHasArrivals()
{
    // A valid value means at least one row exists.
    return ScalarBound(QStringLiteral("SELECT 1 FROM Training LIMIT 1")).isValid();
}

void DeleteTrainingArrivals()
{
    ExecBound(QStringLiteral("DELETE FROM Training"));
}
