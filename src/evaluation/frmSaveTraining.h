#pragma once
#include <QDateTime>
#include <QDialog>
#include <QString>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// Keeps the running training as a saved training: one STraining row under the next
// STrainingID (release date and time as Datum and AuflDate, the description, the distance in
// metres) and a copy of every Training row into STrainingData under that id, in one transaction.
// Training itself is left as it is. Returns the new id; throws SqlFailure (nothing stored).
qint32 SaveTraining(const QDateTime &release, const QString &info, qint32 distanceMetres);

// The window that saves the running training (caption "Trainingsdaten speichern"). Its fields
// are preset from the release data of [TrainingSpeed]; the distance is the training's distance
// in metres as clocking uses it.
class frmSaveTraining : public QDialog
{
    Q_OBJECT
public:
    explicit frmSaveTraining(qint32 distanceMetres, QWidget *parent = nullptr);

    bool saved() const { return m_saved; }

private:
    void BuildControls();
    void Form_Load(qint32 distanceMetres);
    void cmdSpeichern_Click();

    bool m_saved = false;
    QLabel *lblDatum = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label[3] = {};
    QLabel *Label1 = nullptr;
    QDateTimeEdit *Datum = nullptr;
    QTimeEdit *Zeit = nullptr;
    QLineEdit *entfernung = nullptr;
    QLineEdit *txtInfo = nullptr;
    QPushButton *cmdSpeichern = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
};

// Shows the window modally; true when the training was saved.
bool ShowSaveTrainingDialog(qint32 distanceMetres, QWidget *parent = nullptr);
