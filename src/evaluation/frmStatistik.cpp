/*
 * Shows the training arrivals of one pigeon within a date range and offers to print or reset them.
 * Three lists are chained: choosing a breeder fills its pigeons and chooses the first one, and
 * choosing a pigeon fills its arrivals between the two dates. A change of either date, or a
 * completed reset, refills the arrivals of the current pigeon. Choices come from clicks and,
 * through ChoiceList, from keyboard moves. Printing builds the statistics report for the current
 * breeder and range; resetting asks first and goes on only on Yes.
 */
#include "evaluation/frmStatistik.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/Regional.h"
#include "evaluation/PrintReports.h"
#include "evaluation/SeasonReports.h"
#include "evaluation/TrainingStatistics.h"
#include "masterdata/DialogKit.h"
#include "platform/MsgBox.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

// A list whose keyboard moves (arrow keys, paging, typing a name) choose the item they land on,
// as a click on it does.
class ChoiceList : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // Stays empty until OnChoice sets it, which is why keyPressEvent tests it before the call.
    std::function<void(QTreeWidgetItem *)> chosen;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The current item is compared before and after the base handling, so only a key that
        // lands on a different item counts as a choice.
        QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before && chosen)
            chosen(currentItem());
    }
};

// Runs `choice` for the item a click or a keyboard move chooses.
void OnChoice(QTreeWidget *list, const std::function<void(QTreeWidgetItem *)> &choice)
{
    QObject::connect(list, &QTreeWidget::itemClicked, list, [choice](QTreeWidgetItem *item) { choice(item); });
    // A plain QTreeWidget reacts to clicks only; the lists here come from ListView and are
    // ChoiceLists, so keys work on them too.
    if (auto *choiceList = dynamic_cast<ChoiceList *>(list))
        choiceList->chosen = choice;
}

QTreeWidget *ListView(QWidget *parent, const QString &name, const QStringList &headers)
{
    // ListView creates a ChoiceList so that OnChoice can hook keyboard moves as well.
    auto *list = NamedControl<ChoiceList>(parent, name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(true);
    return list;
}

QDateEdit *DatePicker(QWidget *parent, const QString &name, const QDate &day)
{
    auto *picker = NamedControl<QDateEdit>(parent, name, day);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

// Adds an item and makes it the selected one, as each new list item becomes.
QTreeWidgetItem *AppendSelected(QTreeWidget *list, const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(list, texts);
    // Every append becomes the current item, so after a fill the last row is current until
    // SelectFirst moves to the top.
    list->setCurrentItem(item);
    return item;
}

void SelectFirst(QTreeWidget *list)
{
    // On an empty list this is null, and callers check the count before calling.
    QTreeWidgetItem *first = list->topLevelItem(0);
    list->setCurrentItem(first);
    list->scrollToItem(first);
}

} // namespace

frmStatistik::frmStatistik(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatistik"));
    setWindowTitle(Translate(QStringLiteral("Statistik der Trainingsfluege")));
    ZListe = ListView(this, QStringLiteral("ZListe"), {Translate(QStringLiteral("Zuechter"))});
    TListe = ListView(this, QStringLiteral("TListe"), {Translate(QStringLiteral("Taubennummer"))});
    SListe = ListView(this, QStringLiteral("SListe"),
                      {Translate(QStringLiteral("Trainingstag")), Translate(QStringLiteral("Ankunftszeit"))});
    const QDate today = QDate::currentDate();
    DatumVon = DatePicker(this, QStringLiteral("DatumVon"), today);
    // The default range runs from today to tomorrow.
    DatumBis = DatePicker(this, QStringLiteral("DatumBis"), today.addDays(1));
    auto *von = NamedControl<QLabel>(this, ControlArrayName(QStringLiteral("Label"), 0), Translate(QStringLiteral("Von:")));
    auto *bis = NamedControl<QLabel>(this, ControlArrayName(QStringLiteral("Label"), 1), Translate(QStringLiteral("bis:")));
    Ueberschrift = NamedControl<QLabel>(this, QStringLiteral("Ueberschrift"), Translate(QStringLiteral("Trainingsdaten")));
    cmdDrucken = NamedControl<QPushButton>(this, QStringLiteral("cmdDrucken"), Translate(QStringLiteral("&Drucken")));
    cmdReset = NamedControl<QPushButton>(this, QStringLiteral("cmdReset"), Translate(QStringLiteral("Daten &zuruecksetzen")));
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), Translate(QStringLiteral("Schliessen")));

    auto *dates = new QHBoxLayout;
    dates->addWidget(von);
    dates->addWidget(DatumVon);
    dates->addWidget(bis);
    dates->addWidget(DatumBis);
    dates->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addLayout(dates, 0, 0, 1, 3);
    grid->addWidget(Ueberschrift, 1, 2);
    grid->addWidget(ZListe, 2, 0);
    grid->addWidget(TListe, 2, 1);
    grid->addWidget(SListe, 2, 2);
    grid->addLayout(ButtonRow({cmdDrucken, cmdReset, cmdok}), 3, 0, 1, 3);
    // The breeder, pigeon and arrival columns share the width 3:2:3.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    resize(760, 460);

    OnChoice(ZListe, [this](QTreeWidgetItem *item) { ZListe_ItemClick(item); });
    OnChoice(TListe, [this](QTreeWidgetItem *item) { TListe_ItemClick(item); });
    connect(DatumVon, &QDateEdit::dateChanged, this, &frmStatistik::DateChanged);
    connect(DatumBis, &QDateEdit::dateChanged, this, &frmStatistik::DateChanged);
    connect(cmdDrucken, &QPushButton::clicked, this, &frmStatistik::cmdDrucken_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmStatistik::cmdReset_Click);
    connect(cmdok, &QPushButton::clicked, this, &QDialog::accept);

    HourGlass hourglass;
    LoadBreeders();
    ApplyListFont(ZListe, QStringLiteral("BreederList"));
    ApplyListFont(TListe, QStringLiteral("PigeonList"));
    ApplyListFont(SListe, QStringLiteral("PigeonList"));
}

void frmStatistik::LoadBreeders()
{
    ZListe->clear();
    // An SqlFailure is swallowed so the window still opens, keeping any breeders read before the
    // failure.
    try {
        QSqlQuery q = ExecBound(QStringLiteral("SELECT ID, Name FROM Zuechter ORDER BY Name"));
        while (q.next())
            AppendSelected(ZListe, {q.value(1).toString()})->setData(0, Qt::UserRole, q.value(0));
    } catch (const SqlFailure &) {
        // The window opens with what it could load.
    }
    if (ZListe->topLevelItemCount() > 0) {
        SelectFirst(ZListe);
        // setCurrentItem emits no itemClicked, so the first breeder's pigeons are loaded by an
        // explicit call.
        ZListe_ItemClick(ZListe->topLevelItem(0));
    }
}

void frmStatistik::ZListe_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // The pigeon list is cleared before the query. If the query fails, the function returns with
    // the heading and the arrival list unchanged.
    TListe->clear();
    const bool listed = RunReported(this, BlankAndLineBreak, [&] {
        QSqlQuery q = ExecBound(QStringLiteral("SELECT Nummer FROM Tauben WHERE ZuechterID=? ORDER BY Nummer"),
                                {item->data(0, Qt::UserRole)});
        while (q.next())
            AppendSelected(TListe, {q.value(0).toString()});
    });
    if (!listed)
        return;
    Ueberschrift->setText(Translate(QStringLiteral("Trainingsdaten")));
    // A breeder without pigeons leaves the previous pigeon's arrivals on view under the plain
    // heading.
    if (TListe->topLevelItemCount() == 0)
        return; // the arrival list keeps what it shows
    SelectFirst(TListe);
    // As with breeders, selecting the first pigeon does not click it, so its arrivals are loaded
    // directly.
    TListe_ItemClick(TListe->topLevelItem(0));
}

void frmStatistik::TListe_ItemClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString nummer = item->text(0);
    Ueberschrift->setText(Translate(QStringLiteral("Trainingsdaten von")) + QLatin1Char(' ') + nummer);
    SListe->clear();
    // The result is ignored; after a failure the arrival list holds whatever rows were appended
    // before it.
    RunReported(this, BlankAndLineBreak, [&] {
        for (const TrainingRaceArrival &a : ListedTrainingRaces(nummer, DatumVon->date(), DatumBis->date()))
            AppendSelected(SListe, {Regional::ShortDate(a.konstatiert.date()), a.ankunft});
    });
    if (SListe->topLevelItemCount() > 0)
        SelectFirst(SListe);
}

void frmStatistik::DateChanged()
{
    // With no current pigeon, a date change refreshes nothing.
    if (QTreeWidgetItem *pigeon = TListe->currentItem())
        TListe_ItemClick(pigeon);
}

void frmStatistik::cmdDrucken_Click()
{
    QTreeWidgetItem *breeder = ZListe->currentItem();
    // With no breeder selected, printing does nothing.
    if (!breeder)
        return;
    RunReported(this, BlankAndLineBreak, [&] {
        const std::optional<Report> report = TrainingStatisticsReport(breeder->data(0, Qt::UserRole).toInt(),
                                                                      breeder->text(0), DatumVon->date(), DatumBis->date());
        // Returning here ends only the lambda: the warning is shown and no report opens.
        if (!report) {
            MsgBox(Translate(QStringLiteral("Keine Tauben gefunden!")), QMessageBox::Warning, QMessageBox::Ok, QString(), this);
            return;
        }
        ShowReport(*report, this);
    });
}

void frmStatistik::cmdReset_Click()
{
    // The dates are read once, so the question and the reset use the same range even if a picker
    // changes while the box is open.
    const QDate d1 = DatumVon->date(), d2 = DatumBis->date();
    const QString question = Translate(QStringLiteral("Wollen Sie alle Trainingsdaten von")) + QLatin1Char(' ')
        + Regional::ShortDate(d1) + QLatin1Char(' ') + Translate(QStringLiteral("bis")) + QLatin1Char(' ')
        + Regional::ShortDate(d2) + QLatin1Char(' ') + Translate(QStringLiteral("zuruecksetzen ?"));
    if (MsgBox(question, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QString(), this, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // If the reset fails, the arrival list is not refreshed.
    if (!RunReported(this, BlankAndLineBreak, [&] { ResetTrainingRaces(d1, d2); }))
        return;
    // After a successful reset, the current pigeon's arrivals are reloaded so the list shows what
    // the database now holds.
    if (QTreeWidgetItem *pigeon = TListe->currentItem())
        TListe_ItemClick(pigeon);
}
