#include "MainWindowTestKit.h"

#include "mainwindow/Lamp.h"
#include "mainwindow/frmAbout.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {
// The entries as the open menu draws them: a separator as "-" when it takes room (the menu folds
// runs of separators and those at either end), an entry by its name, a drawn text by itself.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions()) {
        if (menu->actionGeometry(action).isEmpty())
            continue;
        texts << (action->isSeparator() ? QStringLiteral("-") + action->text() : action->objectName());
    }
    return texts;
}
} // namespace

TEST_F(MainWindowTest, OnlyEntriesWithACommandAreOffered)
{
    // Menus and toolbar holding only the start-up commands of the main window (which gains the
    // commands of later work).
    QMenuBar bar;
    MainMenus menus(&bar, nullptr);
    MainToolBar toolBar;
    for (const char *name : {"mnuErfassen", "mnuReiseplan", "mnuOpenTraining", "mnuBeenden", "mnuInfo"})
        menus.setCommand(QLatin1String(name), [] {});
    QStringList topMenus;
    for (const QAction *action : bar.actions())
        topMenus << action->objectName();
    EXPECT_EQ(topMenus, (QStringList{QStringLiteral("mnuProgramm"), QStringLiteral("mnutrainingtop"),
                                     QStringLiteral("mnuFragezeichen")}));
    EXPECT_FALSE(menus.action(QStringLiteral("mnuFragezeichen"))->isVisible());
    EXPECT_FALSE(menus.action(QStringLiteral("mnuFragezeichen"))->isEnabled());
    QMenu *program = menus.menu(QStringLiteral("mnuProgramm"));
    EXPECT_EQ(menuTexts(program), (QStringList{QStringLiteral("mnuErfassen"), QStringLiteral("mnuReiseplan"),
                                               QStringLiteral("-"), QStringLiteral("mnuBeenden")}));
    // A hidden entry between separators leaves one separator; a shown one stands between two.
    menus.setCommand(QStringLiteral("mnuZeileDrucken"), [] {});
    EXPECT_EQ(menuTexts(program).size(), 4);
    menus.action(QStringLiteral("mnuZeileDrucken"))->setVisible(true);
    EXPECT_EQ(menuTexts(program).mid(2), (QStringList{QStringLiteral("-"), QStringLiteral("mnuZeileDrucken"),
                                                      QStringLiteral("-"), QStringLiteral("mnuBeenden")}));
    menus.action(QStringLiteral("mnuZeileDrucken"))->setVisible(false);
    EXPECT_EQ(menus.action(QStringLiteral("mnuErfassen"))->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(menus.action(QStringLiteral("mnuReiseplan"))->shortcut(), QKeySequence(Qt::Key_F7));
    for (const ToolButtonDesign &design : ToolbarDesign())
        EXPECT_FALSE(toolBar.isPresent(design.key)) << design.key.toStdString();

    // A later command takes its designed place, with its key; the menu it lies in appears.
    int basketing = 0;
    menus.setCommand(QStringLiteral("mnuEinsetzen"), [&] { ++basketing; });
    menus.setCommand(QStringLiteral("mnuDatensicherung"), [] {});
    EXPECT_EQ(menuTexts(program).mid(0, 3), (QStringList{QStringLiteral("mnuErfassen"), QStringLiteral("mnuEinsetzen"),
                                                         QStringLiteral("mnuReiseplan")}));
    menus.action(QStringLiteral("mnuEinsetzen"))->trigger();
    EXPECT_EQ(basketing, 1);
    EXPECT_EQ(menus.action(QStringLiteral("mnuEinsetzen"))->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_TRUE(menus.isPresent(QStringLiteral("mnuExtras")));
    toolBar.setCommand(QStringLiteral("Antenne"), [] {});
    EXPECT_TRUE(toolBar.isPresent(QStringLiteral("Antenne")));
    EXPECT_TRUE(toolBar.isPresent(QStringLiteral("Trenn1")));
    EXPECT_FALSE(toolBar.isPresent(QStringLiteral("Neu")));
    EXPECT_EQ(toolBar.button(QStringLiteral("Antenne")), toolBar.buttonAt(5));
}

TEST_F(MainWindowTest, TheMenuEntryEndsTheProgram)
{
    start();
    window->menuAction(QStringLiteral("mnuBeenden"))->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->DatabaseOpen());
    EXPECT_FALSE(window->Timer1->isActive());
}

TEST_F(MainWindowTest, Timer1BlinksAndPostsTheKeepAliveOncePerMinute)
{
    start();
    QList<qint32> posted;
    window->SendLiveKeepAlive = [&](qint32 flight) { posted << flight; };
    const quint32 first = window->shpeKontroll->FillColor();
    window->Timer1_Timer();
    const quint32 second = window->shpeKontroll->FillColor();
    window->Timer1_Timer();
    EXPECT_EQ(QSet<quint32>({first, second}), QSet<quint32>({0xC0FFC0, 0x00FF00}));
    EXPECT_EQ(window->shpeKontroll->FillColor(), first);
    EXPECT_TRUE(posted.isEmpty()); // no live list started in this run

    Global::CurrentFlightID = 70000;
    window->LastKeepAliveTime = QDateTime::currentDateTime().addSecs(-59);
    window->Timer1_Timer();
    EXPECT_TRUE(posted.isEmpty());
    window->LastKeepAliveTime = QDateTime::currentDateTime().addSecs(-60);
    window->Timer1_Timer();
    EXPECT_EQ(posted, QList<qint32>{70000});
    EXPECT_LE(window->LastKeepAliveTime.secsTo(QDateTime::currentDateTime()), 1);
    window->Timer1_Timer();
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(MainWindowTest, Timer2PutsTheDataLampBackAfterEachRecord)
{
    start();
    EXPECT_EQ(window->shpekontroll2->FillColor(), 0xC0E0FFu);
    // What the receive handler does for each record:
    window->shpekontroll2->setFillColor(0xFF00);
    window->Timer2->start(800);
    QTest::qWait(300);
    window->Timer2->start(800); // a second record extends the green phase
    QTest::qWait(550);
    EXPECT_EQ(window->shpekontroll2->FillColor(), 0xFF00u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->shpekontroll2->FillColor() == 0xC0E0FF; }, 1000));
    EXPECT_FALSE(window->Timer2->isActive());
    EXPECT_EQ(window->Timer2->interval(), 0);
}

TEST_F(MainWindowTest, AChangedLanguageAsksForARestart)
{
    start();
    QString chosen = QStringLiteral("Deutsch");
    window->SetSettingsDialog([&] { Global::UiLanguage = chosen; });
    EXPECT_TRUE(window->Menus->isPresent(QStringLiteral("mnuSettings")));
    window->menuAction(QStringLiteral("mnuSettings"))->trigger();
    EXPECT_TRUE(boxes.shown.isEmpty());
    db.write(QStringLiteral("language.ini"),
             "[English]\r\nStarten Sie das Programm erneut, um die Spracheinstellungen zu uebernehmen!=Please restart.\r\n");
    chosen = QStringLiteral("English");
    window->mnuSettings_Click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.value(0).text, QStringLiteral("Please restart."));
    EXPECT_EQ(boxes.shown.value(0).icon, QMessageBox::NoIcon);
}

TEST(AboutBox, TheVersionLineHasAtLeastTwoAndThreeDigits)
{
    EXPECT_EQ(AboutVersionLine(3, 5, 12), QStringLiteral("Version 3.05.012"));
    EXPECT_EQ(AboutVersionLine(3, 5, 7), QStringLiteral("Version 3.05.007"));
    EXPECT_EQ(AboutVersionLine(3, 123, 1234), QStringLiteral("Version 3.123.1234"));
}

TEST_F(MainWindowTest, TheAboutBoxOpensTranslatedAnyNumberOfTimes)
{
    db.write(QStringLiteral("language.ini"), "[English]\r\nSchliessen=Close\r\n");
    setting(QStringLiteral("Language"), QStringLiteral("CurrentLanguage"), QStringLiteral("English"));
    start();
    for (int round = 0; round < 2; ++round) {
        QString title;
        QString button;
        QString version;
        AnswerNextModal([&](QWidget *modal) {
            auto *about = qobject_cast<frmAbout *>(modal);
            ASSERT_NE(about, nullptr);
            title = about->windowTitle();
            button = about->cmdok->text();
            version = about->Label1->text();
            about->cmdok->click();
        });
        window->mnuInfo_Click();
        EXPECT_EQ(title, QStringLiteral("Info"));
        EXPECT_EQ(button, QStringLiteral("Close"));
        EXPECT_TRUE(version.startsWith(QStringLiteral("Version "))) << version.toStdString();
    }
}

namespace {
void activate(frmMain &window)
{
    window.activateWindow();
    (void)QTest::qWaitFor([&] { return window.isActiveWindow(); }, 1000); // offscreen may not activate; the event is sent anyway
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(&window, &activation);
}
} // namespace

// Only start-up ends the program without its database; a refresh reports the failure and the
// window stays, counting again once the file is back.
TEST_F(MainWindowTest, ADatabaseThatCannotBeOpenedOnActivationIsReportedAndTheWindowStays)
{
    start();
    insertBreeder(QStringLiteral("Neu"));
    const QString file = db.file(QStringLiteral("Data.mdb"));
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".away")));
    activate(*window);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.texts().value(0).startsWith(QStringLiteral("Fehler beim oeffnen der Datenbank!\r\n")));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentMode(), frmMain::WorkMode::StartBoard);

    // On a desktop the closed message box gives the activation back to the window: that must not
    // show the message again (and again). Coming back from elsewhere tries once more.
    QWidget box;
    QApplication::setActiveWindow(&box);
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(boxes.shown.size(), 1);
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window.get());
    EXPECT_EQ(boxes.shown.size(), 2);

    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".away"), file));
    activate(*window);
    EXPECT_EQ(window->lblanz->text().section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("   1"));
    EXPECT_EQ(boxes.shown.size(), 2);
    EXPECT_TRUE(window->DatabaseOpen());
}

TEST_F(MainWindowTest, TheStartBoardCountsAgainWhenTheWindowIsActivated)
{
    start();
    EXPECT_EQ(window->lblanz->text().section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("   0"));
    insertBreeder(QStringLiteral("Neu"));
    QEvent activation(QEvent::ActivationChange);
    window->activateWindow();
    (void)QTest::qWaitFor([&] { return window->isActiveWindow(); }, 1000); // offscreen may not activate; the event is sent anyway
    QApplication::sendEvent(window.get(), &activation);
    EXPECT_EQ(window->lblanz->text().section(QStringLiteral("\r\n"), 0, 0), QStringLiteral("   1"));
}
