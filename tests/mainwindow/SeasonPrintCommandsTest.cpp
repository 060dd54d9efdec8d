// The drop-down entries of the print button that list the season: ring assignment tables, the
// training rank lists and the statistics window, and the menu entry of the ace-point evaluation.
#include "MainWindowTestKit.h"

#include "mainwindow/MainMenus.h"
#include "platform/ReportEngine.h"
#include "platform/ReportPreview.h"
#include "support/MsgBoxRecorder.h"

#include <QAction>

namespace {

// Replaces the report preview for each test with a handler that records each report as
// "name:rows". A row is its TaubenNr field, or else Nummer, or else Name.
class SeasonPrintCommandsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The handler that is replaced is kept and put back in TearDown.
        m_previous = SetReportPreviewHandler([this](const Report &report) {
            QStringList rows;
            for (const ReportRecord &record : report.records())
                rows << record.fields.value(QStringLiteral("TaubenNr"), record.fields.value(QStringLiteral("Nummer"),
                                                                                          record.fields.value(QStringLiteral("Name"))))
                            .toString();
            shown << report.name() + QLatin1Char(':') + rows.join(QLatin1Char(','));
        });
    }
    void TearDown() override
    {
        SetReportPreviewHandler(m_previous);
        MainWindowTest::TearDown();
    }
    // Triggers a drop-down entry of the print button by its key.
    void entry(const char *key) { window->ToolBar->menuEntry(QString::fromLatin1(key))->trigger(); }

    QStringList shown;
    ReportPreviewHandler m_previous;
};

} // namespace

// ZZT prints the chosen breeder's pigeons, but for albers + 1, which has no pigeons, it shows only
// "Keine Tauben gefunden!"; AZT lists every breeder.
TEST_F(SeasonPrintCommandsTest, AssignmentTablesOfTheChosenBreederAndOfAll)
{
    const qint64 albers = insertBreeder(QStringLiteral("Albers"));
    insertBreeder(QStringLiteral("Zeller"));
    insertPigeon(QStringLiteral("DV-002"), albers);
    insertPigeon(QStringLiteral("DV-001"), albers);
    start();
    MsgBoxRecorder boxes;
    window->ZListe_laden(qint32(albers));
    entry("ZZT");
    window->SelectBreeder(qint32(albers) + 1);
    entry("ZZT");
    entry("AZT");
    // DV-002 is listed before DV-001, in the order they were inserted and not sorted by number.
    EXPECT_EQ(shown, (QStringList{"rptZTZuechter:DV-002,DV-001", "rptZTAlle:Albers,Zeller"}));
    EXPECT_EQ(boxes.texts(), QStringList{"Keine Tauben gefunden!"});
}

// SRL stays silent while nothing is in the Top 5 list; after one row it lists the trainings by Sec
// (12345.0 before 12345.5), and ZRL lists the breeders.
TEST_F(SeasonPrintCommandsTest, TrainingRankListsNeedArrivalsOrTheSavedTrainings)
{
    const qint64 albers = insertBreeder(QStringLiteral("Albers"));
    insertPigeon(QStringLiteral("DV-001"), albers);
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "DV-001"}, {"Name", "Albers"}, {"Konstatiert", "2024-06-01 10:00:00"}, {"Sec", 12345.5}});
    db.insert(QStringLiteral("Training"), {{"TaubenNr", "ID:0A0B0C0D"}, {"Name", ""}, {"Konstatiert", "2024-06-01 09:59:00"}, {"Sec", 12345.0}});
    start();
    entry("SRL"); // nothing clocked in this run: silent
    EXPECT_TRUE(shown.isEmpty());

    window->Top5Liste->appendRow({QString(), QStringLiteral("1")});
    entry("SRL");
    entry("ZRL");
    EXPECT_EQ(shown, (QStringList{"rptRangliste:ID:0A0B0C0D,DV-001", "rptZRangliste:Albers"}));
    // SRL writes the rank and the arrival into Training: DV-001 is 2nd, and its half second shows
    // as ",50".
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Rang || ' ' || Ankunft FROM Training WHERE TaubenNr='DV-001'")).toString(),
              QStringLiteral("2 10:00:00,50"));
}

// The ace-point entry must exist in the menus, and triggering it must open the modal named
// frmASpAuswertung, which the handler then closes.
TEST_F(SeasonPrintCommandsTest, AcePointMenuEntryOpensTheEvaluation)
{
    start();
    ASSERT_TRUE(window->Menus->isPresent(QStringLiteral("mnuAspointscalc")));
    bool opened = false;
    AnswerNextModal([&](QWidget *dialog) {
        opened = dialog->objectName() == QStringLiteral("frmASpAuswertung");
        dialog->close();
    });
    window->Menus->action(QStringLiteral("mnuAspointscalc"))->trigger();
    EXPECT_TRUE(opened);
}
