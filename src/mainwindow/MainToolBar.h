#pragma once
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>
#include <QToolBar>

#include <functional>

class QAction;
class QMenu;

// One position of the toolbar's fixed button collection (positions count from 1; separators
// count as positions).
struct ToolButtonDesign
{
    QString key;
    QString toolTip;                 // design tool tip (German, translated at start-up)
    bool separator = false;
    QList<QPair<QString, QString>> menuEntries; // drop-down entries: key, design text
};

// The fifteen positions of the main window's toolbar, in order.
const QList<ToolButtonDesign> &ToolbarDesign();

// The main window's toolbar `ToolBar`. Its button collection is fixed by the design; a button
// appears once a command is attached to its key (a separator once any command is there), so the
// toolbar never offers a button that does nothing. The mode entries show and hide buttons by key.
//
// Adding a command: toolbar->setCommand("Antenne", [this] { ... }); the button appears at its
// place with its design tool tip; entries of a drop-down button: setMenuCommand("Drucken", "ZZT", ...).
class MainToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit MainToolBar(QWidget *parent = nullptr);

    void setCommand(const QString &key, std::function<void()> command);
    void setMenuCommand(const QString &buttonKey, const QString &entryKey, std::function<void()> command);

    // The button of a key or position (1..15); null when the key is not in the design.
    QAction *button(const QString &key) const;
    QAction *buttonAt(int position) const;
    QString keyAt(int position) const;
    // True when the button is on the toolbar (it has a command; for a separator: any command).
    bool isPresent(const QString &key) const;
    // The button's own visibility as the mode entries set it (also for a button not present).
    bool isShown(const QString &key) const;

    // Shows exactly the buttons of `keys`; every other button is hidden.
    void showOnly(const QSet<QString> &keys);
    // Drop-down style (true) or plain button (false).
    void setDropDown(const QString &key, bool dropDown);
    bool isDropDown(const QString &key) const;
    void setToolTip(const QString &key, const QString &toolTip);
    QString toolTip(const QString &key) const;
    void setMenuEntryVisible(const QString &entryKey, bool visible);
    bool isMenuEntryVisible(const QString &entryKey) const;
    QAction *menuEntry(const QString &entryKey) const;

    // Image lists by button key: the grey normal images and the coloured images shown under the
    // pointer. A button whose key has no image keeps its design image.
    void setImages(const QHash<QString, QIcon> &grey, const QHash<QString, QIcon> &coloured);
    // Passes every tool tip and drop-down text through `translate`.
    void translateTexts(const std::function<QString(const QString &)> &translate);

    // Runs the command of a key, as a click on its button does; false when the key has none.
    bool click(const QString &key);
    // Runs the command of the button at a position, whatever its visibility.
    bool clickAt(int position);
    // Runs the command of a drop-down entry, as choosing it does; false when it has none.
    bool clickMenuEntry(const QString &entryKey);

private:
    struct Button
    {
        QAction *action = nullptr;
        QMenu *menu = nullptr;
        std::function<void()> command;
        bool shown = true;
        bool dropDown = false;
    };

    void refresh();
    Button *find(const QString &key);
    const Button *find(const QString &key) const;

    QList<QString> m_keys;
    QHash<QString, Button> m_buttons;
    QHash<QString, QAction *> m_menuEntries;
    QHash<QString, std::function<void()>> m_menuCommands;
};
