/*
 * Checks that the online report menu entry is visible with one flight stored and opens a modal
 * report window listing that flight. It also checks that closing the window leaves the database
 * open.
 */
#include "MainWindowTestKit.h"

#include <QListWidget>
#include <QPushButton>

namespace {

class OnlineReportMenuTest : public MainWindowTest
{
};

TEST_F(OnlineReportMenuTest, TheMenuEntryOpensTheReportWindowOnTheOpenDatabase)
{
    insertFlight(QStringLiteral("Hannover"), QStringLiteral("2024-05-24 07:00:00"));
    start();
    QAction *entry = window->menuAction(QStringLiteral("mnuonlinebericht"));
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isVisible());
    QStringList seen;
    // The handler reads the modal's name, title and first list row, then clicks cmdclose to end
    // the modal so trigger() can return and the checks below can run.
    AnswerNextModal([&](QWidget *modal) {
        seen << modal->objectName() << modal->windowTitle();
        if (const auto *flights = modal->findChild<QListWidget *>(QStringLiteral("lstReise")))
            seen << flights->item(0)->text();
        modal->findChild<QPushButton *>(QStringLiteral("cmdclose"))->click();
    });
    entry->trigger();
    EXPECT_EQ(seen, QStringList({"frmonlinebericht", "Corvana Online Bericht", "Hannover"}));
    EXPECT_TRUE(window->DatabaseOpen());
}

} // namespace
