/*
 * Checks the season report builders against a test database. Each test fills breeders and pigeons
 * with Fill, adds rows to the table a report reads, and calls the report function. It then renders
 * the result with ReportText under a named layout and searches the squeezed PDF text for expected
 * lines. Builders that return std::optional give nothing when there is nothing to print or when
 * the date range is reversed. AcePointListReport switches between a points list and a points/time
 * list according to values in the Preistauben settings section.
 */
#include "evaluation/SeasonReports.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// Two breeders with pigeons (one without), training arrivals and an ace-point table.
void Fill(const TestDatabase &db)
{
    // Breeder 1's name holds a comma and an umlaut and is marked Payed "ja". The all-breeders
    // table prints that mark after the name.
    db.insert(QStringLiteral("Zuechter"), {{"ID", 1}, {"Name", "Müller, Hans"}, {"Payed", "ja"}});
    db.insert(QStringLiteral("Zuechter"), {{"ID", 2}, {"Name", "Zander"}});
    // Breeder 3 gets no pigeons. It shows that a one-breeder table is refused and that the breeder
    // count still includes him.
    db.insert(QStringLiteral("Zuechter"), {{"ID", 3}, {"Name", "Albers (ohne Tauben)"}});
    // Each tuple is ring number, breeder ID and electronic ring. The second pigeon has an empty
    // electronic ring. Every pigeon gets group "A" and name "Blitz", which appear in the
    // assignment lines.
    const QList<std::tuple<QString, int, QString>> pigeons = {
        {"DV-0001-24-1", 1, "0A1B2C3D"}, {"DV-0001-24-2", 1, ""}, {"DV-0002-24-9", 2, "FFFFFFFF"}};
    for (const auto &[nummer, breeder, ering] : pigeons)
        db.insert(QStringLiteral("Tauben"), {{"Nummer", nummer}, {"ZuechterID", breeder}, {"ERing", ering},
                                             {"Gruppe", "A"}, {"TName", "Blitz"}});
}

QString Squeezed(const QString &pdfText)
{
    // Joining with newlines lets a single contains() call check several consecutive report lines
    // in order.
    return SqueezedLines(pdfText).join(QLatin1Char('\n'));
}

} // namespace

TEST(SeasonReports, TrainingStatisticsGroupsByPigeonAndCountsPigeons)
{
    TestDatabase db;
    Fill(db);
    // Ankunft pairs the fixed 1899-12-30 date with the time of day cut from the stamp. For
    // example, "2024-06-10 09:00:00".mid(11) gives "09:00:00".
    for (const auto &[nummer, stamp] : QList<QPair<QString, QString>>{{"DV-0001-24-1", "2024-06-10 09:00:00"},
                                                                     {"DV-0001-24-1", "2024-06-11 09:30:00"},
                                                                     {"DV-0001-24-2", "2024-06-12 00:00:00"},
                                                                     {"DV-0002-24-9", "2024-06-11 10:00:00"}})
        db.insert(QStringLiteral("TrainingRaces"), {{"TaubenNr", nummer}, {"Konstatiert", stamp},
                                                    {"Ankunft", "1899-12-30 " + stamp.mid(11)}});
    // The from date lies after the to date, so no report is built.
    EXPECT_FALSE(TrainingStatisticsReport(1, QStringLiteral("Müller, Hans"), {2024, 6, 12}, {2024, 6, 10}));

    // Both end days count: the arrival at midnight on 12 June must appear.
    const std::optional<Report> report = TrainingStatisticsReport(1, QStringLiteral("Müller, Hans"), {2024, 6, 10}, {2024, 6, 12});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->caption, QStringLiteral("Zuechtertrainingsdaten drucken"));
    const QString text = Squeezed(ReportText(*report, QStringLiteral("rptStatistik")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zuechtertrainingsdaten"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Name: Müller, Hans"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Trainingsdaten von 10.06.2024 bis 12.06.2024")));
    // Arrivals are listed under their ring, in stamp order, with dates as dd.MM.yyyy.
    EXPECT_TRUE(text.contains(QStringLiteral("DV-0001-24-1\n10.06.2024 09:00:00\n11.06.2024 09:30:00\nDV-0001-24-2\n12.06.2024 00:00:00")))
        << text.toStdString();
    // Only breeder 1's two pigeons with arrivals are counted. Zander's DV-0002 ring never appears.
    EXPECT_TRUE(text.contains(QStringLiteral("Tauben gesamt: 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("DV-0002")));
}

TEST(SeasonReports, AssignmentTablesOfOneAndOfAllBreeders)
{
    TestDatabase db;
    // An empty database gives no all-breeders table.
    EXPECT_FALSE(AllAssignmentsReport());
    Fill(db);
    // A breeder without pigeons gives no table.
    EXPECT_FALSE(BreederAssignmentReport(3, QStringLiteral("Albers (ohne Tauben)")));

    // Dereferencing without a check relies on breeder 1 having pigeons.
    const QString one = Squeezed(ReportText(*BreederAssignmentReport(1, QStringLiteral("Müller, Hans")), QStringLiteral("rptZTZuechter")));
    EXPECT_TRUE(one.contains(QStringLiteral("Name: Müller, Hans"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("Taubennummer El. Ring")));
    EXPECT_TRUE(one.contains(QStringLiteral("DV-0001-24-1 0A1B2C3D Blitz")));
    EXPECT_TRUE(one.contains(QStringLiteral("Tauben gesamt: 2")));

    const QString all = Squeezed(ReportText(*AllAssignmentsReport(), QStringLiteral("rptZTAlle")));
    EXPECT_TRUE(all.contains(QStringLiteral("Name Taubennummer El. Ring Gruppe"))) << all.toStdString();
    // Breeders by name, the one without pigeons included in the count.
    const qsizetype albers = all.indexOf(QStringLiteral("Albers")), mueller = all.indexOf(QStringLiteral("Müller, Hans ja")),
                    zander = all.indexOf(QStringLiteral("Zander"));
    // Checking albers >= 0 makes sure the name was found. The order Albers, Müller, Zander is
    // alphabetical, not by ID.
    EXPECT_TRUE(albers >= 0 && albers < mueller && mueller < zander) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("DV-0002-24-9 FFFFFFFF A Blitz")));
    EXPECT_TRUE(all.contains(QStringLiteral("Tauben gesamt: 3")));
    // Three pigeons and three breeders: Albers counts even though he has no pigeons.
    EXPECT_TRUE(all.contains(QStringLiteral("Zuechter gesamt: 3")));
}

TEST(SeasonReports, TrainingByBreederStoresArrivalTextsAndLeavesUnknownRingsOut)
{
    TestDatabase db;
    Fill(db);
    // The fractional part of Sec becomes the two hundredths digits of Ankunft: 12345.07 gives
    // ",07", 12345.5 gives ",50" and 12345 gives ",00". The ID: ring matches no pigeon.
    const QList<std::tuple<QString, QString, QString, double>> arrivals = {
        {"DV-0002-24-9", "Zander", "2024-06-01 10:00:05", 12345.25},
        {"DV-0001-24-2", "Müller, Hans", "2024-06-01 10:00:07", 12345.5},
        {"DV-0001-24-1", "Müller, Hans", "2024-06-01 10:00:07", 12345.07},
        {"ID:00AA11BB", "", "2024-06-01 10:00:09", 12345}};
    for (const auto &[nummer, name, stamp, sec] : arrivals)
        db.insert(QStringLiteral("Training"), {{"TaubenNr", nummer}, {"Name", name}, {"Konstatiert", stamp}, {"Sec", sec}});

    // Building the report writes the Ankunft column back into Training, which the queries below
    // read.
    const Report report = TrainingByBreederReport();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ankunft FROM Training WHERE TaubenNr='DV-0001-24-1'")).toString(),
              QStringLiteral("10:00:07,07"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ankunft FROM Training WHERE TaubenNr='ID:00AA11BB'")).toString(),
              QStringLiteral("10:00:09,00"));
    const QString text = Squeezed(ReportText(report, QStringLiteral("rptZRangliste")));
    // Breeders are ordered by name, so Zander comes last even though his 10:00:05 arrival is the
    // earliest.
    EXPECT_TRUE(text.contains(QStringLiteral("Müller, Hans\nDV-0001-24-1 10:00:07,07\nDV-0001-24-2 10:00:07,50\nZander\nDV-0002-24-9 10:00:05,25")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zuechter gesamt: 2")));
    // Only the three known rings count; the ID: arrival is left out.
    EXPECT_TRUE(text.contains(QStringLiteral("Gesamt Training-Tauben: 3")));
}

TEST(SeasonReports, AcePointListsInTheirModes)
{
    TestDatabase db;
    Fill(db);
    // AspunktePrint is still empty, so there is no list.
    EXPECT_FALSE(AcePointListReport(QStringLiteral("A, B")));
    // Rank 3 uses a ring that matches no pigeon. time2first and txtSec feed only the time list.
    db.exec(QStringLiteral("INSERT INTO AspunktePrint (Rang, AsTaubennummer, GesamtAsPunkte, FluegePunkte, Preise, "
                           "time2first, txtSec, intSec) VALUES "
                           "(1, 'DV-0001-24-1', 166.67, '100,00 - 066,67', 2, '1899-12-31 01:00:03', ',25', 25), "
                           "(2, 'DV-0002-24-9', 100, '000,00 - 100,00', 1, '1899-12-30 00:00:00', ',0', 0), "
                           "(3, 'XX-unbekannt', 50, '050,00 - 000,00', 1, '1899-12-30 00:00:00', ',0', 0)"));

    // With default settings the points list is chosen.
    const std::optional<Report> points = AcePointListReport(QStringLiteral("Hannover, Kassel"));
    ASSERT_TRUE(points);
    EXPECT_EQ(points->name(), QStringLiteral("rptAspunkteWertung"));
    EXPECT_EQ(points->caption, QStringLiteral("AsPunkte Rangliste"));
    const QString pointText = Squeezed(ReportText(*points, QStringLiteral("rptAspunkteWertung")));
    EXPECT_TRUE(pointText.contains(QStringLiteral("Preisflüge: Hannover, Kassel"))) << pointText.toStdString();
    EXPECT_TRUE(pointText.contains(QStringLiteral("Rang Taubennummer Zuechtername Pr. Aspunkte")));
    // The total 166.67 is printed with a decimal comma, after the prize count 2.
    EXPECT_TRUE(pointText.contains(QStringLiteral("1 DV-0001-24-1 Müller, Hans 100,00 - 066,67 2 166,67")));
    // A ring without a pigeon record is dropped from the list.
    EXPECT_FALSE(pointText.contains(QStringLiteral("XX-unbekannt")));

    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aspunktliste"), QStringLiteral("False"));
    // Aspunktliste False together with PreiseZeit True selects the points/time list.
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("PreiseZeit"), QStringLiteral("True"));
    const std::optional<Report> times = AcePointListReport(QStringLiteral("Hannover, Kassel"));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->name(), QStringLiteral("rptZeitpunkteWertung"));
    EXPECT_EQ(times->caption, QStringLiteral("Punkte/Zeit Rangliste"));
    const QString timeText = Squeezed(ReportText(*times, QStringLiteral("rptZeitpunkteWertung")));
    // One day past the base date plus one hour shows as 25 hours, followed by txtSec ",25": 24 + 1
    // gives 25:00:03,25.
    EXPECT_TRUE(timeText.contains(QStringLiteral("1 DV-0001-24-1 Müller, Hans 100,00 - 066,67 2 25:00:03,25"))) << timeText.toStdString();
    // The base date itself gives 00:00:00, followed by txtSec ",0".
    EXPECT_TRUE(timeText.contains(QStringLiteral("2 DV-0002-24-9 Zander 000,00 - 100,00 1 00:00:00,0")));
    // The time list has no Aspunkte heading or column.
    EXPECT_FALSE(timeText.contains(QStringLiteral("Aspunkte")));
}
