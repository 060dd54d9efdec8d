#pragma once
#include <QDialog>

class MainWindowLink;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Creates a new pigeon for the breeder selected in the main window (IsNewRecord) or changes the
// pigeon selected in TListe; chooses, stores, shows and deletes its pedigree document.
// "nächste" saves and keeps the dialog open for the next pigeon.
class frmTaube : public QDialog
{
    Q_OBJECT
public:
    explicit frmTaube(MainWindowLink &main, QWidget *parent = nullptr);

    QString PedigreeFilePath() const { return m_pedigreeFilePath; }

private:
    void Form_Load();
    void cmdok_Click() { Save(false); }
    void cmdnaechste_Click() { Save(true); }
    void Save(bool next);
    void WritePigeon(const QString &nummer, bool next, const QString &extension, const QByteArray &document);
    void cmdAbstammung_Click();
    void Picture1_Click();
    void Picture2_Click();

    MainWindowLink &m_main;
    QString m_pedigreeFilePath;
    QGroupBox *Frame1 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *txtNummer = nullptr;
    QLineEdit *txtFarbe = nullptr;
    QLineEdit *txtGruppe = nullptr;
    QLineEdit *txtname = nullptr;
    QCheckBox *chkAktiv = nullptr;
    QPushButton *cmdAbstammung = nullptr;
    QToolButton *Picture1 = nullptr;
    QToolButton *Picture2 = nullptr;
    QPushButton *cmdnaechste = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QLabel *Label[4] = {};
};

// Shows the pigeon dialog modally.
void ShowPigeonDialog(MainWindowLink &main, QWidget *parent = nullptr);
