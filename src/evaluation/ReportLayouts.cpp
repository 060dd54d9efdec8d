#include "evaluation/ReportLayouts.h"

#include "data/Database.h"
#include "data/Regional.h"

#include <QPainter>

namespace {

constexpr double TextSize = 9;
constexpr double RowHeight = 5;

ReportControl &columnTitle(ReportSection &section, const QString &name, double x, double width, const QString &text)
{
    return section.label(name, {x, ReportHeadTop + 12, width, RowHeight}, text).font(TextSize, true);
}

ReportControl &cell(ReportSection &section, const QString &name, double x, double width, const QString &field)
{
    return section.textBox(name, {x, 0, width, RowHeight}, field).font(TextSize);
}

// The small degree sign drawn after the degrees of a coordinate.
QImage DegreeSign()
{
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawEllipse(QRectF(3, 3, 18, 18));
    return image;
}

void AddCoordinate(ReportSection &detail, const QString &axis, const QString &image, double x)
{
    cell(detail, axis + QStringLiteral("Grad"), x, 7, axis + QStringLiteral("Grad"))
        .alignRight()
        .withFormat(NumberFormat(QStringLiteral("000")));
    detail.image(image, {x + 7.2, 0.8, 1.4, 1.4}, DegreeSign());
    cell(detail, axis + QStringLiteral("Min"), x + 9, 5, axis + QStringLiteral("Min")).withFormat(NumberFormat(QStringLiteral("00'")));
    cell(detail, axis + QStringLiteral("Sec"), x + 14, 10, axis + QStringLiteral("Sec")).withFormat([](const QVariant &value) {
        return Regional::FormatNumber(value.toDouble(), QStringLiteral("00.00")) + QLatin1Char('"');
    });
}

Report RankList(const QString &name, bool acePoints)
{
    Report report(name);
    ReportSection &head = report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, ReportHeadTop + 20);
    AddReportHead(head, QStringLiteral("Rangliste"));
    head.label(QStringLiteral("Auflassort"), {0, ReportHeadTop, 90, RowHeight}, QStringLiteral("Auflassort:")).font(10);
    head.label(QStringLiteral("Auflasszeit"), {90, ReportHeadTop, 90, RowHeight}, QStringLiteral("Auflasszeit:")).font(10);
    head.label(QStringLiteral("Entfernung"), {0, ReportHeadTop + 5, 90, RowHeight}, QStringLiteral("Entfernung:")).font(10);
    head.label(QStringLiteral("AntennenSN"), {90, ReportHeadTop + 5, 90, RowHeight}, QString()).font(TextSize);
    head.line(QStringLiteral("Linie1"), {0, ReportHeadTop + 18, 180, ReportHeadTop + 18});

    // Columns: the ace-point list makes room for its points between the lag and the antenna.
    const double name_w = acePoints ? 36 : 44;
    const double arrivalX = 49 + name_w;
    const double speedX = arrivalX + 23;
    const double lagX = speedX + 27;
    columnTitle(head, QStringLiteral("KopfRang"), 0, 10, QStringLiteral("Rang")).alignRight();
    columnTitle(head, QStringLiteral("KopfNummer"), 13, 34, QStringLiteral("Taubennummer"));
    columnTitle(head, QStringLiteral("KopfName"), 49, name_w, QStringLiteral("Name"));
    columnTitle(head, QStringLiteral("KopfAnkunft"), arrivalX, 22, QStringLiteral("Ankunft"));
    columnTitle(head, QStringLiteral("KopfGeschwindigkeit"), speedX, 26, QStringLiteral("Geschw. (m/min.)")).alignRight();
    if (acePoints)
        columnTitle(head, QStringLiteral("KopfAspunkte"), 150, 17, QStringLiteral("Aspunkte")).alignRight();
    columnTitle(head, QStringLiteral("Bezeichnung2"), 168, 12, QStringLiteral("Ant.")).alignRight();

    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, RowHeight);
    cell(detail, QStringLiteral("Rang"), 0, 10, QStringLiteral("Rang")).alignRight();
    cell(detail, QStringLiteral("Taubennummer"), 13, 34, QStringLiteral("TaubenNr"));
    cell(detail, QStringLiteral("Zuechtername"), 49, name_w, QStringLiteral("Name"));
    cell(detail, QStringLiteral("Ankunft"), arrivalX, 22, QStringLiteral("Ankunft"));
    cell(detail, QStringLiteral("Geschwindigkeit"), speedX, 26, QStringLiteral("Geschwindigkeit"))
        .alignRight()
        .withFormat(NumberFormat(acePoints ? QStringLiteral("0.0000") : QStringLiteral("0.000")));
    cell(detail, QStringLiteral("Text1"), lagX, 18, QStringLiteral("Time2first"));
    if (acePoints)
        cell(detail, QStringLiteral("Text2"), 150, 17, QStringLiteral("Aspunkte")).alignRight().withFormat(NumberFormat(QStringLiteral("0.00")));
    cell(detail, QStringLiteral("Text3"), 168, 12, QStringLiteral("AntennenNr")).alignRight();

    report.addSection(QStringLiteral("Seitenfuss"), SectionRole::PageFooter, 0);
    return report;
}

} // namespace

QString ReportTitle()
{
    return QStringLiteral("KAVRO Corvana");
}

void AddReportHead(ReportSection &section, const QString &heading)
{
    // Title and the first line of the date block share their baseline.
    const Qt::Alignment bottomLeft = Qt::AlignLeft | Qt::AlignBottom;
    section.label(QStringLiteral("KopfLabel1"), {0, 0, 110, 8}, ReportTitle()).font(14, true).alignment = bottomLeft;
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
    section.label(QStringLiteral("KopfLabel3"), {0, 17, 180, 8}, heading).font(14, true).centred();
}

ReportControl::Format NumberFormat(const QString &pattern)
{
    return [pattern](const QVariant &value) { return Regional::FormatNumber(value.toDouble(), pattern); };
}

ReportControl::Format DateTimeFormat(const QString &pattern)
{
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
    columnTitle(head, QStringLiteral("KopfTaubennummer"), 60, 50, QStringLiteral("Taubennummer"));
    columnTitle(head, QStringLiteral("KopfZeit"), 115, 50, QStringLiteral("Einsatzzeit"));
    head.line(QStringLiteral("Linie1"), {0, ReportHeadTop + 18, 180, ReportHeadTop + 18});

    report.addSection(QStringLiteral("GruppenKopf"), SectionRole::GroupHeader, 6)
        .textBox(QStringLiteral("Zuechtername"), {0, 0.5, 100, RowHeight}, QStringLiteral("Name"))
        .font(10, true);
    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, RowHeight);
    cell(detail, QStringLiteral("Taubennummer"), 60, 50, QStringLiteral("Nummer")).ofMember(QStringLiteral("Einsatzliste"));
    cell(detail, QStringLiteral("ERing"), 115, 50, QStringLiteral("Gesetzt"))
        .ofMember(QStringLiteral("Einsatzliste"))
        .withFormat(DateTimeFormat(QStringLiteral("General Date")));
    report.addSection(QStringLiteral("Gruppenfuss"), SectionRole::GroupFooter, 3)
        .line(QStringLiteral("Linie2"), {0, 1.5, 180, 1.5});
    ReportSection &foot = report.addSection(QStringLiteral("Berichtfuss"), SectionRole::ReportFooter, 10);
    foot.label(QStringLiteral("TGesamt"), {0, 3, 90, 6}, QStringLiteral("Tauben gesamt: 0")).font(10, true);
    foot.label(QStringLiteral("ZGesamt"), {90, 3, 90, 6}, QStringLiteral("Zuechter gesamt: 0")).font(10, true);
    return report;
}

Report rptReiseplan()
{
    Report report(QStringLiteral("rptReiseplan"));
    ReportSection &head = report.addSection(QStringLiteral("SeitenKopf"), SectionRole::PageHeader, ReportHeadTop + 10);
    AddReportHead(head, QStringLiteral("Reiseplan / Entfernungsliste"));
    auto title = [&](const char *name, double x, double width, const char *text) -> ReportControl & {
        return head.label(QString::fromLatin1(name), {x, ReportHeadTop + 2, width, RowHeight}, QString::fromUtf8(text))
            .font(TextSize, true);
    };
    title("KopfNr", 0, 9, "Nr.").alignRight();
    title("KopfAuflassort", 12, 38, "Auflassort");
    title("KopfAuflass", 51, 32, "Auflassdatum u. -zeit");
    title("KopfEntfernung", 84, 22, "Entfernung").alignRight();
    title("KopfEndzeit", 110, 18, "Endzeit");
    title("KopfLaenge", 131, 24, "Laenge");
    title("KopfBreite", 156, 24, "Breite");
    head.line(QStringLiteral("Linie1"), {0, ReportHeadTop + 8, 180, ReportHeadTop + 8});

    ReportSection &detail = report.addSection(QStringLiteral("Detailbereich"), SectionRole::Detail, RowHeight);
    cell(detail, QStringLiteral("Nummer"), 0, 9, QStringLiteral("Nummer")).alignRight();
    cell(detail, QStringLiteral("Auflassort"), 12, 38, QStringLiteral("Ort"));
    cell(detail, QStringLiteral("Auflass"), 51, 32, QStringLiteral("strAuflass"));
    cell(detail, QStringLiteral("Entfernung"), 84, 22, QStringLiteral("Entfernung"))
        .alignRight()
        .withFormat(NumberFormat(QStringLiteral("#,###")));
    cell(detail, QStringLiteral("Endzeit"), 110, 18, QStringLiteral("Endzeit")).withFormat(DateTimeFormat(QStringLiteral("Long Time")));
    AddCoordinate(detail, QStringLiteral("L"), QStringLiteral("Symbol1"), 131);
    AddCoordinate(detail, QStringLiteral("B"), QStringLiteral("Symbol2"), 156);
    report.addSection(QStringLiteral("Seitenfuss"), SectionRole::PageFooter, 0);
    return report;
}

Report rptFehlende()
{
    Report report(QStringLiteral("rptFehlende"));
    ReportSection &top = report.addSection(QStringLiteral("Bereich4"), SectionRole::ReportHeader, 36);
    top.label(QStringLiteral("Info"), {0, 0, 180, 8}, QStringLiteral("Fehlende Tauben")).font(14, true).centred();
    top.label(QStringLiteral("Bezeichnung3"), {0, 8, 180, 6}, QStringLiteral("CORVANA")).font(10).centred();
    top.label(QStringLiteral("BZFlug"), {0, 17, 120, RowHeight}, QStringLiteral("Flug: ")).font(10);
    top.label(QStringLiteral("BZDatum"), {0, 22, 120, RowHeight}, QStringLiteral("Datum:")).font(10);
    top.label(QStringLiteral("Anzahl"), {0, 27, 120, RowHeight}, QStringLiteral("AnzahlFehlender")).font(10, true);

    ReportSection &head = report.addSection(QStringLiteral("Bereich2"), SectionRole::PageHeader, 8);
    head.label(QStringLiteral("Bezeichnung1"), {0, 0, 60, RowHeight}, QStringLiteral("Taube")).font(TextSize, true);
    head.label(QStringLiteral("Bezeichnung2"), {65, 0, 100, RowHeight}, QStringLiteral("Züchter")).font(TextSize, true);
    head.line(QStringLiteral("Linie1"), {0, 6, 180, 6});

    ReportSection &detail = report.addSection(QStringLiteral("Bereich1"), SectionRole::Detail, RowHeight);
    cell(detail, QStringLiteral("txtTaubennummer"), 0, 60, QStringLiteral("TaubenNr"));
    cell(detail, QStringLiteral("txtZüchter"), 65, 100, QStringLiteral("Name"));
    return report;
}
