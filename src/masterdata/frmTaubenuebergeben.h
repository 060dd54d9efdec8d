#pragma once
#include <QDialog>

class MainWindowLink;
class QLabel;
class QListWidget;
class QPushButton;

// Hands the pigeons selected in the main window's TListe over to the breeder chosen here.
class frmTaubenuebergeben : public QDialog
{
    Q_OBJECT
public:
    explicit frmTaubenuebergeben(MainWindowLink &main, QWidget *parent = nullptr);

private:
    void LoadBreeders();
    void cmdok_Click();

    MainWindowLink &m_main;
    QListWidget *lstZliste = nullptr;
    QLabel *lblinfo = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdabbrechen = nullptr;
};

// Shows the hand-over dialog modally; true when pigeons were handed over.
bool ShowHandOverDialog(MainWindowLink &main, QWidget *parent = nullptr);
