#pragma once
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// The clock unit's antenna window: the antennas it reported, one field per antenna. "OK" stores
// them as [Options] MCAntennen; after KavroCom::Timings.antennaWindow it closes by itself
// without storing anything.
class frmMCAktiv : public QDialog
{
    Q_OBJECT
public:
    explicit frmMCAktiv(QWidget *owner = nullptr);

private:
    void cmdclose_Click();

    QLabel *m_lblSNanzeige;
    QListWidget *m_lstSn;
    QPushButton *m_cmdclose;
    QTimer *m_timer1;
};

// The antenna list as [Options] MCAntennen holds it: "n:" and the field of antenna n, each entry
// followed by three blanks, one more blank after the sixth.
QString MCAntennenText();
