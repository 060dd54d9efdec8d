#pragma once
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// One entry of the main window's menu tree, in display order.
struct MenuDesign
{
    enum Kind { Command, Separator, SubMenu, TopMenu };
    QString name;     // object name, e.g. "mnuErfassen"; an array element carries "_n" ("mnuCOM_3")
    QString caption;  // design caption (German, translated at start-up)
    QString parent;   // name of the menu holding it; empty for a top menu
    Kind kind = Command;
    QKeySequence key = {};
    bool hidden = false;
    bool disabled = false;
    bool checkable = false;
};

const QList<MenuDesign> &MenuTreeDesign();

// The menu bar of the main window. Every entry of the design exists as a QAction from the start
// and keeps the state the mode entries give it (shown, enabled, checked, caption), but it appears
// in its menu only once a command is attached, so the menu never offers an entry that does
// nothing. Separators and sub-menus appear with the entries around them; a top menu with no
// entry stays off the menu bar.
//
// Adding a command: menus->setCommand("mnuEinsetzen", [this] { mnuEinsetzen_Click(); });
class MainMenus : public QObject
{
    Q_OBJECT
public:
    MainMenus(QMenuBar *bar, QObject *parent);

    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;
    void setCommand(const QString &name, std::function<void()> command);
    // True when the entry is in its menu (has a command, or a sub-menu with one).
    bool isPresent(const QString &name) const;
    // Runs the entry's command as a click does; false when it has none.
    bool trigger(const QString &name);
    // All entries in design order (top menus and sub-menus by their menu action).
    QList<QAction *> actionsInOrder() const;

private:
    void rebuild();
    bool hasPresentEntry(const QString &menuName) const;

    QMenuBar *m_bar;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, std::function<void()>> m_commands;
};
