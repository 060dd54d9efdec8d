/*
 * Edits one release flight of the race plan, or the loft's own coordinates, in the same window.
 * Form_Load picks the mode: loft coordinates go to [Koordinaten] and then set every flight's
 * distance and end time anew, otherwise a Reiseplan row is loaded or started. The distance comes
 * from longitude and latitude in degrees, minutes and seconds, or from a typed figure, chosen by
 * two radio buttons. m_stored remembers each loaded field's text and database value, so a field
 * left untouched is written back with its stored value. Coordinate fields are checked on focus
 * loss and again on OK.
 */
#include "evaluation/frmFlug.h"

#include "evaluation/EvaluationRules.h"

#include "data/BoundSql.h"
#include "data/CalcDistance.h"
#include "masterdata/DialogKit.h"
#include "data/Global.h"
#include "data/IniFile.h"
#include "data/LoftCoordinates.h"
#include "data/MainWindowLink.h"
#include "data/Regional.h"
#include "data/RuntimeError.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
const QString Coordinates = QStringLiteral("Koordinaten");
const QString Digits = QStringLiteral("0123456789");

// Degrees as the fields show them: the plain number, "-0" kept.
QString DegreesText(double degrees, bool negative)
{
    // "-0" keeps the sign of a point whose whole degrees are zero but whose decimal value is
    // negative, e.g. -0.5.
    return degrees == 0 && negative ? QStringLiteral("-0") : Regional::DoubleText(degrees);
}

QString DistanceText(double metres)
{
    // Distances are stored in metres; without metric units they are shown in yards, e.g. metres
    // times YardsPerMetre, grouped as "#,###".
    return Regional::FormatNumber(Global::MetricUnits ? metres : metres * YardsPerMetre, QStringLiteral("#,###"));
}

QString DistanceCaption()
{
    return Translate(Global::MetricUnits ? QStringLiteral("Entfernung (m)") : QStringLiteral("Entfernung (yds)"));
}

// The lowest speed as typed: with a decimal comma a regional number ("1.050,5"), else Val ("1050.5").
double LowestSpeedValue(const QString &text)
{
    // A text with the regional decimal separator is parsed regionally, so grouping marks are
    // understood. Text without it, or text that fails to parse, goes through Val, which reads the
    // leading number.
    if (text.contains(Regional::DecimalSeparator))
        if (const std::optional<double> value = Regional::ParseNumber(text))
            return *value;
    return Regional::Val(text);
}

QTime EndTime(const QDateTime &release, qint32 distance, double lowestSpeed)
{
    // Without a lowest speed or a distance, the end time is the release time itself.
    if (lowestSpeed == 0 || distance == 0)
        return release.time();
    // Distance over speed gives minutes, and times 60 gives seconds. For example, 60000 m at 1000
    // per minute is 60 minutes, 3600 s, so a 08:00:00 release ends at 09:00:00.
    return release.addSecs(std::llround(distance / lowestSpeed * 60.0)).time();
}

QString LoftSecondsText(const QString &key)
{
    const std::optional<double> seconds = Regional::ParseNumber(SettingsIni().GetStringValue(Coordinates, key, QString()));
    // The stored seconds are rounded to single precision before being shown, the same way they are
    // saved. An unreadable value shows "0".
    return seconds ? Regional::SingleText(Regional::ToSingle(*seconds)) : QStringLiteral("0");
}

} // namespace

frmFlug::frmFlug(MainWindowLink &main, QWidget *parent) : QDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmFlug"));
    setWindowTitle(QStringLiteral("Flugdaten"));
    BuildControls();
    Form_Load();
}

void frmFlug::BuildControls()
{
    // Captions 0 to 2 and 7 go to the release frame, and 3 to 6 to the coordinate frame.
    const char *captions[8] = {"Ort:", "Datum:", "Uhrzeit:", "Laenge:", "Breite:", "'", "''", "Endgeschwindigkeit:"};
    Frame[0] = NamedControl<QGroupBox>(this, ControlArrayName(QStringLiteral("Frame"), 0), QStringLiteral("Auflassdaten"));
    Frame[1] = NamedControl<QGroupBox>(this, ControlArrayName(QStringLiteral("Frame"), 1), QStringLiteral("Koordinaten"));
    for (int i = 0; i < 8; ++i)
        Label[i] = NamedControl<QLabel>(Frame[i >= 3 && i <= 6 ? 1 : 0], ControlArrayName(QStringLiteral("Label"), i),
                                        QString::fromLatin1(captions[i]));

    Ort = InputField(Frame[0], QStringLiteral("Ort"), 20);
    Datum = NamedControl<QDateEdit>(Frame[0], QStringLiteral("Datum"));
    Datum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Datum->setCalendarPopup(true);
    Zeit = NamedControl<QTimeEdit>(Frame[0], QStringLiteral("Zeit"));
    Zeit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    LowestSpeed = InputField(Frame[0], QStringLiteral("LowestSpeed"), 32767);
    InstallKeyFilter(LowestSpeed, Digits + QStringLiteral(",."));
    auto *release = new QGridLayout(Frame[0]);
    QWidget *releaseFields[4] = {Ort, Datum, Zeit, LowestSpeed};
    const int releaseLabels[4] = {0, 1, 2, 7};
    for (int row = 0; row < 4; ++row) {
        release->addWidget(Label[releaseLabels[row]], row, 0);
        release->addWidget(releaseFields[row], row, 1);
    }

    LGrad = InputField(Frame[1], QStringLiteral("LGrad"), 4);
    LMin = InputField(Frame[1], QStringLiteral("LMin"), 2);
    LSec = InputField(Frame[1], QStringLiteral("LSec"), 5);
    BGrad = InputField(Frame[1], QStringLiteral("BGrad"), 4);
    BMin = InputField(Frame[1], QStringLiteral("BMin"), 2);
    BSec = InputField(Frame[1], QStringLiteral("BSec"), 5);
    for (QLineEdit *field : CoordinateFields()) {
        field->setText(QStringLiteral("0"));
        // The dialog filters every coordinate field so that it can check each one when it loses
        // focus.
        field->installEventFilter(this);
    }
    for (QLineEdit *degrees : {LGrad, BGrad})
        InstallKeyFilter(degrees, Digits + QStringLiteral("-"));
    for (QLineEdit *minutes : {LMin, BMin})
        InstallKeyFilter(minutes, Digits);
    for (QLineEdit *seconds : {LSec, BSec})
        InstallKeyFilter(seconds, Digits + QStringLiteral(",."));
    optEntfernung = NamedControl<QRadioButton>(Frame[1], QStringLiteral("optEntfernung"));
    optEntfernungMeter = NamedControl<QRadioButton>(Frame[1], QStringLiteral("optEntfernungMeter"),
                                                    QStringLiteral("Entfernung (m)"));
    txtEntfernung = InputField(Frame[1], QStringLiteral("txtEntfernung"), 10, false);
    txtEntfernung->setText(QStringLiteral("0"));
    InstallKeyFilter(txtEntfernung, Digits + QStringLiteral(",."));
    // The dialog starts in coordinate mode; LoadFlight may switch to the typed distance.
    optEntfernung->setChecked(true);

    LayOutReleasePoint(Frame[1], {optEntfernung, Label[3], Label[4], {{LGrad, LMin, LSec}, {BGrad, BMin, BSec}}, Label[5],
                                  Label[6], optEntfernungMeter, txtEntfernung});
    cmdok = NamedControl<QPushButton>(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdAbbrechen = NamedControl<QPushButton>(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"));
    LayOutReleaseDialog(this, Frame[0], Frame[1], cmdok, cmdAbbrechen);

    connect(cmdok, &QPushButton::clicked, this, &frmFlug::cmdok_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(optEntfernung, &QRadioButton::clicked, this, &frmFlug::optEntfernung_Click);
    connect(optEntfernungMeter, &QRadioButton::clicked, this, &frmFlug::optEntfernung_Click);
}

QList<QLineEdit *> frmFlug::CoordinateFields() const
{
    return {LGrad, LMin, LSec, BGrad, BMin, BSec};
}

bool frmFlug::IsCoordinateField(QObject *object) const
{
    return object && CoordinateFields().contains(object);
}

QLineEdit *frmFlug::DegreesOf(QLineEdit *field) const
{
    // Any longitude field maps to LGrad and everything else to BGrad, so minutes and seconds are
    // checked against the degrees of their own axis.
    return field == LGrad || field == LMin || field == LSec ? LGrad : BGrad;
}

void frmFlug::Form_Load()
{
    // Titles and captions are translated here, after BuildControls has set the German texts.
    setWindowTitle(Translate(windowTitle()));
    for (QGroupBox *frame : Frame)
        frame->setTitle(Translate(frame->title()));
    for (QLabel *label : Label)
        label->setText(Translate(label->text()));
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{optEntfernungMeter, cmdok, cmdAbbrechen})
        button->setText(Translate(button->text()));
    EnableDistanceSource(true);

    // The mode is read once, when the dialog is built, and stays the same until it closes.
    m_loftUse = m_main.CoordinatesMenuChecked();
    if (m_loftUse) {
        LoadLoftCoordinates();
    } else if (Global::IsNewRecord) {
        setWindowTitle(Translate(QStringLiteral("Neuer Flug")));
        Datum->setDate(QDate::currentDate());
        Zeit->setTime(QTime(0, 0, 0));
        // The distance caption carries the unit in use, metres or yards.
        optEntfernungMeter->setText(DistanceCaption());
    } else {
        LoadFlight();
    }
}

void frmFlug::LoadLoftCoordinates()
{
    // Only the coordinates are edited for the loft, so the release frame is hidden.
    Frame[0]->hide();
    setWindowTitle(Translate(QStringLiteral("Heimatkoordinaten")));
    ShowStoredText(LGrad, LoftDegreesText(QStringLiteral("LG")));
    ShowStoredText(LMin, QString::number(SettingsIni().GetLongValue(Coordinates, QStringLiteral("LM"), 0)));
    ShowStoredText(LSec, LoftSecondsText(QStringLiteral("LS")));
    ShowStoredText(BGrad, LoftDegreesText(QStringLiteral("BG")));
    ShowStoredText(BMin, QString::number(SettingsIni().GetLongValue(Coordinates, QStringLiteral("BM"), 0)));
    ShowStoredText(BSec, LoftSecondsText(QStringLiteral("BS")));
    // The loft has no distance of its own, so both distance choices and the distance field are
    // hidden.
    for (QWidget *control : std::initializer_list<QWidget *>{optEntfernung, optEntfernungMeter, txtEntfernung})
        control->hide();
    adjustSize();
}

void frmFlug::LoadFlight()
{
    setWindowTitle(Translate(QStringLiteral("Flugdaten aendern")));
    optEntfernungMeter->setText(DistanceCaption());
    try {
        QSqlQuery row = ExecBound(QStringLiteral("SELECT Ort, Auflass, MinSpeed, LGrad, LMin, LSec, BGrad, BMin, BSec, "
                                                 "Entfernung, Laenge, Breite FROM Reiseplan WHERE ID = ?"),
                                  {m_main.SelectedFlightID()});
        // If the row is missing, the fields keep their defaults.
        if (!row.next())
            return;
        ShowStoredText(Ort, row.value(0).toString());
        const QDateTime release = DbDateTimeValue(row.value(1));
        // An unreadable Auflass leaves the date and time editors as they were.
        if (release.isValid()) {
            Datum->setDate(release.date());
            Zeit->setTime(release.time());
        }
        ShowStored(LowestSpeed, row.value(2).isNull() ? QString() : Regional::DoubleText(row.value(2).toDouble()),
                   row.value(2));
        bool allZero = true;
        for (int i = 0; i < 6; ++i) {
            const double value = row.value(3 + i).toDouble();
            allZero = allZero && value == 0;
            // The sign comes from the decimal Laenge or Breite column, since the degree column
            // alone cannot hold -0.
            const bool negative = (i < 3 ? row.value(10) : row.value(11)).toDouble() < 0;
            // Seconds went through a Single: shown in its 7 digits, they read back as stored.
            const QString text = i % 3 == 0 ? DegreesText(value, negative)
                                 : i % 3 == 1 ? Regional::DoubleText(value)
                                              : Regional::SingleText(value);
            // i follows the order of CoordinateFields: 0 to 2 are longitude and 3 to 5 latitude. i
            // % 3 picks degrees, minutes or seconds.
            ShowStored(CoordinateFields()[i], text, row.value(3 + i));
        }
        // The decimal release point is kept so that an untouched save writes it back as it was,
        // instead of computing it again from the rounded fields.
        m_storedRelease = GeoPoint{row.value(10).toDouble(), row.value(11).toDouble()};
        ShowStored(txtEntfernung, DistanceText(row.value(9).toDouble()), row.value(9));
        // A flight whose six coordinate columns are all zero opens in typed-distance mode.
        optEntfernung->setChecked(!allZero);
        optEntfernungMeter->setChecked(allZero);
        EnableDistanceSource(!allZero);
    } catch (const SqlFailure &) {
        // Loading shows what it could read.
    }
}

void frmFlug::ResetHintColours()
{
    for (QWidget *control : std::initializer_list<QWidget *>{Label[3], Label[4], optEntfernungMeter})
        SetTextColour(control, Qt::black);
}

void frmFlug::EnableDistanceSource(bool computed)
{
    for (QLineEdit *field : CoordinateFields())
        field->setEnabled(computed);
    // Exactly one source can be edited: either the six coordinate fields or the typed distance.
    txtEntfernung->setEnabled(!computed);
}

void frmFlug::optEntfernung_Click()
{
    ResetHintColours();
    EnableDistanceSource(optEntfernung->isChecked());
}

bool frmFlug::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && IsCoordinateField(watched)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or a popup, such as the date calendar, is not checked, so
        // switching away raises no message box.
        const bool leavesWindow = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        auto *field = static_cast<QLineEdit *>(watched);
        // Moving to Abbrechen skips the check, so a wrong value never blocks cancelling. A refused
        // field takes the focus back on the next turn of the event loop, after the focus change
        // under way has finished.
        if (!leavesWindow && QApplication::focusWidget() != cmdAbbrechen && !LeaveField(field))
            QTimer::singleShot(0, field, [field] { field->setFocus(); });
    }
    // The event is always passed on; a refused field gets the focus back only through the timer.
    return QDialog::eventFilter(watched, event);
}

bool frmFlug::LeaveField(QLineEdit *field)
{
    if (ValidateField(field)) {
        // m_refusedField holds the last field that failed, and OK refuses while it is set. It is
        // cleared only when that same field passes.
        if (m_refusedField == field)
            m_refusedField = nullptr;
        return true;
    }
    m_refusedField = field;
    MsgBox(Translate(QStringLiteral("Wert ist nicht korrekt!")), QMessageBox::Warning, QMessageBox::Ok, QString(), this);
    return false;
}

// The Validate rules of the coordinate fields; a valid field gets its plain number as text.
bool frmFlug::ValidateField(QLineEdit *field)
{
    // The absolute degrees of the same axis matter for minutes and seconds: at 180 degrees, any
    // minute or second above 0 is refused.
    const double degrees = std::abs(Regional::Val(DegreesOf(field)->text()));
    if (field == LGrad || field == BGrad) {
        const double value = Regional::Val(field->text());
        // For example, "200" is refused, while "-0" passes and keeps its sign.
        if (value > 180 || value < -180)
            return false;
        field->setText(DegreesText(value, WrittenNegative(field->text())));
        return true;
    }
    if (field == LMin || field == BMin) {
        const double minutes = Regional::Val(field->text());
        // For example, 59 passes and 60 is refused; at 180 degrees only 0 passes.
        if (minutes >= 60 || (degrees == 180 && minutes > 0))
            return false;
        field->setText(Regional::DoubleText(minutes));
        return true;
    }
    QString text = field->text();
    // Three or more characters without a comma are read as thousandths of a minute. For example,
    // "500" is 0.5 minutes, which is 30 seconds; the result is cut to at most 5 characters.
    if (text.size() > 2 && !text.contains(QLatin1Char(','))) {
        // Three or more digits are thousandths of a minute.
        const std::optional<double> thousandths = Regional::ParseNumber(text);
        if (!thousandths)
            return false;
        text = Regional::DoubleText(*thousandths / 1000 * 60).left(5);
        field->setText(text);
    }
    const std::optional<double> seconds = Regional::ParseNumber(text);
    if (!seconds)
        return false;
    // Rounding to single precision comes before the range check, so a value that rounds up to 60
    // is refused.
    const double single = Regional::ToSingle(*seconds);
    if (single >= 60 || (degrees == 180 && single > 0))
        return false;
    // The accepted value is shown as the single-precision text that will be stored.
    field->setText(Regional::SingleText(single));
    return true;
}

void frmFlug::cmdok_Click()
{
    auto *focused = qobject_cast<QLineEdit *>(focusWidget());
    // When OK is triggered while a coordinate field still has focus, for example by Enter on the
    // default button, that field is checked here. Otherwise a field refused earlier and not yet
    // corrected blocks saving.
    if (IsCoordinateField(focused) ? !LeaveField(focused) : m_refusedField != nullptr)
        return;
    ResetHintColours();
    // Red captions mark the missing input, and the dialog stays open.
    if (!CoordinatesOrDistanceGiven())
        return;
    if (m_loftUse)
        SaveLoftCoordinates();
    else
        SaveFlight();
}

bool frmFlug::CoordinatesOrDistanceGiven()
{
    if (optEntfernung->isChecked()) {
        bool allZero = true;
        for (QLineEdit *field : CoordinateFields()) {
            // Seconds use ParseNumber, where unreadable text counts as 0; the others use Val.
            const double value = field == LSec || field == BSec ? Regional::ParseNumber(field->text()).value_or(0)
                                                                : Regional::Val(field->text());
            allZero = allZero && value == 0;
        }
        if (allZero) {
            SetTextColour(Label[3], Qt::red);
            SetTextColour(Label[4], Qt::red);
            return false;
        }
    } else if (txtEntfernung->text().isEmpty()) {
        SetTextColour(optEntfernungMeter, Qt::red);
        return false;
    }
    return true;
}

void frmFlug::SaveLoftCoordinates()
{
    const bool saved = RunReported(this, BlankAndLineBreak, [this] {
        IniFile &ini = SettingsIni();
        WriteLoftDegrees(QStringLiteral("LG"), LGrad->text());
        ini.SetLongValue(Coordinates, QStringLiteral("LM"), Regional::ToLong(Regional::Val(LMin->text())).value_or(0));
        ini.SetStringValue(Coordinates, QStringLiteral("LS"), Regional::SingleText(CoordinateSeconds(LSec->text())));
        WriteLoftDegrees(QStringLiteral("BG"), BGrad->text());
        ini.SetLongValue(Coordinates, QStringLiteral("BM"), Regional::ToLong(Regional::Val(BMin->text())).value_or(0));
        ini.SetStringValue(Coordinates, QStringLiteral("BS"), Regional::SingleText(CoordinateSeconds(BSec->text())));
        // ReadLoftPoint reads back the values just written. A loft point of zero skips setting the
        // flights anew.
        const GeoPoint loft = ReadLoftPoint();
        if (!loft.isZero()) {
            RecomputeFlightDistances(loft);
            // The race plan list is reloaded only while it is visible, keeping the selected
            // flight.
            if (m_main.RacePlanListVisible())
                m_main.Reiseplan_laden(m_main.SelectedFlightID());
        }
    });
    if (saved)
        accept();
}

// Every flight with a release point gets the distance from the new loft point, and the end time
// that this distance gives; flights with a typed distance keep theirs.
void frmFlug::RecomputeFlightDistances(const GeoPoint &loft)
{
    struct Flight
    {
        QVariant id;
        GeoPoint release;
        QDateTime releaseMoment;
        double lowestSpeed;
    };
    QList<Flight> flights;
    // All flights are collected first and updated afterwards, inside one transaction that is
    // committed after the last update.
    QSqlQuery rows = ExecBound(QStringLiteral("SELECT ID, Laenge, Breite, Auflass, MinSpeed FROM Reiseplan"));
    while (rows.next())
        flights.append({rows.value(0), {rows.value(1).toDouble(), rows.value(2).toDouble()},
                        DbDateTimeValue(rows.value(3)), rows.value(4).toDouble()});

    DbTransaction transaction;
    for (const Flight &flight : flights) {
        // Flights without a release point keep their typed distance and their end time.
        if (flight.release.isZero())
            continue;
        qint32 distance = CalcDistance(loft.longitude, loft.latitude, flight.release.longitude, flight.release.latitude);
        // A failed calculation, -1, is stored as distance 0.
        if (distance == -1)
            distance = 0;
        ExecBound(QStringLiteral("UPDATE Reiseplan SET Entfernung = ? WHERE ID = ?"), {distance, flight.id});
        // The end time is written only when Auflass could be read.
        if (flight.releaseMoment.isValid())
            ExecBound(QStringLiteral("UPDATE Reiseplan SET Endzeit = ? WHERE ID = ?"),
                      {DbTimeText(EndTime(flight.releaseMoment, distance, flight.lowestSpeed)), flight.id});
    }
    transaction.commit();
}

void frmFlug::SaveFlight()
{
    if (Ort->text().isEmpty()) {
        MsgBox(Translate(QStringLiteral("Eingabe des Ortes ist erforderlich!")), QMessageBox::Warning, QMessageBox::Ok,
               QString(), this);
        Ort->setFocus();
        return;
    }
    const bool saved = RunReported(this, BlankAndLineBreak, [this] {
        const QList<QLineEdit *> coordinates = CoordinateFields();
        // If all six fields still show their loaded text, the stored decimal point is reused.
        // Opening and saving without a change then does not shift it by rounding through degrees,
        // minutes and seconds.
        GeoPoint release = std::all_of(coordinates.cbegin(), coordinates.cend(), [this](QLineEdit *f) { return AsLoaded(f); })
                               ? m_storedRelease
                               : GeoPoint{DecimalDegrees(LGrad->text(), LMin->text(), LSec->text()),
                                          DecimalDegrees(BGrad->text(), BMin->text(), BSec->text())};
        const qint32 distance = FlightDistance(release);
        const QDateTime releaseMoment(Datum->date(), Zeit->time());
        // An untouched lowest speed is written back as the stored value, which may be NULL.
        const QVariant lowestSpeed = AsLoaded(LowestSpeed) ? m_stored.value(LowestSpeed).value
                                                           : QVariant(LowestSpeedValue(LowestSpeed->text()));
        // The order of the values must match the column list below: place, release, decimal point,
        // the six fields, distance, speed and end time.
        QVariantList values{Ort->text(), DbDateTimeText(releaseMoment), release.longitude, release.latitude};
        for (QLineEdit *field : coordinates) {
            if (AsLoaded(field))
                values << m_stored.value(field).value;
            else
                values << (field == LSec || field == BSec ? CoordinateSeconds(field->text()) : Regional::Val(field->text()));
        }
        values << distance << lowestSpeed
               << DbTimeText(EndTime(releaseMoment, distance, lowestSpeed.toDouble()));
        const QString columns = QStringLiteral("Ort, Auflass, Laenge, Breite, LGrad, LMin, LSec, BGrad, BMin, BSec, "
                                               "Entfernung, MinSpeed, Endzeit");
        // A new flight is not selected by its id: the list then selects its last flight.
        qint32 flightId = -1;
        if (Global::IsNewRecord) {
            ExecBound(QStringLiteral("INSERT INTO Reiseplan (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(columns),
                      values);
        } else {
            flightId = m_main.SelectedFlightID();
            values << flightId;
            // Each ", " becomes " = ?, ", giving "Ort = ?, Auflass = ?, …, Endzeit = ?". The
            // flight id was appended last, for the WHERE clause.
            ExecBound(QStringLiteral("UPDATE Reiseplan SET %1 = ? WHERE ID = ?")
                          .arg(QString(columns).replace(QStringLiteral(", "), QStringLiteral(" = ?, "))),
                      values);
        }
        // -1 for a new flight, as the comment above explains.
        m_main.Reiseplan_laden(flightId);
    });
    if (saved)
        accept();
}

// The flight's distance in whole metres: computed from loft and release point, or typed.
// A typed distance clears the coordinate fields and the release point, so that a later change
// of the loft coordinates leaves the typed distance alone.
qint32 frmFlug::FlightDistance(GeoPoint &release)
{
    if (optEntfernung->isChecked()) {
        const GeoPoint loft = ReadLoftPoint();
        // A missing release point or loft point gives 0 without a message.
        if (release.isZero() || loft.isZero())
            return 0;
        const qint32 distance = CalcDistance(loft.longitude, loft.latitude, release.longitude, release.latitude);
        if (distance != -1)
            return distance;
        MsgBox(Translate(QStringLiteral("Fehler bei der Entfernungsberechnung!")), QMessageBox::Warning,
               QMessageBox::Ok, QString(), this);
        return 0;
    }
    const QString typed = txtEntfernung->text().trimmed();
    if (typed.isEmpty())
        return 0;
    if (AsLoaded(txtEntfernung)) {
        // Shown in yards and read back, a stored distance would drift by the two factors.
        for (QLineEdit *field : CoordinateFields())
            field->setText(QStringLiteral("0"));
        release = GeoPoint{};
        // An untouched typed distance returns the stored metres exactly.
        return m_stored.value(txtEntfernung).value.toInt();
    }
    // The typed figure counts as yards when metric units are off and is turned into whole metres.
    const qint32 distance = TypedDistanceMetres(typed, Global::MetricUnits);
    for (QLineEdit *field : CoordinateFields())
        field->setText(QStringLiteral("0"));
    release = GeoPoint{};
    return distance;
}

void frmFlug::ShowStored(QLineEdit *field, const QString &text, const QVariant &value)
{
    ShowStoredText(field, text);
    // Stores both the shown text and the database value; AsLoaded compares against the text.
    m_stored.insert(field, {text, value});
}

bool frmFlug::AsLoaded(QLineEdit *field) const
{
    const auto stored = m_stored.constFind(field);
    // A field counts as loaded only while its text equals what was shown. Any edit, even retyping
    // the same number in another form, gives up the stored value.
    return stored != m_stored.cend() && stored->text == field->text();
}

void LayOutReleasePoint(QGroupBox *frame, const ReleasePointFields &fields)
{
    auto *grid = new QGridLayout(frame);
    // The coordinate option spans both coordinate rows.
    grid->addWidget(fields.fromCoordinates, 0, 0, 2, 1);
    for (int row = 0; row < 2; ++row) {
        grid->addWidget(row == 0 ? fields.longitude : fields.latitude, row, 1);
        grid->addWidget(fields.coordinates[row][0], row, 2);
        grid->addWidget(NamedControl<QLabel>(frame, ControlArrayName(QStringLiteral("imgGrad"), row), QStringLiteral("°")), row, 3);
        grid->addWidget(fields.coordinates[row][1], row, 4);
        // Row 0 uses the captioned marks passed in; row 1 gets unnamed marks of its own.
        grid->addWidget(row == 0 ? fields.minuteMark : new QLabel(QStringLiteral("'"), frame), row, 5);
        grid->addWidget(fields.coordinates[row][2], row, 6);
        grid->addWidget(row == 0 ? fields.secondMark : new QLabel(QStringLiteral("''"), frame), row, 7);
    }
    grid->addWidget(fields.typed, 2, 0, 1, 3);
    grid->addWidget(fields.distance, 2, 3, 1, 5);
}

void LayOutReleaseDialog(QDialog *dialog, QGroupBox *releaseFrame, QGroupBox *pointFrame, QPushButton *ok, QPushButton *cancel)
{
    // OK is the default button, so Enter in a field triggers it.
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(releaseFrame);
    layout->addWidget(pointFrame);
    layout->addLayout(ButtonRow({ok, cancel}));
}

void ShowFlightDialog(MainWindowLink &main, QWidget *parent)
{
    frmFlug dialog(main, parent);
    // The dialog runs modally; saving happens inside it, so its result is not needed here.
    dialog.exec();
}
