// A whole race day in the main window with the clock unit on a pseudo-terminal: ten birds are
// basketed (F4), the prize flight is clocked (F5) at 25 % prizes, twelve lines come in; then the
// flight entries, the rank page, the live list's requests and the printed lines are checked, and
// clocking is started again. Then what basketing and clocking show after the commands that change
// their rows: the flight's reset, the hand-over, the training-to-race command, master data.
#include "RecordCommandsTestKit.h"

#include "data/Regional.h"
#include "data/Win1252.h"
#include "platform/SerialControl.h"
#include "publishing/LiveListClient.h"
#include "publishing/PriceListUpload.h"
#include "publishing/RankPage.h"
#include "support/FileDialogRecorder.h"
#include "support/FtpTestServer.h"
#include "support/ClockUnitSimulator.h"
#include "support/ShortDeviceWaits.h"
#include "timing/ClockingLiveServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Drives the main window through whole flights against a simulated clock unit and a local
// live-list server, and checks what ends up in the database, the window's lists, the rank page,
// the printer file and the posts. The RaceDayTest fixture builds the same ten pigeons, two
// breeders and one flight for every test. Its helpers chain the window's menu slots in the order
// the program needs: a flight chooser answered ahead, then basketing, then clocking, each entered
// through the clock unit. runRaceDay carries the full day for two tests that differ only in an FTP
// ini switch and the reference page they compare with, and MasterDataChangeTest reuses the fixture
// for one run per kind of master-data change.
const QDate RaceDay(2024, 5, 24);
const QString Account = QStringLiteral("verein42");

// The chip code the simulator reports for bird n, a C followed by seven zero-padded digits:
// chipOf(3) gives C0000003. SetUp stores it as each pigeon's ERing, which ties a clock-unit line
// to its ring.
QString chipOf(int n)
{
    return QStringLiteral("C%1").arg(n, 7, 10, QLatin1Char('0'));
}
// Ring of bird n with a three-digit, zero-padded tail, so ringOf(7) ends in -007; the padding
// makes rings sort in bird order up to 999, which flightEntries relies on when it orders by ring.
QString ringOf(int n)
{
    return QStringLiteral("DV-0815-24-%1").arg(n, 3, 10, QLatin1Char('0'));
}

// The rank page with the date and time of its writing blanked out.
QString WithoutWritingTime(QString page)
{
    // Both the written page and the reference file pass through here, so the reference may hold
    // any stamp. Only a dd.mm.yyyy after "Datum: " and an hh:mm:ss after "Uhrzeit: " are masked,
    // so every other time on the page is still compared.
    page.replace(QRegularExpression(QStringLiteral("Datum: \\d\\d\\.\\d\\d\\.\\d{4}")), QStringLiteral("Datum: TT.MM.JJJJ"));
    page.replace(QRegularExpression(QStringLiteral("Uhrzeit: \\d\\d:\\d\\d:\\d\\d")), QStringLiteral("Uhrzeit: hh:mm:ss"));
    return page;
}

// Reads a reference page from the source tree as Windows-1252 text. A file that cannot be opened
// yields an empty string, which runRaceDay turns into a failed assertion naming the file.
QString ExpectedFile(const QString &name)
{
    QFile file(QStringLiteral(CORVANA_SOURCE_DIR "/tests/mainwindow/") + name);
    return file.open(QIODevice::ReadOnly) ? Win1252::decode(file.readAll()) : QString();
}

// The hash a live-list request must carry. The text is encoded as Windows-1252 before SHA-1, so
// the umlaut in a breeder name counts as one byte, and the digest is compared as upper-case hex.
QString Sha1Hex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(Win1252::encode(text), QCryptographicHash::Sha1).toHex().toUpper());
}

// Fixture shared by every test here: each test starts from the same database, settings and
// simulator port. The helpers assume that the flight created in SetUp is the only one the flight
// chooser lists.
class RaceDayTest : public MainWindowTest
{
protected:
    // The base SetUp has to run first because it provides db and the settings store used below.
    // The live list is reset here and again in TearDown, so no request queued in one test reaches
    // the next test's server.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ShortenDeviceWaits(DeviceWaitLimits::Roomy);
        LiveList().reset();
        setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("MC"));
        unit.connectAsCom(1);
        const qint64 meier = insertBreeder(QStringLiteral("Meier"), {{QStringLiteral("Land"), QStringLiteral("Deutschland")}});
        const qint64 obrien = insertBreeder(QStringLiteral("O'Brien & Söhne"), {{QStringLiteral("Land"), QStringLiteral("Irland")}});
        // Odd birds (1, 3, 5, 7, 9) go to the first breeder and even birds to the second, five
        // each. The count of 6 after a hand-over and the alternating names on the printout depend
        // on this split.
        for (int n = 1; n <= 10; ++n)
            insertPigeon(ringOf(n), n % 2 ? meier : obrien, {{QStringLiteral("ERing"), chipOf(n)}});
        // The flight is released at 07:00 with Entfernung 300000. The speeds in the lists match
        // this value divided by the minutes since release: an arrival at 10:00:00,25 gives 300000
        // / 180.004 = 1666,628.
        flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2024-05-24 07:00:00"),
                              {{QStringLiteral("Entfernung"), 300000}});
        // Prize birds are switched on at 25 %, so ten basketed birds give two prize places and 400
        // give 100.
        setting(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
        setting(QStringLiteral("Preistauben"), QStringLiteral("Prozent"), QStringLiteral("25"));
        setting(QStringLiteral("Preistauben"), QStringLiteral("WerteStueck"), QStringLiteral("False"));
        // The live list is switched on and pointed at the local test server. The account set here
        // is the oID every request carries, and it is part of every request hash.
        setting(QStringLiteral("Options"), QStringLiteral("OnlineLiveListe"), QStringLiteral("1"));
        setting(QStringLiteral("Options"), QStringLiteral("OnlineBerichtUser"), Account);
        setting(QStringLiteral("Online"), QStringLiteral("LiveListeURL"), server.address());
        // Printer output goes to a file, so the printed lines can be read back from printed.txt.
        setting(QStringLiteral("Drucker"), QStringLiteral("Ausgabe"), QStringLiteral("printed.txt"));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        LiveList().reset();
    }

    // Answers the next modal dialog ahead of time by selecting row 0 of its list and pressing OK.
    // It must be armed before the menu command that opens the flight chooser, and row 0 is the
    // SetUp flight because that flight is the only one.
    static void chooseTheFlight()
    {
        AnswerNextModal([](QWidget *modal) {
            modal->findChild<QListWidget *>(QStringLiteral("Liste"))->setCurrentRow(0);
            modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
    }

    // Sends one line of the clock unit and waits for its answer; false when none came.
    bool sendLine(const QString &chip, const QTime &time, int hundredths, const QString &antenna = QStringLiteral("000"))
    {
        // The answer count taken before sending is the baseline for the wait below. A line the
        // program refuses adds no answer, so in that case the call returns false after three
        // seconds.
        const qsizetype answered = unit.lineAnswers().size();
        unit.send(ClockUnitSimulator::Line(chip, QStringLiteral("00"), QDateTime(RaceDay, time), hundredths, antenna));
        return QTest::qWaitFor([&] { return unit.lineAnswers().size() > answered; }, 3000);
    }

    // Wraps EnterClockUnitMode so the test fails when a menu slot that opens the clock unit does
    // not reach its mode; the lambda makes the slot call.
    template <typename Entry>
    void enterMode(Entry entry)
    {
        ASSERT_TRUE(EnterClockUnitMode(unit, entry));
    }

    // Bird n is basketed at 05:00:0n, so the basketing times run from 05:00:01 to 05:00:10. The
    // refused clocking line at 04:59:59 therefore falls before all of them.
    void basketTenBirds()
    {
        chooseTheFlight();
        enterMode([&] { window->mnuEinsetzen_Click(); });
        ASSERT_TRUE(window->Comm->isOpen());
        // Entering the mode must leave exactly the single byte 0x15 among the answers before any
        // bird is sent, so the later answer counts start from one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers() == QByteArray("\x15"); }, 3000));
        for (int n = 1; n <= 10; ++n)
            ASSERT_TRUE(sendLine(chipOf(n), QTime(5, 0, n), 0)) << n;
        // Each accepted basketing read adds one Flugdaten row for the flight: ten reads give ten
        // rows.
        ASSERT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID=?"), {flight}).toInt(), 10);
    }

    // Serves both for the first entry into clocking and for a restart, which rebuilds the lists,
    // the page and the live-list posts from the stored arrivals.
    void startClocking()
    {
        chooseTheFlight();
        enterMode([&] { window->mnuPreisflug_Click(); });
        ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Clocking);
    }

    // Twelve lines: equal hundredths, a time before the basketing, a bird read again, an unknown
    // ring. Nine arrivals are stored.
    void clockTwelveLines()
    {
        // Birds 1 and 2 arrive at the same second and hundredth, on antennas 000 and 001. They
        // share rank 1 and are stored with AntennenNr 1 and 2.
        ASSERT_TRUE(sendLine(chipOf(1), QTime(10, 0, 0), 25, QStringLiteral("000")));
        ASSERT_TRUE(sendLine(chipOf(2), QTime(10, 0, 0), 25, QStringLiteral("001")));
        ASSERT_TRUE(sendLine(chipOf(3), QTime(10, 0, 3), 10));
        // Bird 4's line at 04:59:59 lies before its basketing at 05:00:04, so the program shows a
        // message instead of answering. For that reason the wait here is on the message count, not
        // on an answer.
        const qsizetype shown = boxes.shown.size();
        unit.send(ClockUnitSimulator::Line(chipOf(4), QStringLiteral("00"), QDateTime(RaceDay, QTime(4, 59, 59)), 0,
                                           QStringLiteral("000")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown.size() > shown; }, 3000));
        // Bird 1 read a second time at 10:05:00 is still answered, but its stored arrival keeps
        // 10:00:00. DEADBEEF belongs to no pigeon and is answered without adding a row.
        ASSERT_TRUE(sendLine(chipOf(1), QTime(10, 5, 0), 0));
        ASSERT_TRUE(sendLine(QStringLiteral("DEADBEEF"), QTime(10, 5, 1), 0));
        // Bird 4 now arrives after its basketing and is stored. Birds 6 and 7 share 10:00:09,00
        // but still get ranks 6 and 7 in the posts.
        ASSERT_TRUE(sendLine(chipOf(4), QTime(10, 0, 7), 50));
        ASSERT_TRUE(sendLine(chipOf(5), QTime(10, 0, 8), 75));
        ASSERT_TRUE(sendLine(chipOf(6), QTime(10, 0, 9), 0));
        ASSERT_TRUE(sendLine(chipOf(7), QTime(10, 0, 9), 0));
        ASSERT_TRUE(sendLine(chipOf(8), QTime(10, 0, 11), 99));
        ASSERT_TRUE(sendLine(chipOf(9), QTime(10, 0, 12), 1, QStringLiteral("001")));
        // The arrival posts go out asynchronously, so waiting for an idle live list keeps the
        // checks that follow from running before all posts are sent.
        ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
    }

    // Builds one "ring|arrival|Sec|antenna|lag" row per basketed bird of the flight, sorted by
    // ring so that value(n-1) is bird n. A bird that was never clocked has empty arrival and Sec,
    // e.g. bird 10 gives "DV-0815-24-010|||0|".
    QStringList flightEntries() const
    {
        QStringList rows;
        QSqlQuery query = db.exec(QStringLiteral("SELECT TaubenNr, Konstatiert, Sec, AntennenNr, Time2first FROM Flugdaten "
                                                 "WHERE FlugID=? ORDER BY TaubenNr"),
                                  {flight});
        while (query.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(query.value(0).toString(), query.value(1).toString(),
                             query.value(2).isNull() ? QString() : QString::number(query.value(2).toFloat(), 'f', 2),
                             query.value(3).toString(), query.value(4).toString());
        return rows;
    }

    QString page() const { return Win1252::decode(db.read(QStringLiteral("Online.htm"))); }

    // The column `column` of every row of both arrival lists.
    QStringList listed(int column) const
    {
        // Column 1 holds the place, column 2 the ring and column 3 the breeder, as the rows
        // "|1|ring|breeder|time|speed|antenna" show. The prize list is read first, so the cells
        // keep the window's order.
        QStringList cells;
        for (const FlatList *list : {window->Top5Liste, window->Konstatierliste})
            for (int row = 0; row < list->rowCount(); ++row)
                cells << list->text(row, column);
        return cells;
    }

    // The breeder's name of each ring, as the database holds it (empty without a breeder).
    QStringList breedersOf(const QStringList &rings) const
    {
        // The LEFT JOIN keeps a pigeon whose breeder row is gone. Its null name becomes an empty
        // string, which is what a list showing no breeder has to match.
        QStringList names;
        for (const QString &ring : rings)
            names << db.scalar(QStringLiteral("SELECT Z.Name FROM Tauben AS T LEFT JOIN Zuechter AS Z ON Z.ID=T.ZuechterID "
                                              "WHERE T.Nummer=?"), {ring}).toString();
        return names;
    }

    // Hands the pigeon over to `breeder` through the menu entry, chosen in the lists of master
    // data as the operator left them.
    void handOver(const QString &ring, const QString &breeder)
    {
        // The pigeon's current breeder is selected first, so that the pigeon list holds the ring
        // SelectPigeon looks for.
        ASSERT_TRUE(window->SelectBreeder(
            db.scalar(QStringLiteral("SELECT ZuechterID FROM Tauben WHERE Nummer=?"), {ring}).toInt()));
        ASSERT_TRUE(window->SelectPigeon(ring));
        // The watcher answers the hand-over dialog by picking the target breeder by its exact name
        // and pressing OK. It records each dialog's class, and exactly one dialog, of class
        // frmTaubenuebergeben, must appear.
        ModalWatcher watcher([breeder](QDialog *dialog) {
            auto *breeders = dialog->findChild<QListWidget *>(QStringLiteral("lstZliste"));
            breeders->setCurrentItem(breeders->findItems(breeder, Qt::MatchExactly).value(0));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
        window->menuAction(QStringLiteral("mnutaubenzusammenfuehren"))->trigger();
        ASSERT_EQ(watcher.seen, QStringList{QStringLiteral("frmTaubenuebergeben")});
    }

    void runRaceDay(const QString &nurPreiseHtm, const QString &expectedPage);

    ClockUnitSimulator unit;
    LiveListTestServer server;
    qint64 flight = 0;
};

// The two prize-flight tests differ only in NurPreiseHtm and in the reference page compared with
// Online.htm. NurPreiseHtm is written to FTP_Dir.ini before start, so the window reads it when it
// starts.
void RaceDayTest::runRaceDay(const QString &nurPreiseHtm, const QString &expectedPage)
{
    IniFile(db.file(QStringLiteral("FTP_Dir.ini"))).SetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("NurPreiseHtm"), nurPreiseHtm);
    start();
    basketTenBirds();
    // Clocking starts the clock unit anew and keeps the antennas it reports with the flight.
    window->Comm->close();
    startClocking();
    ASSERT_TRUE(window->Comm->isOpen());
    // Reiseplan.Antennen must hold the antenna string the simulator reports when clocking is
    // entered.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Antennen FROM Reiseplan WHERE ID=?"), {flight}).toString(),
              QStringLiteral("1:0000012345,"));
    // With this menu entry checked, each stored arrival is printed as a line to printed.txt, which
    // is compared near the end.
    window->menuAction(QStringLiteral("mnuZeileDrucken"))->setChecked(true);
    clockTwelveLines();

    // The refused line got no answer, every other line its ACK.
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit.lineAnswers().size() >= 12; }, 3000));
    // The first byte is the 0x15 left from entering the mode. The refused line added nothing, and
    // each of the other eleven lines, the repeat and the unknown chip included, added 0x06.
    EXPECT_EQ(unit.lineAnswers(), QByteArray("\x15") + QByteArray(11, '\x06'));
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("A C H T U N G : Die empfangene Zeit der Taube liegt vor der Einsetzzeit\r\n"
                                                        "Bitte Löschen Sie das MC und starten Sie den Modus Flugauslesen unter Corvana neu!")});
    // Sec carries the hundredths sent as its fraction, so 25 gives .25. The lag is empty for the
    // first stored arrival and counts from 10:00:00 for the rest, which is why the tied bird 2
    // shows +00:00:00. Bird 10 never arrived and keeps antenna 0.
    EXPECT_EQ(flightEntries(), (QStringList{
                                   "DV-0815-24-001|2024-05-24 10:00:00|12345.25|1|",
                                   "DV-0815-24-002|2024-05-24 10:00:00|12345.25|2|+00:00:00",
                                   "DV-0815-24-003|2024-05-24 10:00:03|12345.10|1|+00:00:03",
                                   "DV-0815-24-004|2024-05-24 10:00:07|12345.50|1|+00:00:07",
                                   "DV-0815-24-005|2024-05-24 10:00:08|12345.75|1|+00:00:08",
                                   "DV-0815-24-006|2024-05-24 10:00:09|12345.00|1|+00:00:09",
                                   "DV-0815-24-007|2024-05-24 10:00:09|12345.00|1|+00:00:09",
                                   "DV-0815-24-008|2024-05-24 10:00:11|12345.99|1|+00:00:11",
                                   "DV-0815-24-009|2024-05-24 10:00:12|12345.01|2|+00:00:12",
                                   "DV-0815-24-010|||0|",
                               }));
    // 25 % of 10 basketed birds: two prize places, shared by the equal first two.
    const QStringList topRows = ListRows(window->Top5Liste);
    // Each row reads "|rank|ring|breeder|time|speed|antenna". Both birds share rank 1 and the
    // speed 300000 / 180.004 minutes = 1666,628.
    EXPECT_EQ(topRows, (QStringList{"|1|DV-0815-24-001|Meier|10:00:00,25|1666,628|1",
                                    "|1|DV-0815-24-002|O'Brien & Söhne|10:00:00,25|1666,628|2"}));
    // The seven birds after the prize places appear in neither list here, yet GesamtKonstatiert
    // counts all nine arrivals.
    EXPECT_EQ(window->Konstatierliste->rowCount(), 0);
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("9"));
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("10"));
    EXPECT_EQ(KavroCom::AntennaHitCount[1], 1);
    EXPECT_EQ(KavroCom::AntennaHitCount[2], 1);

    const QString expected = ExpectedFile(expectedPage);
    ASSERT_FALSE(expected.isEmpty()) << expectedPage.toStdString();
    // Splitting on CRLF makes the comparison line by line, so a mismatch reports the lines that
    // differ.
    EXPECT_EQ(WithoutWritingTime(page()).split(QStringLiteral("\r\n")), WithoutWritingTime(expected).split(QStringLiteral("\r\n")));

    // The live list: the keep-alive and the flight at the start, then each arrival once, in order.
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f", "t", "t", "t", "t", "t", "t", "t", "t", "t"}));
    // Every request, the keep-alive and the flight post included, must carry oID and a hash over
    // ds, the account, the flight ID, kstring and a fixed suffix.
    QList<qint32> ranks;
    for (const LiveListTestServer::Request &request : std::as_const(server.received)) {
        const QString ds = request.field("ds");
        const QString expectedHash = Sha1Hex(ds + Account + QString::number(flight) + request.field("kstring") + "qamrid");
        EXPECT_EQ(request.field("hsh"), expectedHash) << ds.toStdString();
        EXPECT_EQ(request.field("oID"), Account);
        if (request.isArrival())
            ranks << LiveRecordRank(request.field("kstring"));
    }
    // The ranks are read back from each arrival record: the tied first two both carry 1, and the
    // next bird carries 3.
    EXPECT_EQ(ranks, (QList<qint32>{1, 1, 3, 4, 5, 6, 7, 8, 9}));
    // The record is fixed-width, with underscores for blanks and spaces. It holds the ring padded
    // to 20, the breeder padded to 30, the date and time (19 characters), the rank padded to 4
    // from offset 69, the speed, Sec, the breeder ID padded to 6 from offset 90, and the country
    // padded to 20.
    const QString secondArrival = QStringLiteral(
        "DV-0815-24-002______O'Brien_&_Söhne_______________2024-05-24_10:00:001___1666.628_12345.252_____Irland______________");
    const QString fId = QString::number(flight);
    // The multipart body is compared byte for byte in Windows-1252, with the fields ds, oID, fID,
    // kstring and hsh in this order between AaB03x boundaries.
    const QByteArray expectedBody = Win1252::encode(
        "--AaB03x\r\nContent-Disposition: form-data; name=\"ds\"\r\n\r\nt\r\n"
        "--AaB03x\r\nContent-Disposition: form-data; name=\"oID\"\r\n\r\nverein42\r\n"
        "--AaB03x\r\nContent-Disposition: form-data; name=\"fID\"\r\n\r\n" + fId + "\r\n"
        "--AaB03x\r\nContent-Disposition: form-data; name=\"kstring\"\r\n\r\n" + secondArrival + "\r\n"
        "--AaB03x\r\nContent-Disposition: form-data; name=\"hsh\"\r\n\r\n" + Sha1Hex("t" + Account + fId + secondArrival + "qamrid")
        + "\r\n--AaB03x--");
    // value(3) is the second arrival post; it comes after the keep-alive, the flight post and the
    // first arrival.
    EXPECT_EQ(server.received.value(3).body, expectedBody);

    // One printed line per stored arrival; the end of the prize places before the first after it.
    auto line = [](const QString &place, int n, const QString &name, const QString &time) {
        return QStringLiteral("\r\n") + place + QLatin1Char(' ') + ringOf(n).leftJustified(20) + QLatin1Char(' ')
            + name.leftJustified(30) + QLatin1Char(' ') + time + QStringLiteral("\r\n");
    };
    const QString blanks(5, QLatin1Char(' '));
    const QString obrien = QStringLiteral("O'Brien & Söhne");
    // The printout numbers the prize places 1 and 2, although the list gives both birds rank 1.
    const QString printed = line(QStringLiteral("    1"), 1, QStringLiteral("Meier"), QStringLiteral("10:00:00,25"))
        + line(QStringLiteral("    2"), 2, obrien, QStringLiteral("10:00:00,25"))
        + QStringLiteral("\r\n--- Ende der Platzierungen ---\r\n\r\n")
        + line(blanks, 3, QStringLiteral("Meier"), QStringLiteral("10:00:03,10"))
        + line(blanks, 4, obrien, QStringLiteral("10:00:07,50")) + line(blanks, 5, QStringLiteral("Meier"), QStringLiteral("10:00:08,75"))
        + line(blanks, 6, obrien, QStringLiteral("10:00:09,00")) + line(blanks, 7, QStringLiteral("Meier"), QStringLiteral("10:00:09,00"))
        + line(blanks, 8, obrien, QStringLiteral("10:00:11,99")) + line(blanks, 9, QStringLiteral("Meier"), QStringLiteral("10:00:12,01"));
    EXPECT_EQ(db.read(QStringLiteral("printed.txt")), Win1252::encode(printed));

    // Clocking started again shows the same lists and writes the same page.
    server.received.clear();
    startClocking();
    EXPECT_EQ(ListRows(window->Top5Liste), topRows);
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("9"));
    EXPECT_EQ(WithoutWritingTime(page()).split(QStringLiteral("\r\n")), WithoutWritingTime(expected).split(QStringLiteral("\r\n")));
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
    // The restart posts the keep-alive and the flight, then the eight earlier arrivals as "tn" and
    // the latest one as "t".
    EXPECT_EQ(server.kinds(), (QStringList{"ka", "f", "tn", "tn", "tn", "tn", "tn", "tn", "tn", "tn", "t"}));
    // Reiseplan.Konstatiert must hold nine, the number of stored arrivals.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Konstatiert FROM Reiseplan WHERE ID=?"), {flight}).toInt(), 9);
}

TEST_F(RaceDayTest, ClockingAPrizeFlightWithGreyRowsAfterThePrizes)
{
    // With NurPreiseHtm set to False, the page is compared with the reference that shows grey rows
    // after the prize places.
    runRaceDay(QStringLiteral("False"), QStringLiteral("RaceDayOnline-greyrows.htm"));
}

TEST_F(RaceDayTest, ClockingAPrizeFlightWithOnlyThePrizesOnThePage)
{
    // With NurPreiseHtm set to True, the page is compared with the reference that holds the prize
    // places only.
    runRaceDay(QStringLiteral("True"), QStringLiteral("RaceDayOnline-prizesonly.htm"));
}

TEST_F(RaceDayTest, AFlightWithoutBasketedBirdsCannotBeClocked)
{
    // The flight has no Flugdaten row, so choosing it for clocking shows a warning. The window
    // stays on the start board and never opens the port.
    start();
    chooseTheFlight();
    window->mnuPreisflug_Click();
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Konstatieren ist nicht moeglich, da fuer diesen Flug keine Tauben gesetzt worden sind!")});
    EXPECT_EQ(boxes.shown.value(0).icon, QMessageBox::Warning);
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);
    EXPECT_FALSE(window->Comm->isOpen());
}

TEST_F(RaceDayTest, AFailedRebuildLeavesNoEarlierCountOnTheNewFlight)
{
    // Two birds are basketed directly into Flugdaten, so the flight can be chosen for clocking
    // without a basketing run.
    for (int n = 1; n <= 2; ++n)
        db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", ringOf(n)}, {"FlugID", flight}, {"Gesetzt", "2024-05-24 05:00:00"}});
    start();
    db.exec(QStringLiteral("ALTER TABLE Zuechter DROP COLUMN Land")); // the arrivals can't be read
    // A stale count of 7 is put in the caption; after the failed rebuild it must read 0, not 7.
    window->GesamtKonstatiert->setText(QStringLiteral("7"));
    chooseTheFlight();
    window->mnuPreisflug_Click();
    // The failed read of the arrivals shows exactly one message.
    EXPECT_EQ(boxes.shown.size(), 1);
    // Leaving the mode stores the caption as the flight's clocked count.
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("0"));
}

TEST_F(RaceDayTest, ResettingTheBasketingDeletesTheFlightFromTheLiveList)
{
    start();
    basketTenBirds();
    // Timer1 is stopped before the reset, so the last check shows that the reset starts it again.
    window->Timer1->stop();
    // Queues Yes as the answer to the reset's confirmation.
    boxes.answers << QMessageBox::Yes;
    window->ToolBar->click(QStringLiteral("GesetztLoeschen"));
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
    // The reset sends one request of kind delp. Its hash covers delp, the account and the flight
    // ID with the fixed suffix, and no record.
    EXPECT_EQ(server.kinds(), QStringList{QStringLiteral("delp")});
    EXPECT_EQ(server.received.value(0).field("fID"), QString::number(flight));
    EXPECT_EQ(server.received.value(0).field("hsh"), Sha1Hex("delp" + Account + QString::number(flight) + "qamrid"));
    EXPECT_TRUE(window->Timer1->isActive());
}

// A bird that arrives while the message of the flight's reset is open is the first of the
// cleared flight: it is listed alone, with no lag behind the birds whose arrivals were cleared.
TEST_F(RaceDayTest, AnArrivalWhileTheResetMessageIsOpenIsTheFirstOfTheClearedFlight)
{
    start();
    basketTenBirds();
    window->Comm->close();
    startClocking();
    // Two arrivals, five minutes apart, come in before the flight is reset.
    ASSERT_TRUE(sendLine(chipOf(1), QTime(10, 0, 0), 0));
    ASSERT_TRUE(sendLine(chipOf(2), QTime(10, 5, 0), 0));
    ASSERT_EQ(listed(2).size(), 2);

    QStringList listedWhileOpen;
    QString countWhileOpen;
    // The answerer confirms the Yes/No question. On the message that follows, it sends bird 3 and
    // records the lists and the count while that message is still open. The previous answerer is
    // kept and put back after the command.
    const MsgBoxAnswerer recorder = SetMsgBoxAnswerer([&](const MsgBoxRequest &request) {
        if (request.buttons.testFlag(QMessageBox::Yes))
            return QMessageBox::Yes;
        EXPECT_TRUE(sendLine(chipOf(3), QTime(11, 0, 0), 0));
        listedWhileOpen = ListRows(window->Top5Liste) + ListRows(window->Konstatierliste);
        countWhileOpen = window->GesamtKonstatiert->text();
        return QMessageBox::Ok;
    });
    chooseTheFlight();
    // mnuAnkunftdel clears the flight's arrivals, and its messages go through the answerer above.
    window->menuAction(QStringLiteral("mnuAnkunftdel"))->trigger();
    SetMsgBoxAnswerer(recorder);

    // Bird 3 at 11:00:00 is stored with an empty lag, as the first arrival of the cleared flight.
    EXPECT_EQ(flightEntries().value(2), QStringLiteral("DV-0815-24-003|2024-05-24 11:00:00|12345.00|1|"));
    // The speed 1250,000 is 300000 over the 240 minutes since 07:00.
    const QStringList only = {QStringLiteral("|1|DV-0815-24-003|Meier|11:00:00,00|1250,000|1")};
    EXPECT_EQ(listedWhileOpen, only);
    EXPECT_EQ(countWhileOpen, QStringLiteral("1"));
    EXPECT_EQ(ListRows(window->Top5Liste) + ListRows(window->Konstatierliste), only) << "clocking started again";
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("1"));
    ASSERT_TRUE(sendLine(chipOf(4), QTime(11, 0, 30), 0));
    // Bird 4's lag counts from bird 3, which gives 30 seconds.
    EXPECT_EQ(flightEntries().value(3), QStringLiteral("DV-0815-24-004|2024-05-24 11:00:30|12345.00|1|+00:00:30"));
}

// A pigeon handed over to another breeder while its flight is basketed or clocked: the basketing
// list and the counts the reads carry on, the arrival lists, the rank page and the live list all
// show it with its new breeder.
TEST_F(RaceDayTest, APigeonHandedOverDuringBasketingAndClockingShowsItsNewBreeder)
{
    setting(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("False"));
    start();
    // Master data mode is entered first; its port is then closed and its messages dropped, so
    // basketing starts from a closed port and an empty message list.
    enterMode([&] { window->mnuErfassen_Click(); });
    window->Comm->close();
    boxes.shown.clear();
    basketTenBirds();

    const QString obrien = QStringLiteral("O'Brien & Söhne");
    handOver(ringOf(1), obrien);
    // In the basketing list, column 2 holds the ring and column 1 the breeder, so bird 1's row
    // must now show the new breeder.
    EXPECT_EQ(window->EinsatzListe->text(window->EinsatzListe->findRow(2, ringOf(1)), 1), obrien);
    // Bird 1 is already basketed, so reading it again only refreshes the captions. They now count
    // the second breeder's five even birds plus bird 1, six owned and six basketed, while the
    // flight still has ten.
    ASSERT_TRUE(sendLine(chipOf(1), QTime(5, 30, 0), 0)); // read again
    EXPECT_EQ(window->Zuechtername->text(), QStringLiteral(" ") + obrien);
    EXPECT_EQ(window->TaubenGesamt->text(), QStringLiteral("6"));
    EXPECT_EQ(window->TaubenGesetzt->text(), QStringLiteral("6"));
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("10"));

    window->Comm->close();
    startClocking();
    ASSERT_TRUE(sendLine(chipOf(1), QTime(10, 0, 0), 0));
    ASSERT_TRUE(sendLine(chipOf(3), QTime(10, 0, 5), 0));
    ASSERT_EQ(listed(3), (QStringList{obrien, QStringLiteral("Meier")}));
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
    server.received.clear();
    Global::TopListPrintedRows = 2; // both arrivals went out on the latest-arrivals printout

    // Handing bird 1 back makes both arrivals the first breeder's, so the second breeder's name
    // must be gone from the page.
    handOver(ringOf(1), QStringLiteral("Meier"));
    EXPECT_EQ(listed(3), (QStringList{QStringLiteral("Meier"), QStringLiteral("Meier")}));
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("2"));
    EXPECT_EQ(Global::TopListPrintedRows, 2) << "the same arrivals are not printed twice";
    EXPECT_FALSE(page().contains(QStringLiteral("O'Brien")));
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
    // Only bird 1's record is posted, as "tn", because bird 3 arrived after it and is the latest
    // arrival.
    EXPECT_EQ(server.kinds(), QStringList{"tn"});
    EXPECT_TRUE(server.received.value(0).field("kstring").startsWith(ringOf(1) + QStringLiteral("______Meier_")))
        << server.received.value(0).field("kstring").toStdString();

    // Bird 5 at 10:01:00 lags one minute behind bird 1's 10:00:00, and the places now run from 1
    // to 3.
    ASSERT_TRUE(sendLine(chipOf(5), QTime(10, 1, 0), 0));
    EXPECT_EQ(flightEntries().value(4), QStringLiteral("DV-0815-24-005|2024-05-24 10:01:00|12345.00|1|+00:01:00"));
    EXPECT_EQ(listed(1), (QStringList{"1", "2", "3"}));
}

// A pigeon handed over while a large flight is clocked: the lists, the count and the rank page
// are rebuilt as the database has them, and the live list gets that pigeon's post alone, not the
// whole flight again, as a restart of clocking posts it. The pigeon holds a prize place in the
// clocking list, arrived after the prize places, or is the last arrival (posted as the newest).
TEST_F(RaceDayTest, AHandOverInALargeFlightPostsOnlyThatPigeonToTheLiveList)
{
    constexpr int Arrivals = 400; // 25 %: 100 prize places
    const QString meier = QStringLiteral("Meier");
    const QString obrien = QStringLiteral("O'Brien & Söhne");
    const QVariant meierId = db.scalar(QStringLiteral("SELECT ID FROM Zuechter WHERE Name=?"), {meier});
    const QVariant obrienId = db.scalar(QStringLiteral("SELECT ID FROM Zuechter WHERE Name=?"), {obrien});
    // Adds pigeons 11 to 400 directly in SQL, odd ones to the first breeder and even ones to the
    // second, as SetUp does for birds 1 to 10.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 11 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO Tauben (Nummer, ZuechterID) "
                           "SELECT printf('DV-0815-24-%03d', i), CASE WHEN i % 2 THEN ? ELSE ? END FROM n"),
            {Arrivals, meierId, obrienId});
    // Each of the 400 birds is stored as arriving i seconds after 10:00:00, so bird i has rank i
    // and bird 400 is the last arrival.
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO Flugdaten (TaubenNr, FlugID, Gesetzt, Konstatiert, Sec) "
                           "SELECT printf('DV-0815-24-%03d', i), ?, '2024-05-24 05:00:00', "
                           "datetime('2024-05-24 10:00:00', '+' || i || ' seconds'), 12345.0 FROM n"),
            {Arrivals, flight});
    // The flight's posts at the start of clocking go nowhere; those of the hand-overs go to a
    // server that holds the whole flight.
    setting(QStringLiteral("Online"), QStringLiteral("LiveListeURL"), QString());
    start();
    enterMode([&] { window->mnuErfassen_Click(); });
    startClocking();
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 10000));
    ASSERT_EQ(window->GesamtKonstatiert->text(), QString::number(Arrivals));
    setting(QStringLiteral("Online"), QStringLiteral("LiveListeURL"), server.address());
    // The server answers every post with error 0 and rank 400.
    server.answer = [](const LiveListTestServer::Request &) { return "error:0;rang:" + QByteArray::number(Arrivals); };

    struct HandedOver
    {
        int pigeon;
        QString kind; // as a restart of clocking posts the arrival
    };
    // Bird 51 lies within the 100 prize places, bird 300 comes after them, and bird 400 is the
    // last arrival. The expected kinds are those a restart gives these birds.
    const QList<HandedOver> pigeons = {{51, QStringLiteral("tn")}, {300, QStringLiteral("tn")}, {Arrivals, QStringLiteral("t")}};
    QStringList posted;
    for (const HandedOver &handedOver : pigeons) {
        SCOPED_TRACE(handedOver.pigeon);
        const QString ring = ringOf(handedOver.pigeon);
        // Each bird goes to the breeder it does not have yet: odd birds start with the first
        // breeder and move to the second, even birds move the other way.
        const QString breeder = handedOver.pigeon % 2 ? obrien : meier;
        server.received.clear();
        handOver(ring, breeder);
        // Checked right after the hand-over, before the queue drains: exactly one post is pending,
        // not the whole flight.
        EXPECT_EQ(LiveList().pending(), 1) << "the pigeon's post, not the flight";
        ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 5000));
        ASSERT_EQ(server.kinds(), QStringList{handedOver.kind});
        const QString record = server.received.value(0).field("kstring");
        const QString breederId = (breeder == meier ? meierId : obrienId).toString();
        EXPECT_TRUE(record.startsWith(ring + QStringLiteral("______") + QString(breeder).replace(QLatin1Char(' '), QLatin1Char('_'))))
            << record.toStdString();
        // Offset 69 is the rank field, and bird i arrived i-th, so the field holds the bird's
        // number padded with underscores to four characters. Offset 90 holds the new breeder's ID
        // padded to six.
        EXPECT_EQ(record.mid(69, 4), QString::number(handedOver.pigeon).leftJustified(4, QLatin1Char('_')));
        EXPECT_EQ(record.mid(90, 6), breederId.leftJustified(6, QLatin1Char('_')));
        posted << record;
        // Each listed ring must show the breeder the database now gives it, and the count must
        // stay at 400.
        EXPECT_EQ(listed(3), breedersOf(listed(2)));
        EXPECT_EQ(window->GesamtKonstatiert->text(), QString::number(Arrivals));
    }

    // Clocking started again writes the same page and lists and posts the same records.
    const QString pageAfter = WithoutWritingTime(page());
    const QStringList listedAfter = ListRows(window->Top5Liste) + ListRows(window->Konstatierliste);
    // The restart's posts go nowhere. keptArrivals then returns one record per arrival in rank
    // order, so the record at pigeon - 1 must equal the one the hand-over posted.
    setting(QStringLiteral("Online"), QStringLiteral("LiveListeURL"), QString());
    startClocking();
    ASSERT_TRUE(QTest::qWaitFor([] { return LiveList().isIdle(); }, 10000));
    EXPECT_EQ(WithoutWritingTime(page()), pageAfter);
    EXPECT_EQ(ListRows(window->Top5Liste) + ListRows(window->Konstatierliste), listedAfter);
    const QStringList restartPosts = LiveList().keptArrivals(flight);
    ASSERT_EQ(restartPosts.size(), Arrivals);
    for (qsizetype i = 0; i < pigeons.size(); ++i)
        EXPECT_EQ(restartPosts.value(pigeons[i].pigeon - 1), posted.value(i)) << pigeons[i].pigeon;
}

// A training turned into the race its pigeons were basketed for, twice: each pigeon is clocked
// once, and the next bird's lag counts from the first of them.
TEST_F(RaceDayTest, ATrainingTurnedIntoTheBasketedRaceListsEachPigeonOnce)
{
    setting(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("False"));
    start();
    basketTenBirds();
    // Queues the answers for the training release before training mode is entered.
    AnswerTrainingRelease(QStringLiteral("Wiesbaden"), QStringLiteral("1000"));
    enterMode([&] { window->mnutraining_Click(); });
    ASSERT_TRUE(window->TrainingMode);
    // Bird 2 arrives at 10:00:00 and bird 1 half a minute later, which gives two Training rows.
    ASSERT_TRUE(sendLine(chipOf(2), QTime(10, 0, 0), 0));
    ASSERT_TRUE(sendLine(chipOf(1), QTime(10, 0, 30), 0));
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Training")).toInt(), 2);
    // The command runs twice, with the flight's ID and the basketing time as its two input
    // answers. Each run must use both answers, and the second run adds no rows, so Flugdaten still
    // holds ten.
    for (int run = 1; run <= 2; ++run) {
        QList<std::optional<QString>> answers = {QString::number(flight), QStringLiteral("24.05.2024 05:00")};
        ModalWatcher watcher(InputAnswers(&answers));
        ASSERT_TRUE(window->Menus->trigger(QStringLiteral("mnuTraiRace"))); // Ctrl+Alt+J in the clocking list
        EXPECT_TRUE(answers.isEmpty()) << run;
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID=?"), {flight}).toInt(), 10);

    window->Comm->close();
    startClocking();
    // Clocking lists bird 2, then bird 1, each once; bird 3 at 10:01:00 then lags one minute
    // behind bird 2.
    EXPECT_EQ(listed(2), (QStringList{ringOf(2), ringOf(1)}));
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("2"));
    ASSERT_TRUE(sendLine(chipOf(3), QTime(10, 1, 0), 0));
    EXPECT_EQ(flightEntries().value(2), QStringLiteral("DV-0815-24-003|2024-05-24 10:01:00|12345.00|1|+00:01:00"));
    EXPECT_EQ(listed(2), (QStringList{ringOf(2), ringOf(1), ringOf(3)}));
}

// Master data changed while a flight is basketed and clocked (a pigeon or a breeder deleted, a
// pigeon moved to another breeder by an import): back in basketing and clocking, the counts and
// lists are those of the database, and the next arrival's lag counts from its first bird.
enum class MasterDataChange { DeletePigeon, DeleteBreeder, Import };
// Gives each parameter the name that gtest appends to the test's name.
std::string changeName(MasterDataChange change)
{
    return change == MasterDataChange::DeletePigeon ? "DeletePigeon" : change == MasterDataChange::DeleteBreeder ? "DeleteBreeder" : "Import";
}

// Runs the shared race day with one master-data change per parameter, applied between clocking and
// the return to basketing.
class MasterDataChangeTest : public RaceDayTest, public ::testing::WithParamInterface<MasterDataChange>
{
protected:
    // Applies the parameter's change in master data mode after the arrivals exist. The window is
    // shown and activated because the focus check below needs an active window.
    void change()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        enterMode([&] { window->mnuErfassen_Click(); });
        // The second breeder is looked up by the start of its name, with the quote doubled for
        // SQL.
        const int obrien = db.scalar(QStringLiteral("SELECT ID FROM Zuechter WHERE Name LIKE 'O''Brien%'")).toInt();
        ASSERT_TRUE(window->SelectBreeder(obrien));
        // Yes confirms a deletion; the import branch replaces it with No.
        boxes.answers = {QMessageBox::Yes};
        if (GetParam() == MasterDataChange::Import) {
            // One semicolon-separated line gives bird 1 the second breeder's name and country
            // together with its chip. After the import, bird 1's ZuechterID must be the second
            // breeder's.
            db.write(QStringLiteral("move.csv"), Win1252::encodeLines({ringOf(1) + QStringLiteral(";O'Brien & Söhne;Irland;") + chipOf(1) + QStringLiteral(";;")}));
            FileDialogRecorder dialogs;
            dialogs.answers = {db.file(QStringLiteral("move.csv"))};
            boxes.answers = {QMessageBox::No}; // the existing master data stay
            enterMode([&] { window->menuAction(QStringLiteral("mnuImport"))->trigger(); }); // ends in master data
            ASSERT_EQ(db.scalar(QStringLiteral("SELECT ZuechterID FROM Tauben WHERE Nummer=?"), {ringOf(1)}).toInt(), obrien);
            return;
        }
        // The pigeon list, with bird 2 selected, or the breeder list, with the second breeder
        // selected, gets focus, and the focus is checked before Loeschen is clicked. The count of
        // 0 afterwards shows the row was deleted.
        QTreeWidget *list = GetParam() == MasterDataChange::DeletePigeon ? window->TListe : window->ZListe;
        if (list == window->TListe)
            ASSERT_TRUE(window->SelectPigeon(ringOf(2)));
        list->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(window->focusWidget(), list);
        window->ToolBar->click(QStringLiteral("Loeschen"));
        ASSERT_EQ(db.scalar(GetParam() == MasterDataChange::DeletePigeon
                                ? QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE Nummer='DV-0815-24-002'")
                                : QStringLiteral("SELECT COUNT(*) FROM Zuechter WHERE Name LIKE 'O''Brien%'")).toInt(), 0);
    }

    // Counts the flight's basketed pigeons whose breeder is the given ring's breeder. Basketed
    // rings with no Tauben row drop out of the join.
    int basketedOfBreederOf(const QString &ring) const
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tauben AS T JOIN Flugdaten AS F ON F.TaubenNr=T.Nummer "
                                        "WHERE F.FlugID=? AND T.ZuechterID=(SELECT ZuechterID FROM Tauben WHERE Nummer=?)"),
                         {flight, ring}).toInt();
    }
};

TEST_P(MasterDataChangeTest, BasketingAndClockingShowWhatTheDatabaseSays)
{
    setting(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("False"));
    start();
    basketTenBirds();
    startClocking();
    // Bird 2 arrives at 10:00:00 and bird 1 at 10:00:30, both before the change.
    ASSERT_TRUE(sendLine(chipOf(2), QTime(10, 0, 0), 0));
    ASSERT_TRUE(sendLine(chipOf(1), QTime(10, 0, 30), 0));
    change();

    chooseTheFlight();
    enterMode([&] { window->mnuEinsetzen_Click(); });
    ASSERT_EQ(window->CurrentMode(), frmMain::WorkMode::Basketing);
    // Basketing must count what Flugdaten holds for the flight after the change. Each basketing
    // row's breeder column must match the database, and is empty where the breeder is gone.
    EXPECT_EQ(window->GesamtGesetzt->text().toInt(),
              db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID=?"), {flight}).toInt());
    for (int row = 0; row < window->EinsatzListe->rowCount(); ++row)
        EXPECT_EQ(window->EinsatzListe->text(row, 1), breedersOf({window->EinsatzListe->text(row, 2)}).value(0)) << row;
    ASSERT_TRUE(sendLine(chipOf(1), QTime(5, 30, 0), 0)); // read again
    // Reading bird 1 again must set TaubenGesetzt to the number of its breeder's basketed birds,
    // as the database counts them.
    EXPECT_EQ(window->TaubenGesetzt->text().toInt(), basketedOfBreederOf(ringOf(1)));

    startClocking();
    EXPECT_EQ(listed(3), breedersOf(listed(2)));
    EXPECT_EQ(window->GesamtKonstatiert->text().toInt(), listed(2).size());
    ASSERT_TRUE(sendLine(chipOf(5), QTime(10, 1, 0), 0));
    // Bird 5 at 10:01:00 lags one minute, counted from the 10:00:00 arrival.
    EXPECT_EQ(flightEntries().value(4), QStringLiteral("DV-0815-24-005|2024-05-24 10:01:00|12345.00|1|+00:01:00"));
    EXPECT_EQ(listed(3), breedersOf(listed(2)));
}

// The last argument names each instance after its parameter through changeName.
INSTANTIATE_TEST_SUITE_P(Commands, MasterDataChangeTest,
                         ::testing::Values(MasterDataChange::DeletePigeon, MasterDataChange::DeleteBreeder,
                                           MasterDataChange::Import),
                         [](const ::testing::TestParamInfo<MasterDataChange> &info) { return changeName(info.param); });

TEST_F(RaceDayTest, TheWindowInClockingModeOfAPrizeFlight)
{
    // This file is written before clocking starts, and entering clocking must delete it.
    db.write(QStringLiteral("tmpfile.txt"), "rejected line\n");
    // Two birds are basketed directly, so clocking can be entered without a basketing run.
    for (int n = 1; n <= 2; ++n)
        db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", ringOf(n)}, {"FlugID", flight}, {"Gesetzt", "2024-05-24 05:00:00"}});
    start();
    attachEveryToolbarCommand();
    startClocking();
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("tmpfile.txt"))));
    EXPECT_EQ(window->Ueberschrift->text(), QStringLiteral("Konstatieren fuer den Flug: Hannover (24.05.2024)"));
    EXPECT_EQ(visibleButtons(), (QStringList{"Antenne", "Trenn2", "Drucken", "Top25", "EinsatzlisteDruck", "Fehlende Tauben"}));
    EXPECT_EQ(window->ToolBar->toolTip(QStringLiteral("Drucken")), QStringLiteral("Rangliste drucken"));
    EXPECT_FALSE(window->ToolBar->isDropDown(QStringLiteral("Drucken")));
    EXPECT_TRUE(window->menuAction(QStringLiteral("mnuAnkunftdel"))->isVisible());
    EXPECT_EQ(window->menuAction(QStringLiteral("mnuAnkunftdel"))->text(), QStringLiteral("Flug stornieren"));
    EXPECT_FALSE(window->menuAction(QStringLiteral("mnuTrainingsave"))->isEnabled());
    // The third status panel is compared with itself, so only the first two are checked: the mode
    // text and today's short date.
    EXPECT_EQ(panels(), (QStringList{QStringLiteral("Tauben konstatieren..."), Regional::ShortDate(QDate::currentDate()),
                                     panels().value(2)}));
    EXPECT_EQ(window->GesamtGesetzt->text(), QStringLiteral("2"));
    EXPECT_EQ(window->GesamtKonstatiert->text(), QStringLiteral("0"));
    // Each of these widgets must be shown in clocking mode.
    for (const char *shown : {"Label_3", "Label_6", "GesamtGesetzt", "GesamtKonstatiert", "Frame_2"})
        EXPECT_TRUE(window->IsShown(window->findChild<QWidget *>(QLatin1String(shown)))) << shown;
    EXPECT_TRUE(window->ClockingActive);
    EXPECT_TRUE(window->RankPageUploadOn);
    EXPECT_TRUE(window->Timer1->isActive());
    EXPECT_TRUE(window->LastKeepAliveTime.isValid());
}

TEST_F(RaceDayTest, TheUploadTimerSendsTheChangedPageThroughTarnell)
{
    // Starts a local FTP server, and the test fails at once if the server did not come up.
    FtpTestServer ftp;
    ASSERT_TRUE(ftp.isRunning()) << "pyftpdlib did not start";
    // The FTP settings, the upload switch in FTP_Dir.ini and the upload program's folder are all
    // set before start, so that clocking starts tmrFTP.
    WriteFtpSettings(db.file(QStringLiteral("FTP_Dir.ini")), ftp.address(), QStringLiteral("/flugdaten/upload"),
                     FtpTestServer::User, FtpTestServer::Pass);
    IniFile(db.file(QStringLiteral("FTP_Dir.ini"))).SetStringValue(QStringLiteral("FTP-Upload"), QStringLiteral("Aktiv"), QStringLiteral("True"));
    SetUploadProgramFolder(QStringLiteral(CORVANA_BINARY_DIR "/bin"));
    for (int n = 1; n <= 2; ++n)
        db.insert(QStringLiteral("Flugdaten"), {{"TaubenNr", ringOf(n)}, {"FlugID", flight}, {"Gesetzt", "2024-05-24 05:00:00"}});
    start();
    startClocking();
    ASSERT_TRUE(window->tmrFTP->isActive());
    // The ticks are given by hand from here on.
    window->tmrFTP->stop();
    // A fresh PriceListUpload and a removed preisliste.htm make the file's appearance show which
    // tick wrote it.
    window->PriceList = PriceListUpload();
    QFile::remove(db.file(QStringLiteral("preisliste.htm")));
    ASSERT_TRUE(RankPageChanged);
    // PriceListUploadTicks - 1 ticks write nothing; the next tick writes preisliste.htm and leaves
    // the timer running.
    for (int tick = 1; tick < PriceListUploadTicks; ++tick)
        window->tmrFTP_Timer();
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("preisliste.htm"))));
    window->tmrFTP_Timer();
    EXPECT_TRUE(window->tmrFTP->isActive());
    const QByteArray published = db.read(QStringLiteral("preisliste.htm"));
    // The published file is Online.htm followed by the closing table, font, body and html tags.
    EXPECT_EQ(published, db.read(QStringLiteral("Online.htm")) + "</table>\r\n</font>\r\n</body>\r\n</html>\r\n");
    QFile uploaded(QDir(ftp.uploadFolder()).filePath(QStringLiteral("preisliste.htm")));
    // The upload finishes outside the test's control, so the check waits up to 20 s for the
    // uploaded file to reach full size before comparing its contents.
    EXPECT_TRUE(QTest::qWaitFor([&] { return uploaded.exists() && uploaded.size() == published.size(); }, 20000));
    uploaded.open(QIODevice::ReadOnly);
    EXPECT_EQ(uploaded.readAll(), published);
    // Sets the upload program folder back to empty, so later tests do not use it.
    SetUploadProgramFolder(QString());
}

} // namespace
