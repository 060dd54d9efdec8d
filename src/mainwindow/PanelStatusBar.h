#pragma once
#include <QList>
#include <QStatusBar>
#include <QString>

class QLabel;

// The main window's status bar `StatusBar`: either its simple style (one text of its own) or a
// row of panels, each sized to its text or, as the "spring", taking the rest of the width.
class PanelStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit PanelStatusBar(QWidget *parent = nullptr);

    bool isSimpleStyle() const { return m_simple; }
    void setSimpleStyle(bool simple);

    QString simpleText() const;
    void setSimpleText(const QString &text);

    // A warning at the right end, shown in either style until it is emptied.
    QString alertText() const;
    void setAlertText(const QString &text);

    // Panels are numbered from 1, as the window's code counts them.
    void clearPanels();
    void addPanel(bool spring);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString &text);

private:
    void applyStyle();

    bool m_simple = false;
    QLabel *m_simpleLabel;
    QLabel *m_alertLabel;
    QList<QLabel *> m_panels;
};
