#pragma once
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTimer;

// What the settings dialog reads and sets of the main window.
struct SettingsDialogContext
{
    bool clockingListShown = false; // Konstatierliste is visible
    bool clockingStarted = false;   // clocking of a flight or training was started
    QTimer *uploadTimer = nullptr;  // tmrFTP: switched and given its interval on OK
};

// The settings dialog "Einstellungen": loads Corvana.ini and FTP_Dir.ini when it is made, writes
// them on OK and sets the program-wide values; the COM and SMS ports, the SMS tick and the ace-point
// print tick are written at the click and survive Cancel. Controls carry the design's names
// (arrays as "fra_1", "lbl_4", "Opgesch_0", "optaspunktlist_2").
class frmSetteings : public QDialog
{
    Q_OBJECT
public:
    explicit frmSetteings(const SettingsDialogContext &context, QWidget *parent = nullptr);

    void cmdok_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildLanguageAndUpload();
    QWidget *buildPrizesAndOptions();
    void connectRules();

    void Form_Load();
    void loadPrizeBase();
    void loadUploadSettings();
    void loadOptions();
    void loadOnlineAccount();
    void loadListCalculation();
    void TranslateSettingsCaptions();
    void EnableFtpFields();
    void EnablePrizeFields();

    void savePrizeBase();
    void saveUploadSettings();
    void saveOptions();
    void saveOnlineAccount();
    void saveListCalculation();

    SettingsDialogContext m_context;

    QList<QGroupBox *> fra;
    QList<QLabel *> lbl;
    QComboBox *cmbLanguage = nullptr;
    QComboBox *cmbExcel = nullptr;
    QCheckBox *chkAktiv = nullptr;
    QLineEdit *txtFTPAdress = nullptr;
    QLineEdit *txtFTPStart = nullptr;
    QLineEdit *txtFTPUser = nullptr;
    QLineEdit *txtFTPPassword = nullptr;
    QLineEdit *txtFTPIntervall = nullptr;
    QList<QRadioButton *> Opgesch;
    QCheckBox *chkNoPrice = nullptr;
    QCheckBox *chkAutoUpdate = nullptr;
    QCheckBox *chkHangUp = nullptr;
    QCheckBox *chksFTP = nullptr;
    QCheckBox *chkPreise = nullptr;
    QRadioButton *optProzent = nullptr;
    QRadioButton *optStueck = nullptr;
    QLineEdit *txtProzent = nullptr;
    QLineEdit *txtStueck = nullptr;
    QCheckBox *chkasprint = nullptr;
    QGroupBox *frmlstb = nullptr;
    QList<QRadioButton *> optaspunktlist;
    QCheckBox *chkPktKm = nullptr;
    QLineEdit *txtPktKm = nullptr;
    QLineEdit *txtKmPkt = nullptr;
    QLabel *lblppkm = nullptr;
    QGroupBox *frmcom = nullptr;
    QList<QRadioButton *> optcom;
    QGroupBox *frmOB = nullptr;
    QLabel *lblobuser = nullptr;
    QLineEdit *txtOBuser = nullptr;
    QCheckBox *chkOnlineLiveListe = nullptr;
    QCheckBox *chkLiveApp = nullptr;
    QGroupBox *frmNeutraleZeit = nullptr;
    QCheckBox *chkNeutraleZeit = nullptr;
    QTimeEdit *dtNeutralvon = nullptr;
    QTimeEdit *dtNeutralbis = nullptr;
    QLabel *lblNTbis = nullptr;
    QGroupBox *frmMetrisch = nullptr;
    QRadioButton *optmeter = nullptr;
    QRadioButton *optyds = nullptr;
    QGroupBox *frSystem = nullptr;
    QRadioButton *optMC = nullptr;
    QRadioButton *optLG = nullptr;
    QCheckBox *chkESAEinsetzen = nullptr;
    QCheckBox *chkEinsatzbezahlt = nullptr;
    QGroupBox *frmSMS = nullptr;
    QCheckBox *chkSMS = nullptr;
    QList<QRadioButton *> optSMScom;
    QLineEdit *txtsms = nullptr;
    QLineEdit *txtpin = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdcancel = nullptr;
    QList<QPair<QGroupBox *, QCheckBox *>> m_captionTicks;
};
