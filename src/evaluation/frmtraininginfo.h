#pragma once
#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;

// The release data of a training, as the main window takes them over after OK.
struct TrainingRelease
{
    qint32 distance = 0;  // whole metres
    QString releaseText;  // "dd.mm.yyyy hh:nn"
    QString place;        // as typed
};

// The release data of a training (caption "Training"): place, date and time of the release and
// the distance, typed (in metres, or yards when the program works in yards) or computed from the
// release point and the loft. Every entry is kept in [TrainingSpeed] of Corvana.ini for the next
// opening and for the window that saves the training.
class frmtraininginfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmtraininginfo(QWidget *parent = nullptr);

    // The release data; set when the window was closed with OK.
    const std::optional<TrainingRelease> &result() const { return m_result; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void Form_Load();
    void RestoreEntries();
    void cmdok_Click();
    bool ReleaseDataGiven() const;
    std::optional<qint32> ReleaseDistance();
    void StoreEntries();
    QList<QLineEdit *> CoordinateFields() const;

    std::optional<TrainingRelease> m_result;
    QGroupBox *Frame[2] = {};
    QLabel *Label[7] = {};
    QLabel *lblort = nullptr;
    QLineEdit *txttrainingsort = nullptr;
    QDateEdit *Datum = nullptr;
    QTimeEdit *Zeit = nullptr;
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

// An entry of [TrainingSpeed] as the last OK kept it; empty when there is none.
QString StoredTrainingEntry(const QString &key);

// The release date and time the last OK kept; each one missing when it can't be read (a zero
// date counts as none).
struct StoredTrainingMoment
{
    std::optional<QDate> date;
    std::optional<QTime> time;
};
StoredTrainingMoment StoredTrainingRelease();

// Shows the window modally; the release data when it was closed with OK.
std::optional<TrainingRelease> AskTrainingRelease(QWidget *parent = nullptr);
