/*
 * Exercises the training-flight statistics window. A fixture seeds two breeders, three pigeons and
 * five training arrivals in a test database. The tests drive the window's breeder, pigeon and
 * arrival lists, its date range, its print and its reset. Printing is observed by swapping in a
 * report preview handler that collects the printed rows, message boxes are answered and recorded
 * by a MsgBoxRecorder, and failures are provoked by dropping a table before or after the window
 * opens.
 */
#include "evaluation/frmStatistik.h"

#include "platform/ReportEngine.h"
#include "platform/ReportPreview.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

#include <QPixmap>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace {

// Returns the given column of every top-level item in display order, so comparisons also check the
// list's sorting.
QStringList Texts(const QTreeWidget *list, int column = 0)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

struct StatistikFixture
{
    TestDatabase db;
    // Breeders and pigeons are inserted out of name order (Berger before Adler, B-2 before B-1),
    // so the sorted lists in the tests show the window's own ordering.
    StatistikFixture()
    {
        db.insert(QStringLiteral("Zuechter"), {{"ID", 1}, {"Name", "Berger"}});
        db.insert(QStringLiteral("Zuechter"), {{"ID", 2}, {"Name", "Adler"}});
        db.insert(QStringLiteral("Tauben"), {{"Nummer", "B-2"}, {"ZuechterID", 1}});
        db.insert(QStringLiteral("Tauben"), {{"Nummer", "B-1"}, {"ZuechterID", 1}});
        db.insert(QStringLiteral("Tauben"), {{"Nummer", "A-1"}, {"ZuechterID", 2}});
        // Around 10.06. - 12.06.2024: both bounds, one inside, one a second past the closing day.
        for (const QString stamp : {"2024-06-10 00:00:00", "2024-06-11 08:15:00", "2024-06-12 00:00:00", "2024-06-12 00:00:01"})
            db.insert(QStringLiteral("TrainingRaces"), {{"TaubenNr", "B-1"}, {"Konstatiert", stamp}, {"Ankunft", stamp.mid(11)}});
        // A-1's arrival also falls inside the range, which lets the reset test show that arrivals
        // of pigeons other than the shown one are deleted. The loop above stores each stamp's time
        // part as Ankunft: mid(11) of "2024-06-11 08:15:00" is "08:15:00".
        db.insert(QStringLiteral("TrainingRaces"), {{"TaubenNr", "A-1"}, {"Konstatiert", "2024-06-11 07:00:00"}, {"Ankunft", "07:00:00"}});
    }
};

} // namespace

TEST(frmStatistik, ListsInsideTheRangePrintsAndResetsItsBoundsToo)
{
    StatistikFixture f;
    frmStatistik window;
    auto *zListe = window.findChild<QTreeWidget *>(QStringLiteral("ZListe"));
    auto *tListe = window.findChild<QTreeWidget *>(QStringLiteral("TListe"));
    auto *sListe = window.findChild<QTreeWidget *>(QStringLiteral("SListe"));
    auto *von = window.findChild<QDateEdit *>(QStringLiteral("DatumVon"));
    auto *bis = window.findChild<QDateEdit *>(QStringLiteral("DatumBis"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Statistik der Trainingsfluege"));
    EXPECT_EQ(von->date(), QDate::currentDate());
    EXPECT_EQ(bis->date(), QDate::currentDate().addDays(1));

    // Breeders by name, the first chosen with its first pigeon.
    EXPECT_EQ(Texts(zListe), (QStringList{"Adler", "Berger"}));
    EXPECT_EQ(Texts(tListe), QStringList{"A-1"});
    // setCurrentItem alone does not emit itemClicked, so the signal is emitted by hand to run the
    // window's click handling; choosing Berger lists his pigeons sorted and picks the first, B-1.
    zListe->setCurrentItem(zListe->topLevelItem(1));
    emit zListe->itemClicked(zListe->topLevelItem(1), 0);
    EXPECT_EQ(Texts(tListe), (QStringList{"B-1", "B-2"}));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("Ueberschrift"))->text(), QStringLiteral("Trainingsdaten von B-1"));

    von->setDate({2024, 6, 10});
    bis->setDate({2024, 6, 12});
    // Of B-1's four arrivals only 11.06. 08:15 is listed: the list leaves out both bound stamps at
    // 00:00:00, whereas the print below includes them and drops only 12.06. 00:00:01.
    EXPECT_EQ(Texts(sListe), QStringList{"11.06.2024"});
    EXPECT_EQ(Texts(sListe, 1), QStringList{"08:15:00"});
    if (const QString shots = qEnvironmentVariable("CORVANA_SCREENSHOTS"); !shots.isEmpty())
        window.grab().save(shots + QStringLiteral("/statistics.png"));

    QStringList printed;
    // The previous handler is kept and set back at the end; this one reads each printed record's
    // child rows named Statistik.
    const ReportPreviewHandler previous = SetReportPreviewHandler([&](const Report &report) {
        for (const ReportRecord &pigeon : report.records())
            for (const QVariantMap &row : pigeon.children.value(QStringLiteral("Statistik")))
                printed << row.value(QStringLiteral("Konstatiertag")).toString() + QLatin1Char(' ')
                        + row.value(QStringLiteral("Ankunft")).toString();
    });
    window.findChild<QPushButton *>(QStringLiteral("cmdDrucken"))->click();
    EXPECT_EQ(printed, (QStringList{"10.06.2024 00:00:00", "11.06.2024 08:15:00", "12.06.2024 00:00:00"}));

    MsgBoxRecorder boxes;
    // The first reset is answered No and must leave all five arrivals, four of B-1 and one of A-1;
    // the second is answered Yes.
    boxes.answers = {QMessageBox::No, QMessageBox::Yes};
    auto *reset = window.findChild<QPushButton *>(QStringLiteral("cmdReset"));
    reset->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Wollen Sie alle Trainingsdaten von 10.06.2024 bis 12.06.2024 zuruecksetzen ?"));
    EXPECT_EQ(boxes.shown[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(f.db.scalar(QStringLiteral("SELECT Count(*) FROM TrainingRaces")).toInt(), 5);
    reset->click();
    // Every pigeon's arrivals in the range go, the one a second past the closing day stays.
    EXPECT_EQ(f.db.scalar(QStringLiteral("SELECT group_concat(Konstatiert) FROM TrainingRaces")).toString(),
              QStringLiteral("2024-06-12 00:00:01"));
    EXPECT_TRUE(Texts(sListe).isEmpty());

    // With no arrival left in the range, the print produces no report and says so in a message
    // box.
    printed.clear();
    window.findChild<QPushButton *>(QStringLiteral("cmdDrucken"))->click();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Keine Tauben gefunden!"));
    SetReportPreviewHandler(previous);
}

// The arrow keys choose a breeder or a pigeon as a click does, so that what is printed is the
// breeder the lists show.
TEST(frmStatistik, TheArrowKeysChooseAsAClickDoes)
{
    StatistikFixture f;
    frmStatistik window;
    auto *zListe = window.findChild<QTreeWidget *>(QStringLiteral("ZListe"));
    auto *tListe = window.findChild<QTreeWidget *>(QStringLiteral("TListe"));
    auto *sListe = window.findChild<QTreeWidget *>(QStringLiteral("SListe"));
    auto *heading = window.findChild<QLabel *>(QStringLiteral("Ueberschrift"));
    window.findChild<QDateEdit *>(QStringLiteral("DatumVon"))->setDate({2024, 6, 10});
    window.findChild<QDateEdit *>(QStringLiteral("DatumBis"))->setDate({2024, 6, 12});
    // On opening, the first breeder, Adler, is chosen, which shows A-1.
    ASSERT_EQ(Texts(tListe), QStringList{"A-1"});

    // Key clicks go through the widget's own key handling, unlike the emitted signal of the first
    // test; moving to Berger must refill the pigeons and the arrivals as a click would.
    QTest::keyClick(zListe, Qt::Key_Down);
    EXPECT_EQ(Texts(tListe), (QStringList{"B-1", "B-2"}));
    EXPECT_EQ(heading->text(), QStringLiteral("Trainingsdaten von B-1"));
    EXPECT_EQ(Texts(sListe), QStringList{"11.06.2024"});
    QTest::keyClick(tListe, Qt::Key_Down);
    EXPECT_EQ(heading->text(), QStringLiteral("Trainingsdaten von B-2"));
    EXPECT_TRUE(Texts(sListe).isEmpty());
    // A key that moves nothing chooses nothing again.
    QTest::keyClick(tListe, Qt::Key_Down);
    EXPECT_EQ(heading->text(), QStringLiteral("Trainingsdaten von B-2"));

    QStringList printed;
    const ReportPreviewHandler previous = SetReportPreviewHandler([&](const Report &report) {
        for (const ReportRecord &pigeon : report.records())
            printed << pigeon.fields.value(QStringLiteral("Nummer")).toString();
    });
    window.findChild<QPushButton *>(QStringLiteral("cmdDrucken"))->click();
    SetReportPreviewHandler(previous);
    // Only B-1 is printed: A-1 belongs to the breeder no longer chosen, and B-2 has no arrival in
    // the range.
    EXPECT_EQ(printed, QStringList{"B-1"});
}

TEST(frmStatistik, AFailedReadOrDeleteIsShownAndTheWindowStaysOpen)
{
    // click and clickItem build actions that run on the window only after its table has been
    // dropped.
    const auto click = [](const char *button) {
        return [button](frmStatistik &w) { w.findChild<QPushButton *>(QString::fromLatin1(button))->click(); };
    };
    const auto clickItem = [](const char *list, int row) {
        return [list, row](frmStatistik &w) {
            auto *items = w.findChild<QTreeWidget *>(QString::fromLatin1(list));
            emit items->itemClicked(items->topLevelItem(row), 0);
        };
    };
    struct Case
    {
        const char *droppedTable;
        std::function<void(frmStatistik &)> act; // none: the table goes before the window opens
    };
    const Case cases[] = {
        {"Tauben", {}},
        {"Tauben", clickItem("ZListe", 1)},
        {"TrainingRaces", clickItem("TListe", 0)},
        {"TrainingRaces", click("cmdDrucken")},
        {"TrainingRaces", click("cmdReset")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(&c - cases);
        StatistikFixture f;
        // Every box is answered Yes, so the cmdReset case passes its question and reaches the
        // failing delete.
        MsgBoxRecorder boxes(QMessageBox::Yes);
        const QString drop = QStringLiteral("DROP TABLE ") + QString::fromLatin1(c.droppedTable);
        // Without an action the drop comes first, so the failure hits the window's opening reads;
        // otherwise the window has already loaded and the failure hits the action.
        if (!c.act)
            f.db.exec(drop);
        frmStatistik window;
        if (c.act) {
            f.db.exec(drop);
            c.act(window);
        }
        // Only error boxes are counted, since the reset question is recorded too; exactly one must
        // name the failure, with details after a line break.
        const QStringList errors = boxes.texts().filter(QStringLiteral("Laufzeitfehler "));
        ASSERT_EQ(errors.size(), 1) << boxes.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(errors[0].contains(QLatin1Char('\n')));
        // No busy cursor may be left set after the failure, and cmdok must still close the window
        // as accepted.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        window.findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
    }
}
