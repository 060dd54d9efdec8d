#pragma once
#include "ModalAnswer.h"

#include "data/Global.h"
#include "data/IniFile.h"
#include "mainwindow/MainMenus.h"
#include "mainwindow/MainToolBar.h"
#include "mainwindow/PanelStatusBar.h"
#include "mainwindow/frmMain.h"
#include "platform/FlatList.h"
#include "support/ClockUnitSimulator.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestDatabase.h"
#include "timing/KavroCom.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Rows of a list view: each row's cells joined by "|".
inline QStringList ListRows(const QTreeWidget *list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

inline QStringList ListRows(const FlatList *list)
{
    QStringList rows;
    for (int i = 0; i < list->rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->text(i, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// A clock-unit mode start ends with a NAK that asks the unit for a line it still holds: a line
// sent before that NAK has reached the unit would take it for its own answer. Runs the mode entry
// and waits until its NAK has come.
template <typename Entry>
bool EnterClockUnitMode(const ClockUnitSimulator &unit, Entry entry)
{
    const int naks = unit.lineNaks();
    entry();
    return QTest::qWaitFor([&] { return unit.lineNaks() > naks; }, 3000);
}

// Confirms the next training release window with a release place and a distance in metres.
inline void AnswerTrainingRelease(const QString &place, const QString &metres)
{
    AnswerNextModal([place, metres](QWidget *modal) {
        modal->findChild<QLineEdit *>(QStringLiteral("txttrainingsort"))->setText(place);
        modal->findChild<QLineEdit *>(QStringLiteral("txtEntfernung"))->setText(metres);
        modal->findChild<QPushButton *>(QStringLiteral("cmdok"))->click();
    });
}

// A fresh program folder with an open, current database, the reader as timing device on a port
// that does not exist (its start fails at once with a message), and a main window made on demand.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KavroCom::ResetDeviceState();
        setting(QStringLiteral("Options"), QStringLiteral("Over"), QStringLiteral("LG"));
        setting(QStringLiteral("Options"), QStringLiteral("Einsetzen"), QStringLiteral("LG"));
        setting(QStringLiteral("Ports"), QStringLiteral("COM1"), db.file(QStringLiteral("no-device")));
    }

    void TearDown() override
    {
        if (window)
            window->close();
        window.reset();
        KavroCom::ResetDeviceState();
    }

    void setting(const QString &section, const QString &key, const QString &value) const
    {
        IniFile(db.file(QStringLiteral("Corvana.ini"))).SetStringValue(section, key, value);
    }
    QString setting(const QString &section, const QString &key) const
    {
        return IniFile(db.file(QStringLiteral("Corvana.ini"))).GetStringValue(section, key, QStringLiteral("<missing>"));
    }

    frmMain &start()
    {
        window = std::make_unique<frmMain>();
        window->FarewellWaitMs = 0;
        EXPECT_TRUE(window->Form_Load());
        return *window;
    }

    // Gives every toolbar key a command that notes its key, so that every button is present.
    void attachEveryToolbarCommand()
    {
        for (const ToolButtonDesign &design : ToolbarDesign())
            window->AddToolbarCommand(design.key, [this, key = design.key] { clicked << key; });
    }

    QStringList visibleButtons() const
    {
        QStringList keys;
        for (const ToolButtonDesign &design : ToolbarDesign())
            if (window->ToolBar->button(design.key)->isVisible())
                keys << design.key;
        return keys;
    }

    QStringList panels() const
    {
        QStringList texts;
        for (int i = 1; i <= window->StatusBar->panelCount(); ++i)
            texts << window->StatusBar->panelText(i);
        return texts;
    }

    qint64 insertBreeder(const QString &name, const QVariantMap &more = {}) const
    {
        QVariantMap values = more;
        values.insert(QStringLiteral("Name"), name);
        return db.insert(QStringLiteral("Zuechter"), values);
    }
    void insertPigeon(const QString &nummer, qint64 breeder, const QVariantMap &more = {}) const
    {
        QVariantMap values = more;
        values.insert(QStringLiteral("Nummer"), nummer);
        values.insert(QStringLiteral("ZuechterID"), breeder);
        db.insert(QStringLiteral("Tauben"), values);
    }
    qint64 insertFlight(const QString &place, const QString &release, const QVariantMap &more = {}) const
    {
        QVariantMap values = more;
        values.insert(QStringLiteral("Ort"), place);
        values.insert(QStringLiteral("Auflass"), release);
        return db.insert(QStringLiteral("Reiseplan"), values);
    }

    TestDatabase db;
    MsgBoxRecorder boxes;
    std::unique_ptr<frmMain> window;
    QStringList clicked;
};
