/*
 * Builds the main toolbar from a fixed design list of buttons, separators and two drop-down menus,
 * and shows a button only when the window asks for it and a command is attached. Every design
 * entry becomes an action at construction. The setters only change stored flags or commands and
 * then call refresh, which recomputes each button's visibility and drop-down menu from that state.
 * Buttons are addressed by key, or by their 1-based position in design order.
 */
#include "mainwindow/MainToolBar.h"

#include "mainwindow/Pictures.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

const QList<ToolButtonDesign> &ToolbarDesign()
{
    // Each row holds the key, the tooltip, whether it is a separator, and the drop-down entries as
    // key and text; a row with entries gets a menu.
    static const QList<ToolButtonDesign> design = {
        {QStringLiteral("Neu"), QStringLiteral("Neu"), false, {}},
        {QStringLiteral("Eigenschaften"), QStringLiteral("Aendern"), false, {}},
        {QStringLiteral("Loeschen"), QStringLiteral("Loeschen"), false, {}},
        {QStringLiteral("Trenn1"), QString(), true, {}},
        {QStringLiteral("Antenne"), QStringLiteral("Antenne aktivieren"), false, {}},
        {QStringLiteral("Zuordnen"), QStringLiteral("Zuordnen"), false, {}},
        {QStringLiteral("RingLoeschen"), QStringLiteral("Ring loeschen"), false, {}},
        {QStringLiteral("Trenn2"), QString(), true, {}},
        {QStringLiteral("Suchen"), QStringLiteral("Suchen"), false,
         {{QStringLiteral("ZSuchen"), QStringLiteral("Zuechter suchen")},
          {QStringLiteral("TSuchen"), QStringLiteral("Taube suchen        F8")}}},
        {QStringLiteral("Drucken"), QStringLiteral("Drucken"), false,
         {{QStringLiteral("ZZT"), QStringLiteral("Zuordnungstabelle des Zuechters")},
          {QStringLiteral("AZT"), QStringLiteral("Zuordnungstabelle aller Zuechter")},
          {QStringLiteral("SRL"), QStringLiteral("Standard")},
          {QStringLiteral("ZRL"), QStringLiteral("Nach Zuechter gruppiert")},
          {QStringLiteral("Statistik"), QStringLiteral("Statistik")}}},
        {QStringLiteral("Top25"), QStringLiteral("Letzte Konstatierungen drucken"), false, {}},
        {QStringLiteral("AlleEinsetzen"), QStringLiteral("Alle Tauben einsetzen"), false, {}},
        {QStringLiteral("GesetztLoeschen"), QStringLiteral("Flugdaten zuruecksetzen"), false, {}},
        {QStringLiteral("EinsatzlisteDruck"), QStringLiteral("Einsatzliste Drucken"), false, {}},
        {QStringLiteral("Fehlende Tauben"), QStringLiteral("Fehlende Tauben"), false, {}},
    };
    return design;
}

MainToolBar::MainToolBar(QWidget *parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    // The design's lists begin 500 twips below the heading, which leaves the toolbar 32 pixels.
    setIconSize(ToolbarPictureSize);
    setFixedHeight(32);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButtonDesign &design : ToolbarDesign()) {
        Button button;
        button.action = new QAction(this);
        button.action->setObjectName(design.key);
        button.action->setSeparator(design.separator);
        button.action->setToolTip(design.toolTip);
        button.dropDown = !design.menuEntries.isEmpty();
        // Entries start invisible with "shown" true. refresh shows an entry only once it also has
        // a command, so an entry without a command stays hidden.
        if (button.dropDown) {
            button.menu = new QMenu(this);
            for (const auto &[entryKey, text] : design.menuEntries) {
                QAction *entry = button.menu->addAction(text);
                entry->setObjectName(entryKey);
                entry->setVisible(false);
                entry->setProperty("shown", true);
                // The command is looked up at each click, so commands set later take effect
                // without reconnecting.
                connect(entry, &QAction::triggered, this, [this, entryKey] {
                    if (auto command = m_menuCommands.value(entryKey))
                        command();
                });
                m_menuEntries.insert(entryKey, entry);
            }
        }
        if (!design.separator) {
            const QString key = design.key;
            connect(button.action, &QAction::triggered, this, [this, key] { click(key); });
        }
        addAction(button.action);
        // m_keys keeps the design order that the QHash m_buttons lacks; keyAt and translateTexts
        // depend on it.
        m_keys.append(design.key);
        m_buttons.insert(design.key, button);
    }
    refresh();
}

MainToolBar::Button *MainToolBar::find(const QString &key)
{
    auto it = m_buttons.find(key);
    return it == m_buttons.end() ? nullptr : &it.value();
}

const MainToolBar::Button *MainToolBar::find(const QString &key) const
{
    auto it = m_buttons.constFind(key);
    return it == m_buttons.constEnd() ? nullptr : &it.value();
}

void MainToolBar::setCommand(const QString &key, std::function<void()> command)
{
    if (Button *button = find(key)) {
        button->command = std::move(command);
        refresh();
    }
}

void MainToolBar::setMenuCommand(const QString &buttonKey, const QString &entryKey, std::function<void()> command)
{
    if (!find(buttonKey) || !m_menuEntries.contains(entryKey))
        return;
    m_menuCommands.insert(entryKey, std::move(command));
    refresh();
}

QAction *MainToolBar::button(const QString &key) const
{
    const Button *b = find(key);
    return b ? b->action : nullptr;
}

QAction *MainToolBar::buttonAt(int position) const
{
    return button(keyAt(position));
}

QString MainToolBar::keyAt(int position) const
{
    // Positions are 1-based: 1 is "Neu" and 4 is the separator "Trenn1". A position of 0 or past
    // the last button yields an empty key, which find does not match, so buttonAt gives null and
    // clickAt gives false.
    return position >= 1 && position <= m_keys.size() ? m_keys.at(position - 1) : QString();
}

bool MainToolBar::isPresent(const QString &key) const
{
    const Button *b = find(key);
    if (!b)
        return false;
    // A separator is shown whenever any button of the toolbar has a command, not only its
    // neighbours.
    if (!b->action->isSeparator())
        return bool(b->command);
    for (const Button &other : m_buttons)
        if (other.command)
            return true;
    return false;
}

bool MainToolBar::isShown(const QString &key) const
{
    const Button *b = find(key);
    return b && b->shown;
}

void MainToolBar::showOnly(const QSet<QString> &keys)
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        it->shown = keys.contains(it.key());
    refresh();
}

void MainToolBar::setDropDown(const QString &key, bool dropDown)
{
    // Only buttons built with entries have a menu, so this does nothing for plain buttons or
    // unknown keys.
    if (Button *b = find(key); b && b->menu) {
        b->dropDown = dropDown;
        refresh();
    }
}

bool MainToolBar::isDropDown(const QString &key) const
{
    const Button *b = find(key);
    return b && b->dropDown;
}

void MainToolBar::setToolTip(const QString &key, const QString &toolTip)
{
    if (QAction *action = button(key))
        action->setToolTip(toolTip);
}

QString MainToolBar::toolTip(const QString &key) const
{
    const QAction *action = button(key);
    return action ? action->toolTip() : QString();
}

void MainToolBar::setMenuEntryVisible(const QString &entryKey, bool visible)
{
    if (QAction *entry = m_menuEntries.value(entryKey)) {
        entry->setProperty("shown", visible);
        refresh();
    }
}

bool MainToolBar::isMenuEntryVisible(const QString &entryKey) const
{
    const QAction *entry = m_menuEntries.value(entryKey);
    return entry && entry->property("shown").toBool();
}

QAction *MainToolBar::menuEntry(const QString &entryKey) const
{
    return m_menuEntries.value(entryKey);
}

void MainToolBar::setImages(const QHash<QString, QIcon> &grey, const QHash<QString, QIcon> &coloured)
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        if (!grey.contains(it.key()))
            continue;
        QIcon icon;
        // The grey picture is the normal look and the coloured one the active look; without a
        // coloured picture the grey one serves both. Buttons missing from grey keep their current
        // icon.
        icon.addPixmap(grey.value(it.key()).pixmap(iconSize()), QIcon::Normal);
        icon.addPixmap(coloured.value(it.key(), grey.value(it.key())).pixmap(iconSize()), QIcon::Active);
        it->action->setIcon(icon);
    }
}

void MainToolBar::translateTexts(const std::function<QString(const QString &)> &translate)
{
    for (const QString &key : std::as_const(m_keys)) {
        Button &b = m_buttons[key];
        if (b.action->isSeparator())
            continue;
        // Each current text passes through translate, separators excepted. Menu entries are
        // translated only for buttons whose drop-down is on at the time of the call.
        b.action->setToolTip(translate(b.action->toolTip()));
        if (b.dropDown && b.menu)
            for (QAction *entry : b.menu->actions())
                entry->setText(translate(entry->text()));
    }
}

bool MainToolBar::click(const QString &key)
{
    const Button *b = find(key);
    if (!b || !b->command)
        return false;
    const std::function<void()> command = b->command; // the command may replace itself
    command();
    return true;
}

bool MainToolBar::clickAt(int position)
{
    return click(keyAt(position));
}

bool MainToolBar::clickMenuEntry(const QString &entryKey)
{
    // The command is copied as in click and then runs whether or not the entry is visible.
    const std::function<void()> command = m_menuCommands.value(entryKey);
    if (!command)
        return false;
    command();
    return true;
}

void MainToolBar::refresh()
{
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it) {
        Button &b = it.value();
        // A button appears only when showOnly included it and isPresent holds. A drop-down button
        // gets its menu attached only while dropDown is set.
        b.action->setVisible(b.shown && isPresent(it.key()));
        if (!b.menu)
            continue;
        for (QAction *entry : b.menu->actions())
            entry->setVisible(entry->property("shown").toBool() && m_menuCommands.contains(entry->objectName()));
        b.action->setMenu(b.dropDown ? b.menu : nullptr);
        // MenuButtonPopup splits the button so that its arrow opens the menu while its body runs
        // the command. Without a widget for the action yet, qobject_cast gives null and the mode
        // is left unset.
        if (auto *tool = qobject_cast<QToolButton *>(widgetForAction(b.action)))
            tool->setPopupMode(b.dropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    }
}
