#pragma once
#include <QDialog>
#include <QStringList>

#include <optional>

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

    // The ring numbers written to the chosen breeder (after OK).
    QStringList HandedOver() const { return m_handedOver; }

private:
    void LoadBreeders();
    void cmdok_Click();

    MainWindowLink &m_main;
    QStringList m_handedOver;
    QListWidget *lstZliste = nullptr;
    QLabel *lblinfo = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdabbrechen = nullptr;
};

// Shows the hand-over dialog modally; the ring numbers handed over, none when it was cancelled.
std::optional<QStringList> ShowHandOverDialog(MainWindowLink &main, QWidget *parent = nullptr);
