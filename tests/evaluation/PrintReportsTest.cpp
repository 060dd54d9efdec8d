// The printed reports of the race evaluation, rendered to PDF from a small database and read back
// with pdftotext. The PDFs stay in <build>/report-pdfs.
#include "data/Global.h"
#include "data/IniFile.h"
#include "evaluation/FlightRanking.h"
#include "evaluation/PrintReports.h"
#include "platform/ReportPreview.h"
#include "support/MsgBoxRecorder.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// A preview handler intercepts each report instead of showing it, renders it to a PDF and keeps
// its page texts. Tests call the print operations and then inspect shown, pages, text, caption and
// documentName.
class PrintReportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting here and in TearDown keeps flight id, label and units from one test out of the
        // next.
        Global::ResetProgramState();
        Global::MetricUnits = true;
        // The returned handler is the one active before; TearDown restores it so later tests see
        // it again.
        m_previous = SetReportPreviewHandler([this](const Report &report) {
            shown << report.name();
            // Files are named after the running test and a counter, so a test that prints several
            // reports keeps each PDF. The race plan test opens "<test>-1.pdf" by this name.
            const QString file = QStringLiteral("%1-%2").arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                     .arg(shown.size());
            // Every report shown overwrites pages, text, caption and documentName, so they always
            // describe the last one.
            pages = PdfPages(ReportText(report, file));
            // Form feeds join the pages into one string that can be searched, or printed when an
            // expectation fails.
            text = pages.join(QLatin1Char('\f'));
            caption = report.caption;
            documentName = report.documentName;
        });
        albers = breeder(QStringLiteral("Albers"));
        // An apostrophe, an ampersand and an umlaut in one name check that the reports print such
        // characters unchanged.
        obrien = breeder(QStringLiteral("O'Brien & Söhne"));
        zeller = breeder(QStringLiteral("Zeller"));
    }
    void TearDown() override
    {
        SetReportPreviewHandler(m_previous);
        Global::ResetProgramState();
    }

    // Returns the new row's id, which pigeon() stores as ZuechterID.
    qint64 breeder(const QString &name) const { return db.insert(QStringLiteral("Zuechter"), {{QStringLiteral("Name"), name}}); }
    void pigeon(const QString &nummer, qint64 breederId) const
    {
        db.insert(QStringLiteral("Tauben"), {{QStringLiteral("Nummer"), nummer}, {QStringLiteral("ZuechterID"), breederId}});
    }
    qint32 flight(const QString &place, const QString &release, const QVariantMap &more = {}) const
    {
        // more is copied so that Ort and Auflass can be set on top of the caller's values. The
        // returned id is the new Reiseplan row.
        QVariantMap values = more;
        values.insert(QStringLiteral("Ort"), place);
        values.insert(QStringLiteral("Auflass"), release);
        return qint32(db.insert(QStringLiteral("Reiseplan"), values));
    }
    // Without an arrival, Konstatiert is not written, which the reports treat as a missing bird.
    // AntennenNr 2 is what the Ant. column prints.
    void entry(qint32 flightId, const QString &ring, const QString &basketed, const QString &arrival = QString(), int hundredths = 0) const
    {
        QVariantMap values{{QStringLiteral("FlugID"), flightId},
                           {QStringLiteral("TaubenNr"), ring},
                           {QStringLiteral("Gesetzt"), basketed},
                           {QStringLiteral("Sec"), double(float(12345 + hundredths / 100.0))},
                           {QStringLiteral("AntennenNr"), 2}};
        if (!arrival.isEmpty())
            values.insert(QStringLiteral("Konstatiert"), arrival);
        db.insert(QStringLiteral("Flugdaten"), values);
    }

    // A flight of 300 km released 24 May 07:00 with four arrivals (two tied), one missing bird and
    // one arrival of a ring that no pigeon bears.
    qint32 raceDay(int distance = 300000) const
    {
        const qint32 id = flight(QStringLiteral("Hannover"), QStringLiteral("2024-05-24 07:00:00"),
                                 {{QStringLiteral("Entfernung"), distance}, {QStringLiteral("Gesetzt"), 6},
                                  {QStringLiteral("Antennen"), QStringLiteral("SN 0815 / 0816")}});
        // The pigeons are not inserted in ring or breeder order, so the orders the reports print
        // come from their own sorting.
        for (const auto &[ring, who] : {std::pair{"DV-003", zeller}, {"DV-001", obrien}, {"DV-002", albers},
                                        {"DV-004", albers}, {"DV-005", zeller}})
            pigeon(QString::fromLatin1(ring), who);
        // DV-003 and DV-001 arrive at the same hundredth and share rank 2, since XX-999 at 10:00
        // takes rank 1. That makes DV-002 rank 4.
        entry(id, QStringLiteral("DV-003"), QStringLiteral("2024-05-23 18:00:00"), QStringLiteral("2024-05-24 11:00:00"), 50);
        entry(id, QStringLiteral("DV-001"), QStringLiteral("2024-05-23 18:01:00"), QStringLiteral("2024-05-24 11:00:00"), 50);
        entry(id, QStringLiteral("DV-002"), QStringLiteral("2024-05-23 18:02:00"), QStringLiteral("2024-05-24 11:02:00"), 7);
        // No arrival: this is the flight's one missing bird.
        entry(id, QStringLiteral("DV-004"), QStringLiteral("2024-05-23 18:03:00"));
        entry(id, QStringLiteral("DV-005"), QStringLiteral("2024-05-23 18:04:00"), QStringLiteral("2024-05-24 11:05:30"));
        // XX-999 has no Tauben row. It takes rank 1 but is left out of the rank lists, while the
        // basketing total still counts it.
        entry(id, QStringLiteral("XX-999"), QStringLiteral("2024-05-23 18:05:00"), QStringLiteral("2024-05-24 10:00:00"));
        // The print operations read the flight and its label from these globals, as the expected
        // documentName shows.
        Global::CurrentFlightID = id;
        Global::CurrentFlightLabel = QStringLiteral("Hannover 24.05.24");
        return id;
    }

    // The report head of a page (title, date, time, page, heading) with the moment of printing
    // blanked out; pdftotext gives "%p / %P" as "1/2".
    QStringList head(int page = 0) const
    {
        // Only the first four lines form the head; body() returns the rest.
        QStringList lines = SqueezedLines(pages.value(page)).mid(0, 4);
        lines.replaceInStrings(QRegularExpression(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4}")), QStringLiteral("TT.MM.JJJJ"));
        lines.replaceInStrings(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")), QStringLiteral("hh:mm:ss"));
        return lines;
    }
    QStringList expectedHead(const QString &page, const QString &heading) const
    {
        // head() has already replaced dates and times with placeholders, so the expected head
        // holds the placeholders too.
        return {QStringLiteral("KAVRO Corvana Datum: TT.MM.JJJJ"), QStringLiteral("Uhrzeit: hh:mm:ss"), QStringLiteral("Seite: ") + page, heading};
    }
    // The lines of a page below the report head.
    QStringList body(int page = 0) const { return SqueezedLines(pages.value(page)).mid(4); }

    void printRankList(bool acePoints, const QString &order) const
    {
        // Ranks with the print variant first, then shows the report through the intercepting
        // handler. order names the sort column, such as ZuechterName or Rang.
        ShowReport(FlightRankingReport(RankFlightForPrint(Global::CurrentFlightID), acePoints, order), nullptr);
    }

    TestDatabase db;
    // Ids of the three breeders made in SetUp, used as ZuechterID of the pigeons.
    qint64 albers = 0, obrien = 0, zeller = 0;
    QStringList shown;
    QStringList pages;
    QString text;
    QString caption;
    QString documentName;

private:
    // Handler that was active before SetUp, put back in TearDown.
    ReportPreviewHandler m_previous;
};

TEST_F(PrintReportsTest, RankListShowsTheFlightAndItsArrivalsInTheChosenOrder)
{
    // Rows come sorted by breeder name, with DV-003 before DV-005 among Zeller's birds. XX-999's
    // rank 1 is not printed. For example, 4 h 2 min 0.07 s over 300000 m gives 1239,663, with a
    // comma as the decimal mark.
    raceDay();
    printRankList(false, QStringLiteral("ZuechterName"));
    EXPECT_EQ(shown, QStringList{"rptRangliste"});
    EXPECT_EQ(caption, QStringLiteral("Rangliste drucken"));
    EXPECT_EQ(documentName, QStringLiteral("Rangliste drucken - Hannover 24.05.24"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(head(), expectedHead(QStringLiteral("1/1"), QStringLiteral("Rangliste")));
    EXPECT_EQ(body(), (QStringList{"Auflassort: Hannover Auflasszeit: 24.05.2024 07:00:00",
                                   "Entfernung: 300000 SN 0815 / 0816",
                                   "Rang Taubennummer Zuechtername Ankunftszeit Geschw. (m/min.) Ant.",
                                   "4 DV-002 Albers 11:02:00,07 1239,663 2",
                                   "2 DV-001 O'Brien & Söhne 11:00:00,50 1249,957 2",
                                   "2 DV-003 Zeller 11:00:00,50 1249,957 2",
                                   "5 DV-005 Zeller 11:05:30,00 1221,996 2"}))
        << text.toStdString();
}

TEST_F(PrintReportsTest, RankListInArrivalOrderWithAcePointsAndPagesCounted)
{
    const qint32 id = raceDay();
    // Seventy extra Albers birds push the list onto a second page. i % 60 repeats the minutes 00
    // to 09 for the last ten, so some of them tie.
    for (int i = 0; i < 70; ++i) {
        const QString ring = QStringLiteral("DV-%1").arg(100 + i);
        pigeon(ring, albers);
        entry(id, ring, QStringLiteral("2024-05-23 19:00:00"), QStringLiteral("2024-05-24 12:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
    }
    db.exec(QStringLiteral("UPDATE Flugdaten SET Time2first = '' WHERE FlugID = ?"), {id});
    // Count mode with Stueck 3 gives P = 3, which the print ranking takes from these settings.
    IniFile ini(db.file(QStringLiteral("Corvana.ini")));
    ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
    ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("WerteStueck"), QStringLiteral("True"));
    ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Stueck"), QStringLiteral("3"));
    printRankList(true, QStringLiteral("Rang"));
    EXPECT_EQ(shown, QStringList{"rptRanglisteAspunkt"});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(head(0), expectedHead(QStringLiteral("1/2"), QStringLiteral("Rangliste")));
    EXPECT_EQ(head(1), expectedHead(QStringLiteral("2/2"), QStringLiteral("Rangliste")));
    const QStringList rows = body().mid(4, 4);
    // The bird at 10:00 without a pigeon takes place 1 and the points of 100; P = 3 ends at position 3.
    EXPECT_EQ(rows, (QStringList{"2 DV-003 Zeller 11:00:00,50 1249,9566 66,67 2", "2 DV-001 O'Brien & Söhne 11:00:00,50 1249,9566 66,67 2",
                                 "4 DV-002 Albers 11:02:00,07 1239,6634 0,00 2", "5 DV-005 Zeller 11:05:30,00 1221,9959 0,00 2"}))
        << text.toStdString();
    // Beside the ace points the speed's title takes two lines.
    EXPECT_EQ(body().mid(2, 2), (QStringList{"Rang Taubennummer Zuechtername Ankunftszeit Geschw. Aspunkte Ant.", "(m/min.)"}));
    // Each DV ring here has three digits, DV-001 to DV-005 and DV-100 to DV-169, while XX-999 does
    // not match.
    const int listed = int(text.count(QRegularExpression(QStringLiteral("\\bDV-\\d{3}\\b"))));
    EXPECT_EQ(listed, 74); // every arrival with a pigeon, none twice
}

TEST_F(PrintReportsTest, RankListDistanceLineFollowsTheUnitsAndHidesSpeedsWithoutADistance)
{
    // In yards, 500 m shows as 546, and the speed 2.0832 m/min times 1.093 shows as 2,277. A
    // distance of 0 prints "unbekannt" and no speed at all.
    const struct
    {
        bool metric;
        int distance;
        QString distanceLine, speedTitle, firstRow;
    } cases[] = {
        {false, 500, "Entfernung: 546 SN 0815 / 0816", "Geschw. (yds/min.)", "2 DV-003 Zeller 11:00:00,50 2,277 2"},
        {true, 0, "Entfernung: unbekannt SN 0815 / 0816", "Geschw. (m/min.)", "2 DV-003 Zeller 11:00:00,50 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distanceLine.toStdString());
        // Only Flugdaten and Tauben are cleared. Reiseplan keeps the earlier flight, but raceDay
        // points CurrentFlightID at the new one, and the breeders from SetUp are reused.
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        db.exec(QStringLiteral("DELETE FROM Tauben"));
        Global::MetricUnits = c.metric;
        raceDay(c.distance);
        printRankList(false, QStringLiteral("Rang"));
        EXPECT_EQ(body()[1], c.distanceLine);
        EXPECT_TRUE(body()[2].contains(c.speedTitle));
        EXPECT_EQ(body()[3], c.firstRow);
    }
}

TEST_F(PrintReportsTest, RacePlanListsFlightsInReleaseOrderAndLeavesThePlanAsStored)
{
    Global::MetricUnits = false;
    // Flights are inserted out of release order and printed by release date, numbered from 1. In
    // yards, 100 m prints 109 and 412345 m prints 450.693. Würzburg has no BMin, which leaves a
    // gap before the minutes sign.
    flight(QStringLiteral("Würzburg"), QStringLiteral("2024-06-08 06:30:00"),
           {{QStringLiteral("Entfernung"), 0}, {QStringLiteral("Endzeit"), QStringLiteral("1899-12-30 06:30:00")},
            {QStringLiteral("LGrad"), 9}, {QStringLiteral("LMin"), 55}, {QStringLiteral("LSec"), 12.5},
            {QStringLiteral("BGrad"), 49}, {QStringLiteral("BSec"), 3.25}});
    flight(QStringLiteral("Hannover"), QStringLiteral("2024-05-24 07:00:00"),
           {{QStringLiteral("Entfernung"), 100}, {QStringLiteral("Endzeit"), QStringLiteral("1899-12-30 21:15:00")}});
    flight(QStringLiteral("Brüssel"), QStringLiteral("2024-07-01 05:45:00"),
           {{QStringLiteral("Entfernung"), 412345}, {QStringLiteral("LGrad"), 4}, {QStringLiteral("LMin"), 21},
            {QStringLiteral("LSec"), 0}, {QStringLiteral("BGrad"), 50}, {QStringLiteral("BMin"), 50}, {QStringLiteral("BSec"), 46}});
    // Every column of every Reiseplan row as text, so comparing before and after shows the print
    // left the plan as stored.
    auto dump = [&] {
        QStringList rows;
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM Reiseplan ORDER BY ID"));
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                rows << q.value(i).toString();
        return rows;
    };
    const QStringList before = dump();
    PrintRacePlan(nullptr);
    EXPECT_EQ(caption, QStringLiteral("Reiseplan drucken"));
    EXPECT_EQ(head(), expectedHead(QStringLiteral("1/1"), QStringLiteral("Reiseplan / Entfernungsliste")));
    EXPECT_EQ(body(), (QStringList{"Nr. Auflassort Auflassdatum u. -zeit Entfernung Endzeit Laenge Breite",
                                   "1 Hannover 24.05.2024 07:00 109 21:15:00",
                                   "2 Würzburg 08.06.2024 06:30 009 55' 12,50\" 049 ' 03,25\"",
                                   "3 Brüssel 01.07.2024 05:45 450.693 004 21' 00,00\" 050 50' 46,00\""}))
        << text.toStdString();
    // The degree signs of the two flights with coordinates; Hannover has none.
    EXPECT_EQ(PdfImageCount(ReportPdfFolder() + QStringLiteral("/RacePlanListsFlightsInReleaseOrderAndLeavesThePlanAsStored-1.pdf")), 4);
    EXPECT_EQ(dump(), before);
}

TEST_F(PrintReportsTest, MissingBirdsOfAFlightOrOfATraining)
{
    // The flight variant lists only basketed birds without an arrival, here DV-004. The training
    // variant lists DV-000, which was never basketed, but leaves out DV-001, whose Training row
    // spells the ring dv-001.
    raceDay();
    pigeon(QStringLiteral("DV-000"), zeller); // never basketed
    db.insert(QStringLiteral("Training"), {{QStringLiteral("TaubenNr"), QStringLiteral("dv-001")}, {QStringLiteral("Name"), QStringLiteral("O'Brien")},
                                           {QStringLiteral("Konstatiert"), QStringLiteral("2024-05-25 10:00:00")}});
    const struct
    {
        bool training;
        QString documentName;
        QStringList lines;
    } cases[] = {
        {false, "Fehlende Tauben - Hannover 24.05.24", {"Flug: Hannover 24.05.24", "Datum: TODAY", "Fehlende Tauben: 1", "Taube Züchter", "DV-004 Albers"}},
        {true, "",
         {"Flug: Hannover 24.05.24", "Datum: TODAY", "Fehlende Tauben: 5", "Taube Züchter", "DV-000 Zeller", "DV-002 Albers",
          "DV-003 Zeller", "DV-004 Albers", "DV-005 Zeller"}},
    };
    for (const auto &c : cases) {
        // The training variant sets no documentName, so the expected one is empty.
        PrintMissingBirds(c.training, nullptr);
        EXPECT_EQ(caption, QStringLiteral("Fehlende Tauben"));
        EXPECT_EQ(documentName, c.documentName);
        QStringList expected = c.lines;
        // The report prints today's date, so the expected line is built when the test runs.
        expected.replaceInStrings(QStringLiteral("TODAY"), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(SqueezedLines(pages.value(0)), QStringList({"Fehlende Tauben", "CORVANA"}) + expected) << text.toStdString();
    }
    // Once every bird has arrived, the count drops to 0 and nothing follows the column heading.
    db.exec(QStringLiteral("UPDATE Flugdaten SET Konstatiert = '2024-05-24 12:00:00'"));
    PrintMissingBirds(false, nullptr);
    EXPECT_EQ(SqueezedLines(pages.value(0)).mid(4), (QStringList{"Fehlende Tauben: 0", "Taube Züchter"}));
}

TEST_F(PrintReportsTest, BasketingListGroupsTheBirdsByBreeder)
{
    // Breeders appear by name, each followed by their rings. The total of 6 includes XX-999, which
    // has no breeder, while the breeder total stays 3.
    raceDay();
    PrintBasketingList(false, nullptr);
    EXPECT_EQ(caption, QStringLiteral("Einsatzliste drucken"));
    EXPECT_EQ(documentName, QStringLiteral("Einsatzliste drucken - Hannover 24.05.24"));
    EXPECT_EQ(head(), expectedHead(QStringLiteral("1/1"), QStringLiteral("Einsatzliste")));
    EXPECT_EQ(body(), (QStringList{"Auflassort: Hannover", "Name Taubennummer Einsatzzeit", "Albers",
                                   "DV-002 23.05.2024 18:02:00", "DV-004 23.05.2024 18:03:00", "O'Brien & Söhne",
                                   "DV-001 23.05.2024 18:01:00", "Zeller", "DV-003 23.05.2024 18:00:00",
                                   "DV-005 23.05.2024 18:04:00", "Gesamt gesetzte Tauben: 6 Zuechter gesamt: 3"}))
        << text.toStdString();

    PrintBasketingList(true, nullptr); // in clocking the total of basketed birds stays empty
    EXPECT_EQ(SqueezedLines(pages.value(0)).last(), QStringLiteral("Zuechter gesamt: 3"));

    // The recorder collects message box texts instead of showing them. With no current flight,
    // only the box appears, and shown stays at the two earlier reports.
    MsgBoxRecorder boxes;
    Global::CurrentFlightID = 0;
    PrintBasketingList(false, nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{"Keine gesetzten Tauben gefunden!"});
    EXPECT_EQ(shown.size(), 2);
}

} // namespace
