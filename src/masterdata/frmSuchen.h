#pragma once
#include <QDialog>

class MainWindowLink;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Finds a breeder by part of the name or a pigeon by part of its ring number and selects the hit
// in the main window's lists. Pigeon search while TListe has the focus, breeder search otherwise.
class frmSuchen : public QDialog
{
    Q_OBJECT
public:
    explicit frmSuchen(MainWindowLink &main, QWidget *parent = nullptr);

private:
    void SuchText_Change();
    void cmdok_Click();

    MainWindowLink &m_main;
    bool m_pigeonSearch = false;
    QLineEdit *SuchText = nullptr;
    QListWidget *Liste = nullptr;
    QLabel *Label = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
};

// Shows the search dialog modally.
void ShowSearchDialog(MainWindowLink &main, QWidget *parent = nullptr);
