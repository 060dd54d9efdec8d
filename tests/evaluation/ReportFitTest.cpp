// Every printed report filled with the longest texts the dialogs take and with eight flights:
// rendered to PDF, each word's box read back must stay clear of every other word and inside the
// printable area, no text may be cut short and a ring number stands on one line; a row taller
// than a page keeps to the pages as well; in the preview nothing may reach into the page's margins.
#include "data/Global.h"
#include "data/IniFile.h"
#include "evaluation/FlightRanking.h"
#include "evaluation/PrintReports.h"
#include "evaluation/SeasonReports.h"
#include "platform/ReportPreview.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Texts of the longest length each dialog accepts: breeder names 30, ring numbers, pigeon names,
// groups and release places 20, chip codes 8. The widest ring number a club member meets is made
// of digits, hyphens and the letters of country and suffix; it is printed on one line.
// Beyond the dialogs, a breeder name of 400 words (as a data import may bring one) makes a row
// taller than a page.
struct LongTexts
{
    const char *set;
    QString breeders[2];
    QString ringStem;  // 19 characters, a digit follows
    QString placeStem; // 19 characters, a digit follows
    QString pigeonName, group, chip;
    bool whole;          // every text fits its column whole
    bool ringOnOneLine;
};

QString ManyWords(int count)
{
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << QStringLiteral("Name%1").arg(i);
    return words.join(QLatin1Char(' '));
}

// Four capitals, all W, two hyphens and fourteen digits.
const QString WidestRing = QStringLiteral("WW-000000000-0000WW");

const LongTexts Sets[] = {
    {"names", {"Wilhelm Schwarzenberger-Mühlen", "Hans-Jürgen Oberhollenzer-Weiß"}, WidestRing, "Großenkneten-Ahlh. ",
     "Schwarzer Blitz Drei", "Jährige Weibchen Ost", "8F3A9C0D", true, true},
    {"widest", {QString(30, QLatin1Char('W')), QString(29, QLatin1Char('W')) + QLatin1Char('M')}, QString(19, QLatin1Char('W')),
     QString(19, QLatin1Char('W')), QString(20, QLatin1Char('W')), QString(20, QLatin1Char('W')), "WWWWWWWW", true, false},
    {"tall", {ManyWords(400), "Hans-Jürgen Oberhollenzer-Weiß"}, WidestRing, "Großenkneten-Ahlh. ", "Schwarzer Blitz Drei",
     "Jährige Weibchen Ost", "8F3A9C0D", false, true},
};

// The ring numbers of the test data a report prints whole, each on one line; a ring broken over
// two lines adds its first part to `broken`.
int WholeRings(const std::vector<PdfWordPage> &pages, const QString &ringStem, QStringList &broken)
{
    int whole = 0;
    for (const PdfWordPage &page : pages)
        for (const PdfWord &word : page.words) {
            if (!word.text.startsWith(ringStem.left(4)))
                continue;
            if (word.text.size() == ringStem.size() + 1 && word.text.startsWith(ringStem))
                ++whole;
            else
                broken << word.text;
        }
    return whole;
}

constexpr int Flights = 8;

class ReportFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Global::ResetProgramState();
        Global::MetricUnits = false; // the longer speed title
    }
    void TearDown() override { Global::ResetProgramState(); }

    QString place(const LongTexts &t, int k) const { return t.placeStem + QString::number(k); }

    void fill(const LongTexts &t)
    {
        IniFile ini(db.file(QStringLiteral("Corvana.ini")));
        ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
        ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("WerteStueck"), QStringLiteral("True"));
        ini.SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Stueck"), QStringLiteral("5"));
        QString antennas;
        for (int a = 1; a <= 8; ++a)
            antennas += QStringLiteral("%1:SN%2,").arg(a).arg(a * 11111111);
        for (int k = 1; k <= Flights; ++k) {
            QVariantMap flight{{"Ort", place(t, k)},
                               {"Auflass", QStringLiteral("2024-05-%1 07:00:00").arg(10 + k)},
                               {"Entfernung", k == 1 ? 1234567 : 9999999999LL},
                               {"Endzeit", "1899-12-30 21:15:00"},
                               {"Gesetzt", 6},
                               {"Antennen", antennas}};
            if (k != 2)
                flight.insert({{"LGrad", -179}, {"LMin", 59}, {"LSec", 59.99}, {"BGrad", 89}, {"BMin", 59}, {"BSec", 59.99}});
            flightIds[k - 1] = qint32(db.insert(QStringLiteral("Reiseplan"), flight));
        }
        Global::CurrentFlightID = flightIds[0];
        Global::CurrentFlightLabel = place(t, 1) + QStringLiteral(" (11.05.2024)");
        for (int b = 0; b < 2; ++b) {
            const qint64 breeder = db.insert(QStringLiteral("Zuechter"), {{"Name", t.breeders[b]}, {"Payed", "OK"}});
            breederIds[b] = qint32(breeder);
            for (int p = 0; p < 3; ++p) {
                const QString ring = t.ringStem + QString::number(b * 3 + p);
                db.insert(QStringLiteral("Tauben"), {{"Nummer", ring}, {"ZuechterID", breeder}, {"ERing", t.chip},
                                                     {"Gruppe", t.group}, {"TName", t.pigeonName}});
                const QString arrival = QStringLiteral("2024-05-11 11:0%1:07").arg(b * 3 + p);
                QVariantMap entry{{"FlugID", flightIds[0]}, {"TaubenNr", ring}, {"Gesetzt", "2024-05-10 18:00:00"},
                                  {"Sec", 12345.99}, {"AntennenNr", 128}, {"Time2first", "+12:34:56"}};
                if (b * 3 + p != 5)
                    entry.insert(QStringLiteral("Konstatiert"), arrival);
                db.insert(QStringLiteral("Flugdaten"), entry);
                db.insert(QStringLiteral("Training"), {{"TaubenNr", ring}, {"Name", t.breeders[b]}, {"Konstatiert", arrival},
                                                       {"Sec", 12345.99}, {"AntennenNr", 128}, {"Time2first", "+12:34:56"}});
                db.insert(QStringLiteral("TrainingRaces"), {{"TaubenNr", ring}, {"Konstatiert", arrival},
                                                            {"Ankunft", "1899-12-30 11:00:07"}});
                QStringList points;
                for (int k = 0; k < Flights; ++k)
                    points << QStringLiteral("100,00");
                db.insert(QStringLiteral("AspunktePrint"),
                          {{"Rang", b * 3 + p + 1}, {"AsTaubennummer", ring}, {"GesamtAsPunkte", 800}, {"Preise", Flights},
                           {"FluegePunkte", points.join(QStringLiteral(" - "))}, {"time2first", "1900-01-02 23:59:59"},
                           {"txtSec", ",99"}, {"intSec", 99}});
            }
        }
    }

    // Every layout, filled by its print operation.
    std::vector<Report> everyReport(const LongTexts &t)
    {
        std::vector<Report> out;
        auto shown = [&](const std::function<void()> &print) {
            std::optional<Report> report;
            const ReportPreviewHandler previous = SetReportPreviewHandler([&](const Report &r) { report = r; });
            print();
            SetReportPreviewHandler(previous);
            EXPECT_TRUE(report);
            if (report)
                out.push_back(*report);
        };
        QStringList names;
        for (int k = 1; k <= Flights; ++k)
            names << place(t, k);
        shown([] { PrintRacePlan(nullptr); });
        shown([] { PrintMissingBirds(false, nullptr); });
        shown([] { PrintBasketingList(false, nullptr); });
        for (bool acePoints : {false, true})
            out.push_back(FlightRankingReport(RankFlightForPrint(Global::CurrentFlightID), acePoints, QStringLiteral("Rang")));
        QString antennas;
        for (int a = 1; a <= 8; ++a)
            antennas += QStringLiteral("%1:SN%2   ").arg(a).arg(a * 11111111);
        out.push_back(TrainingRankingReport(std::nullopt, antennas));
        out.push_back(TrainingByBreederReport());
        out.push_back(*TrainingStatisticsReport(breederIds[0], t.breeders[0], {2024, 5, 1}, {2024, 5, 31}));
        out.push_back(*BreederAssignmentReport(breederIds[0], t.breeders[0]));
        out.push_back(*AllAssignmentsReport());
        for (const char *listByAcePoints : {"True", "False"}) {
            SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aspunktliste"), QString::fromLatin1(listByAcePoints));
            SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("PreiseZeit"), QStringLiteral("True"));
            out.push_back(*AcePointListReport(names.join(QStringLiteral(", "))));
        }
        return out;
    }

    TestDatabase db;
    qint32 flightIds[Flights] = {};
    qint32 breederIds[2] = {};
};

TEST_F(ReportFitTest, EveryFieldStaysInItsColumnWithTheLongestTextsAndARingNumberOnOneLine)
{
    for (const LongTexts &t : Sets) {
        SCOPED_TRACE(t.set);
        db.exec(QStringLiteral("DELETE FROM Flugdaten"));
        for (const char *table : {"Reiseplan", "Zuechter", "Tauben", "Training", "TrainingRaces", "AspunktePrint"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        fill(t);
        QStringList layouts, misfits;
        for (const Report &report : everyReport(t)) {
            const QString file = QStringLiteral("fit-%1-%2-%3").arg(QString::fromLatin1(t.set), report.name()).arg(layouts.count(report.name()) + 1);
            layouts << report.name();
            std::vector<PdfWordPage> words;
            misfits << ReportMisfits(report, file, t.whole, &words);
            if (t.ringOnOneLine && report.name() != QLatin1String("rptReiseplan")) {
                QStringList broken;
                if (WholeRings(words, t.ringStem, broken) == 0)
                    misfits << file + QStringLiteral(": no ring number printed whole");
                for (const QString &part : std::as_const(broken))
                    misfits << file + QStringLiteral(": a ring number breaks after \"%1\"").arg(part);
            }
        }
        EXPECT_TRUE(misfits.isEmpty()) << misfits.join(QLatin1Char('\n')).toStdString();
        layouts.removeDuplicates();
        layouts.sort();
        EXPECT_EQ(layouts, (QStringList{"rptAspunkteWertung", "rptEinsatzliste", "rptFehlende", "rptRangliste",
                                        "rptRanglisteAspunkt", "rptReiseplan", "rptStatistik", "rptZRangliste", "rptZTAlle",
                                        "rptZTZuechter", "rptZeitpunkteWertung"}));
    }
}

// The preview at its first zoom: the number of pixels of the paper outside its printable area
// that are not white. The preview washes out what is drawn in the margins, so a text that runs
// past the printable width shows cut off there.
int PixelsInTheMargins(const Report &report, const QString &pngFile)
{
    int pixels = -1;
    QTimer::singleShot(0, [&] {
        QWidget *window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        const QImage image = window->findChild<QPrintPreviewWidget *>()->findChild<QGraphicsView *>()->viewport()->grab().toImage();
        image.save(ReportPdfFolder() + QLatin1Char('/') + pngFile);
        window->findChild<QPushButton *>(QStringLiteral("cmdSchliessen"))->click();
        // The paper is the only pure white of the view.
        QRect paper;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    paper |= QRect(x, y, 1, 1);
        ASSERT_FALSE(paper.isEmpty());
        const QRectF page = report.pageLayout.fullRect(QPageLayout::Millimeter);
        const QRectF printable = report.pageLayout.paintRect(QPageLayout::Millimeter);
        const double perMm = paper.width() / page.width();
        const QRectF inside(paper.left() + printable.left() * perMm, paper.top() + printable.top() * perMm,
                            printable.width() * perMm, printable.height() * perMm);
        // A line drawn across the printable width may shade the pixel beyond its end.
        const QRectF allowed = inside.adjusted(-1, -1, 1, 1);
        pixels = 0;
        for (int y = paper.top(); y <= paper.bottom(); ++y)
            for (int x = paper.left(); x <= paper.right(); ++x)
                if (!allowed.contains(QPointF(x, y)) && image.pixel(x, y) != qRgb(255, 255, 255))
                    ++pixels;
    });
    ShowReportPreview(report, nullptr);
    return pixels;
}

} // namespace

TEST_F(ReportFitTest, ThePreviewShowsEveryPageWhole)
{
    fill(Sets[0]);
    for (const Report &report : everyReport(Sets[0])) {
        SCOPED_TRACE(report.name().toStdString());
        EXPECT_EQ(PixelsInTheMargins(report, QStringLiteral("preview-%1.png").arg(report.name())), 0);
    }
}
