/*
 * Builds the main menu bar from one fixed design list and shows only the entries that have a
 * command attached. The constructor creates, once, a QAction for every design entry and a QMenu
 * for each top menu and sub-menu. setCommand stores a command by entry name and rebuilds the bar.
 * The rebuild re-adds the same actions in design order, skipping commands without a function and
 * menus with no such entry below them. Both a click and trigger end in the stored command, so code
 * can run an entry whether or not it is shown.
 */
#include "mainwindow/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

const QList<MenuDesign> &MenuTreeDesign()
{
    using K = MenuDesign::Kind;
    // The list is built on the first call and shared afterwards. The fields are positional (name,
    // caption, parent, kind, key, hidden, disabled, checkable), so mnuExport is a command with no
    // key that is shown but disabled. Each parent must name a menu of the design, because rebuild
    // adds the entry to m_menus.value(parent).
    static const QList<MenuDesign> design = [] {
        QList<MenuDesign> d = {
            {QStringLiteral("mnuProgramm"), QStringLiteral("&Programm"), {}, K::TopMenu},
            {QStringLiteral("mnuErfassen"), QStringLiteral("&Stammdaten erfassen"), QStringLiteral("mnuProgramm"), K::Command, QKeySequence(Qt::Key_F3)},
            {QStringLiteral("mnuEinsetzen"), QStringLiteral("&Einsetzen"), QStringLiteral("mnuProgramm"), K::Command, QKeySequence(Qt::Key_F4)},
            {QStringLiteral("mnuKonstatieren"), QStringLiteral("&Konstatieren"), QStringLiteral("mnuProgramm"), K::SubMenu},
            {QStringLiteral("mnuPreisflug"), QStringLiteral("&Preisflug"), QStringLiteral("mnuKonstatieren"), K::Command, QKeySequence(Qt::Key_F5)},
            {QStringLiteral("mnutraining"), QStringLiteral("&Trainingsflug"), QStringLiteral("mnuKonstatieren"), K::Command, QKeySequence(Qt::Key_F6)},
            {QStringLiteral("mnuReiseplan"), QStringLiteral("&Reiseplan"), QStringLiteral("mnuProgramm"), K::Command, QKeySequence(Qt::Key_F7)},
            {QStringLiteral("mnuLinie1"), QStringLiteral("-"), QStringLiteral("mnuProgramm"), K::Separator},
            {QStringLiteral("mnuKoordinaten"), QStringLiteral("&Heimatkoordinaten festlegen"), QStringLiteral("mnuProgramm"), K::Command, {}, false, false, true},
            {QStringLiteral("mnuUhrEinstellen"), QStringLiteral("&PC-Uhr einstellen"), QStringLiteral("mnuProgramm")},
            {QStringLiteral("mnuCOMAnschluss"), QStringLiteral("&COM-Anschluss"), QStringLiteral("mnuProgramm"), K::SubMenu, {}, true},
        };
        // Appends mnuCOM_1 to mnuCOM_4 as checkable commands of the hidden mnuCOMAnschluss
        // sub-menu, keeping their place between that sub-menu and mnuZeileDrucken.
        for (int i = 1; i <= 4; ++i)
            d.append({QStringLiteral("mnuCOM_%1").arg(i), QStringLiteral("COM &%1").arg(i), QStringLiteral("mnuCOMAnschluss"), K::Command, {}, false, false, true});
        d += QList<MenuDesign>{
            {QStringLiteral("mnuZeileDrucken"), QStringLiteral("&Konstatierzeile drucken"), QStringLiteral("mnuProgramm"), K::Command, {}, true, false, true},
            {QStringLiteral("mnuLinie2"), QStringLiteral("-"), QStringLiteral("mnuProgramm"), K::Separator},
            {QStringLiteral("mnuonlinebericht"), QStringLiteral("Online Bericht"), QStringLiteral("mnuProgramm")},
            {QStringLiteral("mnuSettings"), QStringLiteral("Einstellungen"), QStringLiteral("mnuProgramm")},
            {QStringLiteral("mnuLinie3"), QStringLiteral("-"), QStringLiteral("mnuProgramm"), K::Separator},
            {QStringLiteral("mnuBeenden"), QStringLiteral("&Beenden"), QStringLiteral("mnuProgramm")},
            {QStringLiteral("mnuExtras"), QStringLiteral("Extras"), {}, K::TopMenu},
            {QStringLiteral("mnuDruckweiterleitung"), QStringLiteral("Druckweiterleitung ..."), QStringLiteral("mnuExtras"), K::Command, {}, true},
            {QStringLiteral("mnuImport"), QStringLiteral("Import"), QStringLiteral("mnuExtras"), K::Command, {}, true},
            {QStringLiteral("mnuExport"), QStringLiteral("Export"), QStringLiteral("mnuExtras"), K::Command, {}, false, true},
            {QStringLiteral("mnuDatensicherung"), QStringLiteral("Datensicherung"), QStringLiteral("mnuExtras")},
            {QStringLiteral("mnutaubenzusammenfuehren"), QStringLiteral("Tauben zusammenführen"), QStringLiteral("mnuExtras"), K::Command, {}, false, true},
            {QStringLiteral("mnuAspointscalc"), QStringLiteral("Berechnung Aspunkte/Zeit Liste"), QStringLiteral("mnuExtras")},
            {QStringLiteral("mnuline4"), QStringLiteral("-"), QStringLiteral("mnuExtras"), K::Separator, {}, true},
            {QStringLiteral("mnuLine5"), QStringLiteral("-"), QStringLiteral("mnuExtras"), K::Separator, {}, true},
            {QStringLiteral("mnuAnkunftdel"), QStringLiteral("Ankunftzeiten zurücksetzen"), QStringLiteral("mnuExtras"), K::Command, {}, true},
            {QStringLiteral("mnuline6"), QStringLiteral("-"), QStringLiteral("mnuExtras"), K::Separator, {}, true},
            {QStringLiteral("NewBox"), QStringLiteral("Neue Boxnummer"), QStringLiteral("mnuExtras"), K::Command, QKeySequence(Qt::Key_F8), true},
            {QStringLiteral("mnutrainingtop"), QStringLiteral("Training"), {}, K::TopMenu},
            {QStringLiteral("mnuOpenTraining"), QStringLiteral("Trainingsdaten öffnen"), QStringLiteral("mnutrainingtop")},
            {QStringLiteral("mnuTrainingsave"), QStringLiteral("Trainingsdaten speichern"), QStringLiteral("mnutrainingtop"), K::Command, {}, false, true},
            {QStringLiteral("mnuTraiRace"), QStringLiteral("Training <--> Rennen"), QStringLiteral("mnutrainingtop"), K::Command, {}, true},
            {QStringLiteral("mnuFragezeichen"), QStringLiteral("&?"), {}, K::TopMenu, {}, true, true},
            {QStringLiteral("mnuInfo"), QStringLiteral("&Info"), QStringLiteral("mnuFragezeichen")},
        };
        return d;
    }();
    return design;
}

MainMenus::MainMenus(QMenuBar *bar, QObject *parent) : QObject(parent), m_bar(bar)
{
    for (const MenuDesign &entry : MenuTreeDesign()) {
        QAction *action = nullptr;
        // Menus are parented to the bar and reached through their menu action, so m_actions holds
        // every name while m_menus marks which names are menus.
        if (entry.kind == MenuDesign::TopMenu || entry.kind == MenuDesign::SubMenu) {
            auto *menu = new QMenu(entry.caption, bar);
            menu->setObjectName(entry.name);
            m_menus.insert(entry.name, menu);
            action = menu->menuAction();
        } else {
            // A separator carries no text: the menu would draw it as a section heading and
            // no longer fold it into its neighbours when the entries between them are hidden.
            const bool separator = entry.kind == MenuDesign::Separator;
            action = new QAction(separator ? QString() : entry.caption, this);
            action->setSeparator(separator);
            action->setShortcut(entry.key);
            // F8 is also a key of the lists: the entry takes it only while its menu is open, so
            // the list keeps it.
            if (entry.key == QKeySequence(Qt::Key_F8))
                action->setShortcutContext(Qt::WidgetShortcut);
            action->setCheckable(entry.checkable);
            const QString name = entry.name;
            // The check mark is the command's to set (it reads and writes it as state): the mark
            // Qt inverts on a click is put back before the command runs.
            connect(action, &QAction::triggered, this, [this, name, action](bool checked) {
                if (action->isCheckable())
                    action->setChecked(!checked);
                trigger(name);
            });
        }
        // These flags are set for every kind, menus included, and they are independent of whether
        // rebuild puts the entry into its menu.
        action->setObjectName(entry.name);
        action->setVisible(!entry.hidden);
        action->setEnabled(!entry.disabled);
        m_actions.insert(entry.name, action);
    }
    // No command is attached yet, so this leaves the bar empty.
    rebuild();
}

QAction *MainMenus::action(const QString &name) const
{
    return m_actions.value(name);
}

QMenu *MainMenus::menu(const QString &name) const
{
    return m_menus.value(name);
}

void MainMenus::setCommand(const QString &name, std::function<void()> command)
{
    // Only command and separator names are accepted; a menu's presence comes from its entries and
    // it never holds a command. Setting a name again replaces its command.
    if (!m_actions.contains(name) || m_menus.contains(name))
        return;
    m_commands.insert(name, std::move(command));
    rebuild();
}

bool MainMenus::trigger(const QString &name)
{
    // The command is copied out before it runs, so it may call setCommand for its own name without
    // destroying itself. An unknown name yields an empty function and false.
    const std::function<void()> command = m_commands.value(name);
    if (!command)
        return false;
    command();
    return true;
}

bool MainMenus::hasPresentEntry(const QString &menuName) const
{
    // Separators never count, so a menu holding only separators stays off the bar. A sub-menu
    // counts when one of its own entries is present, checked recursively through isPresent. Hidden
    // and disabled entries count too, since only commands are checked.
    for (const MenuDesign &entry : MenuTreeDesign())
        if (entry.parent == menuName && entry.kind != MenuDesign::Separator && isPresent(entry.name))
            return true;
    return false;
}

bool MainMenus::isPresent(const QString &name) const
{
    if (m_menus.contains(name))
        return hasPresentEntry(name);
    return m_commands.contains(name);
}

QList<QAction *> MainMenus::actionsInOrder() const
{
    QList<QAction *> out;
    for (const MenuDesign &entry : MenuTreeDesign())
        out.append(m_actions.value(entry.name));
    return out;
}

void MainMenus::rebuild()
{
    // Clearing only detaches the actions: command actions belong to this object and each menu's
    // action to its own menu, so the same objects come back with their state intact.
    m_bar->clear();
    for (QMenu *menu : std::as_const(m_menus))
        menu->clear();
    for (const MenuDesign &entry : MenuTreeDesign()) {
        QAction *action = m_actions.value(entry.name);
        // Separators are added unconditionally. For example, a command on mnuPreisflug makes
        // mnuKonstatieren present, which makes mnuProgramm present, so all three appear.
        const bool present = entry.kind == MenuDesign::Separator || isPresent(entry.name);
        if (!present)
            continue;
        if (entry.kind == MenuDesign::TopMenu)
            m_bar->addAction(action);
        else
            m_menus.value(entry.parent)->addAction(action);
    }
}
