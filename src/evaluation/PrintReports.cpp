/*
 * Builds the printed reports of the race evaluation and shows them in the preview. Each print
 * function queries the database, mostly for Global::CurrentFlightID, turns the rows into field
 * maps with QueryRows, fills a layout from ReportLayouts with translated head texts and passes it
 * to ShowReport. PrintFlightRanking first evaluates the current flight through RankFlightForPrint,
 * so the stored ranks are up to date before the rank-list query reads them. The RankedFlight it
 * returns carries the flight's place, release, antennas and distance into the page head. The
 * helpers in the anonymous namespace provide the sort order, the distance text, the race plan rows
 * and the saved document names.
 */
#include "evaluation/PrintReports.h"

#include "data/BoundSql.h"
#include "data/Database.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/RuntimeError.h"
#include "data/Regional.h"
#include "evaluation/EvaluationRules.h"
#include "evaluation/ReportLayouts.h"
#include "evaluation/frmSortOrder.h"
#include "masterdata/DialogKit.h"
#include "platform/MsgBox.h"
#include "platform/ReportPreview.h"

#include <QSqlRecord>

namespace {

// The page-header section name shared by the rank list, basketing list and race plan layouts.
const QString Head = QStringLiteral("SeitenKopf");

// Takes control names and texts in pairs; the loop stops when no complete pair is left, so an odd
// last item is ignored. Example: 16 items set 8 controls.
void SetHeadTexts(Report &report, const QStringList &namesAndTexts)
{
    for (qsizetype i = 0; i + 1 < namesAndTexts.size(); i += 2)
        report.setText(Head, namesAndTexts[i], Translate(namesAndTexts[i + 1]));
}

// Any other value, including "Rang", falls back to arrival order, which is also rank order. The
// returned text is pasted into ORDER BY, so only these three fixed strings ever reach the SQL.
QString RankListOrder(const QString &order)
{
    if (order == QLatin1String("ZuechterName"))
        return QStringLiteral("Zuechter.Name, Flugdaten.Konstatiert, Flugdaten.Sec");
    if (order == QLatin1String("TaubenNummer"))
        return QStringLiteral("Tauben.Nummer");
    return QStringLiteral("Flugdaten.Konstatiert, Flugdaten.Sec, Flugdaten.rowid");
}

// Without a distance the head shows the translated "unbekannt". In yards, for example, 1000 metres
// times 1.093 gives 1093.
QString DistanceText(const RankedFlight &ranked)
{
    if (!ranked.speedsComputed)
        return Translate(QStringLiteral("unbekannt"));
    if (Global::MetricUnits)
        return QString::number(ranked.distanceMetres);
    return QString::number(qint64(Regional::RoundHalfEven(ranked.distanceMetres * YardsPerMetre)));
}

// Throws when the current flight has no Reiseplan row.
QString FlightPlace(qint32 flightId)
{
    QSqlQuery flight = ExecBound(QStringLiteral("SELECT Ort FROM Reiseplan WHERE ID = ?"), {flightId});
    if (!flight.next())
        throw RuntimeError::noCurrentRecord();
    return flight.value(0).toString();
}

// A flight row of the race plan as the distance list shows it.
QVariantMap RacePlanRow(QVariantMap row, int number)
{
    const QDateTime release = DbDateTimeValue(row.value(QStringLiteral("Auflass")));
    row.insert(QStringLiteral("Nummer"), number);
    row.insert(QStringLiteral("strAuflass"), Regional::ShortDate(release.date()) + QLatin1Char(' ') + Regional::MediumTime(release.time()));
    const double metres = row.value(QStringLiteral("Entfernung")).toDouble();
    const double distance = Global::MetricUnits ? metres : metres * YardsPerMetre;
    row.insert(QStringLiteral("Entfernung"), distance == 0 ? QVariant() : QVariant(distance));
    const QVariant end = row.value(QStringLiteral("Endzeit"));
    // The release time is cut to whole seconds, so an Endzeit equal to it (for example both
    // 07:30:00) is cleared and not printed.
    const QTime releaseTime(release.time().hour(), release.time().minute(), release.time().second());
    if (!end.isNull() && DbDateTimeValue(end).time() == releaseTime)
        row.insert(QStringLiteral("Endzeit"), QVariant());
    return row;
}

// A saved report of the current flight is named by its caption and the flight.
QString OfCurrentFlight(const QString &caption)
{
    if (Global::CurrentFlightLabel.isEmpty())
        return caption;
    return caption + QStringLiteral(" - ") + Global::CurrentFlightLabel;
}

} // namespace

// Reads the query to its end, so it is used up afterwards. With duplicate field names,
// QVariantMap::insert replaces the earlier value, so the aliases at the end of the rank-list
// select take precedence over any like-named Flugdaten column.
QVector<QVariantMap> QueryRows(QSqlQuery &query)
{
    QVector<QVariantMap> rows;
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        rows.append(row);
    }
    return rows;
}

void ShowReport(const Report &report, QWidget *owner)
{
    // The translator is passed so the preview window's own texts appear in the user's language.
    ShowReportPreview(report, owner, [](const QString &text) { return Translate(text); });
}

Report FlightRankingReport(const RankedFlight &ranked, bool withAcePoints, const QString &order)
{
    // Lists only the arrived rows of the current flight. The inner join also drops rows whose
    // pigeon or breeder cannot be found.
    QSqlQuery query = ExecBound(
        QStringLiteral("SELECT Flugdaten.*, Zuechter.ID AS ID, Zuechter.Name AS Name, Tauben.ZuechterID AS ZuechterID, "
                       "Tauben.Nummer AS Nummer FROM Flugdaten, Zuechter, Tauben "
                       "WHERE Zuechter.ID = Tauben.ZuechterID AND Tauben.Nummer = Flugdaten.TaubenNr "
                       "AND Flugdaten.Konstatiert IS NOT NULL AND Flugdaten.Konstatiert <> '' AND Flugdaten.FlugID = ? "
                       "ORDER BY %1")
            .arg(RankListOrder(order)),
        {Global::CurrentFlightID});

    Report report = withAcePoints ? rptRanglisteAspunkt() : rptRangliste();
    report.caption = Translate(QStringLiteral("Rangliste drucken"));
    report.documentName = OfCurrentFlight(report.caption);
    // These pairs replace the layout's built-in German texts with their translations.
    SetHeadTexts(report, {QStringLiteral("KopfLabel2"), QStringLiteral("Datum:"), QStringLiteral("KopfLabel4"),
                          QStringLiteral("Uhrzeit:"), QStringLiteral("KopfLabel5"), QStringLiteral("Seite:"),
                          QStringLiteral("KopfLabel3"), QStringLiteral("Rangliste"), QStringLiteral("KopfRang"),
                          QStringLiteral("Rang"), QStringLiteral("KopfNummer"), QStringLiteral("Taubennummer"),
                          QStringLiteral("KopfName"), QStringLiteral("Zuechtername"), QStringLiteral("KopfAnkunft"),
                          QStringLiteral("Ankunftszeit")});
    report.setText(Head, QStringLiteral("Auflassort"), Translate(QStringLiteral("Auflassort")) + QStringLiteral(": ") + ranked.ort);
    report.setText(Head, QStringLiteral("Auflasszeit"),
                   Translate(QStringLiteral("Auflasszeit")) + QStringLiteral(": ") + Regional::GeneralDate(ranked.auflass));
    if (!ranked.antennen.isEmpty())
        report.setText(Head, QStringLiteral("AntennenSN"), ranked.antennen);
    report.setText(Head, QStringLiteral("Entfernung"), Translate(QStringLiteral("Entfernung")) + QStringLiteral(": ") + DistanceText(ranked));
    // The speed column title follows the unit setting that the stored speeds were computed in.
    report.setText(Head, QStringLiteral("KopfGeschwindigkeit"),
                   Translate(Global::MetricUnits ? QStringLiteral("Geschw. (m/min.)") : QStringLiteral("Geschw. (yds/min.)")));
    // Without a distance every stored speed is 0, so the speed cells are hidden instead of
    // printing zeros.
    report.setVisible(QStringLiteral("Detailbereich"), QStringLiteral("Geschwindigkeit"), ranked.speedsComputed);
    report.bind(PlainRecords(QueryRows(query)));
    return report;
}

bool PrintFlightRanking(bool withAcePoints, QWidget *owner)
{
    // The hourglass lasts only while the ranking runs, so it is gone before the sort-order dialog
    // opens. Because the ranking is stored first, cancelling the dialog still leaves the new
    // evaluation in the database.
    const RankedFlight ranked = [] {
        HourGlass hourglass;
        return RankFlightForPrint(Global::CurrentFlightID);
    }();
    // An empty (trimmed) answer means the dialog was cancelled.
    const QString order = GetSortOrder(owner, frmSortOrder::Print).trimmed();
    if (order.isEmpty())
        return false;
    ShowReport(FlightRankingReport(ranked, withAcePoints, order), owner);
    return true;
}

void PrintRacePlan(QWidget *owner)
{
    // ID breaks ties between equal release times, so the running numbers stay the same from one
    // print to the next.
    QSqlQuery query = ExecBound(QStringLiteral("SELECT * FROM Reiseplan ORDER BY Auflass, ID"));
    QVector<QVariantMap> rows = QueryRows(query);
    // Numbers the flights from 1 in print order.
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = RacePlanRow(rows[i], i + 1);

    Report report = rptReiseplan();
    report.caption = Translate(QStringLiteral("Reiseplan drucken"));
    SetHeadTexts(report, {QStringLiteral("KopfLabel2"), QStringLiteral("Datum:"), QStringLiteral("KopfLabel4"),
                          QStringLiteral("Uhrzeit:"), QStringLiteral("KopfLabel5"), QStringLiteral("Seite:"),
                          QStringLiteral("KopfLabel3"), QStringLiteral("Reiseplan / Entfernungsliste"),
                          QStringLiteral("KopfNr"), QStringLiteral("Nr."), QStringLiteral("KopfAuflassort"),
                          QStringLiteral("Auflassort"), QStringLiteral("KopfLaenge"), QStringLiteral("Laenge"),
                          QStringLiteral("KopfBreite"), QStringLiteral("Breite"), QStringLiteral("KopfAuflass"),
                          QStringLiteral("Auflassdatum u. -zeit"), QStringLiteral("KopfEntfernung"),
                          QStringLiteral("Entfernung"), QStringLiteral("KopfEndzeit"), QStringLiteral("Endzeit")});
    const QString detail = QStringLiteral("Detailbereich");
    // A null minute or second cell is given only its unit sign as null text: an apostrophe for
    // minutes, a double quote for seconds.
    report.setNullText(detail, QStringLiteral("LMin"), QStringLiteral("'"));
    report.setNullText(detail, QStringLiteral("BMin"), QStringLiteral("'"));
    report.setNullText(detail, QStringLiteral("LSec"), QStringLiteral("\""));
    report.setNullText(detail, QStringLiteral("BSec"), QStringLiteral("\""));
    report.bind(PlainRecords(rows));
    ShowReport(report, owner);
}

void PrintMissingBirds(bool trainingMode, QWidget *owner)
{
    // In a training, every pigeon without any Training row counts as missing. For a flight, every
    // basketed row without Konstatiert counts. Both lists are ordered by ring number.
    QSqlQuery query =
        trainingMode
            ? ExecBound(QStringLiteral("SELECT Tauben.Nummer AS TaubenNr, Zuechter.Name AS Name FROM Tauben, Zuechter "
                                       "WHERE Tauben.Nummer NOT IN (SELECT Tauben.Nummer FROM Training, Tauben "
                                       "WHERE Training.TaubenNr = Tauben.Nummer) AND Tauben.ZuechterID = Zuechter.ID "
                                       "ORDER BY Tauben.Nummer"))
            : ExecBound(QStringLiteral("SELECT Flugdaten.TaubenNr AS TaubenNr, Zuechter.Name AS Name "
                                       "FROM Flugdaten, Tauben, Zuechter WHERE Flugdaten.FlugID = ? "
                                       "AND (Flugdaten.Konstatiert IS NULL OR Flugdaten.Konstatiert = '') "
                                       "AND Flugdaten.TaubenNr = Tauben.Nummer AND Tauben.ZuechterID = Zuechter.ID "
                                       "ORDER BY Tauben.Nummer"),
                        {Global::CurrentFlightID});
    const QVector<QVariantMap> rows = QueryRows(query);

    Report report = rptFehlende();
    const QString top = QStringLiteral("Bereich4");
    report.setText(top, QStringLiteral("BZFlug"), Translate(QStringLiteral("Flug:")) + QLatin1Char(' ') + Global::CurrentFlightLabel);
    // The print date uses the fixed pattern dd.MM.yyyy rather than the regional format.
    report.setText(top, QStringLiteral("BZDatum"),
                   Translate(QStringLiteral("Datum:")) + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    report.setText(top, QStringLiteral("Info"), Translate(QStringLiteral("Fehlende Tauben")));
    report.setText(top, QStringLiteral("Anzahl"), Translate(QStringLiteral("Fehlende Tauben")) + QStringLiteral(": ") + QString::number(rows.size()));
    // Only flight prints are named after the current flight; a training print keeps its default
    // document name.
    if (!trainingMode)
        report.documentName = OfCurrentFlight(report.caption);
    report.bind(PlainRecords(rows));
    ShowReport(report, owner);
}

void PrintBasketingList(bool clockingListShown, QWidget *owner)
{
    // Counts every basketed row of the flight, whether arrived or not.
    const qint64 basketed = ScalarBound(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID = ?"), {Global::CurrentFlightID}).toLongLong();
    // The warning appears only outside the clocking list. From the clocking list, an empty
    // basketing list is still shown.
    if (basketed == 0 && !clockingListShown) {
        MsgBox(Translate(QStringLiteral("Keine gesetzten Tauben gefunden!")), QMessageBox::Warning, QMessageBox::Ok, QString(), owner);
        return;
    }
    Report report = rptEinsatzliste();
    report.setText(Head, QStringLiteral("Auflassort"),
                   Translate(QStringLiteral("Auflassort")) + QStringLiteral(": ") + FlightPlace(Global::CurrentFlightID));
    // Sorting by breeder name first keeps each breeder's birds together for the grouping on Name
    // below. Within a breeder, birds follow basketing time, with rowid breaking ties.
    QSqlQuery query = ExecBound(QStringLiteral("SELECT Zuechter.Name AS Name, Tauben.Nummer AS Nummer, Flugdaten.Gesetzt AS Gesetzt "
                                               "FROM Zuechter, Tauben, Flugdaten WHERE Tauben.Nummer = Flugdaten.TaubenNr "
                                               "AND Tauben.ZuechterID = Zuechter.ID AND Flugdaten.FlugID = ? "
                                               "ORDER BY Zuechter.Name, Flugdaten.Gesetzt, Flugdaten.rowid"),
                                {Global::CurrentFlightID});
    // Groups the rows on Name, with each group's birds held under the member name Einsatzliste
    // that the layout's detail cells read. The number of groups is printed as the breeder total.
    const QVector<ReportRecord> breeders =
        GroupRecords(QueryRows(query), QStringLiteral("Name"), QStringLiteral("Einsatzliste"), QStringLiteral("Taubenanzahl"));
    report.caption = Translate(QStringLiteral("Einsatzliste drucken"));
    report.documentName = OfCurrentFlight(report.caption);
    report.bind(breeders);
    SetHeadTexts(report, {QStringLiteral("KopfLabel2"), QStringLiteral("Datum:"), QStringLiteral("KopfLabel3"),
                          QStringLiteral("Einsatzliste"), QStringLiteral("KopfLabel4"), QStringLiteral("Uhrzeit:"),
                          QStringLiteral("KopfLabel5"), QStringLiteral("Seite:"), QStringLiteral("KopfName"),
                          QStringLiteral("Name"), QStringLiteral("KopfTaubennummer"), QStringLiteral("Taubennummer"),
                          QStringLiteral("KopfZeit"), QStringLiteral("Einsatzzeit")});
    const QString foot = QStringLiteral("Berichtfuss");
    report.setText(foot, QStringLiteral("ZGesamt"), Translate(QStringLiteral("Zuechter gesamt:")) + QLatin1Char(' ') + QString::number(breeders.size()));
    // From the clocking list the bird total is blanked out, replacing the layout's placeholder
    // text.
    report.setText(foot, QStringLiteral("TGesamt"),
                   clockingListShown ? QString()
                                     : Translate(QStringLiteral("Gesamt gesetzte Tauben:")) + QLatin1Char(' ') + QString::number(basketed));
    ShowReport(report, owner);
}
