/*
 * Adapts frmMain to the ReceiveView interface the receive handler works against; each override
 * reads or writes one member of the window, so the handler never reaches the window's widgets
 * itself. attachReceiveHandler builds this view first, because the handler is constructed on a
 * reference to it. It then routes each received signal of Comm to the handler.
 */
#include "mainwindow/MainReceiveView.h"

#include "mainwindow/Lamp.h"
#include "mainwindow/frmMain.h"
#include "platform/FlatList.h"
#include "platform/SerialControl.h"
#include "timing/ReceiveHandler.h"
#include "timing/frmDirectPrint.h"

#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

bool MainReceiveView::BreederListShown() const
{
    return m_window.IsShown(m_window.ZListe);
}

bool MainReceiveView::BasketingPanelShown() const
{
    return m_window.IsShown(m_window.Frame.value(0));
}

bool MainReceiveView::ClockingListShown() const
{
    return m_window.IsShown(m_window.Konstatierliste);
}

bool MainReceiveView::InTrainingMode() const
{
    return m_window.TrainingMode;
}

void MainReceiveView::SetDataLamp(quint32 windowsColour)
{
    m_window.shpekontroll2->setFillColor(windowsColour);
}

void MainReceiveView::SetDataLampTimer(int intervalMs)
{
    // A positive interval restarts the lamp timer. Zero or less stops it and also resets its
    // interval to 0.
    if (intervalMs > 0) {
        m_window.Timer2->start(intervalMs);
        return;
    }
    m_window.Timer2->stop();
    m_window.Timer2->setInterval(0);
}

void MainReceiveView::ShowRingCaption(const QString &text)
{
    m_window.ERing->setText(text);
}

MainWindowLink &MainReceiveView::MasterDataLists()
{
    return m_window;
}

void MainReceiveView::ClearBreederSelection()
{
    m_window.ZListe->clearSelection();
}

BasketingPanel MainReceiveView::BasketingControls()
{
    return {m_window.Taubennummer,  m_window.Zuechtername,  m_window.Datum,         m_window.Uhrzeit,
            m_window.TaubenGesamt,  m_window.TaubenGesetzt, m_window.GesamtGesetzt, m_window.EinsatzListe};
}

void frmMain::attachReceiveHandler()
{
    m_receiveView = std::make_unique<MainReceiveView>(*this);
    Receiver = std::make_unique<ReceiveHandler>(*m_receiveView);
    connect(Comm, &SerialControl::received, this, [this] { Receiver->Comm_OnComm(); });
    // Print forwarding reads the operating unit on a serial port of its own, never on Comm.
    AddMenuCommand(QStringLiteral("mnuDruckweiterleitung"), [] { frmDirectPrint::Init(); });
}
