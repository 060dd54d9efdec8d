#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// "Berechnung Aspunkte/Zeit Liste": two to eight flights of the race plan ranked anew and listed
// together by ace points, or by prizes and time.
class frmASpAuswertung : public QDialog
{
    Q_OBJECT
public:
    explicit frmASpAuswertung(QWidget *parent = nullptr);

    // Shows the window modally unless ace points are switched off ([Preistauben] Aktiv "False"),
    // which it says instead.
    static void ShowModal(QWidget *parent);

private:
    void lstReise_Click();
    void Command2_Click();
    int TickedCount() const;

    QListWidget *lstReise = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    QGroupBox *frmladeDaten = nullptr;
    QLabel *lblLadeinfo = nullptr;
    QLabel *lblladeinformation = nullptr;
};
