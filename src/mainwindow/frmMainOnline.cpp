/*
 * Wires up online publishing. Each tmrFTP timeout asks PriceList.tick whether uploads go on: on
 * false the timer stops, and on true it is restarted if it had gone inactive. The report entry
 * opens frmonlinebericht modally, but only once the database opens.
 */
#include "mainwindow/frmMain.h"

#include "data/Database.h"
#include "platform/FlatList.h"
#include "publishing/frmonlinebericht.h"

#include <QTimer>
#include <QTreeWidget>

void frmMain::attachOnlineCommands()
{
    connect(tmrFTP, &QTimer::timeout, this, &frmMain::tmrFTP_Timer);
    AddMenuCommand(QStringLiteral("mnuonlinebericht"), [this] { mnuonlinebericht_Click(); });
}

void frmMain::tmrFTP_Timer()
{
    const bool keepRunning = PriceList.tick(PriceListUploadTicks, IsShown(Konstatierliste), ClockingActive);
    if (!keepRunning)
        tmrFTP->stop();
    else if (!tmrFTP->isActive())
        tmrFTP->start();
}

void frmMain::mnuonlinebericht_Click()
{
    if (!OpenDB())
        return;
    frmonlinebericht report(this);
    report.exec();
}
