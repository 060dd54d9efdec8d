#pragma once
#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Statistik der Trainingsfluege": the past training arrivals of one pigeon in a range of days,
// printed for all pigeons of the chosen breeder, cleared for every pigeon in the range.
class frmStatistik : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatistik(QWidget *parent = nullptr);

private:
    void LoadBreeders();
    void ZListe_ItemClick(QTreeWidgetItem *item);
    void TListe_ItemClick(QTreeWidgetItem *item);
    void DateChanged();
    void cmdDrucken_Click();
    void cmdReset_Click();

    QTreeWidget *ZListe = nullptr;
    QTreeWidget *TListe = nullptr;
    QTreeWidget *SListe = nullptr;
    QDateEdit *DatumVon = nullptr;
    QDateEdit *DatumBis = nullptr;
    QLabel *Ueberschrift = nullptr;
    QPushButton *cmdDrucken = nullptr;
    QPushButton *cmdReset = nullptr;
    QPushButton *cmdok = nullptr;
};
