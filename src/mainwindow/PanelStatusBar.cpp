/*
 * Keeps the status bar in one of two styles: a single stretched text label, or a row of sunken
 * labels that the caller adds and fills by number from 1. A red alert label sits at the right end
 * in both styles. Every change of style or of the panel row goes through applyStyle, which shows
 * the simple label and hides the panels, or the reverse.
 */
#include "mainwindow/PanelStatusBar.h"

#include <QLabel>

PanelStatusBar::PanelStatusBar(QWidget *parent)
    : QStatusBar(parent), m_simpleLabel(new QLabel(this)), m_alertLabel(new QLabel(this))
{
    setSizeGripEnabled(false);
    setFixedHeight(24);
    m_simpleLabel->setObjectName(QStringLiteral("SimpleText"));
    addWidget(m_simpleLabel, 1);
    m_alertLabel->setObjectName(QStringLiteral("AlertText"));
    // The alert label's look is fixed here; only its text and visibility change later.
    m_alertLabel->setStyleSheet(QStringLiteral("QLabel { color: white; background: #c00000; font-weight: bold; padding: 0 4px; }"));
    m_alertLabel->hide();
    // A permanent widget keeps the alert at the right end, after any panels added later.
    addPermanentWidget(m_alertLabel);
    applyStyle();
}

QString PanelStatusBar::alertText() const
{
    return m_alertLabel->text();
}

void PanelStatusBar::setAlertText(const QString &text)
{
    m_alertLabel->setText(text);
    m_alertLabel->setToolTip(text); // the whole text, where the bar cuts it
    // Emptying the text is the only way the alert is hidden again.
    m_alertLabel->setVisible(!text.isEmpty());
}

void PanelStatusBar::setSimpleStyle(bool simple)
{
    m_simple = simple;
    applyStyle();
}

QString PanelStatusBar::simpleText() const
{
    return m_simpleLabel->text();
}

void PanelStatusBar::setSimpleText(const QString &text)
{
    m_simpleLabel->setText(text);
}

void PanelStatusBar::clearPanels()
{
    for (QLabel *panel : std::as_const(m_panels)) {
        removeWidget(panel);
        // The panels are children of the bar, so each is deleted here.
        delete panel;
    }
    m_panels.clear();
}

void PanelStatusBar::addPanel(bool spring)
{
    auto *panel = new QLabel(this);
    // The name is numbered from the count before the append, so the first panel is "Panel_1".
    panel->setObjectName(QStringLiteral("Panel_%1").arg(m_panels.size() + 1));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMargin(2);
    // A spring panel gets stretch 1 and takes the leftover width; others get stretch 0 and keep to
    // their text.
    addWidget(panel, spring ? 1 : 0);
    m_panels.append(panel);
    // A panel added while the simple style is on is hidden at once.
    applyStyle();
}

QString PanelStatusBar::panelText(int index) const
{
    // For example, index 1 reads m_panels[0]; 0 or more than panelCount gives an empty text.
    if (index < 1 || index > m_panels.size())
        return QString();
    return m_panels.at(index - 1)->text();
}

void PanelStatusBar::setPanelText(int index, const QString &text)
{
    if (index >= 1 && index <= m_panels.size())
        m_panels.at(index - 1)->setText(text);
}

void PanelStatusBar::applyStyle()
{
    // The alert label is not touched, so it keeps its own visibility in either style.
    m_simpleLabel->setVisible(m_simple);
    for (QLabel *panel : std::as_const(m_panels))
        panel->setVisible(!m_simple);
}
