/*
 * Drives the ace-point evaluation window over a seeded season of three flights. Season fills a
 * breeder, pigeons, flights and arrivals. The first test ticks flights, captures the report
 * through a temporary preview handler and checks ranks, per-flight points and the flight list. The
 * second test checks the hint shown when the setting is off, and the message shown when no flight
 * carries ace points.
 */
#include "evaluation/frmASpAuswertung.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "platform/ReportEngine.h"
#include "platform/ReportPreview.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <QListWidget>
#include <QPushButton>

namespace {

// Three flights of two prize places each; A wins two of them.
void Season(const TestDatabase &db)
{
    db.insert(QStringLiteral("Zuechter"), {{"ID", 1}, {"Name", "Adler"}});
    for (const QString nummer : {"A", "B", "C"})
        db.insert(QStringLiteral("Tauben"), {{"Nummer", nummer}, {"ZuechterID", 1}});
    const QStringList places = {"Hannover", "Kassel", "Fulda"};
    const QList<QStringList> order = {{"A", "B", "C"}, {"B", "A", "C"}, {"A", "C", "B"}};
    for (int f = 0; f < 3; ++f) {
        // FlAspunkte "T2" gives each flight two prize places; arrival seconds 0, 1 and 2 follow
        // the order list, so its first name arrives first.
        db.insert(QStringLiteral("Reiseplan"), {{"ID", f + 1}, {"Ort", places[f]}, {"Auflass", "2024-06-01 08:00:00"},
                                                {"Entfernung", 300000}, {"Gesetzt", 3}, {"FlAspunkte", "T2"}});
        for (int i = 0; i < 3; ++i)
            db.insert(QStringLiteral("Flugdaten"), {{"FlugID", f + 1}, {"TaubenNr", order[f][i]},
                                                    {"Konstatiert", QStringLiteral("2024-06-01 12:00:0%1").arg(i)},
                                                    {"Sec", 12345.0}});
    }
}

void Tick(QListWidget *list, int row)
{
    list->item(row)->setCheckState(Qt::Checked);
}

} // namespace

TEST(frmASpAuswertung, TicksTwoToEightRanksTheFlightsAndListsThem)
{
    TestDatabase db;
    Season(db);
    // Ace points are switched on before the window is built.
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("True"));
    frmASpAuswertung window;
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstReise"));
    auto *ok = window.findChild<QPushButton *>(QStringLiteral("Command2"));
    ASSERT_EQ(list->count(), 3);
    EXPECT_FALSE(ok->isEnabled());
    // One ticked flight is not enough; the button turns on only with the second.
    Tick(list, 0);
    EXPECT_FALSE(ok->isEnabled());
    Tick(list, 2);
    EXPECT_TRUE(ok->isEnabled());
    // Optional screenshot, taken only when the environment variable is set to a non-empty path.
    if (const QString shots = qEnvironmentVariable("CORVANA_SCREENSHOTS"); !shots.isEmpty())
        window.grab().save(shots + QStringLiteral("/ace-point-evaluation.png"));

    QStringList shown;
    QString flights;
    // Replaces the preview so the report is captured instead of shown; the old handler is put back
    // right after the click.
    const ReportPreviewHandler previous = SetReportPreviewHandler([&](const Report &report) {
        shown << report.name();
        flights = report.control(QStringLiteral("Bereich2"), QStringLiteral("fluege")).text;
        for (const ReportRecord &row : report.records())
            shown << row.fields.value(QStringLiteral("Rang")).toString() + QLatin1Char(' ')
                     + row.fields.value(QStringLiteral("AsTaubennummer")).toString() + QLatin1Char(' ')
                     + row.fields.value(QStringLiteral("FluegePunkte")).toString();
    });
    // With two prize places a win is worth 100 and a second place 50: B scores 50 in Hannover and
    // misses the prizes in Fulda as third, C the other way round, so both share rank 2 with 50.
    ok->click();
    SetReportPreviewHandler(previous);
    // Hannover and Fulda: A won both, B and C each had the second place once.
    EXPECT_EQ(shown, (QStringList{"rptAspunkteWertung", "1 A 100,00 - 100,00", "2 B 050,00 - 000,00",
                                  "2 C 000,00 - 050,00"}));
    // Only the ticked flights appear, in list order, joined by comma and space.
    EXPECT_EQ(flights, QStringLiteral("Hannover, Fulda"));
    // After the report the list stays usable and keeps its ticks.
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
}

TEST(frmASpAuswertung, SwitchedOffOrNothingToList)
{
    TestDatabase db;
    Season(db);
    MsgBoxRecorder boxes;
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QStringLiteral("False"));
    // With Aktiv "False" ShowModal only shows the hint; the recorder captures it instead of a real
    // message box.
    frmASpAuswertung::ShowModal(nullptr);
    EXPECT_EQ(boxes.texts(), QStringList{"Bitte aktivieren Sie zuerst in den Einstellungen die Aspunktberechnung!"});

    // Prizes not switched on: no ace points, so nothing to list.
    SettingsIni().SetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QString());
    // Clearing FlAspunkte on every flight leaves the evaluation with no data for the two ticked
    // flights.
    db.exec(QStringLiteral("UPDATE Reiseplan SET FlAspunkte=''"));
    frmASpAuswertung window;
    auto *list = window.findChild<QListWidget *>(QStringLiteral("lstReise"));
    Tick(list, 0);
    Tick(list, 1);
    window.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Es sind keine Flugdaten vorhanden"));
}
