/*
 * Builds the report layouts in code. Each rpt function creates a Report, adds its sections in
 * order and places labels, text boxes, lines and images at fixed positions on a page 180 units
 * wide. Control names are the keys PrintReports uses to set texts, visibility and null texts, and
 * the field names must match the columns of the queries bound to them. columnTitle and cell give
 * every column the same font size and row height; AddReportHead draws the shared title, date, time
 * and page block. NumberFormat and DateTimeFormat wrap regional formatting as cell formats.
 */
#include "evaluation/ReportLayouts.h"

#include "data/Database.h"
#include "data/Regional.h"

#include <QPainter>

namespace {

// One text size and one row height for all columns; RowHeight is also the vertical step between
// the head lines.
constexpr double TextSize = 9;
constexpr double RowHeight = 5;

// A column title breaks into lines rather than run into its neighbour.
ReportControl &columnTitle(ReportSection &section, const QString &name, double x, double width, const QString &text)
{
    // Column titles sit at ReportHeadTop + 12, below the head labels and above the line drawn at
    // ReportHeadTop + 18.
    return section.label(name, {x, ReportHeadTop + 12, width, RowHeight}, text).font(TextSize, true).wrapping();
}

ReportControl &cell(ReportSection &section, const QString &name, double x, double width, const QString &field)
{
    // Detail cells start at the top (y 0) of their section, whose height is RowHeight.
    return section.textBox(name, {x, 0, width, RowHeight}, field).font(TextSize);
}

// The small degree sign drawn after the degrees of a coordinate.
QImage DegreeSign()
{
    // A 24 by 24 transparent image with an antialiased ring of pen width 3 inset by 3, drawn into
    // a 1.4 by 1.4 box in the report.
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    return image;
}

// Degrees, the degree sign, minutes and seconds; a coordinate without degrees prints nothing.
void AddCoordinate(ReportSection &detail, const QString &axis, const QString &image, double x)
{
    // Field names are built from the axis letter, e.g. LGrad, LMin and LSec. The formats pad to
    // fixed width: 7 degrees prints "007" and 5 minutes prints "05'".
    const QString degrees = axis + QStringLiteral("Grad");
    cell(detail, degrees, x, 8, degrees).alignRight().withFormat(NumberFormat(QStringLiteral("000")));
    // The degree sign sits just past the 8-wide degree cell and, like the minutes and seconds, is
    // tied to the degrees cell by onlyWith.
    detail.image(image, {x + 8.1, 0.8, 1.4, 1.4}, DegreeSign()).onlyWith(degrees);
    cell(detail, axis + QStringLiteral("Min"), x + 9.5, 6, axis + QStringLiteral("Min"))
        .withFormat(NumberFormat(QStringLiteral("00'")))
        .onlyWith(degrees);
    // Seconds print with two decimals and a closing double quote, e.g. 3.5 becomes 03.50 (decimal
    // separator as set regionally).
    cell(detail, axis + QStringLiteral("Sec"), x + 15.5, 11, axis + QStringLiteral("Sec"))
        .withFormat([](const QVariant &value) { return Regional::FormatNumber(value.toDouble(), QStringLiteral("00.00")) + QLatin1Char('"'); })
        .onlyWith(degrees);
}

Report RankList(const QString &name, bool acePoints)
{
    Report report(name);
    ReportSection &head = report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, ReportHeadTop + 20);
    AddReportHead(head, QStringLiteral("Rangliste"));
    head.label(QStringLiteral("Auflassort"), {0, ReportHeadTop, 90, RowHeight}, QStringLiteral("Auflassort:")).font(10);
    head.label(QStringLiteral("Auflasszeit"), {90, ReportHeadTop, 90, RowHeight}, QStringLiteral("Auflasszeit:")).font(10);
    head.label(QStringLiteral("Entfernung"), {0, ReportHeadTop + 5, 90, RowHeight}, QStringLiteral("Entfernung:")).font(10);
    head.label(QStringLiteral("AntennenSN"), {90, ReportHeadTop + 5, 90, RowHeight}, QString()).font(TextSize).wrapping();
    head.line(QStringLiteral("Linie1"), {0, ReportHeadTop + 18, 180, ReportHeadTop + 18});

    // Columns from the left; the name takes what the others leave, and the ace points their own
    // column before the antenna. A ring number stays on one line; a name longer than its column
    // takes more lines.
    const double ringWidth = RingColumnWidth(TextSize);
    // Worked layout with a ring width of 30: nameX is 42. With ace points, arrival starts at 96,
    // the name is 53 wide, speed runs 118 to 137 and the lag 138 to 154, leaving 155 to 171 for
    // the ace points. Without them, arrival starts at 101, the name is 58 wide, speed runs 123 to
    // 154 and the lag takes 155 to 171. The antenna column stays at 172 in both.
    const double nameX = 11 + ringWidth + 1;
    const double arrivalX = acePoints ? 96 : 101;
    const double nameWidth = arrivalX - 1 - nameX;
    const double speedWidth = acePoints ? 19 : 31;
    const double speedX = arrivalX + 22;
    const double lagX = speedX + speedWidth + 1;
    columnTitle(head, QStringLiteral("KopfRang"), 0, 10, QStringLiteral("Rang")).alignRight();
    columnTitle(head, QStringLiteral("KopfNummer"), 11, ringWidth, QStringLiteral("Taubennummer"));
    columnTitle(head, QStringLiteral("KopfName"), nameX, nameWidth, QStringLiteral("Name"));
    columnTitle(head, QStringLiteral("KopfAnkunft"), arrivalX, 21, QStringLiteral("Ankunft"));
    // PrintReports replaces this title with the metre or yard version.
    columnTitle(head, QStringLiteral("KopfGeschwindigkeit"), speedX, speedWidth, QStringLiteral("Geschw. (m/min.)")).alignRight();
    if (acePoints)
        columnTitle(head, QStringLiteral("KopfAspunkte"), 155, 16, QStringLiteral("Aspunkte")).alignRight();
    columnTitle(head, QStringLiteral("Bezeichnung2"), 172, 8, QStringLiteral("Ant.")).alignRight();

    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, RowHeight);
    cell(detail, QStringLiteral("Rang"), 0, 10, QStringLiteral("Rang")).alignRight();
    cell(detail, QStringLiteral("Taubennummer"), 11, ringWidth, QStringLiteral("TaubenNr")).wrapping();
    cell(detail, QStringLiteral("Zuechtername"), nameX, nameWidth, QStringLiteral("Name")).wrapping();
    cell(detail, QStringLiteral("Ankunft"), arrivalX, 21, QStringLiteral("Ankunft"));
    // Speeds print with four decimals in the ace-point list and three in the plain list.
    cell(detail, QStringLiteral("Geschwindigkeit"), speedX, speedWidth, QStringLiteral("Geschwindigkeit"))
        .alignRight()
        .withFormat(NumberFormat(acePoints ? QStringLiteral("0.0000") : QStringLiteral("0.000")));
    // Shows Time2first, which only rows with a stored lag carry.
    cell(detail, QStringLiteral("Text1"), lagX, 16, QStringLiteral("Time2first"));
    if (acePoints)
        cell(detail, QStringLiteral("Text2"), 155, 16, QStringLiteral("Aspunkte")).alignRight().withFormat(NumberFormat(QStringLiteral("0.00")));
    cell(detail, QStringLiteral("Text3"), 172, 8, QStringLiteral("AntennenNr")).alignRight();

    // A zero-height page footer.
    report.addSection(QStringLiteral("Seitenfuss"), SectionRole::PageFooter, 0);
    return report;
}

} // namespace

QString ReportTitle()
{
    // The program title printed at the top left of every report head.
    return QStringLiteral("KAVRO Corvana");
}

void AddReportHead(ReportSection &section, const QString &heading)
{
    // Title and the first line of the date block share their baseline.
    const Qt::Alignment bottomLeft = Qt::AlignLeft | Qt::AlignBottom;
    // Title from 0 to 8, date block lines at y 3, 8 and 13, each RowHeight high. The first line
    // ends at 8, so its bottom meets the title's bottom.
    section.label(QStringLiteral("KopfLabel1"), {0, 0, 110, 8}, ReportTitle()).font(14, true).alignment = bottomLeft;
    // Each entry gives the caption label's name and text, then the value label's name and its
    // placeholder text. The placeholders are passed to the engine as they stand.
    const struct
    {
        const char *label, *labelText, *value, *valueText;
    } lines[] = {{"KopfLabel2", "Datum:", "Datum", "%d"},
                 {"KopfLabel4", "Uhrzeit:", "Uhrzeit", "%T"},
                 {"KopfLabel5", "Seite:", "Seitennummer", "%p / %P"}};
    double y = 3;
    for (const auto &line : lines) {
        section.label(QString::fromLatin1(line.label), {130, y, 20, RowHeight}, QString::fromLatin1(line.labelText))
            .font(10)
            .alignment = bottomLeft;
        section.label(QString::fromLatin1(line.value), {150, y, 30, RowHeight}, QString::fromLatin1(line.valueText))
            .font(10)
            .alignment = Qt::AlignRight | Qt::AlignBottom;
        y += RowHeight;
    }
    // The report heading, centred across the full width below the title block.
    section.label(QStringLiteral("KopfLabel3"), {0, 17, 180, 8}, heading).font(14, true).centred();
}

ReportControl::Format NumberFormat(const QString &pattern)
{
    // The pattern is captured by value so the format keeps working after this call returns.
    return [pattern](const QVariant &value) { return Regional::FormatNumber(value.toDouble(), pattern); };
}

ReportControl::Format DateTimeFormat(const QString &pattern)
{
    // Values go through DbDateTimeValue before formatting, so stored date values are converted to
    // QDateTime first.
    return [pattern](const QVariant &value) { return Regional::FormatDateTime(DbDateTimeValue(value), pattern); };
}

Report rptRangliste()
{
    return RankList(QStringLiteral("rptRangliste"), false);
}

Report rptRanglisteAspunkt()
{
    return RankList(QStringLiteral("rptRanglisteAspunkt"), true);
}

Report rptEinsatzliste()
{
    Report report(QStringLiteral("rptEinsatzliste"));
    ReportSection &head = report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, ReportHeadTop + 20);
    AddReportHead(head, QStringLiteral("Einsatzliste"));
    head.label(QStringLiteral("Auflassort"), {0, ReportHeadTop, 120, RowHeight}, QStringLiteral("Auflassort:")).font(10);
    columnTitle(head, QStringLiteral("KopfName"), 0, 60, QStringLiteral("Name"));
    columnTitle(head, QStringLiteral("KopfTaubennummer"), 60, 62, QStringLiteral("Taubennummer"));
    columnTitle(head, QStringLiteral("KopfZeit"), 124, 56, QStringLiteral("Einsatzzeit"));
    head.line(QStringLiteral("Linie1"), {0, ReportHeadTop + 18, 180, ReportHeadTop + 18});

    // The group header prints each breeder's name once per group.
    report.addSection(QStringLiteral("GruppenKopf"), SectionRole::GroupHeader, 6)
        .textBox(QStringLiteral("Zuechtername"), {0, 0.5, 180, RowHeight}, QStringLiteral("Name"))
        .font(10, true);
    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, RowHeight);
    // Detail cells read their fields from the group's Einsatzliste members, the name
    // PrintBasketingList passes to GroupRecords.
    cell(detail, QStringLiteral("Taubennummer"), 60, 62, QStringLiteral("Nummer")).ofMember(QStringLiteral("Einsatzliste"));
    cell(detail, QStringLiteral("ERing"), 124, 56, QStringLiteral("Gesetzt"))
        .ofMember(QStringLiteral("Einsatzliste"))
        .withFormat(DateTimeFormat(QStringLiteral("General Date")));
    // A short group footer whose line separates one breeder from the next.
    report.addSection(QStringLiteral("Gruppenfuss"), SectionRole::GroupFooter, 3)
        .line(QStringLiteral("Linie2"), {0, 1.5, 180, 1.5});
    ReportSection &foot = report.addSection(QStringLiteral("Berichtfuss"), SectionRole::ReportFooter, 10);
    // Placeholder texts; PrintBasketingList overwrites both, blanking TGesamt from the clocking
    // list.
    foot.label(QStringLiteral("TGesamt"), {0, 3, 90, 6}, QStringLiteral("Tauben gesamt: 0")).font(10, true);
    foot.label(QStringLiteral("ZGesamt"), {90, 3, 90, 6}, QStringLiteral("Zuechter gesamt: 0")).font(10, true);
    return report;
}

Report rptReiseplan()
{
    Report report(QStringLiteral("rptReiseplan"));
    ReportSection &head = report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, ReportHeadTop + 10);
    AddReportHead(head, QStringLiteral("Reiseplan / Entfernungsliste"));
    // Titles sit at ReportHeadTop + 2 inside a head of ReportHeadTop + 10, above the line at
    // ReportHeadTop + 8.
    auto title = [&](const char *name, double x, double width, const char *text) -> ReportControl & {
        return head.label(QString::fromLatin1(name), {x, ReportHeadTop + 2, width, RowHeight}, QString::fromUtf8(text))
            .font(TextSize, true)
            .wrapping();
    };
    title("KopfNr", 0, 8, "Nr.").alignRight();
    title("KopfAuflassort", 9, 34, "Auflassort");
    title("KopfAuflass", 44, 34, "Auflassdatum u. -zeit");
    title("KopfEntfernung", 79, 24, "Entfernung").alignRight();
    title("KopfEndzeit", 104, 16, "Endzeit");
    title("KopfLaenge", 126, 26, "Laenge");
    title("KopfBreite", 153.5, 26, "Breite");
    head.line(QStringLiteral("Linie1"), {0, ReportHeadTop + 8, 180, ReportHeadTop + 8});

    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, RowHeight);
    cell(detail, QStringLiteral("Nummer"), 0, 8, QStringLiteral("Nummer")).alignRight();
    cell(detail, QStringLiteral("Auflassort"), 9, 34, QStringLiteral("Ort")).wrapping();
    // strAuflass is the date-and-time text that RacePlanRow prepares.
    cell(detail, QStringLiteral("Auflass"), 44, 34, QStringLiteral("strAuflass"));
    cell(detail, QStringLiteral("Entfernung"), 79, 24, QStringLiteral("Entfernung"))
        .alignRight()
        .withFormat(NumberFormat(QStringLiteral("#,###")));
    // Endzeit is null when RacePlanRow found it equal to the release time.
    cell(detail, QStringLiteral("Endzeit"), 104, 16, QStringLiteral("Endzeit")).withFormat(DateTimeFormat(QStringLiteral("Long Time")));
    // Each coordinate spans 26.5 units (cells at 0, 9.5 and 15.5, the last 11 wide), so latitude
    // at 153.5 ends exactly at 180.
    AddCoordinate(detail, QStringLiteral("L"), QStringLiteral("Symbol1"), 126);
    AddCoordinate(detail, QStringLiteral("B"), QStringLiteral("Symbol2"), 153.5);
    report.addSection(QStringLiteral("Seitenfuss"), SectionRole::PageFooter, 0);
    return report;
}

Report rptFehlende()
{
    Report report(QStringLiteral("rptFehlende"));
    report.caption = QStringLiteral("Fehlende Tauben");
    // A report header printed once, holding the heading, flight, date and count. PrintMissingBirds
    // overwrites every label here except Bezeichnung3.
    ReportSection &top = report.addSection(QStringLiteral("Bereich4"), SectionRole::ReportHeader, 36);
    top.label(QStringLiteral("Info"), {0, 0, 180, 8}, QStringLiteral("Fehlende Tauben")).font(14, true).centred();
    top.label(QStringLiteral("Bezeichnung3"), {0, 8, 180, 6}, QStringLiteral("CORVANA")).font(10).centred();
    top.label(QStringLiteral("BZFlug"), {0, 17, 180, RowHeight}, QStringLiteral("Flug: ")).font(10);
    top.label(QStringLiteral("BZDatum"), {0, 22, 120, RowHeight}, QStringLiteral("Datum:")).font(10);
    top.label(QStringLiteral("Anzahl"), {0, 27, 120, RowHeight}, QStringLiteral("AnzahlFehlender")).font(10, true);

    // A page header repeating the column titles on each page.
    ReportSection &head = report.addSection(QStringLiteral("Bereich2"), SectionRole::PageHeader, 8);
    head.label(QStringLiteral("Bezeichnung1"), {0, 0, 64, RowHeight}, QStringLiteral("Taube")).font(TextSize, true);
    head.label(QStringLiteral("Bezeichnung2"), {65, 0, 115, RowHeight}, QStringLiteral("Züchter")).font(TextSize, true);
    head.line(QStringLiteral("Linie1"), {0, 6, 180, 6});

    ReportSection &detail = report.addSection(QStringLiteral("Bereich1"), SectionRole::Detail, RowHeight);
    // TaubenNr and Name match the aliases in both of PrintMissingBirds' queries.
    cell(detail, QStringLiteral("txtTaubennummer"), 0, 64, QStringLiteral("TaubenNr"));
    cell(detail, QStringLiteral("txtZüchter"), 65, 115, QStringLiteral("Name"));
    return report;
}
