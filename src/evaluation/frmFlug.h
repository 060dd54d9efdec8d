#pragma once
#include "data/LoftCoordinates.h"

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <QString>

class MainWindowLink;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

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
    // A stored value shown in a field; saved as it was as long as the field keeps its text.
    void ShowStored(QLineEdit *field, const QString &text, const QVariant &value);
    bool AsLoaded(QLineEdit *field) const;

    struct StoredField
    {
        QString text;
        QVariant value;
    };

    MainWindowLink &m_main;
    QHash<QLineEdit *, StoredField> m_stored;
    GeoPoint m_storedRelease;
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

// The release point's frame of the flight and training windows: the option for a distance from
// the coordinates beside longitude and latitude (degrees, minutes, seconds with their marks),
// under them the option for a typed distance with its box.
struct ReleasePointFields
{
    QRadioButton *fromCoordinates;
    QLabel *longitude;
    QLabel *latitude;
    QLineEdit *coordinates[2][3]; // longitude, latitude: degrees, minutes, seconds
    QLabel *minuteMark;
    QLabel *secondMark;
    QRadioButton *typed;
    QLineEdit *distance;
};
void LayOutReleasePoint(QGroupBox *frame, const ReleasePointFields &fields);
// The release frame over the release point's frame, OK (the default) and Cancel at the foot.
void LayOutReleaseDialog(QDialog *dialog, QGroupBox *releaseFrame, QGroupBox *pointFrame, QPushButton *ok, QPushButton *cancel);

// Shows the flight dialog modally.
void ShowFlightDialog(MainWindowLink &main, QWidget *parent = nullptr);
