#pragma once
#include <QDialog>

class MainWindowLink;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// Choice of a flight of the race plan, with the flight's prize base (FlAspunkte), its pigeons per
// basket (TBproKorb) and the prize settings of [Preistauben]. One instance serves the whole run:
// the caller fills the list, shows it modally and reads the highlighted entry after it has hidden.
class frmAuswahl : public QDialog
{
    Q_OBJECT
public:
    explicit frmAuswahl(MainWindowLink &main, QWidget *parent = nullptr);

    void ClearFlights();
    void AddFlight(const QString &label, qint32 flightId);
    // Row of the highlighted flight, -1 when none is highlighted.
    int HighlightedIndex() const;
    qint32 HighlightedFlightID() const;
    QString HighlightedLabel() const;

    // Abbrechen and Esc: no flight chosen, the prize fields back to the settings.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void LoadPrizeSettings();
    void EnablePrizeFrame();
    void LoadFlightPrizeBase();
    void cmdok_Click();
    void Liste_DblClick();
    void chkasprint_Click();
    void SetDefaultPercentage();

    MainWindowLink &m_main;
    QListWidget *Liste = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QGroupBox *fra = nullptr;
    QCheckBox *chkPreise = nullptr;
    QRadioButton *optProzent = nullptr;
    QLineEdit *txtProzent = nullptr;
    QLabel *lbl6 = nullptr;
    QRadioButton *optStueck = nullptr;
    QLineEdit *txtStueck = nullptr;
    QLabel *lbl7 = nullptr;
    QCheckBox *chkasprint = nullptr;
    QGroupBox *frmtbprkrb = nullptr;
    QLineEdit *txttbprokrb = nullptr;
};
