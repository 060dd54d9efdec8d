/*
 * Builds the season reports: training statistics per breeder, the training ranking (overall and by
 * breeder), the pigeon assignment tables for one breeder or for all, and the ace point list. Each
 * report function queries the database, shapes the rows into ReportRecord values, takes a fresh
 * layout from one of the layout functions, binds the records and sets translated texts on named
 * controls. The layout functions and the report functions address sections by the same name
 * strings, so a renamed section or control has to change in both places. The functions returning
 * std::optional give std::nullopt when their first query finds nothing to print.
 */
#include "evaluation/SeasonReports.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "evaluation/EvaluationRules.h"
#include "evaluation/FlightRanking.h"
#include "evaluation/PrintReports.h"
#include "evaluation/ReportLayouts.h"
#include "evaluation/TrainingStatistics.h"


namespace {

// Section names shared by the layouts built here and the setText calls that fill them.
const QString PageHeader = QStringLiteral("SeitenKopf");
const QString Detail = QStringLiteral("Detailbereich");
const QString ReportFooter = QStringLiteral("Berichtfuss");

// Source texts are German UTF-8 literals, so fromUtf8 keeps umlauts such as in "Preisflüge" intact
// before translation.
QString T(const char *german)
{
    return Translate(QString::fromUtf8(german));
}

// The common page header; the date and time boxes carry other names in some layouts.
ReportSection &AddPageHeader(Report &report, const QString &sectionName, double height, const QString &listName,
                             const QString &dateControl = QStringLiteral("Datum"),
                             const QString &timeControl = QStringLiteral("Uhrzeit"))
{
    // The section's height fixes where the closing rule sits: a height of 46 puts the line at
    // 45.5.
    ReportSection &s = report.addSection(sectionName, SectionRole::PageHeader, height);
    AddReportHead(s, listName);
    // AddReportHead creates the date and time boxes as Datum and Uhrzeit, so the renaming must
    // follow it; with the default arguments both assignments leave the names unchanged.
    // StatistikLayout, for example, makes the date box Bezeichnung3 and the time box Bezeichnung1.
    report.control(sectionName, QStringLiteral("Datum")).name = dateControl;
    report.control(sectionName, QStringLiteral("Uhrzeit")).name = timeControl;
    s.line(QStringLiteral("KopfLinie"), {0, height - 0.5, 180, height - 0.5});
    return s;
}

// A column title of the page header, bold; it breaks into lines rather than run into its neighbour.
ReportControl &ColumnTitle(ReportSection &s, const QString &name, const QRectF &rect, const QString &text)
{
    return s.label(name, rect, text).font(9, true).wrapping();
}

// Formats an arrival as a long time of day. A stored date/time is used first; failing that, the
// text is parsed as a date/time; if neither works, the raw text is shown unchanged.
ReportControl::Format LongTimeFormat()
{
    return [](const QVariant &v) {
        const QDateTime at = DbDateTimeValue(v);
        if (at.isValid())
            return Regional::LongTime(at.time());
        const std::optional<QDateTime> typed = Regional::ParseDateTime(v.toString());
        return typed ? Regional::LongTime(typed->time()) : v.toString();
    };
}

} // namespace

// Header rows are stacked from ReportHeadTop (26): the name at 26, the from–to line at 32, the
// column titles at 39, within a 46 mm section. Records are grouped per pigeon, and the detail rows
// come from each record's Statistik children. The footer placeholder "Tauben gesamt: 0" is
// overwritten by TrainingStatisticsReport.
Report StatistikLayout()
{
    Report r(QStringLiteral("rptStatistik"));
    ReportSection &head = AddPageHeader(r, PageHeader, ReportHeadTop + 20, QStringLiteral("Trainingsdaten"),
                                        QStringLiteral("Bezeichnung3"), QStringLiteral("Bezeichnung1"));
    head.label(QStringLiteral("KopfName"), {0, ReportHeadTop, 20, 6}, QStringLiteral("Name:")).font(11, true);
    head.label(QStringLiteral("Zuechtername"), {20, ReportHeadTop, 160, 6}, QString()).font(11);
    head.label(QStringLiteral("KopfVonBis"), {0, ReportHeadTop + 6, 180, 6}, QString());
    ColumnTitle(head, QStringLiteral("KopfTaubennummer"), {0, ReportHeadTop + 13, 60, 6}, QStringLiteral("Taubennummer"));
    ColumnTitle(head, QStringLiteral("KopfDatumZeit"), {70, ReportHeadTop + 13, 110, 6}, QStringLiteral("Trainingsdatum und Zeit"));
    r.addSection(QStringLiteral("Bereich2"), SectionRole::GroupHeader, 7)
        .textBox(QStringLiteral("Taubennummer"), {0, 1, 180, 6}, QStringLiteral("Nummer"))
        .font(10, true);
    ReportSection &detail = r.addSection(Detail, SectionRole::Detail, 5);
    // ofMember ties the row to the record's children under "Statistik", the key
    // TrainingStatisticsReport fills.
    detail.textBox(QStringLiteral("Konstatiertag"), {70, 0, 30, 5}, QStringLiteral("Konstatiertag")).ofMember(QStringLiteral("Statistik"));
    // Ankunft arrives unformatted, so LongTimeFormat decides how it reads.
    detail.textBox(QStringLiteral("Ankunft"), {100, 0, 30, 5}, QStringLiteral("Ankunft"))
        .ofMember(QStringLiteral("Statistik"))
        .withFormat(LongTimeFormat());
    r.addSection(QStringLiteral("Bereich3"), SectionRole::GroupFooter, 2).line(QStringLiteral("Linie1"), {0, 1, 180, 1});
    r.addSection(ReportFooter, SectionRole::ReportFooter, 8)
        .label(QStringLiteral("TGesamt"), {0, 2, 120, 6}, QStringLiteral("Tauben gesamt: 0"))
        .font(10, true);
    return r;
}

// Grouped by breeder name in the group header. The detail rows are the record's Rangliste
// children, the member TrainingByBreederReport groups the training rows into; both footer totals
// are overwritten there.
Report ZRanglisteLayout()
{
    Report r(QStringLiteral("rptZRangliste"));
    ReportSection &head = AddPageHeader(r, PageHeader, ReportHeadTop + 14, QStringLiteral("Rangliste"));
    head.label(QStringLiteral("KopfLabel6"), {0, ReportHeadTop, 180, 6}, QStringLiteral("Trainingsflug")).font(11, true).centred();
    ColumnTitle(head, QStringLiteral("KopfName"), {0, ReportHeadTop + 7, 70, 6}, QStringLiteral("Name"));
    ColumnTitle(head, QStringLiteral("KopfNummer"), {70, ReportHeadTop + 7, 69, 6}, QStringLiteral("Taubennummer"));
    ColumnTitle(head, QStringLiteral("KopfAnkunft"), {140, ReportHeadTop + 7, 40, 6}, QStringLiteral("Trainingszeit"));
    r.addSection(QStringLiteral("Bereich1"), SectionRole::GroupHeader, 7)
        .textBox(QStringLiteral("Zuechtername"), {0, 1, 180, 6}, QStringLiteral("Name"))
        .font(10, true);
    ReportSection &detail = r.addSection(Detail, SectionRole::Detail, 5);
    detail.textBox(QStringLiteral("Taubennummer"), {70, 0, 69, 5}, QStringLiteral("Nummer")).ofMember(QStringLiteral("Rangliste"));
    detail.textBox(QStringLiteral("Ankunft"), {140, 0, 40, 5}, QStringLiteral("Ankunft")).ofMember(QStringLiteral("Rangliste"));
    r.addSection(QStringLiteral("Bereich2"), SectionRole::GroupFooter, 2).line(QStringLiteral("Linie1"), {0, 1, 180, 1});
    ReportSection &foot = r.addSection(ReportFooter, SectionRole::ReportFooter, 14);
    foot.label(QStringLiteral("ZGesamt"), {0, 2, 120, 6}, QStringLiteral("Zuechter gesamt: 0")).font(10, true);
    foot.label(QStringLiteral("TGesamt"), {0, 8, 120, 6}, QStringLiteral("Tauben gesamt: 0")).font(10, true);
    return r;
}

// Unlike the other layouts, the detail boxes name no member, so each bound row prints directly.
// The breeder's name stands once in the page header rather than in a group header.
Report ZTZuechterLayout()
{
    Report r(QStringLiteral("rptZTZuechter"));
    ReportSection &head = AddPageHeader(r, PageHeader, ReportHeadTop + 14, QStringLiteral("Zuordnungstabelle"),
                                        QStringLiteral("Bezeichnung3"), QStringLiteral("Bezeichnung1"));
    head.label(QStringLiteral("KopfName"), {0, ReportHeadTop, 20, 6}, QStringLiteral("Name:")).font(11, true);
    head.label(QStringLiteral("Zuechtername"), {20, ReportHeadTop, 160, 6}, QString()).font(11);
    ColumnTitle(head, QStringLiteral("KopfTaubennummer"), {0, ReportHeadTop + 7, 69, 6}, QStringLiteral("Taubennummer"));
    ColumnTitle(head, QStringLiteral("KopfERing"), {70, ReportHeadTop + 7, 30, 6}, QStringLiteral("El. Ring"));
    ReportSection &detail = r.addSection(Detail, SectionRole::Detail, 5);
    detail.textBox(QStringLiteral("Taubennummer"), {0, 0, 69, 5}, QStringLiteral("Nummer"));
    detail.textBox(QStringLiteral("ERing"), {70, 0, 30, 5}, QStringLiteral("ERing"));
    // Text1 shows the TName field in the remaining 79 mm after the chip column.
    detail.textBox(QStringLiteral("Text1"), {101, 0, 79, 5}, QStringLiteral("TName"));
    r.addSection(ReportFooter, SectionRole::ReportFooter, 8)
        .label(QStringLiteral("TGesamt"), {0, 2, 120, 6}, QStringLiteral("Tauben gesamt: 0"))
        .font(10, true);
    return r;
}

Report ZTAlleLayout()
{
    Report r(QStringLiteral("rptZTAlle"));
    ReportSection &head = AddPageHeader(r, PageHeader, ReportHeadTop + 8, QStringLiteral("Zuordnungstabelle"),
                                        QStringLiteral("Bezeichnung3"), QStringLiteral("Bezeichnung1"));
    // The ring column ends 1 mm before the chip column; the name stands in the group header.
    const double ringWidth = RingColumnWidth(10);
    // RingColumnWidth(10) = 4.4 × 10 + 1 = 45, so ringX = 43. The name title spans 0–42, the ring
    // column 43–88, the chip column 89–108, the group column 109–145.5 and the pigeon name
    // 146.5–180.
    const double ringX = 88 - ringWidth;
    ColumnTitle(head, QStringLiteral("KopfName"), {0, ReportHeadTop + 1, ringX - 1, 6}, QStringLiteral("Name"));
    ColumnTitle(head, QStringLiteral("KopfTaubennummer"), {ringX, ReportHeadTop + 1, ringWidth, 6}, QStringLiteral("Taubennummer"));
    ColumnTitle(head, QStringLiteral("KopfERing"), {89, ReportHeadTop + 1, 19, 6}, QStringLiteral("El. Ring"));
    ColumnTitle(head, QStringLiteral("KopfGroup"), {109, ReportHeadTop + 1, 36.5, 6}, QStringLiteral("Gruppe"));
    ReportSection &group = r.addSection(QStringLiteral("GruppenKopf"), SectionRole::GroupHeader, 7);
    group.textBox(QStringLiteral("Zuechtername"), {0, 1, 145, 6}, QStringLiteral("Name")).font(10, true);
    // The group header is bound to the breeder row, so Payed is a field of the Zuechter table,
    // right-aligned in the last 30 mm.
    group.textBox(QStringLiteral("Payed"), {150, 1, 30, 6}, QStringLiteral("Payed")).alignRight();
    const QString member = QStringLiteral("Zuordnungstabelle");
    ReportSection &detail = r.addSection(Detail, SectionRole::Detail, 5);
    detail.textBox(QStringLiteral("Taubennummer"), {ringX, 0, ringWidth, 5}, QStringLiteral("Nummer")).ofMember(member).wrapping();
    detail.textBox(QStringLiteral("ERing"), {89, 0, 19, 5}, QStringLiteral("ERing")).ofMember(member).wrapping();
    detail.textBox(QStringLiteral("Gruppe"), {109, 0, 36.5, 5}, QStringLiteral("Gruppe")).ofMember(member).wrapping();
    detail.textBox(QStringLiteral("Text1"), {146.5, 0, 33.5, 5}, QStringLiteral("TName")).ofMember(member).wrapping();
    r.addSection(QStringLiteral("Gruppenfuss"), SectionRole::GroupFooter, 2).line(QStringLiteral("Linie1"), {0, 1, 180, 1});
    ReportSection &foot = r.addSection(ReportFooter, SectionRole::ReportFooter, 14);
    foot.label(QStringLiteral("TGesamt"), {0, 2, 120, 6}, QStringLiteral("Tauben gesamt: 0")).font(10, true);
    foot.label(QStringLiteral("ZGesamt"), {0, 8, 120, 6}, QStringLiteral("Zuechter gesamt: 0")).font(10, true);
    return r;
}

// Landscape: the points of up to eight flights need a column of their own beside the names.
Report AcePointListLayout(bool byPrizesAndTime)
{
    // The report name differs by mode, while both modes share one layout below.
    Report r(byPrizesAndTime ? QStringLiteral("rptZeitpunkteWertung") : QStringLiteral("rptAspunkteWertung"));
    // Orientation must be set before printableSize is read, or width would be the portrait width.
    r.pageLayout.setOrientation(QPageLayout::Landscape);
    const double width = r.printableSize().width();
    ReportSection &head = r.addSection(QStringLiteral("Bereich2"), SectionRole::PageHeader, 24);
    head.label(QStringLiteral("KopfLabel1"), {0, 0, 150, 7}, ReportTitle()).font(14, true);
    // "Seite:" sits 48 mm from the right edge, and the page number takes the last 30 mm,
    // right-aligned.
    head.label(QStringLiteral("KopfLabel5"), {width - 48, 0, 18, 5}, QStringLiteral("Seite:")).font(9);
    head.label(QStringLiteral("Seitennummer"), {width - 30, 0, 30, 5}, QStringLiteral("%p / %P")).font(9).alignRight();
    head.label(QStringLiteral("Bezeichnung1"), {0, 9, 25, 6}, QStringLiteral("Preisflüge")).font(10, true);
    // The flight names may be long; the box wraps over the width left of the 25 mm caption.
    head.label(QStringLiteral("fluege"), {25, 9, width - 25, 6}, QStringLiteral("Preisflüge")).font(9).wrapping();
    // Columns: rank, ring, name, the points per flight, prizes and the total.
    const double pointsX = 137, prizesX = pointsX + 91, totalX = prizesX + 12;
    ColumnTitle(head, QStringLiteral("KopfRang"), {0, 17, 12, 6}, QStringLiteral("Rang"));
    const double ringWidth = RingColumnWidth(9);
    // With pointsX = 137, prizesX = 228 and totalX = 240, RingColumnWidth(9) = 40.6 puts the name
    // at 13 + 40.6 + 1 = 54.6, 81.4 mm wide up to 1 mm before the points column.
    const double nameX = 13 + ringWidth + 1;
    ColumnTitle(head, QStringLiteral("KopfNummer"), {13, 17, ringWidth, 6}, QStringLiteral("Taubennummer"));
    ColumnTitle(head, QStringLiteral("KopfName"), {nameX, 17, pointsX - 1 - nameX, 6}, QStringLiteral("Name"));
    ColumnTitle(head, QStringLiteral("Bezeichnung2"), {prizesX, 17, 10, 6}, QStringLiteral("Pr.")).alignRight();
    // In the time mode no title is created for the last column, so it stays blank in the header.
    if (!byPrizesAndTime)
        ColumnTitle(head, QStringLiteral("KopfAspunkte"), {totalX, 17, width - totalX, 6}, QStringLiteral("Aspunkte")).alignRight();
    // The rule lies 0.5 mm above the bottom of the 24 mm section.
    head.line(QStringLiteral("KopfLinie"), {0, 23.5, width, 23.5});
    ReportSection &detail = r.addSection(QStringLiteral("Bereich1"), SectionRole::Detail, 5);
    detail.textBox(QStringLiteral("txtRang"), {0, 0, 10, 5}, QStringLiteral("Rang")).font(9).alignRight();
    detail.textBox(QStringLiteral("txtTaube"), {13, 0, ringWidth, 5}, QStringLiteral("AsTaubennummer")).font(9).wrapping();
    detail.textBox(QStringLiteral("Text1"), {nameX, 0, pointsX - 1 - nameX, 5}, QStringLiteral("Name")).font(9).wrapping();
    // All flights' points share one 90 mm box, set at 8 points with shrinkingTo(6).
    detail.textBox(QStringLiteral("txtFluegePunkte"), {pointsX, 0, prizesX - pointsX - 1, 5}, QStringLiteral("FluegePunkte"))
        .font(8)
        .shrinkingTo(6);
    detail.textBox(QStringLiteral("rpttPr"), {prizesX, 0, 10, 5}, QStringLiteral("Preise")).font(9).alignRight();
    if (byPrizesAndTime) {
        // The time and its hundredths read as one number.
        detail.textBox(QStringLiteral("txtGesamtAs"), {totalX, 0, width - totalX - 10, 5}, QStringLiteral("time2first"))
            .font(9)
            .alignRight()
            .unpadded()
            .withFormat([](const QVariant &v) { return LagHoursText(DbDateTimeValue(v)); });
        detail.textBox(QStringLiteral("Text2"), {width - 10, 0, 10, 5}, QStringLiteral("txtSec")).font(9).unpadded();
    } else {
        // Two decimals in the regional format: 12.5 prints as "12.50" with the locale's decimal
        // separator.
        detail.textBox(QStringLiteral("txtGesamtAs"), {totalX, 0, width - totalX, 5}, QStringLiteral("GesamtAsPunkte"))
            .font(9)
            .alignRight()
            .withFormat([](const QVariant &v) { return Regional::FormatNumber(v.toDouble(), QStringLiteral("0.00")); });
    }
    return r;
}

// Gives std::nullopt when the breeder has no training pigeons between d1 and d2. Each pigeon
// becomes one record carrying its number and its arrival count as Taubenanzahl, with one Statistik
// child per arrival.
std::optional<Report> TrainingStatisticsReport(qint32 breederId, const QString &breederName, const QDate &d1,
                                               const QDate &d2)
{
    const QVector<TrainingRacePigeon> pigeons = PrintedTrainingRaces(breederId, d1, d2);
    if (pigeons.isEmpty())
        return std::nullopt;
    QVector<ReportRecord> records;
    for (const TrainingRacePigeon &pigeon : pigeons) {
        ReportRecord record;
        record.fields = {{QStringLiteral("Nummer"), pigeon.nummer},
                         {QStringLiteral("Taubenanzahl"), qint32(pigeon.arrivals.size())}};
        QVector<QVariantMap> &children = record.children[QStringLiteral("Statistik")];
        for (const TrainingRaceArrival &a : pigeon.arrivals)
            children.append({{QStringLiteral("Nummer"), a.taubenNr},
                             {QStringLiteral("Konstatiertag"), Regional::ShortDate(a.konstatiert.date())},
                             {QStringLiteral("Ankunft"), a.ankunft}});
        records.append(record);
    }
    // A fresh layout is bound first and then given its texts, which replace the placeholders the
    // layout created.
    Report r = StatistikLayout();
    r.caption = T("Zuechtertrainingsdaten drucken");
    r.bind(records);
    r.setText(PageHeader, QStringLiteral("KopfLabel2"), T("Datum:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel3"), T("Zuechtertrainingsdaten"));
    r.setText(PageHeader, QStringLiteral("KopfLabel4"), T("Uhrzeit:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel5"), T("Seite:"));
    r.setText(PageHeader, QStringLiteral("KopfName"), T("Name:"));
    r.setText(PageHeader, QStringLiteral("Zuechtername"), breederName);
    // Reads as translated "Trainingsdaten von <d1> bis <d2>", both dates in the short regional
    // form.
    r.setText(PageHeader, QStringLiteral("KopfVonBis"),
              T("Trainingsdaten") + QLatin1Char(' ') + T("von") + QLatin1Char(' ') + Regional::ShortDate(d1)
                  + QLatin1Char(' ') + T("bis") + QLatin1Char(' ') + Regional::ShortDate(d2));
    r.setText(PageHeader, QStringLiteral("KopfTaubennummer"), T("Taubennummer"));
    r.setText(PageHeader, QStringLiteral("KopfDatumZeit"), T("Trainingsdatum und Zeit"));
    // The total counts pigeons, that is records, not arrivals.
    r.setText(ReportFooter, QStringLiteral("TGesamt"), T("Tauben gesamt:") + QLatin1Char(' ') + QString::number(pigeons.size()));
    return r;
}

namespace {

// The column titles both assignment tables share.
void AssignmentTitles(Report &r)
{
    r.caption = T("Zuordnungstabelle drucken");
    r.setText(PageHeader, QStringLiteral("KopfLabel2"), T("Datum:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel3"), T("Zuordnungstabelle"));
    r.setText(PageHeader, QStringLiteral("KopfLabel4"), T("Uhrzeit:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel5"), T("Seite:"));
    r.setText(PageHeader, QStringLiteral("KopfTaubennummer"), T("Taubennummer"));
    r.setText(PageHeader, QStringLiteral("KopfERing"), T("El. Ring"));
}

} // namespace

std::optional<Report> BreederAssignmentReport(qint32 breederId, const QString &breederName)
{
    // rowid order lists the breeder's pigeons in the order they were stored.
    QSqlQuery q = ExecBound(QStringLiteral("SELECT * FROM Tauben WHERE ZuechterID=? ORDER BY rowid"), {breederId});
    const QVector<QVariantMap> rows = QueryRows(q);
    // A breeder without pigeons gives no report.
    if (rows.isEmpty())
        return std::nullopt;
    Report r = ZTZuechterLayout();
    r.bind(PlainRecords(rows));
    AssignmentTitles(r);
    r.setText(PageHeader, QStringLiteral("KopfName"), T("Name:"));
    r.setText(PageHeader, QStringLiteral("Zuechtername"), breederName);
    // The total is the number of pigeon rows bound.
    r.setText(ReportFooter, QStringLiteral("TGesamt"), T("Tauben gesamt:") + QLatin1Char(' ') + QString::number(rows.size()));
    return r;
}

std::optional<Report> AllAssignmentsReport()
{
    // The pigeon count is taken from the whole table; when it is zero there is nothing to print.
    const qint64 pigeons = ScalarBound(QStringLiteral("SELECT Count(*) FROM Tauben")).toLongLong();
    if (pigeons == 0)
        return std::nullopt;
    // Breeders are ordered by name, giving the order of the groups.
    QSqlQuery breeders = ExecBound(QStringLiteral("SELECT * FROM Zuechter ORDER BY Name"));
    QVector<ReportRecord> records;
    QHash<qint64, int> recordOf;
    for (const QVariantMap &row : QueryRows(breeders)) {
        // recordOf maps a breeder ID to its record's index, so each pigeon finds its owner without
        // a search.
        recordOf.insert(row.value(QStringLiteral("ID")).toLongLong(), records.size());
        // Every breeder gets an empty Zuordnungstabelle list up front, so a breeder without
        // pigeons still gets a record and appears in the breeder total.
        records.append({row, {{QStringLiteral("Zuordnungstabelle"), {}}}});
    }
    QSqlQuery birds = ExecBound(QStringLiteral("SELECT * FROM Tauben ORDER BY Nummer"));
    // Pigeons are read in Nummer order, so each breeder's list comes out sorted. A pigeon whose
    // ZuechterID matches no breeder is not listed but is still counted in TGesamt, which comes
    // from Count(*).
    for (const QVariantMap &row : QueryRows(birds)) {
        const auto it = recordOf.constFind(row.value(QStringLiteral("ZuechterID")).toLongLong());
        if (it != recordOf.constEnd())
            records[*it].children[QStringLiteral("Zuordnungstabelle")].append(row);
    }
    Report r = ZTAlleLayout();
    r.bind(records);
    AssignmentTitles(r);
    r.setText(PageHeader, QStringLiteral("KopfName"), T("Name"));
    r.setText(PageHeader, QStringLiteral("KopfGroup"), T("Gruppe"));
    r.setText(ReportFooter, QStringLiteral("ZGesamt"), T("Zuechter gesamt:") + QLatin1Char(' ') + QString::number(records.size()));
    r.setText(ReportFooter, QStringLiteral("TGesamt"), T("Tauben gesamt:") + QLatin1Char(' ') + QString::number(pigeons));
    return r;
}

Report TrainingRankingReport(std::optional<qint32> savedTrainingId, const QString &antennaList)
{
    // The ranking is computed first, either for a stored training or for the running one, so the
    // query below reads the freshly ranked rows.
    if (savedTrainingId)
        RankTrainingFlight(*savedTrainingId);
    else
        RankRunningTraining();
    // Both branches sort by Konstatiert then Sec, i.e. by arrival. The stored training's
    // Taubennummer is aliased TaubenNr, the column name the Training table uses, so the layout
    // sees one field name in either case.
    QSqlQuery q = savedTrainingId
        ? ExecBound(QStringLiteral("SELECT *, Taubennummer AS TaubenNr FROM STrainingData WHERE STID=? "
                                   "ORDER BY Konstatiert, Sec"),
                    {*savedTrainingId})
        : ExecBound(QStringLiteral("SELECT * FROM Training ORDER BY Konstatiert, Sec"));
    // The race ranking layout is reused: its distance box is hidden, its heading is emptied, and
    // the release place and time boxes carry "Rangliste" and "Trainingsflug".
    Report r = rptRangliste();
    r.caption = T("Rangliste drucken");
    r.setText(PageHeader, QStringLiteral("KopfLabel2"), T("Datum:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel4"), T("Uhrzeit:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel5"), T("Seite:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel3"), QString());
    r.setText(PageHeader, QStringLiteral("Auflassort"), T("Rangliste"));
    r.setText(PageHeader, QStringLiteral("Auflasszeit"), T("Trainingsflug"));
    r.setVisible(PageHeader, QStringLiteral("Entfernung"), false);
    r.setText(PageHeader, QStringLiteral("KopfRang"), T("Rang"));
    r.setText(PageHeader, QStringLiteral("KopfNummer"), T("Taubennummer"));
    r.setText(PageHeader, QStringLiteral("KopfName"), T("Zuechtername"));
    r.setText(PageHeader, QStringLiteral("KopfAnkunft"), T("Ankunftszeit"));
    // With an empty list, AntennenSN keeps the text the layout gave it.
    if (!antennaList.isEmpty())
        r.setText(PageHeader, QStringLiteral("AntennenSN"), antennaList);
    // A report is returned even when the query yields no rows.
    r.bind(PlainRecords(QueryRows(q)));
    return r;
}

Report TrainingByBreederReport()
{
    {
        // Every Training row's Ankunft text is rebuilt from its Konstatiert time and its Sec value
        // inside one transaction. The transaction is committed before the reading query below, so
        // the join sees the new texts.
        DbTransaction transaction;
        QSqlQuery rows = ExecBound(QStringLiteral("SELECT rowid, Konstatiert, Sec FROM Training"));
        while (rows.next()) {
            const QDateTime at = DbDateTimeValue(rows.value(1));
            ExecKept(QStringLiteral("UPDATE Training SET Ankunft=? WHERE rowid=?"),
                     {ArrivalText(at.time(), rows.value(2).toFloat()), rows.value(0)});
        }
        transaction.commit();
    }
    // The inner join keeps only training rows whose TaubenNr matches a pigeon in Tauben; ordering
    // by name and then by arrival gives the grouping order.
    QSqlQuery q = ExecBound(QStringLiteral("SELECT T.Nummer, R.Name, R.Konstatiert, R.Sec, R.Ankunft FROM Tauben T "
                                           "JOIN Training R ON T.Nummer=R.TaubenNr "
                                           "ORDER BY R.Name, R.Konstatiert, R.Sec"));
    // The rows are grouped on Name into Rangliste children, with the group size stored as
    // Taubenanzahl; these are the names ZRanglisteLayout reads.
    const QVector<ReportRecord> records = GroupRecords(QueryRows(q), QStringLiteral("Name"), QStringLiteral("Rangliste"),
                                                       QStringLiteral("Taubenanzahl"));
    // The bird total is the sum of the group sizes, so it counts only joined training rows.
    qint64 birds = 0;
    for (const ReportRecord &record : records)
        birds += record.fields.value(QStringLiteral("Taubenanzahl")).toLongLong();
    Report r = ZRanglisteLayout();
    r.caption = T("Rangliste drucken");
    r.setText(PageHeader, QStringLiteral("KopfLabel2"), T("Datum:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel3"), T("Rangliste"));
    r.setText(PageHeader, QStringLiteral("KopfLabel4"), T("Uhrzeit:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel5"), T("Seite:"));
    r.setText(PageHeader, QStringLiteral("KopfLabel6"), T("Trainingsflug"));
    r.setText(PageHeader, QStringLiteral("KopfNummer"), T("Taubennummer"));
    r.setText(PageHeader, QStringLiteral("KopfName"), T("Zuechtername"));
    r.setText(PageHeader, QStringLiteral("KopfAnkunft"), T("Trainingszeit"));
    r.setText(ReportFooter, QStringLiteral("ZGesamt"), T("Zuechter gesamt:") + QLatin1Char(' ') + QString::number(records.size()));
    r.setText(ReportFooter, QStringLiteral("TGesamt"), T("Gesamt Training-Tauben:") + QLatin1Char(' ') + QString::number(birds));
    // Binding after the texts is fine here, since setText addresses controls by name.
    r.bind(records);
    return r;
}

std::optional<Report> AcePointListReport(const QString &flightNames)
{
    const IniFile &ini = SettingsIni();
    // Missing settings read as empty strings.
    const QString a = ini.GetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aspunktliste"), {});
    const QString p = ini.GetStringValue(QStringLiteral("Preistauben"), QStringLiteral("PreiseZeit"), {});
    QString order;
    // An empty or "True" Aspunktliste sorts by ace points. "False" with PreiseZeit other than
    // "True" sorts by prizes, then points. Any other combination, e.g. "False" with "True", sorts
    // by prizes, then time2first and intSec.
    if (a.isEmpty() || a == QLatin1String("True"))
        order = QStringLiteral(" ORDER BY GesamtAsPunkte DESC");
    else if (a == QLatin1String("False") && p != QLatin1String("True"))
        order = QStringLiteral(" ORDER BY Preise DESC, GesamtAsPunkte DESC");
    else
        order = QStringLiteral(" ORDER BY Preise DESC, time2first, intSec");
    // The inner joins drop list entries whose ring has no pigeon or whose pigeon has no breeder.
    QSqlQuery q = ExecBound(QStringLiteral("SELECT AspunktePrint.*, Zuechter.ID, Zuechter.Name, Tauben.ZuechterID, Tauben.Nummer "
                                           "FROM AspunktePrint JOIN Tauben ON Tauben.Nummer=AspunktePrint.AsTaubennummer "
                                           "JOIN Zuechter ON Zuechter.ID=Tauben.ZuechterID")
                            + order);
    const QVector<QVariantMap> rows = QueryRows(q);
    if (rows.isEmpty())
        return std::nullopt;
    // The layout mode comes from AceListModeFor on the same two settings, separately from the sort
    // order chosen above.
    const bool byTime = AceListModeFor(a, p) == AceListMode::ListByPrizesAndTime;
    Report r = AcePointListLayout(byTime);
    r.caption = byTime ? T("Punkte/Zeit Rangliste") : T("AsPunkte Rangliste");
    r.bind(PlainRecords(rows));
    // Bereich2 is the page header AcePointListLayout creates.
    const QString header = QStringLiteral("Bereich2");
    // The translated caption gets a colon appended here.
    r.setText(header, QStringLiteral("Bezeichnung1"), T("Preisflüge") + QLatin1Char(':'));
    r.setText(header, QStringLiteral("KopfLabel5"), T("Seite:"));
    r.setText(header, QStringLiteral("KopfRang"), T("Rang"));
    r.setText(header, QStringLiteral("KopfNummer"), T("Taubennummer"));
    r.setText(header, QStringLiteral("KopfName"), T("Zuechtername"));
    if (!byTime)
        r.setText(header, QStringLiteral("KopfAspunkte"), T("Aspunkte"));
    // The flight names passed in fill the wrapping box beside the caption.
    r.setText(header, QStringLiteral("fluege"), flightNames);
    return r;
}
