// The clock unit as arrival device while the main window changes modes: a line is acknowledged
// only where a stage can store it, and clocking always starts the unit in its own settings.
#include "MainWindowTestKit.h"

#include "platform/SerialControl.h"
#include "support/ClockUnitSimulator.h"
#include "support/ReaderSimulator.h"
#include "support/ShortDeviceWaits.h"

#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

constexpr char Ack = 6;
constexpr char Nak = 21;

// A second program on Data.mdb that takes the write lock, holds it for `ms`, then writes a change
// and lets go; `releasing` is the unit's clock when it commits.
class LockHolder
{
public:
    LockHolder(const QString &path, int ms, const DeviceSimulator &clock)
    {
        m_thread = std::thread([this, path, ms, &clock] {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("LockHolder"));
                other.setDatabaseName(path);
                if (other.open()) {
                    QSqlQuery query(other);
                    locked = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
                    m_ready = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    query.exec(QStringLiteral("UPDATE Reiseplan SET Ort=Ort"));
                    releasing = clock.nowMs();
                    query.exec(QStringLiteral("COMMIT"));
                }
                m_ready = true;
            }
            QSqlDatabase::removeDatabase(QStringLiteral("LockHolder"));
        });
        while (!m_ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LockHolder() { m_thread.join(); }

    std::atomic<bool> locked = false;
    std::atomic<qint64> releasing = -1;

private:
    std::atomic<bool> m_ready = false;
    std::thread m_thread;
};

class ClockUnitAcrossModesTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ShortenDeviceWaits(DeviceWaitLimits::Roomy);
        const qint64 breeder = insertBreeder(QStringLiteral("Kowalski"), {{QStringLiteral("Payed"), QStringLiteral("OK")}});
        insertPigeon(QStringLiteral("PL-0300-24-1"), breeder, {{QStringLiteral("ERing"), QStringLiteral("1A2B3C4D")}});
        flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"));
        setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("MC"));
    }

    // Answers the flight picker with the one flight; `whileOpen` runs first, with the picker shown.
    static void chooseTheFlight(std::function<void()> whileOpen = {})
    {
        AnswerNextModal([whileOpen](QWidget *modal) {
            if (whileOpen)
                whileOpen();
            modal->findChild<QListWidget *>(QStringLiteral("Liste"))->setCurrentRow(0);
            modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
    }

    // Sends a line of the unit and returns the PC's answer to it (empty when none came).
    QByteArray answerTo(const QByteArray &line)
    {
        const qsizetype before = unit.lineAnswers().size();
        unit.send(line);
        (void)QTest::qWaitFor([&] { return unit.lineAnswers().size() > before; }, 3000); // no answer is an answer too
        QTest::qWait(30);
        return unit.lineAnswers().mid(before);
    }

    QString arrivalStored() const
    {
        return db.scalar(QStringLiteral("SELECT Konstatiert FROM Flugdaten WHERE FlugID=?"), {flight}).toString();
    }

    ClockUnitSimulator unit;
    qint64 flight = 0;
};

// The race plan shown with the port still open, and the flight picker of the prize-flight entry:
// the arrival is refused, so that the unit keeps it and sends it again once clocking stands.
TEST_F(ClockUnitAcrossModesTest, ALineNoModeCanStoreIsRefusedAndStoredWhenSentAgain)
{
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "PL-0300-24-1"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 18:00:00"}});
    unit.connectAsCom(1);
    start();
    chooseTheFlight();
    window->mnuEinsetzen_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers() == QByteArray(1, Nak); }, 3000));
    const QByteArray arrival = ClockUnitSimulator::Line(QStringLiteral("1A2B3C4D"), QStringLiteral("00"),
                                                        QDateTime(QDate(2026, 5, 12), QTime(10, 15, 42)), 70,
                                                        QStringLiteral("000"));

    window->mnuReiseplan_Click();
    ASSERT_TRUE(window->Comm->isOpen());
    for (int sending = 1; sending <= 3; ++sending)
        EXPECT_EQ(answerTo(arrival), QByteArray(1, Nak)) << "race plan, sending " << sending;
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("tmpfile.txt")))) << "a line kept by the unit is no faulty line";

    QByteArray answersWhilePicking;
    chooseTheFlight([&] { answersWhilePicking = answerTo(arrival) + answerTo(arrival); });
    window->mnuPreisflug_Click();
    EXPECT_EQ(answersWhilePicking, QByteArray(2, Nak)) << "flight picker";
    ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    EXPECT_TRUE(arrivalStored().isEmpty());

    EXPECT_EQ(answerTo(arrival).right(1), QByteArray(1, Ack));
    EXPECT_EQ(arrivalStored(), QStringLiteral("2026-05-12 10:15:42"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

// A second program holding the write lock of Data.mdb for a few seconds (a backup tool, another
// program writing to it) only holds a line back: no message, and the unit's ACK follows the stored row.
TEST_F(ClockUnitAcrossModesTest, AShortLockOfTheDatabaseIsWaitedOut)
{
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "PL-0300-24-1"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 18:00:00"}});
    insertPigeon(QStringLiteral("PL-0300-24-2"), db.scalar(QStringLiteral("SELECT ID FROM Zuechter")).toLongLong(),
                 {{QStringLiteral("ERing"), QStringLiteral("1A2B3C4E")}});
    unit.connectAsCom(1);
    start();
    chooseTheFlight();
    window->mnuEinsetzen_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers() == QByteArray(1, Nak); }, 3000));
    const auto answerWhileLocked = [&](const QString &chip, const QDateTime &time) {
        LockHolder holder(db.file(QStringLiteral("Data.mdb")), 3000, unit);
        EXPECT_TRUE(holder.locked);
        const qsizetype before = unit.lineAnswers().size();
        unit.send(ClockUnitSimulator::Line(chip, QStringLiteral("00"), time, 70, QStringLiteral("000")));
        if (!QTest::qWaitFor([&] { return unit.lineAnswers().size() > before; }, 8000))
            return QByteArray();
        QTest::qWait(30);
        EXPECT_GE(unit.receivedAt(unit.received().size() - 1), holder.releasing) << "answered while locked";
        return unit.lineAnswers().mid(before);
    };

    EXPECT_EQ(answerWhileLocked(QStringLiteral("1A2B3C4E"), QDateTime(QDate(2026, 5, 11), QTime(18, 5))), QByteArray(1, Ack))
        << "basketing";
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Gesetzt FROM Flugdaten WHERE TaubenNr='PL-0300-24-2'")).toString(),
              QStringLiteral("2026-05-11 18:05:00"));

    chooseTheFlight();
    window->mnuPreisflug_Click();
    ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers().endsWith(Nak); }, 3000));
    EXPECT_EQ(answerWhileLocked(QStringLiteral("1A2B3C4D"), QDateTime(QDate(2026, 5, 12), QTime(10, 15, 42))),
              QByteArray(1, Ack))
        << "clocking";
    EXPECT_EQ(arrivalStored(), QStringLiteral("2026-05-12 10:15:42"));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

// Basketing through the station antenna leaves the port in the reader's settings; the prize-flight
// entry starts the clock unit in its own, so that its lines are read.
TEST_F(ClockUnitAcrossModesTest, ClockingAfterStationBasketingStartsTheClockUnit)
{
    setting(QStringLiteral("Options"), QStringLiteral("Einsetzen"), QStringLiteral("ESA"));
    StationAntennaSimulator antenna;
    antenna.connectAsCom(1);
    start();
    chooseTheFlight();
    window->mnuEinsetzen_Click();
    ASSERT_TRUE(antenna.activated());
    antenna.sendChip(QStringLiteral("1A2B3C4D"), QStringLiteral("A7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return antenna.frameAnswers().size() == 1; }, 3000));
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT Ghm FROM Flugdaten WHERE FlugID=?"), {flight}).toString(), QStringLiteral("A7"));
    EXPECT_EQ(window->Comm->settings(), QStringLiteral("19200,o,8,1"));

    unit.connectAsCom(1); // the clock unit now answers on the timing port
    chooseTheFlight();
    window->mnuPreisflug_Click();
    ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    EXPECT_FALSE(unit.clockSetting().isEmpty()) << "the clock unit was started";
    EXPECT_EQ(window->Comm->settings(), QStringLiteral("38400,n,8,1"));
    EXPECT_EQ(window->Comm->inputMode(), SerialControl::TextMode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers() == QByteArray(1, Nak); }, 3000));

    // Check value A7 comes from the unit as A7 XOR 39 = 9E.
    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    EXPECT_EQ(answerTo(ClockUnitSimulator::Line(QStringLiteral("1A2B3C4D"), QStringLiteral("9E"), later, 5,
                                                QStringLiteral("000"))),
              QByteArray(1, Ack));
    EXPECT_FALSE(arrivalStored().isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ClockUnitAcrossModesTest, AClockUnitThatCannotBeStartedAfterStationBasketingIsReported)
{
    setting(QStringLiteral("Options"), QStringLiteral("Einsetzen"), QStringLiteral("ESA"));
    db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", "PL-0300-24-1"}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 18:00:00"}});
    StationAntennaSimulator antenna;
    antenna.connectAsCom(1);
    start();
    chooseTheFlight();
    window->mnuEinsetzen_Click();
    ASSERT_TRUE(window->Comm->isOpen());

    ClockUnitSimulator::Setup silent;
    silent.ackPowerOnAt = 0;
    ClockUnitSimulator deaf(silent);
    deaf.connectAsCom(1);
    KavroCom::Timings.powerOnLimit = 300;
    chooseTheFlight();
    window->mnuPreisflug_Click();
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.last().text.startsWith(
        QStringLiteral("Fehler: QX4400 konnte nicht aktiviert werden!\r\nDer QX4400 antwortet nicht an COM1 (%1).")
            .arg(deaf.portPath())))
        << boxes.shown.last().text.toStdString();
    EXPECT_FALSE(window->Comm->isOpen());
}

// A printer that hangs holds up no arrival: each line is acknowledged at once, the failure is
// reported once, and every arrival is printed, in order and once, when the printer is back.
TEST_F(ClockUnitAcrossModesTest, LinePrintingNeverHoldsUpAnArrival)
{
    QTemporaryDir bin;
    const QString offline = bin.filePath(QStringLiteral("offline"));
    const QString printed = bin.filePath(QStringLiteral("printed"));
    QFile(offline).open(QIODevice::WriteOnly);
    QFile lp(bin.filePath(QStringLiteral("lp")));
    ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
    lp.write(QStringLiteral("#!/bin/sh\nif [ -e '%1' ]; then sleep 2; exit 1; fi\ncat >> '%2'\n").arg(offline, printed).toUtf8());
    lp.close();
    lp.setPermissions(lp.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    setting(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QStringLiteral("lp"));
    KavroCom::Timings.linePrintLimit = 300;
    KavroCom::Timings.linePrintRetry = 100;

    const qint64 breeder = insertBreeder(QStringLiteral("Meier"));
    QList<QByteArray> lines;
    for (int n = 2; n <= 4; ++n) {
        const QString ring = QStringLiteral("PL-0300-24-%1").arg(n);
        const QString chip = QStringLiteral("1A2B3C4%1").arg(n);
        insertPigeon(ring, breeder, {{QStringLiteral("ERing"), chip}});
        db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", ring}, {"FlugID", flight}, {"Gesetzt", "2026-05-11 18:00:00"}});
        lines << ClockUnitSimulator::Line(chip, QStringLiteral("00"), QDateTime(QDate(2026, 5, 12), QTime(10, 0, n)), 0,
                                          QStringLiteral("000"));
    }
    unit.connectAsCom(1);
    start();
    chooseTheFlight();
    window->mnuPreisflug_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers() == QByteArray(1, Nak); }, 3000));
    window->menuAction(QStringLiteral("mnuZeileDrucken"))->setChecked(true);

    for (const QByteArray &line : lines) {
        QElapsedTimer answered;
        answered.start();
        EXPECT_EQ(answerTo(line), QByteArray(1, Ack));
        EXPECT_LT(answered.elapsed(), 1000) << "the arrival waits for no printer";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 3000));
    QFile::remove(offline);
    const auto printedText = [&] {
        QFile file(printed);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return printedText().count(QStringLiteral("PL-0300-24-")) == 3; }, 10000))
        << printedText().toStdString();
    QTest::qWait(200);
    const QString text = printedText();
    EXPECT_EQ(text.count(QStringLiteral("PL-0300-24-")), 3) << "no line printed twice";
    EXPECT_LT(text.indexOf(QStringLiteral("PL-0300-24-2")), text.indexOf(QStringLiteral("PL-0300-24-3")));
    EXPECT_LT(text.indexOf(QStringLiteral("PL-0300-24-3")), text.indexOf(QStringLiteral("PL-0300-24-4")));
    EXPECT_EQ(boxes.shown.size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE Konstatiert IS NOT NULL AND Konstatiert<>''")).toInt(), 3);
}

} // namespace
