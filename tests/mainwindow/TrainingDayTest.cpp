// A whole training day in the main window, once with the antenna reader and once with the clock
// unit on a pseudo-terminal: the release data are entered (F6), twelve reads come in (a ring read
// twice, a chip of no pigeon, two birds with equal hundredths); then Training, the rank page, the
// live list's requests and the printed lines are checked; the training is saved and shown among
// the saved trainings, clocking is started again on it, and the training is reset.
#include "MainWindowTestKit.h"

#include "data/Regional.h"
#include "data/Win1252.h"
#include "platform/SerialControl.h"
#include "publishing/RankPage.h"
#include "data/Database.h"
#include "publishing/LiveListClient.h"
#include "support/ClockUnitSimulator.h"
#include "support/ReaderSimulator.h"
#include "support/ShortDeviceWaits.h"
#include "timing/ClockingLiveServer.h"
#include "timing/LinePrinting.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

namespace {

// Fixed day on which the clock unit's reads are stamped.
const QDate TrainingDay(2024, 5, 24);
// A chip code that no inserted pigeon carries.
const QString Unregistered = QStringLiteral("DEADBEEF");

// chipOf(7) gives "C0000007", seven digits padded with zeros.
QString chipOf(int n)
{
    return QStringLiteral("C%1").arg(n, 7, 10, QLatin1Char('0'));
}
// ringOf(7) gives "DV-0815-24-007".
QString ringOf(int n)
{
    return QStringLiteral("DV-0815-24-%1").arg(n, 3, 10, QLatin1Char('0'));
}
QString breederOf(int n)
{
    return n % 2 ? QStringLiteral("Meier") : QStringLiteral("O'Brien & Söhne");
}

// The bool parameter chooses the device: false for the antenna reader, true for the clock unit.
class TrainingDayTest : public MainWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool clockUnit() const { return GetParam(); }

    // The live list and line printing are shared objects, so they are reset both here and in
    // TearDown.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ShortenDeviceWaits(DeviceWaitLimits::Roomy);
        LiveList().reset();
        LinePrinting().reset();
        // "MC" selects the clock unit and "LG" the reader, matching the simulator made below.
        setting(QStringLiteral("Options"), QStringLiteral("Over"), clockUnit() ? QStringLiteral("MC") : QStringLiteral("LG"));
        if (clockUnit())
            unit = std::make_unique<ClockUnitSimulator>();
        else
            reader = std::make_unique<ReaderSimulator>();
        // The simulator appears as COM 1, the port start-up chooses when none is stored.
        device().connectAsCom(1);
        const qint64 meier = insertBreeder(QStringLiteral("Meier"), {{QStringLiteral("Land"), QStringLiteral("Deutschland")}});
        const qint64 obrien = insertBreeder(QStringLiteral("O'Brien & Söhne"), {{QStringLiteral("Land"), QStringLiteral("Irland")}});
        // Ten pigeons, each with a ring and a chip that line up by number.
        for (int n = 1; n <= 10; ++n)
            insertPigeon(ringOf(n), n % 2 ? meier : obrien, {{QStringLiteral("ERing"), chipOf(n)}});
        setting(QStringLiteral("Options"), QStringLiteral("OnlineLiveListe"), QStringLiteral("1"));
        setting(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), QStringLiteral("verein42"));
        setting(QStringLiteral("Online"), QStringLiteral("LiveListeURL"), server.address());
        setting(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QStringLiteral("printed.txt"));
        // The reader's times are the PC's: its training was let go two hours ago.
        release = clockUnit() ? QDateTime(TrainingDay, QTime(7, 0)) : QDateTime::currentDateTime().addSecs(-7200);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        LiveList().reset();
        LinePrinting().reset();
    }

    // Both simulators share the DeviceSimulator base, which gives the port connection.
    DeviceSimulator &device() { return clockUnit() ? static_cast<DeviceSimulator &>(*unit) : *reader; }

    // F6 with the release data entered in its window (or the window cancelled).
    void startTraining(bool enterReleaseData)
    {
        // The answer is registered before the menu is triggered, because the release window blocks
        // while it is shown.
        AnswerNextModal([this, enterReleaseData](QWidget *modal) {
            if (!enterReleaseData) {
                modal->findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->click();
                return;
            }
            modal->findChild<QLineEdit *>(QStringLiteral("txttrainingsort"))->setText(QStringLiteral("Wiesbaden"));
            modal->findChild<QDateEdit *>(QStringLiteral("Datum"))->setDate(release.date());
            modal->findChild<QTimeEdit *>(QStringLiteral("Zeit"))->setTime(release.time());
            modal->findChild<QRadioButton *>(QStringLiteral("optEntfernungMeter"))->setChecked(true);
            // 300000 metres, checked as AuflEntf after saving.
            modal->findChild<QLineEdit *>(QStringLiteral("txtEntfernung"))->setText(QStringLiteral("300000"));
            modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
        // The ASSERT inside the lambda returns only from the lambda.
        const auto entry = [this] { ASSERT_TRUE(window->Menus->trigger(QStringLiteral("mnutraining"))); };
        // The clock unit has to be switched into its mode around the menu entry; the reader needs
        // no such step.
        if (clockUnit())
            ASSERT_TRUE(EnterClockUnitMode(*unit, entry));
        else
            entry();
    }

    // Number of rows in Training, the arrivals of the running training.
    qint64 stored() const { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Training")).toLongLong(); }

    // One read of chip `chip` (and, for equal hundredths, of `alsoChip` with it) and its answer.
    void read(const QString &chip, const QTime &time, int hundredths, const QString &antenna = QStringLiteral("000"),
              const QString &alsoChip = QString())
    {
        // The clock unit gets one line per code, with the same time and hundredths, and each line
        // waits for its own answer before the next is sent.
        if (clockUnit()) {
            for (const QString &code : QStringList{chip, alsoChip}) {
                if (code.isEmpty())
                    continue;
                const qsizetype answered = unit->lineAnswers().size();
                unit->send(ClockUnitSimulator::Line(code, QStringLiteral("00"), QDateTime(TrainingDay, time), hundredths, antenna));
                ASSERT_TRUE(QTest::qWaitFor([&] { return unit->lineAnswers().size() > answered; }, 3000)) << code.toStdString();
            }
            return;
        }
        // Frames read together are stamped with the same PC time.
        const qsizetype answered = reader->frameAnswers().size();
        // Two frames sent in one write are read together.
        QByteArray frames = ReaderSimulator::Frame(chip);
        if (!alsoChip.isEmpty())
            frames += ReaderSimulator::Frame(alsoChip);
        reader->send(frames);
        // One answer byte per 20-byte frame: two frames make 40 bytes and two answers.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader->frameAnswers().size() == answered + frames.size() / 20; }, 3000));
        QTest::qWait(20);
    }

    // Twelve device reads: chips 1 and 2 together, chip 3, chip 1 again, the unregistered chip,
    // then chips 4 to 10. The repeat adds no row, so 11 are stored.
    void twelveReads()
    {
        read(chipOf(1), QTime(10, 0, 0), 25, QStringLiteral("001"), chipOf(2));
        read(chipOf(3), QTime(10, 0, 3), 10, QStringLiteral("002"));
        read(chipOf(1), QTime(10, 0, 4), 0);  // read again
        read(Unregistered, QTime(10, 0, 5), 0);
        // Times and hundredths for chips 4 to 10, looked up by n - 4.
        const QList<QPair<QTime, int>> later = {{QTime(10, 0, 7), 50}, {QTime(10, 0, 8), 75}, {QTime(10, 0, 9), 0},
                                                {QTime(10, 0, 10), 0}, {QTime(10, 0, 11), 99}, {QTime(10, 0, 12), 1},
                                                {QTime(10, 0, 13), 0}};
        for (int n = 4; n <= 10; ++n)
            read(chipOf(n), later[n - 4].first, later[n - 4].second);
        // Ten rows fill the top list and the eleventh goes to Konstatierliste.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == 11 && window->Konstatierliste->rowCount() == 1; }, 3000));
        // Up to five seconds for the live list's requests and the printed lines to finish.
        ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle() && LinePrinting().isIdle(); }, 5000));
    }

    // The top list's rows come before Konstatierliste's, in the order places are given.
    QStringList listed() const { return ListRows(window->Top5Liste) + ListRows(window->Konstatierliste); }
    QString pageRows() const
    {
        const QString page = Win1252::decode(db.read(QStringLiteral("Online.htm")));
        // The part of the page from the first horizontal rule on, where the rows are, so the page
        // header is left out.
        return page.mid(page.indexOf(QLatin1String("<hr size=1 noshade>")));
    }

    std::unique_ptr<ClockUnitSimulator> unit;
    std::unique_ptr<ReaderSimulator> reader;
    LiveListTestServer server;
    QDateTime release;
};

TEST_P(TrainingDayTest, AWholeTrainingDay)
{
    start();
    startTraining(true);
    ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    ASSERT_TRUE(window->TrainingMode);
    ASSERT_TRUE(window->Comm->isOpen());
    EXPECT_EQ(window->Ueberschrift->text(), QStringLiteral("Trainingsflug"));
    EXPECT_TRUE(window->menuAction(QStringLiteral("mnuTrainingsave"))->isEnabled());
    // Checking this makes every arrival print one line to printed.txt.
    window->menuAction(QStringLiteral("mnuZeileDrucken"))->setChecked(true);
    twelveReads();

    // Training: every ring once, the chip of no pigeon under its code, antennas from the clock unit.
    QStringList rows;
    // rowid order is the order in which the arrivals were stored.
    QSqlQuery query = db.exec(QStringLiteral("SELECT TaubenNr, Name, AntennenNr FROM Training ORDER BY rowid"));
    while (query.next())
        rows << QStringLiteral("%1|%2|%3").arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
    QStringList expectedRows;
    // The clock unit counts its antennas from 0: "001" is antenna 2.
    const auto antenna = [this](int number) { return clockUnit() ? QString::number(number) : QStringLiteral("0"); };
    for (int n : {1, 2, 3})
        expectedRows << QStringLiteral("%1|%2|%3").arg(ringOf(n), breederOf(n), antenna(n == 3 ? 3 : 2));
    // An unregistered chip is stored as "ID:" plus its code, with no breeder name.
    expectedRows << QStringLiteral("ID:DEADBEEF||") + antenna(1);
    for (int n = 4; n <= 10; ++n)
        expectedRows << QStringLiteral("%1|%2|%3").arg(ringOf(n), breederOf(n), antenna(1));
    EXPECT_EQ(rows.join('\n').toStdString(), expectedRows.join('\n').toStdString());

    // The lists: equal hundredths share the first place, the eleventh bird goes to Konstatierliste.
    const QStringList live = listed();
    QStringList places;
    for (const QString &row : live)
        places << row.section(QLatin1Char('|'), 1, 1);
    // The two birds with equal hundredths both get place 1, and the next bird gets place 3.
    EXPECT_EQ(places.join(' ').toStdString(), "1 1 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ(window->Top5Liste->rowCount(), 10);
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("11"));
    // The fourth row is the unregistered chip's.
    EXPECT_EQ(live.value(3).section(QLatin1Char('|'), 2, 3), QStringLiteral("ID:DEADBEEF|"));
    for (const QString &row : live)
        EXPECT_FALSE(row.section(QLatin1Char('|'), 5, 5).isEmpty()) << row.toStdString();
    if (clockUnit())
        EXPECT_EQ(live.value(0).toStdString(), "|1|DV-0815-24-001|Meier|10:00:00,25|1666,628|2");
    if (clockUnit())
        EXPECT_EQ(unit->lineAnswers(), QByteArray(1, '\x15') + QByteArray(12, '\x06'));
    else
        EXPECT_EQ(reader->frameAnswers(), QByteArray(12, char(0x81)));

    // The rank page: the training's head and every bird's row.
    const QString page = Win1252::decode(db.read(QStringLiteral("Online.htm")));
    EXPECT_TRUE(page.contains(QLatin1String("Wiesbaden")));
    // That text must not appear while the training is still open.
    EXPECT_FALSE(page.contains(QLatin1String("Ende der Platzierungen")));
    for (const QString &row : live)
        EXPECT_TRUE(pageRows().contains(HtmlText(row.section(QLatin1Char('|'), 2, 2)))) << row.toStdString();

    // The live list: the flight of the training (id 0), then each arrival once, as the newest.
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f"} + QStringList(11, QStringLiteral("t"))));
    QList<qint32> ranks;
    for (const LiveListTestServer::Request &request : std::as_const(server.received)) {
        // Every request carries flight id 0, which is the id the training uses.
        EXPECT_EQ(request.field("fID"), QStringLiteral("0"));
        if (request.isArrival())
            ranks << LiveRecordRank(request.field("kstring"));
    }
    EXPECT_EQ(ranks, (QList<qint32>{1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // One printed line per bird, numbered by its row, places not shared.
    QString printed;
    // Lines are numbered by row (i + 1), not by place, so the two birds that share place 1 print
    // as 1 and 2. Fields are padded to widths of 5, 20 and 30.
    for (int i = 0; i < live.size(); ++i) {
        const QStringList cells = live[i].split(QLatin1Char('|'));
        printed += QStringLiteral("\r\n") + QString::number(i + 1).rightJustified(5) + ' ' + cells[2].leftJustified(20) + ' '
            + cells[3].leftJustified(30) + ' ' + cells[4] + QStringLiteral("\r\n");
    }
    EXPECT_EQ(db.read(QStringLiteral("printed.txt")), Win1252::encode(printed));

    // Saved as training 1 with every arrival; the saved trainings show it.
    AnswerNextModal([](QWidget *modal) {
        modal->findChild<QLineEdit *>(QStringLiteral("txtInfo"))->setText(QStringLiteral("Vortraining Wiesbaden"));
        modal->findChild<QPushButton *>(QStringLiteral("cmdSpeichern"))->click();
    });
    // The save window is answered by the lambda above with an info text.
    ASSERT_TRUE(window->Menus->trigger(QStringLiteral("mnuTrainingsave")));
    QSqlQuery saved = db.exec(QStringLiteral("SELECT STrainingID, Info, AuflEntf, Datum FROM STraining"));
    ASSERT_TRUE(saved.next());
    EXPECT_EQ(saved.value(0).toInt(), 1);
    EXPECT_EQ(saved.value(1).toString(), QStringLiteral("Vortraining Wiesbaden"));
    EXPECT_EQ(saved.value(2).toInt(), 300000);
    // The stored date is compared without milliseconds, which the reader's release time taken from
    // the clock can carry.
    EXPECT_EQ(saved.value(3).toString(), DbDateTimeText(QDateTime(release.date(), QTime(release.time().hour(), release.time().minute(),
                                                                                        release.time().second()))));
    // All 11 arrivals are saved under training 1.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM STrainingData WHERE STID=1 AND Taubennummer IN "
                                       "(SELECT TaubenNr FROM Training)")).toInt(), 11);
    window->mnuOpenTraining_Click();
    ASSERT_EQ(window->lstTrainingsdaten->topLevelItemCount(), 1);
    EXPECT_EQ(window->lstTrainingsdaten->topLevelItem(0)->text(1), QStringLiteral("Vortraining Wiesbaden"));

    // Clocking the unfinished training again rebuilds the same lists and page.
    const QString livePage = pageRows();
    server.received.clear();
    // Training still holds the arrivals, so entering training again rebuilds the lists and the
    // page from them.
    startTraining(true);
    EXPECT_EQ(listed(), live);
    EXPECT_EQ(pageRows(), livePage);
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("11"));
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
    // After the rebuild: the two opening requests, ten of one kind, then one more, for 13 in all.
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f"} + QStringList(10, QStringLiteral("tn")) + QStringList{"t"}));

    // The reset: "save first" with the saving cancelled keeps every arrival.
    window->Timer1->stop();
    server.received.clear();
    // Yes to "save first?" opens the save window, which is then cancelled, so nothing is deleted.
    boxes.answers << QMessageBox::Yes;
    AnswerNextModal([](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->click(); });
    window->ToolBar->click(QStringLiteral("GesetztLoeschen"));
    EXPECT_EQ(boxes.shown.last().text, QStringLiteral("Moechten Sie die Trainingsflugdaten vorher sichern?"));
    EXPECT_EQ(boxes.shown.last().defaultButton, QMessageBox::Yes);
    EXPECT_EQ(stored(), 11);
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);

    // Without saving: the live list drops the training, Training and the lists are emptied, and
    // the release data are asked for a new training (cancelled here: the start board).
    boxes.answers << QMessageBox::No;
    AnswerNextModal([](QWidget *modal) { modal->findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->click(); });
    window->ToolBar->click(QStringLiteral("GesetztLoeschen"));
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(window->Top5Liste->rowCount() + window->Konstatierliste->rowCount(), 0);
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("0"));
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
    // The reset sends a single request to the live list.
    EXPECT_EQ(server.kinds(), QStringList{QStringLiteral("delp")});
    EXPECT_EQ(server.received.value(0).field("fID"), QStringLiteral("0"));
    EXPECT_TRUE(window->Timer1->isActive());
    // The reset empties Training but not the saved training's data.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM STrainingData")).toInt(), 11) << "the saved training stays";
}

// The suite runs twice, named Reader and ClockUnit after the parameter.
INSTANTIATE_TEST_SUITE_P(Devices, TrainingDayTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "ClockUnit" : "Reader"; });

} // namespace

namespace {

// Adds nothing to MainWindowTest; it only gives these tests their own suite name.
class TrainingEntryTest : public MainWindowTest
{
};

TEST_F(TrainingEntryTest, CancellingTheReleaseDataLeavesARunningTrainingAsItWas)
{
    start();
    attachEveryToolbarCommand();
    // Answers the first release window with place Wiesbaden and 1000 as the distance.
    AnswerTrainingRelease(QStringLiteral("Wiesbaden"), QStringLiteral("1000"));
    window->mnutraining_Click();
    ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    // The toolbar commands left visible while clocking a training.
    EXPECT_EQ(visibleButtons(), (QStringList{"Antenne", "Trenn2", "Drucken", "GesetztLoeschen", "Fehlende Tauben"}));
    EXPECT_FALSE(window->IsShown(window->GesamtGesetzt));
    const QString releaseText = window->TrainingReleaseText;

    // A file with a line in it, which cancelling the release window must remove.
    db.write(QStringLiteral("tmpfile.txt"), "rejected line\n");
    AnswerNextModal([](QWidget *modal) {
        modal->findChild<QLineEdit *>(QStringLiteral("txttrainingsort"))->setText(QStringLiteral("Fulda"));
        modal->findChild<QPushButton *>(QStringLiteral("cmdAbbrechen"))->click();
    });
    // Cancelling the second release window keeps the training's data from the first one, not the
    // place Fulda that was typed.
    window->mnutraining_Click();
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("tmpfile.txt"))));
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    EXPECT_TRUE(window->TrainingMode);
    EXPECT_TRUE(window->TrainingInfoConfirmed);
    EXPECT_EQ(window->TrainingDistance, 1000);
    EXPECT_EQ(window->TrainingPlace, QStringLiteral("Wiesbaden"));
    EXPECT_EQ(window->TrainingReleaseText, releaseText);
    EXPECT_TRUE(window->Clocking.flightDataKnown);

    // Saving is offered only while the top list shows an arrival.
    EXPECT_FALSE(window->mnuTrainingsave_Click());
}

} // namespace
