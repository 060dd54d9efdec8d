/*
 * Lets the user tick two to eight release places of the race plan, ranks each ticked flight anew
 * and shows their combined ace-point list. The constructor fills a checkable list from Reiseplan
 * and keeps each row's ID in the item data. Every check change recounts the ticks and enables OK
 * only inside FewestFlights..MostFlights. On OK each ticked flight goes through RankFlight in list
 * order, then BuildAcePointTable combines their ids and AcePointListReport reads that table, so
 * the three calls must keep this order.
 */
#include "evaluation/frmASpAuswertung.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "evaluation/AcePointTable.h"
#include "evaluation/FlightRanking.h"
#include "evaluation/PrintReports.h"
#include "evaluation/SeasonReports.h"
#include "masterdata/DialogKit.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// These are inclusive bounds on the ticked flights: with 1 or 9 ticks OK stays disabled, with 2 to
// 8 it is enabled.
constexpr int FewestFlights = 2;
constexpr int MostFlights = 8;

void Inform(const char *german, QWidget *parent)
{
    // The German text is translated first and then shown as an information box with a single OK
    // button.
    MsgBox(Translate(QString::fromUtf8(german)), QMessageBox::Information, QMessageBox::Ok, QString(), parent);
}
} // namespace

frmASpAuswertung::frmASpAuswertung(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmASpAuswertung"));
    setWindowTitle(Translate(QStringLiteral("Berechnung Aspunkte/Zeit Liste")));
    lstReise = NamedControl<QListWidget>(this, QStringLiteral("lstReise"));
    Command2 = NamedControl<QPushButton>(this, QStringLiteral("Command2"), Translate(QStringLiteral("OK")));
    Command1 = NamedControl<QPushButton>(this, QStringLiteral("Command1"), Translate(QStringLiteral("Abbrechen")));
    frmladeDaten = NamedControl<QGroupBox>(this, QStringLiteral("frmladeDaten"), Translate(QStringLiteral("Daten werden geladen")));
    lblLadeinfo = NamedControl<QLabel>(frmladeDaten, QStringLiteral("lblLadeinfo"),
                                       Translate(QStringLiteral("Flugdaten werden berechnet...")));
    lblladeinformation = NamedControl<QLabel>(this, QStringLiteral("lblladeinformation"));
    (new QVBoxLayout(frmladeDaten))->addWidget(lblLadeinfo);
    frmladeDaten->hide();
    // OK starts disabled because no flight is ticked yet; lstReise_Click enables it.
    Command2->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstReise);
    layout->addWidget(frmladeDaten);
    layout->addWidget(lblladeinformation);
    layout->addLayout(ButtonRow({Command2, Command1}));
    resize(360, 420);

    try {
        // If this query fails, the list keeps the rows read so far, the error is reported and the
        // dialog still opens.
        QSqlQuery flights = ExecBound(QStringLiteral("SELECT ID, Ort FROM Reiseplan"));
        while (flights.next()) {
            auto *entry = new QListWidgetItem(flights.value(1).toString(), lstReise);
            entry->setData(Qt::UserRole, flights.value(0));
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        }
    } catch (const SqlFailure &failure) {
        ShowRuntimeError(this, BlankAndLineBreak, failure.number(), failure.description());
    }
    // Connected only after the list is filled, so the setCheckState calls above do not trigger a
    // recount.
    connect(lstReise, &QListWidget::itemChanged, this, &frmASpAuswertung::lstReise_Click);
    connect(Command2, &QPushButton::clicked, this, &frmASpAuswertung::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

void frmASpAuswertung::ShowModal(QWidget *parent)
{
    // Only the exact text "False" blocks the window; a missing key reads as empty and lets it
    // open.
    if (SettingsIni().GetStringValue(QStringLiteral("Preistauben"), QStringLiteral("Aktiv"), QString()) == QLatin1String("False")) {
        Inform("Bitte aktivieren Sie zuerst in den Einstellungen die Aspunktberechnung!", parent);
        return;
    }
    frmASpAuswertung window(parent);
    window.exec();
}

int frmASpAuswertung::TickedCount() const
{
    int ticked = 0;
    for (int i = 0; i < lstReise->count(); ++i)
        ticked += lstReise->item(i)->checkState() == Qt::Checked ? 1 : 0;
    return ticked;
}

void frmASpAuswertung::lstReise_Click()
{
    const int ticked = TickedCount();
    // Example: three ticked flights enable OK; unticking two of them disables it again.
    Command2->setEnabled(ticked >= FewestFlights && ticked <= MostFlights);
}

void frmASpAuswertung::Command2_Click()
{
    HourGlass hourglass;
    frmladeDaten->show();
    // Processing events here lets the loading frame paint before the long ranking blocks the event
    // loop.
    QApplication::processEvents();
    // Disabling the list keeps the ticks from changing while the flights are being ranked.
    lstReise->setEnabled(false);
    QList<qint32> flightIds;
    QStringList flightNames;
    RunReported(this, BlankAndLineBreak, [&] {
        for (int i = 0; i < lstReise->count(); ++i) {
            const QListWidgetItem *entry = lstReise->item(i);
            if (entry->checkState() != Qt::Checked)
                continue;
            flightIds.append(entry->data(Qt::UserRole).toInt());
            flightNames.append(entry->text());
            // Each flight is ranked as soon as it is found in the list, before the count check
            // further down.
            RankFlight(flightIds.last());
        }
        // This repeats the guard behind the OK button's enabled state, and runs after the ticked
        // flights have already been ranked.
        if (flightIds.size() < FewestFlights) {
            Inform("Bitte wählen Sie zuerst mind. 2 Flüge aus!", this);
            return;
        }
        BuildAcePointTable(flightIds);
        // The names are joined in list order, e.g. "Ort A, Ort B, Ort C", and shown as the line of
        // chosen release places.
        const std::optional<Report> report = AcePointListReport(flightNames.join(QStringLiteral(", ")));
        if (!report) {
            Inform("Es sind keine Flugdaten vorhanden", this);
            return;
        }
        ShowReport(*report, this);
    });
    // This runs once RunReported returns, whether the lambda finished or returned early, so the
    // list and the loading frame come back.
    lstReise->setEnabled(true);
    frmladeDaten->hide();
}
