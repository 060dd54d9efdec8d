// The list views of the main window and their loaders: breeders, pigeons, race plan, saved
// trainings, and the overview counts of the start board.
#include "mainwindow/frmMain.h"

#include "data/BoundSql.h"
#include "data/Database.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/Regional.h"
#include "evaluation/frmAuswahl.h"
#include "mainwindow/PanelStatusBar.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QCollator>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>

#include <algorithm>

namespace {
// Line break between the rows of the overview labels and inside message texts.
const QString CrLf = QStringLiteral("\r\n");

using Row = QSqlRecord;

// All rows of a query, sorted by the text of `sortColumn` as a German reader expects
// (umlauts beside their base letters, without regard to case).
QList<Row> rowsSortedBy(const QString &sql, const QVariantList &values, const QString &sortColumn)
{
    // A failing query throws out of this helper; each caller decides how to react.
    QSqlQuery query = ExecBound(sql, values);
    QList<Row> rows;
    while (query.next())
        rows.append(query.record());
    // German collation without case, so names that differ only in case sort together and umlauts
    // sort near their base letters.
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps the database order for rows whose sort texts compare equal.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        return collator.compare(a.value(sortColumn).toString(), b.value(sortColumn).toString()) < 0;
    });
    return rows;
}

qint64 countOf(const QString &sql, const QVariantList &values = {})
{
    // A null scalar converts to 0.
    return ScalarBound(sql, values).toLongLong();
}

// A text field that holds a value: not empty and not a number that reads as 0 ("0", "00").
bool holdsMobileValue(const QVariant &field)
{
    const QString text = field.toString().trimmed();
    if (field.isNull() || text.isEmpty())
        return false;
    const std::optional<double> number = Regional::ParseNumber(text);
    // Text that does not parse as a number counts as a value; only a parsed 0 does not. "0" and
    // "00" give false, while "43" and "D" give true.
    return !number || *number != 0;
}

QString mobileCell(const QVariant &country, const QVariant &number)
{
    // Both parts must hold a value, otherwise the column stays empty. "43" and "664" give
    // "43-664"; "0" and "664" give "".
    if (!holdsMobileValue(country) || !holdsMobileValue(number))
        return QString();
    return country.toString() + QLatin1Char('-') + number.toString();
}

QString countText(const QVariant &value, const QString &pattern)
{
    // A null field stays blank instead of showing 0.
    return value.isNull() ? QString() : Regional::FormatNumber(value.toDouble(), pattern);
}

// Degrees, minutes and seconds as 008° 12' 05,50".
QString coordinateText(const QVariant &degrees, const QVariant &minutes, const QVariant &seconds)
{
    // Degrees are padded to three digits, minutes to two, and seconds to two with two decimals.
    return Regional::FormatNumber(degrees.toDouble(), QStringLiteral("000")) + Global::DegreeSign
           + Regional::FormatNumber(minutes.toDouble(), QStringLiteral("00")) + QStringLiteral("' ")
           + Regional::FormatNumber(seconds.toDouble(), QStringLiteral("00.00")) + QLatin1Char('"');
}

// Guards the lists against their own change signals while a loader fills them.
class FillingLists
{
public:
    // Saves the previous flag and sets it; the destructor restores it. A nested guard therefore
    // leaves the flag set until the outermost guard ends.
    explicit FillingLists(bool &flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FillingLists() { m_flag = m_previous; }

private:
    bool &m_flag;
    bool m_previous;
};

QTreeWidgetItem *itemWithTag(QTreeWidget *list, const QString &tag)
{
    // Linear search of the top-level items. The first item with the tag wins, and null is returned
    // when none has it.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (ItemTag(list->topLevelItem(i)) == tag)
            return list->topLevelItem(i);
    return nullptr;
}

void selectOnly(QTreeWidget *list, QTreeWidgetItem *item)
{
    // Leaves exactly this item selected and current, and scrolls it into view. The item must not
    // be null.
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
    list->scrollToItem(item);
}
} // namespace

bool frmMain::OpenDB()
{
    // Member wrappers forward to the free functions of the same name.
    return ::OpenDB();
}

void frmMain::CloseDB()
{
    ::CloseDB();
}

bool frmMain::Exist(const QString &path, bool dirs) const
{
    return ListedFileExists(path, dirs);
}

void frmMain::ZListe_laden(qint32 key)
{
    // Wait cursor for the whole reload, including the pigeon list and the count panels.
    const HourGlass hourGlass;
    QList<Row> breeders;
    try {
        breeders = rowsSortedBy(QStringLiteral("SELECT * FROM Zuechter"), {}, QStringLiteral("Name"));
    } catch (const SqlFailure &) {
        return;
    }
    StatusBar->setPanelText(1, Translate(QStringLiteral("Zuechter gesamt")) + QStringLiteral(": ")
                                   + QString::number(breeders.size()) + QLatin1Char(' '));
    // Change signals from clearing and filling ZListe are ignored while this guard lives. It lasts
    // to the end of the method, so the pigeon load below also runs under it.
    FillingLists filling(m_fillingLists);
    ZListe->clear();
    for (const Row &breeder : std::as_const(breeders)) {
        auto *item = new QTreeWidgetItem(ZListe);
        item->setText(0, breeder.value(QStringLiteral("Name")).toString());
        item->setText(1, breeder.value(QStringLiteral("Adresse")).toString());
        item->setText(2, breeder.value(QStringLiteral("Land")).toString());
        item->setText(3, breeder.value(QStringLiteral("Payed")).toString());
        item->setText(4, mobileCell(breeder.value(QStringLiteral("Mobil_Land")), breeder.value(QStringLiteral("Mobil_Nummer"))));
        SetItemTag(item, breeder.value(QStringLiteral("ID")).toString());
    }
    // With no breeders the pigeon list is cleared and all four count panels show zero.
    if (breeders.isEmpty()) {
        TListe->clear();
        StatusBar->setPanelText(2, Translate(QStringLiteral("Tauben gesamt:")) + QStringLiteral("0 "));
        StatusBar->setPanelText(3, Translate(QStringLiteral("Gesamt nicht zugeordnet:")) + QStringLiteral("0 "));
        StatusBar->setPanelText(4, Translate(QStringLiteral("Gesamt Tauben beim Zuechter")) + QStringLiteral(": 0"));
        StatusBar->setPanelText(5, Translate(QStringLiteral("Zugeordnete Tauben")) + QStringLiteral(": 0"));
    } else {
        // Key 0, or a key no longer in the list, falls back to the first breeder in sorted order.
        QTreeWidgetItem *chosen = key != 0 ? itemWithTag(ZListe, QString::number(key)) : nullptr;
        if (!chosen)
            chosen = ZListe->topLevelItem(0);
        selectOnly(ZListe, chosen);
        // A failing pigeon query leaves the pigeon list as it was; the breeder is still recorded
        // as shown.
        try {
            TListe_laden(chosen);
        } catch (const SqlFailure &) {
        }
        ShownBreederID = ItemTag(chosen).toInt();
    }
}

void frmMain::TListe_laden(QTreeWidgetItem *breederItem)
{
    // A null item, e.g. when ZListe has no current row, loads nothing.
    if (!breederItem)
        return;
    const qint32 breederId = ItemTag(breederItem).toInt();
    // Not caught here: a failed query leaves TListe untouched and reaches the caller.
    const QList<Row> pigeons = rowsSortedBy(QStringLiteral("SELECT * FROM Tauben WHERE ZuechterID=?"), {breederId},
                                            QStringLiteral("Nummer"));
    FillingLists filling(m_fillingLists);
    TListe->clear();
    for (const Row &pigeon : pigeons) {
        auto *item = new QTreeWidgetItem(TListe);
        item->setText(0, pigeon.value(QStringLiteral("Nummer")).toString());
        item->setText(1, pigeon.value(QStringLiteral("TName")).toString());
        item->setText(2, pigeon.value(QStringLiteral("ERing")).toString());
        // The pedigree column shows yes only when a pedigree text exists; otherwise it stays
        // blank.
        if (!pigeon.value(QStringLiteral("Abstammungbez")).toString().isEmpty())
            item->setText(3, Translate(QStringLiteral("Ja")));
        item->setText(4, pigeon.value(QStringLiteral("Farbe")).toString());
        item->setText(5, pigeon.value(QStringLiteral("Gruppe")).toString());
    }
    // The breeder's first pigeon is preselected when there is one.
    if (TListe->topLevelItemCount() > 0)
        selectOnly(TListe, TListe->topLevelItem(0));
    TListeUeberschrift->setText(Translate(QStringLiteral("Tauben von")) + QLatin1Char(' ') + breederItem->text(0));
    // Panel 4 uses the number of rows just loaded, not a separate query.
    writeBreederCountPanels(breederId, int(pigeons.size()));
}

void frmMain::writeBreederCountPanels(qint32 breederId, int shownPigeons)
{
    // Panels 2 and 3 count the whole table. Panel 5 counts only this breeder's pigeons whose ERing
    // is not NoChipCode.
    const qint64 all = countOf(QStringLiteral("SELECT COUNT(*) FROM Tauben"));
    const qint64 withoutChip = countOf(
        QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ERing IS NULL OR ERing = '' OR ERing = ?"), {NoChipCode});
    // Panel 5 counts a pigeon whose ERing is the empty text, panel 3 counts it too.
    const qint64 assigned = countOf(
        QStringLiteral("SELECT COUNT(*) FROM Tauben WHERE ZuechterID = ? AND ERing <> ?"), {breederId, NoChipCode});
    StatusBar->setPanelText(2, Translate(QStringLiteral("Tauben gesamt:")) + QString::number(all) + QLatin1Char(' '));
    StatusBar->setPanelText(3, Translate(QStringLiteral("Gesamt nicht zugeordnet:")) + QString::number(withoutChip)
                                   + QLatin1Char(' '));
    StatusBar->setPanelText(4, Translate(QStringLiteral("Gesamt Tauben beim Zuechter")) + QStringLiteral(": ")
                                   + QString::number(shownPigeons) + QLatin1Char(' '));
    StatusBar->setPanelText(5, Translate(QStringLiteral("Zugeordnete Tauben")) + QStringLiteral(": ")
                                   + QString::number(assigned) + QLatin1Char(' '));
}

void frmMain::TListe_laden()
{
    // Reloads the pigeons of ZListe's current breeder; nothing happens without a current item.
    TListe_laden(ZListe->currentItem());
}

void frmMain::ZListe_ItemClick(QTreeWidgetItem *item)
{
    const qint32 breederId = ItemTag(item).toInt();
    // Clicking the breeder already shown does not reload.
    if (breederId == ShownBreederID)
        return;
    try {
        TListe_laden(item);
    } catch (const SqlFailure &) {
        return; // the pigeon list stays as it was
    }
    // Updated only after a successful load, so clicking again after a failure retries.
    ShownBreederID = breederId;
}

void frmMain::Reiseplan_laden(qint32 flightID)
{
    QSqlQuery flights;
    try {
        // Ordered by release time, oldest first, so the fallback below picks the latest flight.
        flights = ExecBound(QStringLiteral("SELECT * FROM Reiseplan ORDER BY Auflass"));
    } catch (const SqlFailure &) {
        // A failed query leaves the race plan empty.
        ReiseplanListe->clear();
        return;
    }
    ReiseplanListe->clear();
    while (flights.next()) {
        const Row flight = flights.record();
        auto *item = new QTreeWidgetItem(ReiseplanListe);
        item->setText(0, flight.value(QStringLiteral("Ort")).toString());
        SetItemTag(item, flight.value(QStringLiteral("ID")).toString());
        // Coordinates are shown only when the stored decimal value is non-zero; otherwise the
        // columns stay blank.
        if (flight.value(QStringLiteral("Laenge")).toDouble() != 0)
            item->setText(1, coordinateText(flight.value(QStringLiteral("LGrad")), flight.value(QStringLiteral("LMin")),
                                            flight.value(QStringLiteral("LSec"))));
        if (flight.value(QStringLiteral("Breite")).toDouble() != 0)
            item->setText(2, coordinateText(flight.value(QStringLiteral("BGrad")), flight.value(QStringLiteral("BMin")),
                                            flight.value(QStringLiteral("BSec"))));
        const QDateTime release = DbDateTimeValue(flight.value(QStringLiteral("Auflass")));
        if (release.isValid()) {
            item->setText(3, Regional::ShortDate(release.date()));
            item->setText(4, Regional::MediumTime(release.time()));
        }
        const double metres = flight.value(QStringLiteral("Entfernung")).toDouble();
        // The distance is stored in metres and shown in yards when metric units are off; for
        // example, 1000 m becomes 1093 yds.
        item->setText(5, Regional::FormatNumber(Global::MetricUnits ? metres : metres * 1.093, QStringLiteral("#,##0")));
        const QDateTime end = DbDateTimeValue(flight.value(QStringLiteral("Endzeit")));
        // The end time is shown only when there is no release time, or when it differs from the
        // release time of day.
        if (end.isValid() && (!release.isValid() || end.time() != release.time()))
            item->setText(6, Regional::LongTime(end.time()));
        const double lowestSpeed = flight.value(QStringLiteral("MinSpeed")).toDouble();
        // A MinSpeed of 0 counts as unset and stays blank.
        if (lowestSpeed != 0)
            item->setText(7, Regional::FormatNumber(lowestSpeed, QStringLiteral("#,###.00")));
        item->setText(8, countText(flight.value(QStringLiteral("Gesetzt")), QStringLiteral("#,###")));
        item->setText(9, countText(flight.value(QStringLiteral("Konstatiert")), QStringLiteral("#,###")));
    }
    // With no flights, the header and the selection are left unchanged.
    if (ReiseplanListe->topLevelItemCount() == 0)
        return;
    ReiseplanListe->headerItem()->setText(
        5, Translate(Global::MetricUnits ? QStringLiteral("Entfernung (m)") : QStringLiteral("Entfernung (yds)")));
    // If flightID is not in the list, the choice falls back to the last row, which has the latest
    // release.
    QTreeWidgetItem *chosen = itemWithTag(ReiseplanListe, QString::number(flightID));
    if (!chosen)
        chosen = ReiseplanListe->topLevelItem(ReiseplanListe->topLevelItemCount() - 1);
    selectOnly(ReiseplanListe, chosen);
}

bool frmMain::SelectFlight()
{
    // Query failures are not caught here and reach the caller.
    QSqlQuery flights = ExecBound(QStringLiteral("SELECT ID, Ort, Auflass FROM Reiseplan"));
    QList<QPair<QString, qint32>> entries;
    while (flights.next()) {
        const QDateTime release = DbDateTimeValue(flights.value(2));
        const QString date = release.isValid() ? Regional::ShortDate(release.date()) : QString();
        // Each entry pairs a label of place and short date with the flight ID. Without a valid
        // release date the brackets stay empty.
        entries.append({flights.value(1).toString() + QStringLiteral(" (") + date + QLatin1Char(')'), flights.value(0).toInt()});
    }
    if (entries.isEmpty()) {
        MsgBox(Translate(QStringLiteral("Keine Fluege fuer die Auswahl vorhanden!")) + CrLf
                   + Translate(QStringLiteral("Tragen Sie zuerst ein Flug in den Reiseplan ein.")),
               QMessageBox::Information);
        return false;
    }
    // The choice dialog is built on first use and reused; its list is refilled each time.
    if (!m_flightChoice)
        m_flightChoice = new frmAuswahl(*this, this);
    m_flightChoice->ClearFlights();
    for (const auto &[label, id] : std::as_const(entries))
        m_flightChoice->AddFlight(label, id);
    m_flightChoice->exec();
    // A negative highlighted index means no flight was chosen, and the current flight stays
    // unchanged.
    if (m_flightChoice->HighlightedIndex() < 0)
        return false;
    // Only a choice sets CurrentFlightID and CurrentFlightLabel, which the prize-flight clocking
    // then reads.
    Global::CurrentFlightID = m_flightChoice->HighlightedFlightID();
    Global::CurrentFlightLabel = m_flightChoice->HighlightedLabel();
    return true;
}

void frmMain::loadSavedTrainings()
{
    QSqlQuery trainings;
    try {
        trainings = ExecBound(QStringLiteral("SELECT * FROM STraining ORDER BY STrainingID"));
    } catch (const SqlFailure &) {
        return;
    }
    // Each new row becomes the selection in turn, so the last row, with the highest STrainingID,
    // ends up selected.
    while (trainings.next()) {
        auto *item = new QTreeWidgetItem(lstTrainingsdaten);
        const QVariant date = trainings.value(QStringLiteral("Datum"));
        const QDateTime stored = DbDateTimeValue(date);
        // Falls back to the raw text when the stored value cannot be read as a date.
        item->setText(0, stored.isValid() ? Regional::GeneralDate(stored) : date.toString());
        item->setText(1, trainings.value(QStringLiteral("Info")).toString());
        SetItemTag(item, trainings.value(QStringLiteral("STrainingID")).toString());
        selectOnly(lstTrainingsdaten, item);
    }
}

bool frmMain::ShowOverviewCounts()
{
    // Guards against re-entry while processEvents below lets other events run, and does nothing
    // once the window is unloaded. Both cases count as success.
    if (m_countingOverview || m_unloaded)
        return true;
    m_countingOverview = true;
    QApplication::processEvents();
    // On a failed open the guard is released and false reports the failure.
    if (!OpenDB()) {
        m_countingOverview = false;
        return false;
    }
    const QList<QPair<QString, QString>> rows = {{QStringLiteral("Züchter"), QStringLiteral("Zuechter")},
                                                 {QStringLiteral("Tauben"), QStringLiteral("Tauben")},
                                                 {QStringLiteral("Preisflüge"), QStringLiteral("Reiseplan")},
                                                 {QStringLiteral("Training"), QStringLiteral("STraining")}};
    QString names;
    QString counts;
    for (const auto &[name, table] : rows) {
        qint64 count = 0;
        // A table that cannot be counted shows 0 instead of aborting the overview.
        try {
            count = countOf(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        } catch (const SqlFailure &) {
        }
        names += Translate(name) + QStringLiteral(": ") + CrLf;
        // Counts are right-aligned to four characters, so 7 becomes "   7" and lines up with its
        // name in the other label.
        counts += QString::number(count).rightJustified(4, QLatin1Char(' ')) + CrLf;
    }
    lblZEPoverview->setText(names);
    lblanz->setText(counts);
    m_countingOverview = false;
    return true;
}

// --- MainWindowLink ------------------------------------------------------------------------------

QString frmMain::ActiveListName() const
{
    // Empty when no widget in the window has focus.
    const QWidget *focused = focusWidget();
    return focused ? focused->objectName() : QString();
}

qint32 frmMain::SelectedBreederID() const
{
    const QTreeWidgetItem *item = ZListe->currentItem();
    // 0 means no breeder is both current and selected.
    return item && item->isSelected() ? ItemTag(item).toInt() : 0;
}

bool frmMain::SelectBreeder(qint32 breederId)
{
    QTreeWidgetItem *item = itemWithTag(ZListe, QString::number(breederId));
    if (!item)
        return false;
    {
        // The guard covers only the selection, so its signals are ignored; the pigeon list is then
        // loaded explicitly.
        FillingLists filling(m_fillingLists);
        selectOnly(ZListe, item);
    }
    // Query failures propagate, and ShownBreederID is set only after a successful load.
    TListe_laden(item);
    ShownBreederID = breederId;
    return true;
}

void frmMain::UpdateSelectedBreederItem(const BreederListFields &fields)
{
    QTreeWidgetItem *item = ZListe->currentItem();
    // Updates only the texts of the current row. The list is not re-sorted, so a changed name
    // keeps its position.
    if (!item)
        return;
    item->setText(0, fields.name);
    item->setText(1, fields.adresse);
    item->setText(2, fields.land);
    item->setText(3, fields.payed);
    // Same rule as when loading: empty unless both parts hold a value, otherwise "country-number".
    item->setText(4, mobileCell(fields.mobilLand, fields.mobilNummer));
}

QStringList frmMain::SelectedPigeonNumbers() const
{
    QStringList numbers;
    // The first column of each selected row, in list order.
    for (int i = 0; i < TListe->topLevelItemCount(); ++i)
        if (TListe->topLevelItem(i)->isSelected())
            numbers << TListe->topLevelItem(i)->text(0);
    return numbers;
}

QString frmMain::SelectedPigeonNumber() const
{
    // The current item wins when it is selected; otherwise the first selected row in list order,
    // or empty.
    const QTreeWidgetItem *item = TListe->currentItem();
    if (item && item->isSelected())
        return item->text(0);
    const QStringList selected = SelectedPigeonNumbers();
    return selected.isEmpty() ? QString() : selected.first();
}

bool frmMain::SelectPigeon(const QString &nummer)
{
    // MatchFixedString compares the whole text without regard to case, and the first match is
    // selected.
    const QList<QTreeWidgetItem *> found = TListe->findItems(nummer, Qt::MatchFixedString, 0);
    // When nothing matches, the selection is cleared so no earlier pigeon stays selected.
    if (found.isEmpty()) {
        TListe->clearSelection();
        return false;
    }
    selectOnly(TListe, found.first());
    return true;
}

qint32 frmMain::SelectedFlightID() const
{
    const QTreeWidgetItem *item = ReiseplanListe->currentItem();
    // -1, not 0, when no flight is selected.
    return item && item->isSelected() ? ItemTag(item).toInt() : -1;
}

bool frmMain::RacePlanListVisible() const
{
    return IsShown(ReiseplanListe);
}

bool frmMain::ChoosingBasketingFlight() const
{
    return BasketingFlightChoice;
}

QString frmMain::ChooseOpenFile(const QString &filter)
{
    // Returns an empty string when the dialog is cancelled.
    return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
}
