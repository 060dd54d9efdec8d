#pragma once
#include <QDialog>
#include <QString>

class MainWindowLink;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

// A point in decimal degrees.
struct GeoPoint
{
    double longitude = 0;
    double latitude = 0;
    bool isZero() const { return longitude == 0 && latitude == 0; }
};

// |degrees| + minutes / 60 + seconds / 3600, negative when the degrees are below 0 or written
// with a minus sign ("-0" lies west of Greenwich or south of the equator). Degrees and minutes
// are read by Val, the seconds as a regional number in single precision.
// Throws RuntimeError (13) when the seconds are no number.
double DecimalDegrees(const QString &degrees, const QString &minutes, const QString &seconds);

// The loft's home coordinates from [Koordinaten] of Corvana.ini (seconds with their decimals);
// 0/0 when none are stored.
GeoPoint ReadLoftPoint();

// The flight of the race plan (new or the one selected in ReiseplanListe), or the loft's home
// coordinates while the main window's mnuKoordinaten is checked.
class frmFlug : public QDialog
{
    Q_OBJECT
public:
    explicit frmFlug(MainWindowLink &main, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void Form_Load();
    void LoadLoftCoordinates();
    void LoadFlight();
    void cmdok_Click();
    bool CoordinatesOrDistanceGiven();
    void SaveLoftCoordinates();
    void RecomputeFlightDistances(const GeoPoint &loft);
    void SaveFlight();
    qint32 FlightDistance(GeoPoint &release);
    void optEntfernung_Click();
    void ResetHintColours();
    void EnableDistanceSource(bool computed);
    bool LeaveField(QLineEdit *field);
    bool ValidateField(QLineEdit *field);
    bool IsCoordinateField(QObject *object) const;
    QLineEdit *DegreesOf(QLineEdit *field) const;
    QList<QLineEdit *> CoordinateFields() const;

    MainWindowLink &m_main;
    bool m_loftUse = false;
    QLineEdit *m_refusedField = nullptr;
    QGroupBox *Frame[2] = {};
    QLabel *Label[8] = {};
    QLineEdit *Ort = nullptr;
    QDateEdit *Datum = nullptr;
    QTimeEdit *Zeit = nullptr;
    QLineEdit *LowestSpeed = nullptr;
    QLineEdit *LGrad = nullptr;
    QLineEdit *LMin = nullptr;
    QLineEdit *LSec = nullptr;
    QLineEdit *BGrad = nullptr;
    QLineEdit *BMin = nullptr;
    QLineEdit *BSec = nullptr;
    QRadioButton *optEntfernung = nullptr;
    QRadioButton *optEntfernungMeter = nullptr;
    QLineEdit *txtEntfernung = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
};

// Shows the flight dialog modally.
void ShowFlightDialog(MainWindowLink &main, QWidget *parent = nullptr);
