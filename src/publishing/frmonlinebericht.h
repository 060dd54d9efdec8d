#pragma once
#include "publishing/OnlineReport.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// "Corvana Online Bericht": the event's public data, the flights, trainings and ace-point flights
// that go into the online report, the online list's mode, and the send button. Everything is
// restored from section OnlineBericht of Corvana.ini when the window opens.
class frmonlinebericht : public QDialog
{
    Q_OBJECT
public:
    explicit frmonlinebericht(QWidget *parent = nullptr);

    // What sending reads of the window.
    OnlineReportSelection Selection() const;
    // The steps sending calls (tests watch them).
    OnlineReportSteps SendSteps = DefaultOnlineReportSteps();

    QGroupBox *frmZEPOnline = nullptr;
    QGroupBox *frmbezeichnung = nullptr;
    QLineEdit *txtZEPname = nullptr;
    QLineEdit *txtZEbezeichnung = nullptr;
    QLineEdit *txtZEPkontakt = nullptr;
    QLineEdit *txtLiveListe = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *chktaubenanzahl = nullptr;
    QPushButton *Command1 = nullptr;
    QCheckBox *chkZuechter = nullptr;
    QCheckBox *chkReiseplandt = nullptr;
    QListWidget *lstReise = nullptr;
    QCheckBox *chkTrainingdt = nullptr;
    QListWidget *lstTraining = nullptr;
    QListWidget *lstonlineaspunkte = nullptr;
    QGroupBox *Frame1 = nullptr;
    QList<QRadioButton *> optaspunktlist;
    QPushButton *cmdsend = nullptr;
    QPushButton *cmdclose = nullptr;
    // Held but never shown: they carry their settings from opening to sending.
    QCheckBox *chkGruppe = nullptr;
    QGroupBox *frmGruppe = nullptr;
    QLineEdit *txtGruppeTauben = nullptr;
    QLineEdit *txtGruppeGewertet = nullptr;
    QCheckBox *chkGruppeKoeff = nullptr;
    QCheckBox *chkAlteFluege = nullptr;

    void Command1_Click();
    void cmdsend_Click();

private:
    void buildControls();
    void restoreSettings();
    void fillList(QListWidget *list, const QString &sql);
    void restoreTicks(QListWidget *list, const QString &key);
    void rebuildAceFlights();
    void writeListMode();

    QButtonGroup *m_listMode = nullptr;
};
