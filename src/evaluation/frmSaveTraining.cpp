/*
 * Saves the running training as a stored training and offers the dialog that collects its release
 * moment, distance and description. The dialog first shows the current date and time, then lets
 * the stored release presets and the caller's distance override them. OK builds the release from
 * the date field and the time field, turns the distance text into metres, and falls back to the
 * formatted release date when no description is typed. It then calls SaveTraining inside
 * RunReported, whose result decides whether the dialog closes. ShowSaveTrainingDialog runs the
 * dialog modally and hands back whether the save went through.
 */
#include "evaluation/frmSaveTraining.h"

#include "data/BoundSql.h"
#include "data/Global.h"
#include "data/Regional.h"
#include "evaluation/EvaluationRules.h"
#include "evaluation/frmtraininginfo.h"
#include "masterdata/DialogKit.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

qint32 SaveTraining(const QDateTime &release, const QString &info, qint32 distanceMetres)
{
    // The id lookup and both inserts run in this one transaction; an exception thrown by any of
    // them leaves the function before commit() is reached.
    DbTransaction transaction;
    // The new id is one above the highest STrainingID: with ids 1 to 7 stored it is 8. On an empty
    // table MAX is NULL, COALESCE turns it into 0, and the first id is 1.
    const qint32 id = ScalarBound(QStringLiteral("SELECT COALESCE(MAX(STrainingID), 0) + 1 FROM STraining")).toInt();
    // The same text is written twice, as Datum and as AuflDate.
    const QString releaseText = DbDateTimeText(release);
    ExecBound(QStringLiteral("INSERT INTO STraining (STrainingID, Datum, Info, AuflDate, AuflEntf) VALUES (?, ?, ?, ?, ?)"),
              {id, releaseText, info, releaseText, distanceMetres});
    // There is no WHERE, so every Training row is copied under the new id, with TaubenNr stored as
    // Taubennummer. An empty Training table gives the STraining row without any data rows.
    ExecBound(QStringLiteral("INSERT INTO STrainingData (Taubennummer, STID, Konstatiert, Rang, Sec, Geschwindigkeit, Name) "
                             "SELECT TaubenNr, ?, Konstatiert, Rang, Sec, Geschwindigkeit, Name FROM Training"),
              {id});
    transaction.commit();
    return id;
}

frmSaveTraining::frmSaveTraining(qint32 distanceMetres, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSaveTraining"));
    setWindowTitle(QStringLiteral("Trainingsdaten speichern"));
    BuildControls();
    Form_Load(distanceMetres);
    // The time follows every change of the date (not the presets above). Enter in the date field
    // announces its unchanged value again; that is no change.
    connect(Datum, &QDateTimeEdit::dateTimeChanged, Zeit, [this, shown = Datum->dateTime()](const QDateTime &value) mutable {
        if (value == shown)
            return;
        shown = value;
        // This copies the time part that Datum carries, which Form_Load set to either the current
        // time or midnight of a preset date.
        Zeit->setTime(value.time());
    });
}

void frmSaveTraining::BuildControls()
{
    lblDatum = NamedControl<QLabel>(this, QStringLiteral("lblDatum"));
    Label2 = NamedControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Auflass"));
    // Label indices follow these captions (0 distance, 1 date, 2 time), while the grid below shows
    // them as date, time, distance.
    const char *captions[3] = {"Entfernung (m)", "Datum:", "Uhrzeit:"};
    for (int i = 0; i < 3; ++i)
        Label[i] = NamedControl<QLabel>(this, ControlArrayName(QStringLiteral("Label"), i), QString::fromLatin1(captions[i]));
    Label1 = NamedControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Information:"));
    Datum = NamedControl<QDateTimeEdit>(this, QStringLiteral("Datum"));
    Datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Datum->setCalendarPopup(true);
    Zeit = NamedControl<QTimeEdit>(this, QStringLiteral("Zeit"));
    Zeit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    entfernung = InputField(this, QStringLiteral("entfernung"), 10);
    entfernung->setText(QStringLiteral("0"));
    // Only digits and the minus sign can be typed into the distance box.
    InstallKeyFilter(entfernung, QStringLiteral("0123456789-"));
    txtInfo = InputField(this, QStringLiteral("txtInfo"), 50);
    auto *line = NamedControl<QFrame>(this, QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    cmdSpeichern = NamedControl<QPushButton>(this, QStringLiteral("cmdSpeichern"), QStringLiteral("Ok"));
    cmdAbbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"));
    // Enter in a field triggers OK.
    cmdSpeichern->setDefault(true);

    auto *fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0, 1, 2);
    fields->addWidget(Label[1], 1, 0);
    fields->addWidget(Datum, 1, 1);
    fields->addWidget(Label[2], 2, 0);
    fields->addWidget(Zeit, 2, 1);
    fields->addWidget(Label[0], 3, 0);
    fields->addWidget(entfernung, 3, 1);
    fields->addWidget(Label1, 4, 0);
    fields->addWidget(txtInfo, 4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblDatum);
    layout->addWidget(line);
    layout->addLayout(fields);
    layout->addLayout(ButtonRow({cmdSpeichern, cmdAbbrechen}));
    connect(cmdSpeichern, &QPushButton::clicked, this, &frmSaveTraining::cmdSpeichern_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSaveTraining::Form_Load(qint32 distanceMetres)
{
    // The current moment is shown first, so any preset that is missing or unreadable still leaves
    // a usable date and time.
    const QDateTime now = QDateTime::currentDateTime();
    lblDatum->setText(Translate(QStringLiteral("Datum")) + QStringLiteral(":     ") + Regional::GeneralDate(now));
    Datum->setDateTime(now);
    Zeit->setTime(now.time());
    // The captions set in BuildControls are raw keys, and they are translated here.
    setWindowTitle(Translate(windowTitle()));
    for (QLabel *label : {Label2, Label[0], Label[1], Label[2], Label1})
        label->setText(Translate(label->text()));
    for (QPushButton *button : {cmdSpeichern, cmdAbbrechen})
        button->setText(Translate(button->text()));
    // Presets that can't be read leave the field as it is.
    const StoredTrainingMoment release = StoredTrainingRelease();
    if (release.date)
        Datum->setDateTime(QDateTime(*release.date, QTime(0, 0)));
    if (release.time)
        Zeit->setTime(*release.time);
    // A distance of zero or less keeps the "0" text from BuildControls.
    if (distanceMetres > 0)
        entfernung->setText(QString::number(distanceMetres));
    // A non-empty stored "Ort" entry becomes the suggested description.
    if (const QString place = StoredTrainingEntry(QStringLiteral("Ort")); !place.isEmpty())
        txtInfo->setText(place);
}

void frmSaveTraining::cmdSpeichern_Click()
{
    m_saved = RunReported(this, BlankAndLineBreak, [this] {
        // Milliseconds are dropped, so the release is exact to the second.
        const QDateTime release(Datum->date(), QTime(Zeit->time().hour(), Zeit->time().minute(), Zeit->time().second()));
        // The box is a whole number of metres.
        const qint32 distance = entfernung->text().isEmpty() ? 0 : TypedDistanceMetres(entfernung->text(), true);
        // An empty description is stored as the release date in the general format.
        const QString info = txtInfo->text().isEmpty() ? Regional::GeneralDate(release) : txtInfo->text();
        SaveTraining(release, info, distance);
    });
    // When the save fails, the dialog stays open with its fields intact, so OK can be pressed
    // again.
    if (m_saved)
        accept();
}

bool ShowSaveTrainingDialog(qint32 distanceMetres, QWidget *parent)
{
    // The window lives on the stack, so saved() is read after exec() returns and before it is
    // destroyed.
    frmSaveTraining window(distanceMetres, parent);
    window.exec();
    return window.saved();
}
