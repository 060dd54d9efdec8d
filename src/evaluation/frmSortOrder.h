#pragma once
#include <QDialog>
#include <QString>

class QGroupBox;
class QPushButton;
class QRadioButton;

// Asks in which order a list is produced and remembers the answer per purpose in Corvana.ini,
// key "Sortiert nach": section [Ausdruck] for printing ("Rang", "ZuechterName", "TaubenNummer"),
// section [ExelExport] (spelled so) for the Excel export ("Nummer", "ZuechterName", "TaubenNummer").
class frmSortOrder : public QDialog
{
    Q_OBJECT
public:
    enum Purpose { ExcelExport = 0, Print = 1 };

    explicit frmSortOrder(QWidget *owner = nullptr);

    // Preselects the stored answer of `purpose`, shows the dialog modally and returns the order
    // confirmed with OK; empty when it was cancelled or closed.
    QString GetSortOrder(int purpose);

private:
    void SetSortOrderCaptions();
    void cmdok_Click();

    QString m_chosenOrder;
    QString m_purposeSection;
    QGroupBox *fra = nullptr;
    QRadioButton *optNummer = nullptr;
    QRadioButton *optZuechterName = nullptr;
    QRadioButton *optTaubenNummer = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdcancel = nullptr;
};

// The program's way to ask: a fresh dialog owned by `owner` (may be null).
QString GetSortOrder(QWidget *owner, int purpose);
