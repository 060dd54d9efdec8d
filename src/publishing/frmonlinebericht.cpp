/*
 * Shows the online-report window, fills its flight and training lists from the database, and
 * restores the window's state from sections OnlineBericht and Preistauben of the settings file.
 * Each list item keeps its database id under IdRole; tickedIds and restoreTicks read it back. The
 * ace-point list is rebuilt from the ticked flights whenever a flight item changes, so its own
 * ticks are restored only after the flights' ticks. The list-mode buttons write Preistauben at
 * once, the Speichern button saves the texts, and the send button passes Selection() with
 * SendSteps to OnlineReportUpload.
 */
#include "publishing/frmonlinebericht.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/Helpers.h"
#include "data/IniFile.h"
#include "data/Regional.h"
#include "masterdata/DialogKit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Section holding the window's texts, ticks and stored id lists.
const QString OnlineBericht = QStringLiteral("OnlineBericht");
// Section holding the two keys that encode the list mode, written by writeListMode.
const QString Preistauben = QStringLiteral("Preistauben");
// Role under which addItem stores each item's id, read back by tickedIds, restoreTicks and
// rebuildAceFlights.
constexpr int IdRole = Qt::UserRole;

// An OnlineBericht value, or an empty string when the key is missing.
QString stored(const QString &key)
{
    return SettingsIni().GetStringValue(OnlineBericht, key, QString());
}

// A stored number as a box state: 0 unticks, 1 ticks, anything else leaves the box as it is.
void setBoxFromNumber(QCheckBox *box, const QString &text)
{
    bool isNumber = false;
    const int value = text.trimmed().toInt(&isNumber);
    // For example " 1 " trims to 1 and ticks, "0" unticks, while "2", "" or "yes" leave the box
    // unchanged.
    if (isNumber && (value == 0 || value == 1))
        box->setChecked(value == 1);
}

// Writes the "1" or "0" that setBoxFromNumber reads back.
QString flag(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Ids of the ticked items in list order; empty when nothing is ticked.
QList<qint32> tickedIds(const QListWidget *list)
{
    QList<qint32> ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids << list->item(i)->data(IdRole).toInt();
    return ids;
}

// Appends a checkable, unticked item to the end of `list` with `id` under IdRole.
QListWidgetItem *addItem(QListWidget *list, const QString &text, qint32 id)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(IdRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// Puts a translated label in column 0 and an input box limited to `maxLength` characters in column
// 1 of `row`.
QLineEdit *labelledBox(QGridLayout *grid, int row, QWidget *parent, const QString &labelName, const char *caption,
                       const QString &boxName, int maxLength)
{
    auto *label = NamedControl<QLabel>(parent, labelName, Translate(QLatin1String(caption)));
    QLineEdit *box = InputField(parent, boxName, maxLength, false);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    return box;
}

} // namespace

// buildControls must run first, because restoreSettings writes into the controls and relies on its
// signal connections.
frmonlinebericht::frmonlinebericht(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmonlinebericht"));
    setModal(true);
    buildControls();
    restoreSettings();
}

void frmonlinebericht::buildControls()
{
    setWindowTitle(Translate(QStringLiteral("Corvana Online Bericht")));
    frmZEPOnline = NamedControl<QGroupBox>(this, QStringLiteral("frmZEPOnline"), Translate(QStringLiteral("Corvana Online Bericht")));

    frmbezeichnung = NamedControl<QGroupBox>(frmZEPOnline, QStringLiteral("frmbezeichnung"), Translate(QStringLiteral("Bezeichnung")));
    auto *texts = new QGridLayout(frmbezeichnung);
    txtZEPname = labelledBox(texts, 0, frmbezeichnung, QStringLiteral("lblZEPName"), "Name", QStringLiteral("txtZEPname"), 50);
    txtZEbezeichnung = labelledBox(texts, 1, frmbezeichnung, QStringLiteral("Label1"), "Bezeichnung",
                                   QStringLiteral("txtZEbezeichnung"), 200);
    txtZEPkontakt = labelledBox(texts, 2, frmbezeichnung, QStringLiteral("Label2"), "Kontakt", QStringLiteral("txtZEPkontakt"), 100);
    txtLiveListe = labelledBox(texts, 3, frmbezeichnung, QStringLiteral("lblLiveListe"), "Live Liste", QStringLiteral("txtLiveListe"), 100);
    Label4 = NamedControl<QLabel>(frmbezeichnung, QStringLiteral("Label4"),
                                  QStringLiteral("z.B. http://www.corvana.example/verein/preisliste.htm"));
    texts->addWidget(Label4, 4, 1);
    chktaubenanzahl = NamedControl<QCheckBox>(frmbezeichnung, QStringLiteral("chktaubenanzahl"), Translate(QStringLiteral("Taubenanzahl ausgeben")));
    Command1 = NamedControl<QPushButton>(frmbezeichnung, QStringLiteral("Command1"), Translate(QStringLiteral("Speichern")));
    texts->addWidget(chktaubenanzahl, 5, 1);
    texts->addWidget(Command1, 5, 2);

    auto *Label3 = NamedControl<QLabel>(frmZEPOnline, QStringLiteral("Label3"), Translate(QStringLiteral("Daten die Übertragen werden sollen:")));
    chkZuechter = NamedControl<QCheckBox>(frmZEPOnline, QStringLiteral("chkZuechter"), Translate(QStringLiteral("Züchter / Taubendaten")));
    chkReiseplandt = NamedControl<QCheckBox>(frmZEPOnline, QStringLiteral("chkReiseplandt"), Translate(QStringLiteral("Preisflüge")));
    lstReise = NamedControl<QListWidget>(frmZEPOnline, QStringLiteral("lstReise"));
    chkTrainingdt = NamedControl<QCheckBox>(frmZEPOnline, QStringLiteral("chkTrainingdt"), Translate(QStringLiteral("Trainingsdaten")));
    lstTraining = NamedControl<QListWidget>(frmZEPOnline, QStringLiteral("lstTraining"));
    auto *Label5 = NamedControl<QLabel>(frmZEPOnline, QStringLiteral("Label5"), Translate(QStringLiteral("Flüge Aspunkte")));
    lstonlineaspunkte = NamedControl<QListWidget>(frmZEPOnline, QStringLiteral("lstonlineaspunkte"));

    Frame1 = NamedControl<QGroupBox>(frmZEPOnline, QStringLiteral("Frame1"),
                                     Translate(QStringLiteral("Aspunkte")) + QLatin1String(" / ") + Translate(QStringLiteral("Preise")));
    auto *modes = new QHBoxLayout(Frame1);
    // Button ids 0, 1 and 2 equal the indexes in optaspunktlist and the mode numbers used by
    // restoreSettings and writeListMode.
    m_listMode = new QButtonGroup(this);
    const char *modeCaptions[] = {"Aspunkte", "Preise", "Preise/Zeit"};
    for (int i = 0; i < 3; ++i) {
        auto *option = NamedControl<QRadioButton>(Frame1, ControlArrayName(QStringLiteral("optaspunktlist"), i),
                                                  Translate(QLatin1String(modeCaptions[i])));
        m_listMode->addButton(option, i);
        modes->addWidget(option);
        optaspunktlist << option;
        // `clicked` fires only on user clicks, not on setChecked, so restoreSettings calls
        // writeListMode itself after choosing a mode.
        connect(option, &QRadioButton::clicked, this, &frmonlinebericht::writeListMode);
    }
    // Mode 0 is the default, so restoreSettings only needs to act for modes 1 and 2.
    optaspunktlist[0]->setChecked(true);
    cmdsend = NamedControl<QPushButton>(frmZEPOnline, QStringLiteral("cmdsend"), Translate(QStringLiteral("Daten übertragen")));
    cmdclose = NamedControl<QPushButton>(this, QStringLiteral("cmdclose"), Translate(QStringLiteral("Schließen")));

    chkGruppe = NamedControl<QCheckBox>(this, QStringLiteral("chkGruppe"), Translate(QStringLiteral("Gruppenliste")));
    frmGruppe = NamedControl<QGroupBox>(this, QStringLiteral("frmGruppe"));
    auto *groups = new QGridLayout(frmGruppe);
    // A one-character box with the digit filter below, so each group value is a single digit or
    // empty.
    txtGruppeTauben = labelledBox(groups, 0, frmGruppe, QStringLiteral("Label6"), "Max Tauben je Gruppe", QStringLiteral("txtGruppeTauben"), 1);
    txtGruppeGewertet = labelledBox(groups, 1, frmGruppe, QStringLiteral("Label7"), "Anzahl gewertete Tauben",
                                    QStringLiteral("txtGruppeGewertet"), 1);
    InstallKeyFilter(txtGruppeTauben, QStringLiteral("0123456789"));
    InstallKeyFilter(txtGruppeGewertet, QStringLiteral("0123456789"));
    chkGruppeKoeff = NamedControl<QCheckBox>(frmGruppe, QStringLiteral("chkGruppeKoeff"),
                                             Translate(QStringLiteral("+ Koeffezienz (Rang x 100 / Gesetzte Tauben)")));
    groups->addWidget(chkGruppeKoeff, 2, 0, 1, 2);
    chkAlteFluege = NamedControl<QCheckBox>(this, QStringLiteral("chkAlteFluege"), Translate(QStringLiteral("Flüge aus vergangenen Jahren anzeigen")));
    // Hidden but not discarded: Selection still reads these controls.
    for (QWidget *hidden : std::initializer_list<QWidget *>{chkGruppe, frmGruppe, chkAlteFluege})
        hidden->hide();
    // Starts disabled; the toggled connection below enables it when restoreSettings ticks
    // chkGruppe.
    frmGruppe->setEnabled(false);

    auto *lists = new QGridLayout;
    lists->addWidget(chkReiseplandt, 0, 0);
    lists->addWidget(chkTrainingdt, 0, 1);
    lists->addWidget(Label5, 0, 2);
    lists->addWidget(lstReise, 1, 0);
    lists->addWidget(lstTraining, 1, 1);
    lists->addWidget(lstonlineaspunkte, 1, 2);
    auto *foot = new QHBoxLayout;
    foot->addWidget(Frame1);
    foot->addStretch();
    foot->addWidget(cmdsend);
    auto *online = new QVBoxLayout(frmZEPOnline);
    online->addWidget(frmbezeichnung);
    online->addWidget(Label3);
    online->addWidget(chkZuechter);
    online->addLayout(lists);
    online->addLayout(foot);
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(frmZEPOnline);
    whole->addLayout(ButtonRow({cmdclose}));
    resize(760, 560);

    connect(Command1, &QPushButton::clicked, this, &frmonlinebericht::Command1_Click);
    connect(cmdsend, &QPushButton::clicked, this, &frmonlinebericht::cmdsend_Click);
    connect(cmdclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(chkGruppe, &QCheckBox::toggled, frmGruppe, &QWidget::setEnabled);
    // Fires on every item change, including those made by fillList and restoreTicks; each rebuild
    // clears the ace list and drops its ticks.
    connect(lstReise, &QListWidget::itemChanged, this, &frmonlinebericht::rebuildAceFlights);
}

void frmonlinebericht::restoreSettings()
{
    // Every step on its own: one that fails leaves its controls as they are.
    const auto step = [](auto &&work) {
        try {
            work();
        } catch (const SqlFailure &) {
        } catch (const RuntimeError &) {
        }
    };
    // The group texts and the four public texts come from stored strings, the two box flags from
    // numbers with default 0, which unticks.
    const IniFile &ini = SettingsIni();
    txtGruppeTauben->setText(stored(QStringLiteral("GruppenListe_MaxT")));
    txtGruppeGewertet->setText(stored(QStringLiteral("GruppenListe_GewT")));
    setBoxFromNumber(chkGruppeKoeff, stored(QStringLiteral("GruppenListe_Koeff")));
    setBoxFromNumber(chkGruppe, stored(QStringLiteral("GruppenListe")));
    ShowStoredText(txtZEPname, stored(QStringLiteral("Name")));
    ShowStoredText(txtZEbezeichnung, stored(QStringLiteral("Bezeichnung")));
    ShowStoredText(txtZEPkontakt, stored(QStringLiteral("Kontakt")));
    ShowStoredText(txtLiveListe, stored(QStringLiteral("LiveListe")));
    setBoxFromNumber(chktaubenanzahl, QString::number(ini.GetLongValue(OnlineBericht, QStringLiteral("Taubenausgabe"), 0)));
    // A failing query leaves the list with whatever items were added before the failure.
    step([&] { fillList(lstReise, QStringLiteral("SELECT ID, Ort FROM Reiseplan")); });
    step([&] { fillList(lstTraining, QStringLiteral("SELECT STrainingID, Info FROM STraining")); });
    setBoxFromNumber(chkZuechter, QString::number(ini.GetLongValue(OnlineBericht, QStringLiteral("ZTSenden"), 0)));
    // A stored selection ticks the section box; its absence never unticks it.
    if (!stored(QStringLiteral("AuswahlReise")).isEmpty())
        chkReiseplandt->setChecked(true);
    restoreTicks(lstReise, QStringLiteral("AuswahlReise"));
    if (!stored(QStringLiteral("AuswahlTraining")).isEmpty())
        chkTrainingdt->setChecked(true);
    restoreTicks(lstTraining, QStringLiteral("AuswahlTraining"));
    // Must run after lstReise's ticks: each flight tick rebuilds lstonlineaspunkte, which would
    // wipe any ace ticks restored earlier.
    restoreTicks(lstonlineaspunkte, QStringLiteral("AuswahlAsFluege"));

    const QString aceList = ini.GetStringValue(Preistauben, QStringLiteral("Aspunktliste"), QString());
    const QString prizesByTime = ini.GetStringValue(Preistauben, QStringLiteral("PreiseZeit"), QString());
    // "True" gives mode 0; "False" with PreiseZeit other than "True" gives 1; everything else
    // gives 2. For example, both keys missing gives mode 2.
    const int mode = aceList == QLatin1String("True")                                                   ? 0
                     : aceList == QLatin1String("False") && prizesByTime != QLatin1String("True") ? 1
                                                                                                     : 2;
    if (mode != 0) {
        // Besides checking the button, rewrites both keys in normalised form; for example, a
        // missing Aspunktliste becomes "False" and PreiseZeit becomes "True".
        optaspunktlist[mode]->setChecked(true);
        writeListMode();
    }

    bool isNumber = false;
    // A missing or non-numeric value ticks the box, "1" ticks it, and any other number unticks it.
    const int oldRaces = stored(QStringLiteral("OldRaces")).trimmed().toInt(&isNumber);
    chkAlteFluege->setChecked(!isNumber || oldRaces == 1);
}

void frmonlinebericht::fillList(QListWidget *list, const QString &sql)
{
    // Column 0 is taken as the item's id and column 1 as its text, in the order the query returns
    // rows.
    QSqlQuery rows = ExecBound(sql);
    while (rows.next())
        addItem(list, rows.value(1).toString(), rows.value(0).toInt());
}

// Ticks the items named in the stored id list; an entry that is no number names every item.
void frmonlinebericht::restoreTicks(QListWidget *list, const QString &key)
{
    // Entries are split on ';'. For example, "3;7" ticks the items with ids 3 and 7. Ticks are
    // only added, never removed.
    const QString ids = stored(key);
    if (ids.isEmpty())
        return;
    for (const QString &entry : ids.split(QLatin1Char(';'))) {
        const std::optional<double> id = Regional::ParseNumber(entry);
        for (int i = 0; i < list->count(); ++i)
            if (!id || *id == list->item(i)->data(IdRole).toInt())
                list->item(i)->setCheckState(Qt::Checked);
    }
}

void frmonlinebericht::rebuildAceFlights()
{
    // The ace list mirrors the ticked flights in lstReise order, with the same text and id, and
    // every copy starts unticked.
    lstonlineaspunkte->clear();
    for (int i = 0; i < lstReise->count(); ++i) {
        const QListWidgetItem *flight = lstReise->item(i);
        if (flight->checkState() == Qt::Checked)
            addItem(lstonlineaspunkte, flight->text(), flight->data(IdRole).toInt());
    }
}

void frmonlinebericht::writeListMode()
{
    // Both keys are written on every change; for example, mode 1 writes "False" and "False".
    const int mode = m_listMode->checkedId();
    SettingsIni().SetStringValue(Preistauben, QStringLiteral("Aspunktliste"), mode == 0 ? QStringLiteral("True") : QStringLiteral("False"));
    SettingsIni().SetStringValue(Preistauben, QStringLiteral("PreiseZeit"), mode == 2 ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmonlinebericht::Command1_Click()
{
    // Saves only the four texts and the pigeon-count box; the lists, the section boxes and the
    // hidden group controls are not written here.
    const IniFile &ini = SettingsIni();
    ini.SetStringValue(OnlineBericht, QStringLiteral("Name"), txtZEPname->text());
    ini.SetStringValue(OnlineBericht, QStringLiteral("Bezeichnung"), txtZEbezeichnung->text());
    ini.SetStringValue(OnlineBericht, QStringLiteral("Kontakt"), txtZEPkontakt->text());
    ini.SetStringValue(OnlineBericht, QStringLiteral("LiveListe"), txtLiveListe->text());
    // Written as "1" or "0" and read back in restoreSettings through GetLongValue.
    ini.SetStringValue(OnlineBericht, QStringLiteral("Taubenausgabe"), flag(chktaubenanzahl));
}

OnlineReportSelection frmonlinebericht::Selection() const
{
    // Gathers the whole visible and hidden state. The group digits are passed on as raw text, and
    // they may be empty.
    OnlineReportSelection s;
    OnlineReportContent &c = s.content;
    c.raceName = txtZEPname->text();
    c.designation = txtZEbezeichnung->text();
    c.contact = txtZEPkontakt->text();
    c.liveList = txtLiveListe->text();
    c.pigeonCount = chktaubenanzahl->isChecked();
    c.oldRaces = chkAlteFluege->isChecked();
    c.breeders = chkZuechter->isChecked();
    c.flights = chkReiseplandt->isChecked();
    c.trainings = chkTrainingdt->isChecked();
    c.flightIds = tickedIds(lstReise);
    c.aceFlightIds = tickedIds(lstonlineaspunkte);
    c.trainingIds = tickedIds(lstTraining);
    s.groupList = chkGruppe->isChecked();
    s.groupMaxPigeons = txtGruppeTauben->text();
    s.groupCountedPigeons = txtGruppeGewertet->text();
    s.groupCoefficient = chkGruppeKoeff->isChecked();
    return s;
}

void frmonlinebericht::cmdsend_Click()
{
    SetMousePointer(11);
    // Disabled while the upload runs, so a second click cannot start another one.
    cmdsend->setEnabled(false);
    OnlineReportUpload(Selection(), SendSteps);
    SetMousePointer(0);
    cmdsend->setEnabled(true);
}
