/*
 * Tests the report engine: a Report is built from named sections in roles, each holding labels,
 * text boxes and lines placed by a rectangle, and is then bound to records. ReportText renders it
 * to a PDF, PdfPages splits that text per page and SqueezedLines reduces it to lines, so the
 * checks compare printed text and its order. The cases cover page counting and page codes, empty
 * data, grouped records, long texts, a row taller than a page, and lookups of unknown names. They
 * also cover the preview window with its print and PDF buttons.
 */
#include "platform/MsgBox.h"
#include "platform/ReportEngine.h"
#include "platform/ReportPreview.h"
#include "support/FileDialogRecorder.h"
#include "support/MsgBoxRecorder.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

namespace {

// Builds one record with Name, Nummer and Wert; Wert is a null QVariant unless given.
QVariantMap Row(const QString &name, const QString &number, const QVariant &value = QVariant())
{
    return {{QStringLiteral("Name"), name}, {QStringLiteral("Nummer"), number}, {QStringLiteral("Wert"), value}};
}

// A list with every kind of section: a report header, a page header with the page codes, a
// detail row, a page footer and a report footer.
Report ListReport()
{
    Report report(QStringLiteral("rptTest"));
    // Fixed so the %d and %T codes print a known date and time.
    report.printedAt = QDateTime(QDate(2024, 5, 24), QTime(18, 5, 9));
    report.addSection(QStringLiteral("Kopf"), SectionRole::ReportHeader, 10)
        .label(QStringLiteral("Titel"), {0, 0, 180, 8}, QStringLiteral("Berichtskopf"))
        .font(14, true);
    ReportSection &pageHeader = report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, 12);
    pageHeader.label(QStringLiteral("Datum"), {0, 0, 60, 5}, QStringLiteral("Gedruckt %d um %T"));
    // %p prints the current page and %P the page count, as the expected text Seite: 1 / 2 shows.
    pageHeader.label(QStringLiteral("Seitennummer"), {120, 0, 60, 5}, QStringLiteral("Seite: %p / %P")).alignRight();
    // With visible false the label never prints; the first test checks that its text is absent.
    pageHeader.label(QStringLiteral("Versteckt"), {0, 6, 60, 5}, QStringLiteral("nicht zu sehen")).visible = false;
    pageHeader.line(QStringLiteral("Linie"), {0, 11, 180, 11});
    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, 6);
    detail.textBox(QStringLiteral("Nummer"), {0, 0, 40, 6}, QStringLiteral("Nummer"));
    detail.textBox(QStringLiteral("Name"), {45, 0, 60, 6}, QStringLiteral("Name"));
    // Wert prints right-aligned with three decimals and a comma, and a null value prints (leer);
    // for example 1.5 becomes 1,500.
    detail.textBox(QStringLiteral("Wert"), {110, 0, 40, 6}, QStringLiteral("Wert"))
        .alignRight()
        .withNullText(QStringLiteral("(leer)"))
        .withFormat([](const QVariant &v) { return QString::number(v.toDouble(), 'f', 3).replace(QLatin1Char('.'), QLatin1Char(',')); });
    report.addSection(QStringLiteral("Seitenfuss"), SectionRole::PageFooter, 6)
        .label(QStringLiteral("Fuss"), {0, 0, 180, 6}, QStringLiteral("Fusszeile %p"));
    report.addSection(QStringLiteral("Berichtfuss"), SectionRole::ReportFooter, 8)
        .label(QStringLiteral("Gesamt"), {0, 0, 180, 8}, QStringLiteral("Ende der Liste"));
    return report;
}

TEST(ReportEngine, ListOverTwoPagesCountsItsPagesAndKeepsEverySectionInItsPlace)
{
    Report report = ListReport();
    QVector<QVariantMap> rows;
    for (int i = 1; i <= 60; ++i)
        rows << Row(QStringLiteral("Züchter %1").arg(i), QStringLiteral("DV-%1").arg(i, 3, 10, QLatin1Char('0')),
                    i == 2 ? QVariant() : QVariant(i * 1.5));
    report.bind(PlainRecords(rows));
    // 60 detail rows must split into exactly two pages.
    ASSERT_EQ(report.paginate().size(), 2);

    const QStringList pages = PdfPages(ReportText(report, QStringLiteral("engine-list")));
    ASSERT_EQ(pages.size(), 2);
    // Each page as text lines, with the page footer last and, on page 1, the report header first.
    const QStringList first = SqueezedLines(pages[0]);
    const QStringList second = SqueezedLines(pages[1]);

    EXPECT_EQ(first.first(), QStringLiteral("Berichtskopf"));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("Berichtskopf")));
    EXPECT_EQ(first[1], QStringLiteral("Gedruckt 24.05.2024 um 18:05:09 Seite: 1 / 2"));
    EXPECT_EQ(second.first(), QStringLiteral("Gedruckt 24.05.2024 um 18:05:09 Seite: 2 / 2"));
    EXPECT_EQ(first.last(), QStringLiteral("Fusszeile 1"));
    EXPECT_EQ(second.last(), QStringLiteral("Fusszeile 2"));
    // On the last page the report footer comes just before the page footer.
    EXPECT_EQ(second[second.size() - 2], QStringLiteral("Ende der Liste"));
    EXPECT_FALSE(first.join(QLatin1Char('\n')).contains(QStringLiteral("nicht zu sehen")));
    // Boxes print left to right: number, name, formatted value.
    EXPECT_EQ(first[2], QStringLiteral("DV-001 Züchter 1 1,500"));
    EXPECT_EQ(first[3], QStringLiteral("DV-002 Züchter 2 (leer)"));

    // Every row once, in order, across both pages.
    QStringList numbers;
    // Collects the first word of every detail line on both pages, proving that no row is lost or
    // doubled at the page break.
    for (const QString &line : first + second)
        if (line.startsWith(QStringLiteral("DV-")))
            numbers << line.section(QLatin1Char(' '), 0, 0);
    ASSERT_EQ(numbers.size(), 60);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(numbers[i], QStringLiteral("DV-%1").arg(i + 1, 3, 10, QLatin1Char('0')));
}

TEST(ReportEngine, EmptyDataPrintsHeadersAndFootersOnOnePage)
{
    Report report = ListReport();
    // Without bind, the report still prints one page: the report header, the page header, the
    // report footer and the page footer, in that order.
    const QStringList pages = PdfPages(ReportText(report, QStringLiteral("engine-empty")));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(SqueezedLines(pages[0]),
              (QStringList{"Berichtskopf", "Gedruckt 24.05.2024 um 18:05:09 Seite: 1 / 1", "Ende der Liste", "Fusszeile 1"}));
}

TEST(ReportEngine, GroupedReportPrintsOneGroupPerKeyWithItsChildrenInOrder)
{
    Report report(QStringLiteral("rptGruppen"));
    report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, 8)
        .label(QStringLiteral("Titel"), {0, 0, 100, 6}, QStringLiteral("Liste"));
    report.addSection(QStringLiteral("GruppenKopf"), SectionRole::GroupHeader, 7)
        .textBox(QStringLiteral("Zuechtername"), {0, 0, 100, 6}, QStringLiteral("Name"));
    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, 6);
    // ofMember makes this box read Nummer from each member in the group's Liste, while Gruppe,
    // without it, reads the group's own Name.
    detail.textBox(QStringLiteral("Taubennummer"), {10, 0, 50, 6}, QStringLiteral("Nummer")).ofMember(QStringLiteral("Liste"));
    detail.textBox(QStringLiteral("Gruppe"), {70, 0, 50, 6}, QStringLiteral("Name")); // the parent's field
    report.addSection(QStringLiteral("Gruppenfuss"), SectionRole::GroupFooter, 6)
        .textBox(QStringLiteral("Anzahl"), {10, 0, 50, 6}, QStringLiteral("Taubenanzahl"));

    // Consecutive rows with the same Name form one group, with its rows under Liste and their
    // count in Taubenanzahl; Albers after Zeller opens a third group with a count of 1.
    const QVector<ReportRecord> groups = GroupRecords({Row("Albers", "A-1"), Row("Albers", "A-2"), Row("Zeller", "Z-9"),
                                                       Row("Albers", "A-3")},
                                                      QStringLiteral("Name"), QStringLiteral("Liste"), QStringLiteral("Taubenanzahl"));
    ASSERT_EQ(groups.size(), 3); // a key that comes back after another starts a new group
    report.bind(groups);

    EXPECT_EQ(SqueezedLines(ReportText(report, QStringLiteral("engine-groups"))),
              (QStringList{"Liste", "Albers", "A-1 Albers", "A-2 Albers", "2", "Zeller", "Z-9 Zeller", "1", "Albers",
                           "A-3 Albers", "1"}));
}

TEST(ReportEngine, TextsTooLongForTheirBoxWrapShrinkOrAreCutShortAndTheGrownRowsStillFitThePages)
{
    Report report(QStringLiteral("rptLang"));
    ReportSection &head = report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, 12);
    // Wrapping lets the title take more lines, and the Spalte label is then pushed down rather
    // than overlapped.
    head.label(QStringLiteral("Titel"), {0, 0, 60, 5}, QStringLiteral("Eine Überschrift, länger als ihr Feld breit ist")).wrapping();
    head.label(QStringLiteral("Spalte"), {0, 6, 60, 5}, QStringLiteral("Spaltentitel")); // moves down with the title
    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, 5);
    detail.textBox(QStringLiteral("Name"), {0, 0, 30, 5}, QStringLiteral("Name")).wrapping();
    detail.textBox(QStringLiteral("Nummer"), {31, 0, 20, 5}, QStringLiteral("Nummer"));
    // The value's font may get smaller, down to 6, to fit the box.
    detail.textBox(QStringLiteral("Wert"), {52, 0, 22, 5}, QStringLiteral("Wert")).shrinkingTo(6);
    QVector<QVariantMap> rows;
    for (int i = 1; i <= 80; ++i)
        rows << Row(QStringLiteral("Wilhelm Schwarzenberger-Mühlen %1").arg(i), QStringLiteral("DV-06952-2024-123456"),
                    QStringLiteral("100,00 - 066,67"));
    report.bind(PlainRecords(rows));

    // ReportMisfits must return an empty list for this report with its grown rows.
    EXPECT_EQ(ReportMisfits(report, QStringLiteral("engine-long"), false), QStringList());
    const QString text = SqueezedLines(ReportText(report, QStringLiteral("engine-long"))).join(QLatin1Char(' '));
    EXPECT_EQ(text.count(QStringLiteral("100,00 - 066,67")), 80) << text.toStdString(); // in a smaller font
    // Nummer neither wraps nor shrinks, so its text is cut and ends in an ellipsis.
    EXPECT_EQ(text.count(QStringLiteral("DV-0695…")), 80);                              // cut short
    const QStringList words = text.split(QLatin1Char(' '));
    // Each row number appears once as its own word, which shows that the name wrapped onto another
    // line rather than being cut.
    for (int i = 1; i <= 80; ++i) // every name whole, over two lines
        EXPECT_EQ(words.count(QString::number(i)), 1) << i;
}

TEST(ReportEngine, ARowTallerThanAPageContinuesOnTheNextPagesBetweenTheirHeaderAndFooter)
{
    Report report = ListReport();
    // The wrapping column lies under the page number and the footer, so that a row painted over
    // either shows as words on top of each other.
    report.control(QStringLiteral("Detailbereich"), QStringLiteral("Name")).rect = {155, 0, 20, 6};
    // With the box 20 wide, the 400-word name wraps into far more lines than one page holds.
    report.control(QStringLiteral("Detailbereich"), QStringLiteral("Name")).wrapping();
    // Right-aligning the footer puts its text under the wrapping column as well.
    report.control(QStringLiteral("Seitenfuss"), QStringLiteral("Fuss")).alignRight();
    QStringList words;
    for (int i = 1; i <= 400; ++i)
        words << QStringLiteral("Wort%1").arg(i);
    report.bind(PlainRecords({Row("Albers", "A-1", 1.0), Row(words.join(QLatin1Char(' ')), "A-2", 2.0), Row("Zeller", "Z-9", 3.0)}));

    const QStringList misfits = ReportMisfits(report, QStringLiteral("engine-tall-row"), true);
    EXPECT_TRUE(misfits.isEmpty()) << misfits.join(QLatin1Char('\n')).toStdString();
    const QStringList pages = PdfPages(ReportText(report, QStringLiteral("engine-tall-row")));
    ASSERT_GT(pages.size(), 2);
    QStringList printed;
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList lines = SqueezedLines(pages[p]);
        ASSERT_GE(lines.size(), 2);
        // The page-number line is the second line on page 1, after the report header, and the
        // first on later pages.
        EXPECT_TRUE(lines[p == 0 ? 1 : 0].endsWith(QStringLiteral("Seite: %1 / %2").arg(p + 1).arg(pages.size())));
        EXPECT_EQ(lines.last().toStdString(), QStringLiteral("Fusszeile %1").arg(p + 1).toStdString());
        for (const QString &line : lines)
            for (const QString &word : line.split(QLatin1Char(' ')))
                if (word.startsWith(QStringLiteral("Wort")) || word == QLatin1String("Z-9") || word == QLatin1String("Ende"))
                    printed << word;
    }
    // Every word once and in order, then the row after it and the end of the list.
    EXPECT_EQ(printed.join(QLatin1Char(' ')).toStdString(), (words + QStringList({"Z-9", "Ende"})).join(QLatin1Char(' ')).toStdString());
}

TEST(ReportEngine, NamesAControlThatDoesNotExist)
{
    Report report = ListReport();
    // setText on an existing control succeeds, while an unknown control or section throws
    // std::out_of_range.
    report.setText(QStringLiteral("SeitenKopf"), QStringLiteral("Datum"), QStringLiteral("x"));
    EXPECT_THROW(report.setText(QStringLiteral("SeitenKopf"), QStringLiteral("Fehlt"), QString()), std::out_of_range);
    EXPECT_THROW(report.section(QStringLiteral("Fehlt")), std::out_of_range);
}

TEST(ReportEngine, PreviewShowsThePagesAndSaysSoWhenNoPrinterIsInstalled)
{
    Report report = ListReport();
    report.caption = QStringLiteral("Testliste drucken");
    report.bind(PlainRecords({Row("Albers", "A-1", 2.0)}));
    MsgBoxRecorder boxes;
    QString title;
    int pages = -1;
    // The preview is modal, so the checks are queued on the event loop and run once its window is
    // active; cmdDrucken is clicked before cmdSchliessen closes it.
    QTimer::singleShot(0, [&] {
        QWidget *window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        title = window->windowTitle();
        pages = window->findChild<QPrintPreviewWidget *>()->pageCount();
        window->grab().save(ReportPdfFolder() + QStringLiteral("/engine-preview-window.png"));
        window->findChild<QPushButton *>(QStringLiteral("cmdDrucken"))->click();
        window->findChild<QPushButton *>(QStringLiteral("cmdSchliessen"))->click();
    });
    // The third argument wraps each message text in brackets, so the expected message shows which
    // texts passed through it.
    ShowReportPreview(report, nullptr, [](const QString &t) { return QStringLiteral("[") + t + QStringLiteral("]"); });
    EXPECT_EQ(title, QStringLiteral("Testliste drucken"));
    EXPECT_EQ(pages, 1);
    // The no-printer message is checked only on machines with no printer installed.
    if (QPrinterInfo::availablePrinters().isEmpty())
        EXPECT_EQ(boxes.texts(), QStringList{"[Es ist kein Drucker eingerichtet.] [Der Bericht kann als PDF gespeichert werden.]"});
}

} // namespace

TEST(ReportEngine, SavingFromThePreviewProposesTheReportsNameAndWritesThePdf)
{
    Report report = ListReport();
    report.bind(PlainRecords({Row("Albers", "A-1", 2.0)}));
    // The proposed name comes from the caption with a slash turned into a hyphen; a documentName
    // takes precedence over the caption, and with neither the report's own name rptTest is used.
    const struct
    {
        QString caption, documentName, proposed;
    } cases[] = {
        {"Punkte/Zeit Rangliste", "", "Punkte-Zeit Rangliste.pdf"},
        {"Einsatzliste drucken", "Einsatzliste drucken - Hannover (24.05.2024)", "Einsatzliste drucken - Hannover (24.05.2024).pdf"},
        {"", "", "rptTest.pdf"},
    };
    for (const auto &c : cases) {
        report.caption = c.caption;
        report.documentName = c.documentName;
        FileDialogRecorder dialogs;
        const QString saved = QDir(QDir::tempPath()).filePath(QStringLiteral("preview-saved.pdf"));
        QFile::remove(saved);
        // The recorded file dialog answers with this path, so the PDF is written there.
        dialogs.answers << saved;
        QTimer::singleShot(0, [&] {
            QWidget *window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            window->findChild<QPushButton *>(QStringLiteral("cmdPdf"))->click();
            window->findChild<QPushButton *>(QStringLiteral("cmdSchliessen"))->click();
        });
        ShowReportPreview(report, nullptr);
        // One press of cmdPdf asks exactly one save dialog.
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked.first().presetName, c.proposed);
        EXPECT_TRUE(PdfFileText(saved).contains(QStringLiteral("Berichtskopf")));
        QFile::remove(saved);
    }
}
