#pragma once
#include "data/MainWindowLink.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Creates a new breeder (IsNewRecord) or changes the breeder selected in the main window's ZListe.
class frmZuechter : public QDialog
{
    Q_OBJECT
public:
    explicit frmZuechter(MainWindowLink &main, QWidget *parent = nullptr);

private:
    void Form_Load();
    void FillCountryList(const QString &storedCountry);
    void cmdok_Click();
    BreederListFields EnteredFields() const;
    void InsertBreeder(const BreederListFields &fields);
    void UpdateBreeder(const BreederListFields &fields);

    MainWindowLink &m_main;
    bool m_countryList = false;
    QGroupBox *Frame = nullptr;
    QLineEdit *ZName = nullptr;
    QLineEdit *Adresse = nullptr;
    QLineEdit *Land = nullptr;
    QComboBox *cmbland = nullptr;
    QCheckBox *chkpayed = nullptr;
    QLineEdit *txthandyland = nullptr;
    QLineEdit *txthandynummer = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QLabel *Label[4] = {};
};

// Shows the breeder dialog modally.
void ShowBreederDialog(MainWindowLink &main, QWidget *parent = nullptr);

// The lines of a country file (landlist.txt, landlistint.txt) in file order, unchanged;
// empty when the file cannot be read.
QStringList ReadCountryFile(const QString &path);
