/*
 * Shows the antenna count and the antenna list that KavroCom holds when the dialog is made. OK
 * writes them to the settings through MCAntennenText. The single-shot timer closes the dialog by
 * reject, which writes nothing.
 */
#include "timing/frmMCAktiv.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "timing/KavroCom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using namespace KavroCom;

frmMCAktiv::frmMCAktiv(QWidget *owner)
    : QDialog(owner), m_lblSNanzeige(new QLabel(this)), m_lstSn(new QListWidget(this)),
      m_cmdclose(new QPushButton(QStringLiteral("OK"), this)), m_timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmMCAktiv"));
    m_lblSNanzeige->setObjectName(QStringLiteral("lblSNanzeige"));
    m_lstSn->setObjectName(QStringLiteral("lstSn"));
    m_cmdclose->setObjectName(QStringLiteral("cmdclose"));
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(m_lblSNanzeige, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_lstSn);
    layout->addWidget(m_cmdclose, 0, Qt::AlignRight);

    m_lblSNanzeige->setText(Translate(QStringLiteral("Anzahl Antennen:")) + QString::number(AntennaCount));
    // The list is filled once, when the dialog is made.
    for (int i = 0; i < AntennaCount; ++i)
        m_lstSn->addItem(AntennaStatus[i]);

    connect(m_cmdclose, &QPushButton::clicked, this, &frmMCAktiv::cmdclose_Click);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &QDialog::reject);
    m_timer1->start(Timings.antennaWindow);
}

void frmMCAktiv::cmdclose_Click()
{
    SettingsIni().SetStringValue(QStringLiteral("Options"), QStringLiteral("MCAntennen"), MCAntennenText());
    accept();
}

QString MCAntennenText()
{
    QString text;
    for (int i = 0; i < AntennaCount; ++i) {
        // With two antennas reporting "A" and "B", the text is "1:A   2:B   ".
        text += QStringLiteral("%1:%2   ").arg(i + 1).arg(AntennaStatus[i]);
        // Index 5 is the sixth entry, so the extra blank appears only with six or more antennas.
        if (i == 5)
            text += QLatin1Char(' ');
    }
    return text;
}
