/*
 * Collects the release of one training (place, date, time and distance) in a modal dialog and
 * keeps every entry in the TrainingSpeed section of the settings file. The constructor builds the
 * controls, then Form_Load sets the current moment, translates the captions and lays the entries
 * of the last OK over them. On OK, cmdok_Click checks that a place and some distance or coordinate
 * were given. It then takes the distance from the typed field or computes it from the release
 * point and the loft, fills m_result, stores the entries and accepts. The free functions read the
 * stored entries back, and AskTrainingRelease runs the dialog and returns m_result, which stays
 * empty on cancel.
 */
#include "evaluation/frmtraininginfo.h"

#include "data/CalcDistance.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/LoftCoordinates.h"
#include "data/Regional.h"
#include "data/RuntimeError.h"
#include "evaluation/EvaluationRules.h"
#include "evaluation/frmFlug.h"
#include "masterdata/DialogKit.h"
#include "platform/MsgBox.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// StoreEntries writes and StoredTrainingEntry reads this one section, so both sides use the same
// keys.
const QString Section = QStringLiteral("TrainingSpeed");

// Puts the focus on a field whose text OK could not use.
void refuseField(QLineEdit *field)
{
    // Only focus and selection change here; no message is shown for a refused field.
    FocusAndSelectAll(field);
}

} // namespace

frmtraininginfo::frmtraininginfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmtraininginfo"));
    setWindowTitle(QStringLiteral("Training"));
    BuildControls();
    Form_Load();
}

void frmtraininginfo::BuildControls()
{
    Frame[0] = NamedControl<QGroupBox>(this, ControlArrayName(QStringLiteral("Frame"), 0), QStringLiteral("Auflassdaten"));
    Frame[1] = NamedControl<QGroupBox>(this, ControlArrayName(QStringLiteral("Frame"), 1), QStringLiteral("Koordinaten"));
    // Index 0 stays null so the captions line up with Label[1..6]; labels 1 and 2 go into the
    // release frame, 3 to 6 into the coordinates frame.
    const char *captions[7] = {nullptr, "Datum:", "Uhrzeit:", "Laenge:", "Breite:", "'", "''"};
    for (int i = 1; i < 7; ++i)
        Label[i] = NamedControl<QLabel>(Frame[i <= 2 ? 0 : 1], ControlArrayName(QStringLiteral("Label"), i),
                                        QString::fromLatin1(captions[i]));
    lblort = NamedControl<QLabel>(Frame[0], QStringLiteral("lblort"), QStringLiteral("Ort:"));
    txttrainingsort = InputField(Frame[0], QStringLiteral("txttrainingsort"), 50);
    Datum = NamedControl<QDateEdit>(Frame[0], QStringLiteral("Datum"));
    Datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Datum->setCalendarPopup(true);
    Zeit = NamedControl<QTimeEdit>(Frame[0], QStringLiteral("Zeit"));
    Zeit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *release = new QGridLayout(Frame[0]);
    release->addWidget(lblort, 0, 0);
    release->addWidget(txttrainingsort, 0, 1);
    release->addWidget(Label[1], 1, 0);
    release->addWidget(Datum, 1, 1);
    release->addWidget(Label[2], 2, 0);
    release->addWidget(Zeit, 2, 1);

    // Pointers to the members let one loop create all six coordinate fields; their object names
    // are also the ini keys that RestoreEntries and StoreEntries use.
    QLineEdit **fields[6] = {&LGrad, &LMin, &LSec, &BGrad, &BMin, &BSec};
    const char *names[6] = {"LGrad", "LMin", "LSec", "BGrad", "BMin", "BSec"};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = InputField(Frame[1], QString::fromLatin1(names[i]), 10);
        (*fields[i])->setText(QStringLiteral("0"));
    }
    optEntfernung = NamedControl<QRadioButton>(Frame[1], QStringLiteral("optEntfernung"));
    optEntfernungMeter = NamedControl<QRadioButton>(Frame[1], QStringLiteral("optEntfernungMeter"));
    txtEntfernung = InputField(Frame[1], QStringLiteral("txtEntfernung"), 10);
    txtEntfernung->setText(QStringLiteral("0"));
    // Lets eventFilter put "0" back into the distance field when it is left empty.
    txtEntfernung->installEventFilter(this);
    LayOutReleasePoint(Frame[1], {optEntfernung, Label[3], Label[4], {{LGrad, LMin, LSec}, {BGrad, BMin, BSec}}, Label[5],
                                  Label[6], optEntfernungMeter, txtEntfernung});
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdAbbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"));
    LayOutReleaseDialog(this, Frame[0], Frame[1], cmdok, cmdAbbrechen);
    connect(cmdok, &QPushButton::clicked, this, &frmtraininginfo::cmdok_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

QList<QLineEdit *> frmtraininginfo::CoordinateFields() const
{
    return {LGrad, LMin, LSec, BGrad, BMin, BSec};
}

void frmtraininginfo::Form_Load()
{
    const QDateTime now = QDateTime::currentDateTime();
    Datum->setDate(now.date());
    // Rebuilt from hour, minute and second, so the milliseconds of the current time are dropped.
    Zeit->setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    txtEntfernung->clear();
    // The unit in the caption follows Global::MetricUnits, the same flag ReleaseDistance passes
    // when it converts the typed value.
    optEntfernungMeter->setText(
        Translate(Global::MetricUnits ? QStringLiteral("Entfernung (m)") : QStringLiteral("Entfernung (yds)")));
    for (QGroupBox *frame : Frame)
        frame->setTitle(Translate(frame->title()));
    // Labels 5 and 6 are only the minute and second marks and are left untranslated.
    for (int i = 1; i <= 4; ++i)
        Label[i]->setText(Translate(Label[i]->text()));
    for (QLabel *label : {lblort})
        label->setText(Translate(label->text()));
    for (QPushButton *button : {cmdok, cmdAbbrechen})
        button->setText(Translate(button->text()));
    // Runs last, so stored values replace the current date and time set above.
    RestoreEntries();
}

// The entries of the last OK; one that can't be shown leaves the field as it is.
void frmtraininginfo::RestoreEntries()
{
    const StoredTrainingMoment release = StoredTrainingRelease();
    if (release.date)
        Datum->setDate(*release.date);
    if (release.time)
        Zeit->setTime(*release.time);
    for (QLineEdit *field : CoordinateFields()) {
        const QString text = StoredTrainingEntry(field->objectName());
        // A coordinate field never ends up empty: missing or blank stored text becomes "0", the
        // value ReleaseDataGiven compares against.
        field->setText(text.trimmed().isEmpty() ? QStringLiteral("0") : text);
    }
    txtEntfernung->setText(StoredTrainingEntry(QStringLiteral("txtEntfernung")));
    txttrainingsort->setText(StoredTrainingEntry(QStringLiteral("Ort")));
    (StoredTrainingEntry(QStringLiteral("MeterKoord")) == QLatin1String("K") ? optEntfernung : optEntfernungMeter)->setChecked(true);
}

bool frmtraininginfo::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on afterwards, so the field's own focus handling is unchanged.
    if (watched == txtEntfernung && event->type() == QEvent::FocusOut && txtEntfernung->text().trimmed().isEmpty())
        txtEntfernung->setText(QStringLiteral("0"));
    return QDialog::eventFilter(watched, event);
}

// A place is required; with a typed distance, its text must differ from "0", otherwise at least
// one of the six coordinate fields must. The test compares text, so "0.0" counts as given.
bool frmtraininginfo::ReleaseDataGiven() const
{
    if (txttrainingsort->text().trimmed().isEmpty())
        return false;
    if (optEntfernungMeter->isChecked())
        return txtEntfernung->text() != QLatin1String("0");
    for (QLineEdit *field : CoordinateFields())
        if (field->text() != QLatin1String("0"))
            return true;
    return false;
}

// The release distance in whole metres; none when it can't be had from the entries (the field
// at fault gets the focus, a failed computation is reported).
std::optional<qint32> frmtraininginfo::ReleaseDistance()
{
    if (optEntfernungMeter->isChecked()) {
        try {
            // A thrown RuntimeError and a result of zero or less both fall through to refuseField.
            const qint32 distance = TypedDistanceMetres(txtEntfernung->text().trimmed(), Global::MetricUnits);
            if (distance > 0)
                return distance;
        } catch (const RuntimeError &) {
        }
        refuseField(txtEntfernung);
        return std::nullopt;
    }
    GeoPoint release;
    // Only the two seconds fields are checked, and CoordinateSeconds' result is discarded; a throw
    // refuses that field.
    for (QLineEdit *seconds : {LSec, BSec}) {
        try {
            CoordinateSeconds(seconds->text());
        } catch (const RuntimeError &) {
            refuseField(seconds);
            return std::nullopt;
        }
    }
    // Longitude comes from the L fields and latitude from the B fields, each as degrees, minutes
    // and seconds.
    release.longitude = DecimalDegrees(LGrad->text(), LMin->text(), LSec->text());
    release.latitude = DecimalDegrees(BGrad->text(), BMin->text(), BSec->text());
    // Stays -1 when the loft point is zero or reading or computing throws, which leads to the
    // warning below.
    qint32 distance = -1;
    try {
        const GeoPoint loft = ReadLoftPoint();
        if (!loft.isZero())
            distance = CalcDistance(loft.longitude, loft.latitude, release.longitude, release.latitude);
    } catch (const RuntimeError &) {
    }
    if (distance >= 0)
        return distance;
    MsgBox(Translate(QStringLiteral("Fehler bei der Entfernungsberechnung!")), QMessageBox::Warning, QMessageBox::Ok,
           QString(), this);
    return std::nullopt;
}

void frmtraininginfo::cmdok_Click()
{
    // Missing data leaves the dialog open without any message.
    if (!ReleaseDataGiven())
        return;
    const std::optional<qint32> distance = ReleaseDistance();
    if (!distance)
        return;
    TrainingRelease release;
    release.distance = *distance;
    // Date and time are joined by one space, in the regional short date and medium time forms.
    release.releaseText = Regional::ShortDate(Datum->date()) + QLatin1Char(' ') + Regional::MediumTime(Zeit->time());
    release.place = txttrainingsort->text();
    // Set before accept, so result() is already filled when exec returns.
    m_result = release;
    StoreEntries();
    accept();
}

void frmtraininginfo::StoreEntries()
{
    IniFile &ini = SettingsIni();
    // The date and time are stored in regional forms that StoredTrainingRelease parses back with
    // Regional::ParseDateTime.
    ini.SetStringValue(Section, QStringLiteral("Datum"), Regional::ShortDate(Datum->date()));
    ini.SetStringValue(Section, QStringLiteral("Zeit"), Regional::LongTime(Zeit->time()));
    for (QLineEdit *field : CoordinateFields())
        ini.SetStringValue(Section, field->objectName(), field->text());
    ini.SetStringValue(Section, QStringLiteral("txtEntfernung"), txtEntfernung->text());
    // "K" for coordinates, "M" for the typed distance, as RestoreEntries reads it.
    ini.SetStringValue(Section, QStringLiteral("MeterKoord"), optEntfernung->isChecked() ? QStringLiteral("K") : QStringLiteral("M"));
    ini.SetStringValue(Section, QStringLiteral("Ort"), txttrainingsort->text());
}

QString StoredTrainingEntry(const QString &key)
{
    // The empty default makes a missing key read as an empty string.
    return SettingsIni().GetStringValue(Section, key, QString());
}

StoredTrainingMoment StoredTrainingRelease()
{
    StoredTrainingMoment moment;
    // A date that fails to parse or equals Regional::ZeroDate leaves moment.date empty, so
    // RestoreEntries keeps today's date.
    if (const std::optional<QDateTime> date = Regional::ParseDateTime(StoredTrainingEntry(QStringLiteral("Datum")));
        date && date->date() != Regional::ZeroDate)
        moment.date = date->date();
    // The time is parsed on its own, so either part can be present without the other.
    if (const std::optional<QDateTime> time = Regional::ParseDateTime(StoredTrainingEntry(QStringLiteral("Zeit"))))
        moment.time = time->time();
    return moment;
}

std::optional<TrainingRelease> AskTrainingRelease(QWidget *parent)
{
    // The window lives on the stack; exec blocks until OK or Abbrechen, and the result is copied
    // out before the window is destroyed.
    frmtraininginfo window(parent);
    window.exec();
    return window.result();
}
