// The print commands of the toolbar driven in the main window: which report each prints in each
// work mode, the sort-order window answered (and cancelled) by the test, and "Top25" printed to a
// PDF file that stands for the default printer (kept in <build>/report-pdfs).
#include "MainWindowTestKit.h"

#include "platform/ReportEngine.h"
#include "platform/ReportPreview.h"
#include "support/PdfText.h"

#include <QFile>
#include <QGroupBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixture data: two breeders, four pigeons and one flight with three entry rows. DV-001 and DV-002
// arrive five seconds apart, DV-003 has no arrival and DV-004 has no entry. Report previews are
// recorded instead of shown.
class PrintCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Each previewed report adds its name to `shown` and its rendered text to `lastText`. The
        // handler it replaces is kept in m_previous for TearDown to restore.
        m_previous = SetReportPreviewHandler([this](const Report &report) {
            shown << report.name();
            // One file per test and report: the tests run side by side.
            const QString test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
            lastText = ReportText(report, QStringLiteral("%1-%2-%3").arg(test).arg(shown.size()).arg(report.name()));
        });
        const qint64 albers = insertBreeder(QStringLiteral("Albers"));
        const qint64 zeller = insertBreeder(QStringLiteral("Zeller"));
        // Odd n goes to Albers (DV-001, DV-003) and even n to Zeller (DV-002, DV-004).
        for (int n = 1; n <= 4; ++n)
            insertPigeon(QStringLiteral("DV-00%1").arg(n), n % 2 ? albers : zeller);
        flight = insertFlight(QStringLiteral("Hannover"), QStringLiteral("2024-05-24 07:00:00"),
                              {{QStringLiteral("Entfernung"), 300000}, {QStringLiteral("Gesetzt"), 3}});
        entry(QStringLiteral("DV-001"), QStringLiteral("2024-05-24 11:00:00"));
        entry(QStringLiteral("DV-002"), QStringLiteral("2024-05-24 11:00:05"));
        entry(QStringLiteral("DV-003"), QString());
        start();
        // Points the current-flight globals at the inserted flight. The 64-bit row id is narrowed
        // to the 32-bit CurrentFlightID.
        Global::CurrentFlightID = qint32(flight);
        Global::CurrentFlightLabel = QStringLiteral("Hannover 24.05.24");
    }
    void TearDown() override
    {
        // Restores the earlier preview handler, and an empty path sends the default printer back
        // to the system's printers, so no later test inherits this fixture's redirection.
        SetReportPreviewHandler(m_previous);
        RedirectDefaultPrinter(QString());
        MainWindowTest::TearDown();
    }

    // Adds one Flugdaten row for `ring` on the fixture flight with Rang 0. An empty `arrival`
    // leaves Konstatiert unset, which makes the bird count as missing in the reports below.
    void entry(const QString &ring, const QString &arrival) const
    {
        QVariantMap values{{QStringLiteral("FlugID"), flight},
                           {QStringLiteral("TaubenNr"), ring},
                           {QStringLiteral("Gesetzt"), QStringLiteral("2024-05-23 18:00:00")},
                           {QStringLiteral("Sec"), 12345.0},
                           {QStringLiteral("Rang"), 0}};
        if (!arrival.isEmpty())
            values.insert(QStringLiteral("Konstatiert"), arrival);
        db.insert(QStringLiteral("Flugdaten"), values);
    }

    // Enters the clocking view by showing both arrival lists. TrainingMode chooses between
    // prize-flight and training clocking, which changes what Drucken and Fehlende Tauben print.
    void clockingList(bool training)
    {
        window->ShowStartBoard();
        window->Konstatierliste->show();
        window->Top5Liste->show();
        window->TrainingMode = training;
    }
    void basketingList()
    {
        window->ShowStartBoard();
        window->Frame.value(0)->show();
        window->EinsatzListe->show();
    }

    // Answers the sort-order window with `option` and OK, or with Cancel when `option` is empty.
    void answerSortOrder(const char *option)
    {
        // `option` is captured as a raw pointer and read only when the dialog opens, so callers
        // pass string literals. `!*option` tests for the empty string, which means Cancel.
        AnswerNextModal([option](QWidget *dialog) {
            if (!*option) {
                dialog->findChild<QPushButton *>(QStringLiteral("cmdcancel"))->click();
                return;
            }
            dialog->findChild<QRadioButton *>(QString::fromLatin1(option))->setChecked(true);
            dialog->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        });
    }

    // Rang of every Flugdaten row in insertion order. For the fixture, "1", "2", "0" means both
    // arrivals were ranked and DV-003 kept 0.
    QStringList ranks() const
    {
        QStringList out;
        QSqlQuery q = db.exec(QStringLiteral("SELECT Rang FROM Flugdaten ORDER BY rowid"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    void press(const char *key) const { window->ToolBar->click(QString::fromLatin1(key)); }

    qint64 flight = 0;
    QStringList shown;
    QString lastText;

private:
    ReportPreviewHandler m_previous;
};

TEST_F(PrintCommandsTest, PrintInPrizeFlightClockingEvaluatesAndChoosesTheLayoutByThePrizeSettings)
{
    // Aktiv is matched exactly against "True": the third case's "TRUE" falls back to rptRangliste
    // even though Asprint is True.
    const struct
    {
        const char *aktiv, *asprint, *report;
    } cases[] = {
        {"True", "False", "rptRangliste"},
        {"True", "True", "rptRanglisteAspunkt"},
        {"TRUE", "True", "rptRangliste"},
    };
    clockingList(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        shown.clear();
        // Resets the ranks so that each case proves the print itself evaluates the flight again.
        db.exec(QStringLiteral("UPDATE Flugdaten SET Rang = 0"));
        setting(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QString::fromLatin1(c.aktiv));
        setting(QStringLiteral("Preistauben"), QStringLiteral("Asprint"), QString::fromLatin1(c.asprint));
        answerSortOrder("optZuechterName");
        press("Drucken");
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.report)});
        // DV-001 arrived at 11:00:00 and DV-002 at 11:00:05, so they rank 1 and 2. DV-003 has no
        // arrival and stays 0.
        EXPECT_EQ(ranks(), (QStringList{"1", "2", "0"}));
        // The chosen radio button is stored without its "opt" prefix.
        EXPECT_EQ(setting(QStringLiteral("Ausdruck"), QStringLiteral("Sortiert nach")), QStringLiteral("ZuechterName"));
    }
    EXPECT_TRUE(lastText.contains(QStringLiteral("DV-002")));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// The ranks are already written when the sort-order window is cancelled, so evaluation comes
// before the sort choice, and the stored sort order stays untouched.
TEST_F(PrintCommandsTest, CancellingTheSortOrderKeepsTheEvaluationAndShowsNothing)
{
    clockingList(false);
    setting(QStringLiteral("Ausdruck"), QStringLiteral("Sortiert nach"), QStringLiteral("Rang"));
    answerSortOrder("");
    press("Drucken");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(ranks(), (QStringList{"1", "2", "0"}));
    EXPECT_EQ(setting(QStringLiteral("Ausdruck"), QStringLiteral("Sortiert nach")), QStringLiteral("Rang"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(PrintCommandsTest, PrintPrintsWhatTheVisibleListStandsFor)
{
    QStringList entries;
    // Replaces the SRL and ZZT menu commands with recorders, so the test sees which one Drucken
    // invokes without running it.
    for (const char *key : {"SRL", "ZZT"})
        window->ToolBar->setMenuCommand(QStringLiteral("Drucken"), QString::fromLatin1(key),
                                        [&entries, key] { entries << QString::fromLatin1(key); });
    const struct
    {
        const char *mode;
        std::function<void()> enter;
        QStringList reports, entries;
    } cases[] = {
        {"start board", [this] { window->ShowStartBoard(); }, {}, {}},
        {"race plan", [this] { window->mnuReiseplan_Click(); }, {"rptReiseplan"}, {}},
        {"basketing", [this] { basketingList(); }, {"rptEinsatzliste"}, {}},
        {"training clocking", [this] { clockingList(true); }, {}, {"SRL"}},
        {"saved trainings", [this] { window->mnuOpenTraining_Click(); }, {}, {"SRL"}},
        {"master data", [this] { window->ShowStartBoard(); window->picStammdaten->show(); }, {}, {"ZZT"}},
    };
    // In each mode, Drucken either previews a report or runs a menu command, never both. The start
    // board does neither.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        shown.clear();
        entries.clear();
        c.enter();
        press("Drucken");
        EXPECT_EQ(shown, c.reports);
        EXPECT_EQ(entries, c.entries);
    }
    // A race plan without flights prints nothing.
    db.exec(QStringLiteral("DELETE FROM Reiseplan"));
    window->mnuReiseplan_Click();
    shown.clear();
    press("Drucken");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PrintCommandsTest, BasketingListAndMissingBirdsFromTheirOwnKeys)
{
    window->ShowStartBoard();
    // Gesamt gesetzte Tauben counts the three entry rows, including DV-003, which never arrived.
    press("EinsatzlisteDruck");
    press("Fehlende Tauben"); // outside clocking: nothing
    EXPECT_EQ(shown, QStringList{"rptEinsatzliste"});
    EXPECT_TRUE(lastText.contains(QStringLiteral("Gesamt gesetzte Tauben: 3")));

    clockingList(false);
    press("Fehlende Tauben");
    EXPECT_EQ(shown.last(), QStringLiteral("rptFehlende"));
    // Only DV-003 lacks an arrival in the prize flight, so one bird is missing.
    EXPECT_TRUE(lastText.contains(QStringLiteral("Fehlende Tauben: 1")));
    EXPECT_TRUE(lastText.contains(QStringLiteral("DV-003")));

    clockingList(true); // training: every pigeon without a training arrival
    press("Fehlende Tauben");
    // No pigeon has a training arrival, so all four inserted pigeons count as missing.
    EXPECT_TRUE(lastText.contains(QStringLiteral("Fehlende Tauben: 4")));

    // With no current flight, the basketing list shows a message box instead of a report.
    Global::CurrentFlightID = 0;
    window->ShowStartBoard();
    shown.clear();
    press("EinsatzlisteDruck");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(boxes.texts(), QStringList{"Keine gesetzten Tauben gefunden!"});
}

class LatestArrivalsTest : public PrintCommandsTest
{
protected:
    // New arrival n is numbered after every row in both lists: rows 1 to 10 go to Top5Liste, later
    // rows to Konstatierliste. For example, n = 12 gives " 12 ", DV-012 and 11:12:00.
    void arrive(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int n = window->Top5Liste->rowCount() + window->Konstatierliste->rowCount() + 1;
            FlatList *list = n <= 10 ? window->Top5Liste : window->Konstatierliste;
            list->appendRow({QString(), QStringLiteral(" %1 ").arg(n), QStringLiteral("DV-%1").arg(n, 3, 10, QLatin1Char('0')),
                             QStringLiteral("Züchter %1").arg(n), QStringLiteral("11:%1:00").arg(n, 2, 10, QLatin1Char('0')),
                             QStringLiteral("1234,5"), QStringLiteral("2")});
        }
    }
    // Presses "Top25" with the printout going to a fresh file; the rings printed, or
    // "nothing printed" when no job was made.
    QStringList printout()
    {
        // The test name plus the m_jobs counter gives each press its own file, because the tests
        // run side by side.
        const QString name = QStringLiteral("Top25-%1-%2.pdf")
                                 .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                 .arg(++m_jobs);
        const QString path = QDir(QDir::tempPath()).filePath(name);
        // Removes any stale file so that its existence afterwards means this very press produced a
        // print job.
        QFile::remove(path);
        RedirectDefaultPrinter(path);
        press("Top25");
        if (!QFile::exists(path)) {
            // Drops any file of the same name from the report folder, so no old printout remains
            // for a press that printed nothing.
            QFile::remove(ReportPdfFolder() + QLatin1Char('/') + name);
            return {QStringLiteral("nothing printed")};
        }
        m_text = PdfFileText(path);
        KeepForReview(path, name);
        QStringList rings;
        // The ring is the second space-separated field of each row containing " DV-". In "1 DV-001
        // Züchter 1 11:01:00" that is DV-001.
        for (const QString &line : SqueezedLines(m_text))
            if (line.contains(QStringLiteral(" DV-")))
                rings << line.section(QLatin1Char(' '), 1, 1);
        return rings;
    }

    QString m_text;

private:
    int m_jobs = 0;
};

TEST_F(LatestArrivalsTest, EachArrivalIsPrintedOnceUnderAHeader)
{
    clockingList(false);
    // TopListPrintedRows counts the arrivals already printed. Each Top25 press prints only the
    // rows after it.
    Global::TopListPrintedRows = 0;
    EXPECT_EQ(printout(), QStringList{"nothing printed"}); // no arrival yet
    arrive(3);
    EXPECT_EQ(printout(), (QStringList{"DV-001", "DV-002", "DV-003"}));
    EXPECT_EQ(SqueezedLines(m_text).mid(0, 4),
              (QStringList{"KAVRO Corvana", "Rangliste", "Flug: Hannover 24.05.24", SqueezedLines(m_text)[3]}));
    EXPECT_TRUE(SqueezedLines(m_text)[3].startsWith(QStringLiteral("Datum / Uhrzeit: ")));
    EXPECT_EQ(SqueezedLines(m_text)[4], QStringLiteral("Rang Verbandsnummer Zuechter Konstatierzeit"));
    EXPECT_EQ(SqueezedLines(m_text)[5], QStringLiteral("1 DV-001 Züchter 1 11:01:00"));
    // No arrival has come in since the last press, so no job is made.
    EXPECT_EQ(printout(), QStringList{"nothing printed"});
    arrive(4);
    EXPECT_EQ(printout(), (QStringList{"DV-004", "DV-005", "DV-006", "DV-007"}));
    arrive(5); // 12 listed, 7 printed: the rest of the top list and the first two of the clocking list
    EXPECT_EQ(printout(), (QStringList{"DV-008", "DV-009", "DV-010", "DV-011", "DV-012"}));
    arrive(3);
    EXPECT_EQ(printout(), (QStringList{"DV-013", "DV-014", "DV-015"}));
    // 3 + 4 + 5 + 3 arrivals, all printed once.
    EXPECT_EQ(Global::TopListPrintedRows, 15);
}

TEST_F(LatestArrivalsTest, ALongPrintoutGoesOnToANewPageAndAPressDuringItStartsNoSecond)
{
    clockingList(false);
    Global::TopListPrintedRows = 0;
    arrive(80);
    bool pressedDuringPrint = false;
    // The zero-delay timer fires only when the event loop runs, which happens while the first
    // printout is in progress, so this press arrives mid-print.
    QTimer::singleShot(0, [&] {
        pressedDuringPrint = true;
        press("Top25");
    });
    const QStringList rings = printout();
    EXPECT_TRUE(pressedDuringPrint);
    EXPECT_EQ(rings.size(), 80);
    EXPECT_EQ(rings.last(), QStringLiteral("DV-080"));
    // The header appears once across all pages, so the second press added no job.
    EXPECT_EQ(m_text.count(QStringLiteral("KAVRO Corvana")), 1);
    EXPECT_GE(PdfPages(m_text).size(), 2);
    EXPECT_EQ(Global::TopListPrintedRows, 80);
}

TEST_F(LatestArrivalsTest, WithoutAPrinterTheMessageSaysWhyAndTheArrivalsWaitForTheNextPress)
{
    const struct
    {
        const char *name;
        QString printerFile; // empty: the system's printers
        QString cause;
    } cases[] = {
        {"no printer installed", QString(), QStringLiteral("Es ist kein Drucker eingerichtet.")},
        {"printer refuses the job", QStringLiteral("/no/such/folder/Top25.pdf"),
         QStringLiteral("Der Drucker hat den Auftrag nicht angenommen.")},
    };
    clockingList(false);
    Global::TopListPrintedRows = 0;
    arrive(2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The no-printer case can only be checked on a machine with no printers installed.
        // Elsewhere it is skipped.
        if (c.printerFile.isEmpty() && !QPrinterInfo::availablePrinters().isEmpty())
            continue;
        boxes.shown.clear();
        RedirectDefaultPrinter(c.printerFile);
        press("Top25");
        EXPECT_EQ(boxes.texts(), QStringList{"Laufzeitfehler 482\nDruckerfehler\n" + c.cause
                                             + " Die Ankünfte bleiben für den nächsten Druck vorgemerkt."});
        // A failed job leaves the counter at 0, so the two arrivals stay pending.
        EXPECT_EQ(Global::TopListPrintedRows, 0);
    }
    // Once the printer points at a writable file, the pending arrivals print on the next press.
    EXPECT_EQ(printout(), (QStringList{"DV-001", "DV-002"}));
    EXPECT_EQ(Global::TopListPrintedRows, 2);
}

} // namespace
