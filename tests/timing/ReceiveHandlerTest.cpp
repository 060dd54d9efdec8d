/*
 * Drives the receive handler end to end. A clock-unit or reader simulator writes lines or frames
 * into the timing port, and the port's received signal runs the handler. Each test then checks the
 * answers the device gets back, the lamp colours and timer intervals the fake window records, the
 * rows in the test database and any message boxes. Tests swap the stage callbacks such as
 * RaceArrival to observe or end a pass. The helpers in the anonymous namespace make the database
 * refuse writes for as long as the handle they return is kept alive.
 */
#include "ReceiveTestKit.h"
#include "publishing/RankPage.h"
#include "support/ClockUnitSimulator.h"
#include "support/DiskThatTakesNoBytes.h"
#include "support/ReaderSimulator.h"

#include <QFile>

using namespace KavroCom;

namespace {

// Fixed stamp that every simulated clock-unit line carries, so stored Gesetzt values can be
// compared as text, for example "2024-05-24 14:03:27", or "14:03:32" for a line sent five seconds
// later.
const QDateTime LineTime(QDate(2024, 5, 24), QTime(14, 3, 27));

// The default hundredths of 45 reappear as the .45 fraction of receivedSec in the
// acknowledged-line test.
QByteArray line(const QString &chip, int secondsLater = 0, int hundredths = 45)
{
    return ClockUnitSimulator::Line(chip, QStringLiteral("5F"), LineTime.addSecs(secondsLater), hundredths, QStringLiteral("001"));
}

// While it lives, the database file can't grow, as on a full disk: every change of a flight entry
// would need new pages.
std::shared_ptr<void> FullDisk(const TestDatabase &db)
{
    // Filler and the triggers make every insert or update on Flugdaten also write a 100000-byte
    // blob, so even a change that would fit into existing pages needs new ones.
    db.exec(QStringLiteral("CREATE TABLE Filler (Bytes BLOB)"));
    for (const char *change : {"INSERT", "UPDATE"})
        db.exec(QStringLiteral("CREATE TRIGGER Fill%1 AFTER %1 ON Flugdaten BEGIN INSERT INTO Filler VALUES "
                               "(zeroblob(100000)); END")
                    .arg(QLatin1String(change)));
    // Capping max_page_count at the current count forbids any growth, which SQLite then reports as
    // a full database. Filler itself stays behind after the handle dies; only the cap and the
    // triggers are undone.
    const int pages = db.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    // A null pointer with a custom deleter is used only for its lifetime: the deleter still runs
    // when the last copy dies. It captures db by reference, so the handle must not outlive the
    // database.
    return std::shared_ptr<void>(nullptr, [&db](void *) {
        db.exec(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        db.exec(QStringLiteral("DROP TRIGGER FillINSERT"));
        db.exec(QStringLiteral("DROP TRIGGER FillUPDATE"));
    });
}

// While it lives, another program holds the write lock of the database file.
std::shared_ptr<void> LockedByAnotherProgram(const TestDatabase &db)
{
    // A separate named connection is needed because a transaction on the test's own connection
    // would not block it.
    const QString name = QStringLiteral("AnotherProgram");
    auto other = std::make_shared<QSqlDatabase>(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name));
    other->setDatabaseName(db.file(QStringLiteral("Data.mdb")));
    EXPECT_TRUE(other->open());
    // BEGIN IMMEDIATE takes the write lock at once, so the handler's next write on Data.mdb finds
    // the file locked.
    EXPECT_TRUE(QSqlQuery(*other).exec(QStringLiteral("BEGIN IMMEDIATE")));
    return std::shared_ptr<void>(nullptr, [other, name](void *) {
        // Rollback releases the lock. Clearing the shared handle before removeDatabase leaves no
        // QSqlDatabase copy in use when the named connection is removed.
        QSqlQuery(*other).exec(QStringLiteral("ROLLBACK"));
        other->close();
        *other = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    });
}

// A database that can't take a pass's row while what `arrange` returns lives, and the message
// the operator then reads (%1: the database file).
struct StoringFailureCase
{
    const char *name;
    // Returns the guard that keeps the failure in place; the test ends its scope before sending
    // the line again.
    std::function<std::shared_ptr<void>(const TestDatabase &)> arrange;
    // German text with %1 filled in by the path of Data.mdb, ending in a blank and a number.
    const char *message;
};

} // namespace

// The clock-unit path is taken whenever a clock unit delivers the data, except when the station
// antenna does the basketing and basketing is shown; without a clock unit it is never taken.
TEST(ReceivePath, ClockUnitLinesUnlessTheStationAntennaBaskets)
{
    TempProgramFolder folder;
    // Each row reads: clock unit arrives, station antenna, basketing shown, and the expected
    // choice.
    struct Case
    {
        bool clockUnitArrives;
        bool stationAntenna;
        bool basketingShown;
        bool clockUnitPath;
    } cases[] = {
        {false, false, false, false}, {false, true, true, false}, {true, false, false, true},
        {true, false, true, true},    {true, true, false, true},  {true, true, true, false},
    };
    for (const Case &c : cases) {
        Global::ReaderIsMasterUnit = c.clockUnitArrives;
        Global::BasketingByStationAntenna = c.stationAntenna;
        EXPECT_EQ(ClockUnitPathChosen(c.basketingShown), c.clockUnitPath)
            << c.clockUnitArrives << c.stationAntenna << c.basketingShown;
    }
}

// Read times are rounded to hundredths, and a carry moves into the whole second and, at midnight,
// into the next day.
TEST(ReceiveReaderStamp, TheWholeSecondAgreesWithTheHundredths)
{
    TempProgramFolder folder;
    const QDate day(2024, 5, 24);
    // Example: 10:15:42.996 rounds to 36943.00, so receivedTime becomes 10:15:43, while 42.994
    // stays at 42.99 in the same second.
    struct Case
    {
        QTime read;
        QDateTime time;
        double sec;
    } cases[] = {
        {QTime(10, 15, 42, 700), QDateTime(day, QTime(10, 15, 42)), 36942.70},
        {QTime(10, 15, 42, 300), QDateTime(day, QTime(10, 15, 42)), 36942.30},
        {QTime(10, 15, 42, 996), QDateTime(day, QTime(10, 15, 43)), 36943.00},
        {QTime(10, 15, 42, 994), QDateTime(day, QTime(10, 15, 42)), 36942.99},
        {QTime(23, 59, 59, 996), QDateTime(day.addDays(1), QTime(0, 0)), 86400.00},
    };
    for (const Case &c : cases) {
        const ReceivedRecord record = ReaderRecord(QStringLiteral("1A2B3C4D"), QDateTime(day, c.read));
        EXPECT_EQ(record.receivedTime, c.time) << c.read.toString("HH:mm:ss.zzz");
        EXPECT_FLOAT_EQ(record.receivedSec, float(c.sec)) << c.read.toString("HH:mm:ss.zzz");
        // The +0.001 keeps float error from flooring 36943.00 to 36942. The modulo maps 86400.00
        // of the midnight case onto 00:00, which gives 0 seconds.
        const double wholeSecondOfSec = std::floor(double(record.receivedSec) + 0.001);
        EXPECT_EQ(qint64(wholeSecondOfSec) % 86400, record.receivedTime.time().msecsSinceStartOfDay() / 1000);
        EXPECT_TRUE(record.checkField.isEmpty());
        EXPECT_FALSE(record.fromClockUnit);
    }
}

// A ten-character code is split into an eight-character chip and a two-character check field. An
// eight-character code keeps the chip whole and repeats its last two characters as the check
// field.
TEST(ReceiveReaderStamp, TheStationAntennaCodeCarriesTheCheckField)
{
    TempProgramFolder folder;
    Global::BasketingByStationAntenna = true;
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(ReaderRecord(QStringLiteral("1A2B3C4D66"), now).chipCode, QStringLiteral("1A2B3C4D"));
    EXPECT_EQ(ReaderRecord(QStringLiteral("1A2B3C4D66"), now).checkField, QStringLiteral("66"));
    EXPECT_EQ(ReaderRecord(QStringLiteral("1A2B3C4D"), now).chipCode, QStringLiteral("1A2B3C4D"));
    EXPECT_EQ(ReaderRecord(QStringLiteral("1A2B3C4D"), now).checkField, QStringLiteral("4D"));
}

// --- The clock unit's path ---------------------------------------------------------------------

class ClockUnitReceive : public ReceiveTest
{
protected:
    // The simulator must be connected before useClockUnit opens the port on COM 1.
    ClockUnitReceive()
    {
        unit.connectAsCom(1);
        useClockUnit();
    }

    // Counts answer bytes received so far; false after 3000 ms without enough of them.
    bool waitForAnswers(int count)
    {
        return QTest::qWaitFor([&] { return unit.received().size() >= count; }, 3000);
    }

    ClockUnitSimulator unit;
};

TEST_F(ClockUnitReceive, AnAcceptedLineIsAcknowledgedAfterItsProcessing)
{
    // Registers one known pigeon so the lookup inside the stage finds exactly one row with its
    // ring and breeder.
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    addPigeon(QStringLiteral("PL-0300-24-17"), QStringLiteral("1A2B3C4D"), breeder);
    view.clocking = true;
    QList<ReceivedRecord> arrivals;
    qint64 processedAt = -1;
    handler.RaceArrival = [&](const ReceivedRecord &record, const RingLookup &lookup) {
        arrivals << record;
        EXPECT_EQ(lookup.rowCount, 1);
        EXPECT_EQ(lookup.value("Nummer").toString(), QStringLiteral("PL-0300-24-17"));
        EXPECT_EQ(lookup.value("Name").toString(), QStringLiteral("Kowalski"));
        // Asserted inside the stage: the acknowledgement must wait until the stage has run, and
        // its time here is taken as the start of the acknowledgement delay.
        EXPECT_TRUE(unit.received().isEmpty()) << "no answer before the stage has run";
        processedAt = unit.nowMs();
        return StageEnd::Finish;
    };
    RankPageChanged = false;
    unit.send(line(QStringLiteral("1A2B3C4D")));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(unit.received(), QByteArray(1, ClockUnit::Ack));
    // The -1 allows for millisecond rounding between the two simulator time stamps.
    EXPECT_GE(unit.receivedAt(0) - processedAt, Timings.lineAckDelay - 1);
    ASSERT_EQ(arrivals.size(), 1);
    EXPECT_EQ(arrivals[0].chipCode, QStringLiteral("1A2B3C4D"));
    EXPECT_EQ(arrivals[0].checkField, QStringLiteral("66"));
    EXPECT_EQ(arrivals[0].receivedTime, LineTime);
    EXPECT_FLOAT_EQ(arrivals[0].receivedSec, 12345.45f);
    EXPECT_EQ(arrivals[0].antenna, 2);
    EXPECT_TRUE(arrivals[0].fromClockUnit);
    // Blue while the pass runs and green once it is done; the timer is first stopped with 0 and
    // then set to reset the lamp.
    EXPECT_EQ(view.lamps, QList<quint32>({DataLamp::Blue, DataLamp::Green}));
    EXPECT_EQ(view.timerIntervals, QList<int>({0, DataLamp::ResetDelayMs}));
    EXPECT_TRUE(RankPageChanged);
    EXPECT_TRUE(view.ringCaption.isEmpty()) << "the caption shows the ring only in master data and basketing";
}

TEST_F(ClockUnitReceive, UnknownBlankAndQuotedRingsAreAcknowledgedWithoutAFailure)
{
    int stageRuns = 0;
    view.clocking = true;
    handler.RaceArrival = [&](const ReceivedRecord &, const RingLookup &lookup) {
        EXPECT_FALSE(lookup.found());
        ++stageRuns;
        return StageEnd::Finish;
    };
    struct Case
    {
        const char *chip;
        bool lookedUp;
    } cases[] = {{"5E6F7A8B", true}, {"        ", false}, {"1A2B'C4D", true}, {"x' OR '1", true}};
    int expectedRuns = 0;
    for (const Case &c : cases) {
        view.lamps.clear();
        unit.clearReceived();
        unit.send(line(QString::fromLatin1(c.chip)));
        ASSERT_TRUE(waitForAnswers(1)) << c.chip;
        EXPECT_EQ(unit.received(), QByteArray(1, ClockUnit::Ack)) << c.chip;
        expectedRuns += c.lookedUp ? 1 : 0;
        EXPECT_EQ(stageRuns, expectedRuns) << c.chip;
        // Only the first lamp of each line shows whether a lookup ran; the last is green in every
        // case.
        EXPECT_EQ(view.lamps.first(), c.lookedUp ? DataLamp::Blue : DataLamp::Green) << c.chip;
        EXPECT_EQ(view.lastLamp(), DataLamp::Green) << c.chip;
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts();
}

TEST_F(ClockUnitReceive, RefusalsAndSerialRecordsAreAnsweredAtOnce)
{
    view.clocking = true;
    struct Case
    {
        QByteArray text;
        char answer;
        quint32 lamp;
        bool rankPageChanged;
    } cases[] = {
        {line(QStringLiteral("1A2B3C4D")).left(35) + "\n", ClockUnit::Nak, DataLamp::Red, false},
        {ClockUnitSimulator::SerialRecord(2, QStringLiteral("0000012345")), ClockUnit::Ack, DataLamp::Green, false},
        {line(QStringLiteral("1A2B3C4D")), ClockUnit::Ack, DataLamp::Green, true},
    };
    for (const Case &c : cases) {
        RankPageChanged = false;
        view.lamps.clear();
        view.timerIntervals.clear();
        unit.clearReceived();
        unit.send(c.text);
        ASSERT_TRUE(waitForAnswers(1)) << c.text;
        EXPECT_EQ(unit.received(), QByteArray(1, c.answer)) << c.text;
        EXPECT_EQ(view.lastLamp(), c.lamp) << c.text;
        EXPECT_EQ(view.lastTimerInterval(), DataLamp::ResetDelayMs) << c.text;
        EXPECT_EQ(RankPageChanged, c.rankPageChanged) << c.text;
    }
}

TEST_F(ClockUnitReceive, WhileADeviceStartsTheInputIsLeftInThePort)
{
    view.basketing = true;
    IgnoreReaderInput = true;
    const QByteArray text = line(QStringLiteral("1A2B3C4D"));
    unit.send(text);
    // Long enough for the line to arrive; with input ignored, nothing may be answered or read.
    QTest::qWait(150);
    EXPECT_TRUE(unit.received().isEmpty());
    EXPECT_EQ(port.inBufferCount(), text.size());
    EXPECT_TRUE(view.lamps.isEmpty());
    EXPECT_EQ(view.lastTimerInterval(), 0);

    IgnoreReaderInput = false;
    // The data already in the port raises no new received signal, so the handler is called by hand
    // to take it.
    handler.Comm_OnComm();
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(unit.received(), QByteArray(1, ClockUnit::Ack)) << "the line is taken once the start is over";
}

// Where no stage can store a line (the start board while a flight is chosen, the race plan), the
// unit is told to keep it: refused every time it comes, and neither logged nor counted as a faulty
// line is. Master data shows the ring and takes the line.
TEST_F(ClockUnitReceive, ALineNoStageCanStoreIsRefusedAndKeptByTheUnit)
{
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    addPigeon(QStringLiteral("PL-0300-24-17"), QStringLiteral("1A2B3C4D"), breeder);
    const QByteArray text = line(QStringLiteral("1A2B3C4D"));
    const QByteArray faulty = text.left(35) + "\n";
    struct Step
    {
        bool masterData;
        QByteArray text;
        char answer;
        quint32 lamp;
    } steps[] = {
        {false, faulty, ClockUnit::Nak, DataLamp::Red},
        {false, text, ClockUnit::Nak, DataLamp::Red},
        {false, text, ClockUnit::Nak, DataLamp::Red},
        {false, text, ClockUnit::Nak, DataLamp::Red},
        {false, text, ClockUnit::Nak, DataLamp::Red},
        {false, faulty, ClockUnit::Nak, DataLamp::Red},
        {true, text, ClockUnit::Ack, DataLamp::Green},
        {false, line(QStringLiteral("        ")), ClockUnit::Ack, DataLamp::Green}, // no ring: nothing to keep
        {false, faulty, ClockUnit::Ack, DataLamp::Green},
    };
    int step = 0;
    for (const Step &s : steps) {
        ++step;
        view.breederList = s.masterData;
        unit.clearReceived();
        unit.send(s.text);
        ASSERT_TRUE(waitForAnswers(1)) << step;
        // A short pause catches any second answer byte to the same line.
        QTest::qWait(20);
        EXPECT_EQ(unit.received(), QByteArray(1, s.answer)) << step;
        EXPECT_EQ(view.lastLamp(), s.lamp) << step;
        EXPECT_EQ(view.lastTimerInterval(), DataLamp::ResetDelayMs) << step;
    }
    // The log keeps each faulty line with its refusal number, and the third refusal is recorded as
    // an acknowledgement.
    EXPECT_EQ(db.read(QStringLiteral("tmpfile.txt")),
              "1-" + faulty + "\r\n2-NAK1\r\n1-" + faulty + "\r\n2-NAK2\r\n1-" + faulty + "\r\n2-ACK-Nach 3. Nak\r\n");
    EXPECT_EQ(view.ringCaption, QStringLiteral("1A2B3C4D"));
    // Even master data stored no row; it only showed the ring.
    EXPECT_EQ(flightRows(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts();
}

// A refused line is answered only once its log entry is written: while the log cannot be written
// (a full disk) every refusal is a NAK, counted for nothing, and the failure is reported once.
TEST_F(ClockUnitReceive, ARefusalIsAnsweredOnlyAfterItsLogEntryIsWritten)
{
    view.clocking = true;
    const QString log = db.file(QStringLiteral("tmpfile.txt"));
    // Linking the log file to /dev/full makes every write to it fail with "No space left on
    // device".
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), log));
    const QByteArray faulty = line(QStringLiteral("1A2B3C4D")).left(35) + "\n";
    const auto answersTo = [&](int times) {
        QByteArray answers;
        for (int i = 0; i < times; ++i) {
            unit.clearReceived();
            unit.send(faulty);
            if (!waitForAnswers(1))
                break;
            QTest::qWait(20);
            answers += unit.received();
        }
        return answers;
    };
    // Four faulty lines while the log can't be written: each one is refused, and none of them
    // counts toward the third-refusal acknowledgement.
    EXPECT_EQ(answersTo(4), QByteArray(4, ClockUnit::Nak)) << "the disk is full";
    ASSERT_EQ(boxes.shown.size(), 1) << boxes.texts();
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QStringLiteral("No space left on device"))) << boxes.shown[0].text;
    // The message ends with a blank and a number, as in the other failure messages.
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QStringLiteral(" 75"))) << boxes.shown[0].text;
    EXPECT_EQ(view.lastLamp(), DataLamp::Red);

    ASSERT_TRUE(QFile::remove(log));
    // Once the link is gone, counting starts afresh. The three answers match the log below: two
    // refusals and then an acknowledgement.
    EXPECT_EQ(answersTo(3), QByteArray("\x15\x15\x06")) << "the disk has room again";
    EXPECT_EQ(db.read(QStringLiteral("tmpfile.txt")),
              "1-" + faulty + "\r\n2-NAK1\r\n1-" + faulty + "\r\n2-NAK2\r\n1-" + faulty + "\r\n2-ACK-Nach 3. Nak\r\n");
    // No new message once writing works again.
    EXPECT_EQ(boxes.shown.size(), 1) << boxes.texts();
}

TEST_F(ClockUnitReceive, AStageThatEndsThePassSendsNoAcknowledgement)
{
    view.clocking = true;
    handler.RaceArrival = [](const ReceivedRecord &, const RingLookup &) { return StageEnd::EndPass; };
    unit.send(line(QStringLiteral("1A2B3C4D")));
    // The reset timer marks the end of the pass; the extra 50 ms catch a late answer byte.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.lastTimerInterval() == DataLamp::ResetDelayMs; }, 2000));
    QTest::qWait(50);
    EXPECT_TRUE(unit.received().isEmpty());
    EXPECT_EQ(view.lastLamp(), DataLamp::Blue);
}

TEST_F(ClockUnitReceive, TrainingModeChoosesTheTrainingStage)
{
    QStringList stages;
    handler.RaceArrival = [&](const ReceivedRecord &, const RingLookup &) { stages << "race"; return StageEnd::Finish; };
    handler.TrainingArrival = [&](const ReceivedRecord &, const RingLookup &) { stages << "training"; return StageEnd::Finish; };
    const struct
    {
        bool clocking;
        bool training;
        const char *stage;
    } cases[] = {{true, false, "race"}, {true, true, "training"}, {false, true, nullptr}};
    for (const auto &c : cases) {
        stages.clear();
        unit.clearReceived();
        view.clocking = c.clocking;
        view.training = c.training;
        unit.send(line(QStringLiteral("1A2B3C4D")));
        ASSERT_TRUE(waitForAnswers(1));
        EXPECT_EQ(stages, c.stage ? QStringList{QString::fromLatin1(c.stage)} : QStringList());
    }
}

// A failing pass shows its failure once and leaves the line unanswered; what arrives while the
// message is shown is taken afterwards, and the next pass works.
TEST_F(ClockUnitReceive, AFailureIsShownOnceAndThePortStaysAwake)
{
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    addPigeon(QStringLiteral("PL-0300-24-17"), QStringLiteral("1A2B3C4D"), breeder);
    addPigeon(QStringLiteral("PL-0300-24-18"), QStringLiteral("1A2B3C4E"), breeder);
    showBasketing();
    // Renaming Flugdaten makes the basketing pass fail when it stores its row.
    db.exec(QStringLiteral("ALTER TABLE Flugdaten RENAME TO FlugdatenAway"));
    QStringList messages;
    // The answerer runs while the message is shown. It restores the table and sends a second
    // pigeon five seconds later, then waits so that line reaches the port while the box is still
    // open.
    const MsgBoxAnswerer previous = SetMsgBoxAnswerer([&](const MsgBoxRequest &request) {
        messages << request.text;
        db.exec(QStringLiteral("ALTER TABLE FlugdatenAway RENAME TO Flugdaten"));
        unit.send(line(QStringLiteral("1A2B3C4E"), 5));
        QTest::qWait(60);
        return QMessageBox::Ok;
    });
    unit.send(line(QStringLiteral("1A2B3C4D")));
    const bool answered = waitForAnswers(1);
    // The previous answerer is put back before any ASSERT can return, since the lambda refers to
    // locals of this test.
    SetMsgBoxAnswerer(previous);
    ASSERT_TRUE(answered);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Flugdaten"))) << messages[0];
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" 1"))) << "description, a blank and the number: " << messages[0];
    QTest::qWait(100);
    // One acknowledgement in all: the failed line gets none, and the line sent during the message
    // gets exactly one.
    EXPECT_EQ(unit.received(), QByteArray(1, ClockUnit::Ack)) << "the failed line is not answered, the next one once";
    EXPECT_TRUE(gesetztOf(QStringLiteral("PL-0300-24-17")).isEmpty());
    // LineTime plus the five seconds the second line was sent with.
    EXPECT_EQ(gesetztOf(QStringLiteral("PL-0300-24-18")), QStringLiteral("2024-05-24 14:03:32"));
    EXPECT_EQ(storedBasketedCount(), 1);
}

// A line the database can't take is explained in the operator's language with what to do, in the
// form "description number"; the unit keeps the bird and the line it sends again is stored.
TEST_F(ClockUnitReceive, ALineTheDatabaseCantTakeIsExplainedAndTakenWhenSentAgain)
{
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    showBasketing();
    const StoringFailureCase cases[] = {
        {"disk full", FullDisk,
         "Der Datenträger mit der Datenbank %1 ist voll. Schaffen Sie dort Platz. Der QX4400 behält die Taube und "
         "sendet sie erneut. 13"},
        {"locked by another program", LockedByAnotherProgram,
         "Die Datenbank %1 ist von einem anderen Programm gesperrt. Beenden Sie das andere Programm. Der QX4400 "
         "behält die Taube und sendet sie erneut. 5"},
    };
    int pigeon = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives one pigeon per case, chip 1A2B3C01 with PL-0300-24-1, and so on, so a row stored
        // in an earlier case cannot satisfy a later one.
        const QString chip = QStringLiteral("1A2B3C%1").arg(++pigeon, 2, 10, QLatin1Char('0'));
        const QString nummer = QStringLiteral("PL-0300-24-%1").arg(pigeon);
        addPigeon(nummer, chip, breeder);
        boxes.shown.clear();
        unit.clearReceived();
        {
            // The inner scope ends the failure before the checks, so the resend below finds the
            // database writable again.
            const std::shared_ptr<void> arranged = c.arrange(db);
            unit.send(line(chip));
            // Up to 10 s, since a locked or full database can take a while to report its error.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 10000));
            QTest::qWait(100);
        }
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message).arg(db.file(QStringLiteral("Data.mdb")))});
        EXPECT_TRUE(unit.received().isEmpty()) << "the line is not answered";
        EXPECT_TRUE(gesetztOf(nummer).isEmpty());

        unit.send(line(chip));
        ASSERT_TRUE(waitForAnswers(1));
        EXPECT_EQ(unit.received(), QByteArray(1, ClockUnit::Ack));
        EXPECT_EQ(gesetztOf(nummer), QStringLiteral("2024-05-24 14:03:27"));
        // Still the one message from the failed attempt; the successful resend adds none.
        EXPECT_EQ(boxes.shown.size(), 1);
    }
}

// --- The reader's path -------------------------------------------------------------------------

class ReaderReceive : public ReceiveTest
{
protected:
    // The reader simulator is connected as COM 1 before useReader opens the port.
    ReaderReceive()
    {
        reader.connectAsCom(1);
        useReader();
    }

    // Counts frame answer bytes from the reader's point of view; false after 3000 ms.
    bool waitForAnswers(int count)
    {
        return QTest::qWaitFor([&] { return reader.frameAnswers().size() >= count; }, 3000);
    }

    ReaderSimulator reader;
};

TEST_F(ReaderReceive, EveryEventMarksTheRankPageAndBadFramesEndQuietly)
{
    RankPageChanged = false;
    reader.send(ReaderSimulator::Frame("1A2B3C4D", 'S'));
    ASSERT_TRUE(waitForAnswers(1));
    // The frame is answered before the pass ends, so the test waits separately for the lamp
    // timer's reset.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.lastTimerInterval() == DataLamp::ResetDelayMs; }, 1000));
    EXPECT_EQ(reader.frameAnswers(), QByteArray("\x82"));
    EXPECT_TRUE(RankPageChanged);
    // This pass sets no lamp colour, only the timer, which is stopped with 0 and then set to reset
    // the lamp.
    EXPECT_TRUE(view.lamps.isEmpty());
    EXPECT_EQ(view.timerIntervals, QList<int>({0, DataLamp::ResetDelayMs}));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ReaderReceive, MasterDataShowsTheRingAndSelectsItsPigeon)
{
    const qint64 first = addBreeder(QStringLiteral("Aalders"), QStringLiteral("OK"));
    const qint64 second = addBreeder(QStringLiteral("O'Brien"), QString());
    addPigeon(QStringLiteral("IE-24-0001"), QStringLiteral("A1B2C3D4"), first);
    addPigeon(QStringLiteral("IE-24-0815"), QStringLiteral("5E6F7A8B"), second);
    addPigeon(QStringLiteral("IE-24-0816"), QStringLiteral("5E6F7A8C"), second);
    view.breederList = true;
    // The list starts on the first breeder so the reading can be seen to switch it.
    view.lists.showBreeder(qint32(first));

    reader.sendCode(QStringLiteral("5E6F7A8C"));
    ASSERT_TRUE(waitForAnswers(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.ringCaption.isEmpty(); }, 1000));
    EXPECT_EQ(view.ringCaption, QStringLiteral("5E6F7A8C"));
    EXPECT_EQ(view.lists.selectedBreeder, second);
    EXPECT_EQ(view.lists.selectedPigeons, QStringList{QStringLiteral("IE-24-0816")});

    // An unknown ring still updates the caption but leaves the breeder and pigeon selection as it
    // was.
    reader.sendCode(QStringLiteral("7C7C7C7C"));
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.ringCaption == QStringLiteral("7C7C7C7C"); }, 1000));
    EXPECT_EQ(view.lists.selectedBreeder, second) << "an unknown ring keeps the selection";
    EXPECT_EQ(view.lists.selectedPigeons, QStringList{QStringLiteral("IE-24-0816")});

    // Removing the first breeder from the list's ids makes its known ring unselectable, so the
    // selection is cleared instead.
    view.lists.breederIds.removeAll(qint32(first));
    reader.sendCode(QStringLiteral("A1B2C3D4"));
    ASSERT_TRUE(waitForAnswers(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.selectionsCleared == 1; }, 1000));
    EXPECT_EQ(view.lists.selectedBreeder, 0) << "a breeder missing from the list leaves none selected";
    EXPECT_EQ(flightRows(), 0);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// Where the pass stores a row (basketing, clocking) the reader hears of its frame only after the
// row is stored, and a frame whose row could not be stored is refused; elsewhere (master data)
// the frame is answered before anything else is done with it.
TEST_F(ReaderReceive, TheAnswerFollowsTheStoredRowWhereARowIsStored)
{
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    addPigeon(QStringLiteral("PL-24-1"), QStringLiteral("A1B2C301"), breeder);
    QByteArray answersAtLookup;
    // The hook runs when the lamp turns blue, that is during the lookup, and records which answers
    // the reader had by then.
    view.whileLookingUp = [&] {
        QTest::qWait(30);
        answersAtLookup = reader.frameAnswers();
    };

    view.breederList = true;
    reader.sendCode(QStringLiteral("A1B2C301"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.ringCaption.isEmpty(); }, 2000));
    // In master data the frame was already answered when the lookup began.
    EXPECT_EQ(answersAtLookup, QByteArray("\x81")) << "master data: answered at once";
    view.breederList = false;

    view.clocking = true;
    QByteArray answersInStage = "none";
    // The stage waits and then samples the answers: only the earlier master-data answer may be
    // there while this pass stores its row.
    handler.RaceArrival = [&](const ReceivedRecord &, const RingLookup &) {
        QTest::qWait(30);
        answersInStage = reader.frameAnswers();
        return StageEnd::Finish;
    };
    reader.sendCode(QStringLiteral("A1B2C301"));
    ASSERT_TRUE(waitForAnswers(2));
    EXPECT_EQ(answersInStage, QByteArray("\x81")) << "clocking: no answer while the stage runs";
    EXPECT_EQ(reader.frameAnswers(), QByteArray("\x81\x81"));
    view.clocking = false;

    showBasketing();
    // With the table renamed, the basketing row can't be stored, so the frame must be refused.
    db.exec(QStringLiteral("ALTER TABLE Flugdaten RENAME TO FlugdatenAway"));
    reader.sendCode(QStringLiteral("A1B2C301"));
    ASSERT_TRUE(waitForAnswers(3));
    EXPECT_EQ(answersAtLookup, QByteArray("\x81\x81")) << "basketing: no answer before the row";
    // The third answer is the refusal, and it comes only after the failed store.
    EXPECT_EQ(reader.frameAnswers(), QByteArray("\x81\x81\x82")) << "a row that could not be stored is refused";
    ASSERT_EQ(boxes.shown.size(), 1);
    db.exec(QStringLiteral("ALTER TABLE FlugdatenAway RENAME TO Flugdaten"));
    reader.sendCode(QStringLiteral("A1B2C301"));
    ASSERT_TRUE(waitForAnswers(4));
    // Once the table is back, the same ring read again is accepted and stored.
    EXPECT_EQ(reader.frameAnswers().right(1), QByteArray("\x81"));
    EXPECT_EQ(flightRows(), 1);
}

// A read whose row the database can't take is refused and explained in German with SQLite's own
// number, whether the change itself fails or only its COMMIT (in WAL mode, where the write-ahead
// log is written); the ring read again is stored.
TEST_F(ReaderReceive, AReadTheDatabaseCantTakeIsExplainedAndRefused)
{
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    addPigeon(QStringLiteral("PL-24-1"), QStringLiteral("A1B2C301"), breeder);
    showBasketing();
    const StoringFailureCase cases[] = {
        {"no page left for the row", FullDisk,
         "Der Datenträger mit der Datenbank %1 ist voll. Schaffen Sie dort Platz. Lesen Sie den Ring danach erneut "
         "ein. 13"},
        {"the COMMIT can't write", [](const TestDatabase &) { return std::make_shared<DiskThatTakesNoBytes>(); },
         "Die Datenbank %1 kann nicht gelesen oder geschrieben werden. Prüfen Sie, ob der Datenträger voll oder "
         "defekt ist. Lesen Sie den Ring danach erneut ein. 10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without rows, so the count of 1 below can only come from this case's
        // resend.
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        boxes.shown.clear();
        reader.clearReceived();
        {
            // The guard lives only until the refusal has arrived; the re-read after the scope must
            // succeed.
            const std::shared_ptr<void> arranged = c.arrange(db);
            reader.sendCode(QStringLiteral("A1B2C301"));
            ASSERT_TRUE(waitForAnswers(1));
        }
        EXPECT_EQ(reader.frameAnswers(), QByteArray("\x82"));
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.message).arg(db.file(QStringLiteral("Data.mdb")))});
        EXPECT_EQ(flightRows(), 0);

        reader.sendCode(QStringLiteral("A1B2C301"));
        ASSERT_TRUE(waitForAnswers(2));
        EXPECT_EQ(reader.frameAnswers().right(1), QByteArray("\x81"));
        EXPECT_EQ(flightRows(), 1);
    }
}

// Reads that come faster than a pass takes, also while a pass lets window events run, are each
// answered once and processed one after another, in order.
TEST_F(ReaderReceive, ABurstOfReadsIsTakenInOrderWithoutNestedPasses)
{
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    QStringList chips;
    // Nine pigeons with chips A1B2C301 to A1B2C309, numbered PL-24-1 to PL-24-9.
    for (int i = 1; i <= 9; ++i) {
        chips << QStringLiteral("A1B2C3%1").arg(i, 2, 10, QLatin1Char('0'));
        addPigeon(QStringLiteral("PL-24-%1").arg(i), chips.last(), breeder);
    }
    showBasketing();
    int depth = 0;
    int deepest = 0;
    int passes = 0;
    // depth counts passes running at the same time; deepest stays 1 only if no pass starts inside
    // another. The first pass also sends the last three reads while it is still running.
    view.whileLookingUp = [&] {
        deepest = qMax(deepest, ++depth);
        if (passes++ == 0)
            for (int i = 6; i < 9; ++i)
                reader.sendCode(chips[i]);
        // The wait runs the event loop, so the reads sent above arrive in the middle of a pass.
        QTest::qWait(25); // the window's events run inside the pass
        --depth;
    };
    QByteArray burst;
    // The first six frames are written in one piece, so a single receive event finds several
    // frames in the port.
    for (int i = 0; i < 6; ++i)
        burst += ReaderSimulator::Frame(chips[i]);
    reader.send(burst);
    ASSERT_TRUE(waitForAnswers(9));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.EinsatzListe.rowCount() == 9; }, 3000));
    QTest::qWait(100);
    EXPECT_EQ(reader.frameAnswers(), QByteArray(9, char(0x81)));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(passes, 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(view.listRow(i).value(2), QStringLiteral("PL-24-%1").arg(i + 1));
    EXPECT_EQ(flightRows(), 9);
    EXPECT_EQ(storedBasketedCount(), 9);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ReaderReceive, AReceiveEventDuringAPassIsTakenAfterIt)
{
    const qint64 breeder = addBreeder(QStringLiteral("Kowalski"), QStringLiteral("OK"));
    addPigeon(QStringLiteral("PL-24-1"), QStringLiteral("A1B2C301"), breeder);
    addPigeon(QStringLiteral("PL-24-2"), QStringLiteral("A1B2C302"), breeder);
    showBasketing();
    QStringList order;
    view.whileLookingUp = [&] {
        order << QStringLiteral("begin");
        if (order.size() == 1) {
            // unread puts the frame back into the port's input, and calling Comm_OnComm here
            // imitates a receive event raised during the pass.
            port.unread(ReaderSimulator::Frame("A1B2C302"));
            handler.Comm_OnComm(); // as if the event were raised inside the pass
        }
        order << QStringLiteral("end");
    };
    reader.sendCode(QStringLiteral("A1B2C301"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flightRows() == 2; }, 3000));
    // The inner event did not start a pass inside the running one: the second pass begins only
    // after the first has ended.
    EXPECT_EQ(order, QStringList({"begin", "end", "begin", "end"}));
    EXPECT_EQ(view.listRow(1).value(2), QStringLiteral("PL-24-2"));
}
