// The timing device going away while it is in use (an adapter pulled, a cable loose): the operator
// is told at once, and the device plugged in again at the same path starts without leaving the
// program.
#include "MainWindowTestKit.h"

#include "platform/SerialControl.h"
#include "support/ClockUnitSimulator.h"
#include "support/ReaderSimulator.h"
#include "support/ShortDeviceWaits.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The PC answers each line of the clock unit with one of these bytes: a lone Nak once clocking
// stands, and Ack once an arrival line has been stored.
constexpr char Ack = 6;
constexpr char Nak = 21;

class DeviceLossTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ShortenDeviceWaits(DeviceWaitLimits::Roomy);
        // Three birds share this breeder and are all basketed for the one flight, so each can be
        // clocked.
        const qint64 breeder = insertBreeder(QStringLiteral("Kowalski"), {{QStringLiteral("Payed"), QStringLiteral("OK")}});
        flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2026-05-12 07:30:00"));
        // Bird n gets the ring PL-0300-24-n and the chip 1A2B3C4n, so bird 2 is PL-0300-24-2 with
        // chip 1A2B3C42.
        for (int bird = 1; bird <= 3; ++bird) {
            insertPigeon(ring(bird), breeder, {{QStringLiteral("ERing"), chip(bird)}});
            db.insert(QStringLiteral("Flugdaten"), {{QStringLiteral("TaubenNr"), ring(bird)},
                                                    {QStringLiteral("FlugID"), flight},
                                                    {QStringLiteral("Gesetzt"), QStringLiteral("2026-05-11 18:00:00")}});
        }
        // The path an adapter keeps however often it is plugged in (as udev's names under /dev/serial).
        setting(QStringLiteral("Ports"), QStringLiteral("COM1"), devicePath());
        // COM1 is the configured port, and its path above is the link that plugIn points at each
        // new device.
        setting(QStringLiteral("Options"), QStringLiteral("COM"), QStringLiteral("1"));
    }

    static QString ring(int bird) { return QStringLiteral("PL-0300-24-%1").arg(bird); }
    static QString chip(int bird) { return QStringLiteral("1A2B3C4%1").arg(bird); }
    // The path lies in the test's own directory, so the link can be replaced without touching real
    // devices.
    QString devicePath() const { return db.file(QStringLiteral("ttyUSB0")); }

    // A device plugged in: the configured path now leads to its pseudo-terminal.
    template<typename Device>
    std::unique_ptr<Device> plugIn()
    {
        auto device = std::make_unique<Device>();
        // The old link is removed first because QFile::link returns false when the link name
        // already exists.
        QFile::remove(devicePath());
        EXPECT_TRUE(QFile::link(device->portPath(), devicePath()));
        // The caller owns the device, and resetting the pointer closes its pseudo-terminal, which
        // the window must take as the device being pulled.
        return device;
    }

    static void chooseTheFlight()
    {
        // This answer is queued before the menu entry opens the picker, so it must be set up
        // before each mnuPreisflug_Click.
        AnswerNextModal([](QWidget *modal) {
            modal->findChild<QListWidget *>(QStringLiteral("Liste"))->setCurrentRow(0);
            modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
    }

    // The PC's answer to the arrival line of a bird (empty when none came).
    static QByteArray answerTo(ClockUnitSimulator &unit, int bird)
    {
        const qsizetype before = unit.lineAnswers().size();
        // The seconds of the arrival time equal the bird's number, so the three arrivals never
        // share a time.
        unit.send(ClockUnitSimulator::Line(chip(bird), QStringLiteral("00"),
                                           QDateTime(QDate(2026, 5, 12), QTime(10, 15, bird)), 0, QStringLiteral("000")));
        (void)QTest::qWaitFor([&] { return unit.lineAnswers().size() > before; }, 3000); // no answer is an answer too
        // Only the answers that came after this line was sent are returned.
        return unit.lineAnswers().mid(before);
    }

    QStringList clocked() const
    {
        QStringList rings;
        // Ordering by ring makes the list compare equal to {ring(1), ring(2), ring(3)} whatever
        // order the arrivals were stored in.
        QSqlQuery rows = db.exec(QStringLiteral("SELECT TaubenNr FROM Flugdaten WHERE FlugID=? AND Konstatiert IS NOT NULL "
                                                "ORDER BY TaubenNr"),
                                 {flight});
        while (rows.next())
            rings << rows.value(0).toString();
        return rings;
    }

    // Waits until the device is reported gone; true when exactly `count` boxes were shown by then.
    bool reportedGone(int count)
    {
        // The call first waits for at least `count` boxes, then checks for exactly `count`, so a
        // doubled report fails, and the port must also be closed.
        return QTest::qWaitFor([&] { return boxes.shown.size() >= count; }, 3000) && boxes.shown.size() == count
               && !window->Comm->isOpen();
    }

    bool alertShown() const
    {
        const auto *alert = window->StatusBar->findChild<QLabel *>(QStringLiteral("AlertText"));
        // The label must exist, be visible, show the status bar's alert text and name the
        // configured path.
        return alert && alert->isVisible() && alert->text() == window->StatusBar->alertText()
               && alert->text().contains(devicePath());
    }

    qint64 flight = 0;
};

TEST_F(DeviceLossTest, AClockUnitGoneMidRaceIsReportedOnceAndStartsAgainAtItsPath)
{
    setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("MC"));
    auto unit = plugIn<ClockUnitSimulator>();
    start();
    chooseTheFlight();
    window->mnuPreisflug_Click();
    ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    // The lone Nak shows that the unit is started and read; arrivals sent before it could go
    // unanswered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit->lineAnswers() == QByteArray(1, Nak); }, 3000));
    ASSERT_EQ(answerTo(*unit, 1), QByteArray(1, Ack));

    // The unit is dropped while clocking stands, with one bird already stored.
    unit.reset();
    ASSERT_TRUE(reportedGone(1)) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    const MsgBoxRequest told = boxes.shown.first();
    EXPECT_EQ(told.icon, QMessageBox::Warning);
    EXPECT_EQ(told.text, QStringLiteral("Die Verbindung zum Zeitmessgerät ist unterbrochen!\r\nQX4400: ") + devicePath()
                             + QStringLiteral("\r\n\r\nBis es wieder gestartet ist, werden keine Tauben erfasst.\r\n"
                                              "Schliessen Sie das Gerät wieder an und starten Sie es dann mit der "
                                              "Schaltfläche \"Antenne aktivieren\" (F12) oder mit dem Menüpunkt "
                                              "\"Preisflug\" (F5)."));
    EXPECT_TRUE(alertShown()) << window->StatusBar->alertText().toStdString();
    // This pause gives a repeated report time to appear before the count is checked.
    QTest::qWait(300);
    EXPECT_EQ(boxes.shown.size(), 1) << "told once";
    // Losing the device reports the loss but keeps the window in clocking mode.
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);

    // Plugged in again: the toolbar's antenna button starts it, and clocking goes on.
    unit = plugIn<ClockUnitSimulator>();
    // The antenna button starts the new device at the same configured path.
    window->ToolBar->click(QStringLiteral("Antenne"));
    ASSERT_TRUE(window->Comm->isOpen());
    // The unit only has a clock setting after the window has started it.
    EXPECT_FALSE(unit->clockSetting().isEmpty()) << "the unit was started";
    // A successful start clears the status-bar alert.
    EXPECT_TRUE(window->StatusBar->alertText().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit->lineAnswers() == QByteArray(1, Nak); }, 3000));
    EXPECT_EQ(answerTo(*unit, 2), QByteArray(1, Ack));

    // Gone once more; this time the prize-flight entry starts it.
    unit.reset();
    // The second loss must add exactly one box, which shows the report was not suppressed after
    // the first one.
    ASSERT_TRUE(reportedGone(2)) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    unit = plugIn<ClockUnitSimulator>();
    chooseTheFlight();
    window->mnuPreisflug_Click();
    // The prize-flight entry opens the port again without leaving clocking mode.
    ASSERT_TRUE(window->Comm->isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit->lineAnswers() == QByteArray(1, Nak); }, 3000));
    EXPECT_EQ(answerTo(*unit, 3), QByteArray(1, Ack));

    // Bird 1 was stored before the first loss, bird 2 between the losses and bird 3 after the
    // second restart.
    EXPECT_EQ(clocked(), (QStringList{ring(1), ring(2), ring(3)}));
    // The two boxes are the two loss reports; any other box would show in the streamed texts.
    EXPECT_EQ(boxes.shown.size(), 2) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DeviceLossTest, AReaderGoneInMasterDataIsReportedAndStartsAgainWithF12)
{
    auto reader = plugIn<ReaderSimulator>();
    start();
    // In master data entry the port belongs to the reader, so this loss names the reader and not
    // the clock unit.
    window->mnuErfassen_Click();
    ASSERT_TRUE(reader->activated());

    reader.reset();
    ASSERT_TRUE(reportedGone(1)) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes.shown.first().text.startsWith(QStringLiteral("Die Verbindung zum Zeitmessgerät ist unterbrochen!\r\n"
                                                                   "Lesegerät: ")
                                                    + devicePath() + QStringLiteral("\r\n")));
    // For the reader, the way back named in the message is the master-data entry instead of the
    // prize-flight entry.
    EXPECT_TRUE(boxes.shown.first().text.endsWith(QStringLiteral("\"Stammdaten erfassen\" (F3).")));
    EXPECT_TRUE(alertShown());

    reader = plugIn<ReaderSimulator>();
    // F12 reaches the window as a key press, the same command as the toolbar's antenna button.
    QTest::keyClick(window.get(), Qt::Key_F12);
    ASSERT_TRUE(reader->activated());
    EXPECT_FALSE(alertShown());
    reader->sendCode(chip(1));
    // A code from the new reader reaching the chip field proves the port is read again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ERing->text() == chip(1); }, 3000)) << window->ERing->text().toStdString();
    EXPECT_EQ(boxes.shown.size(), 1) << boxes.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
