/*
 * Shared fixture for the receive tests. FakeReceiveView stands in for the main window: it reports
 * which views are shown from plain flags and records every lamp colour, timer interval and ring
 * caption. Its whileLookingUp hook lets a test act while a pass is running. ReceiveTest wires the
 * timing port's received signal to a ReceiveHandler built on that view, sets up a flight as the
 * current one, and offers helpers to add breeders and pigeons, open the port for a clock unit or a
 * reader, and count stored rows.
 */
#pragma once
#include "TimingTestKit.h"
#include "platform/FlatList.h"
#include "support/FakeMainWindowLink.h"
#include "support/TestDatabase.h"
#include "timing/Basketing.h"
#include "timing/ReceiveHandler.h"
#include "timing/ReceiveView.h"

#include <QLabel>

#include <functional>

// The main window as the receive handler sees it: which views are shown, the lamp and its timer,
// the ring caption, the master-data lists and real basketing controls.
class FakeReceiveView : public ReceiveView
{
public:
    FakeReceiveView() { EinsatzListe.setColumnCount(4); }

    bool BreederListShown() const override { return breederList; }
    bool BasketingPanelShown() const override { return basketing; }
    bool ClockingListShown() const override { return clocking; }
    bool InTrainingMode() const override { return training; }

    // Blue is set when a ring is looked up inside a pass, so the hook runs at that point.
    void SetDataLamp(quint32 colour) override
    {
        lamps << colour;
        if (colour == DataLamp::Blue && whileLookingUp)
            whileLookingUp();
    }
    void SetDataLampTimer(int intervalMs) override { timerIntervals << intervalMs; }
    void ShowRingCaption(const QString &text) override { ringCaption = text; }
    MainWindowLink &MasterDataLists() override { return lists; }
    void ClearBreederSelection() override { lists.selectedBreeder = 0; ++selectionsCleared; }
    BasketingPanel BasketingControls() override
    {
        return {&Taubennummer, &Zuechtername, &Datum, &Uhrzeit, &TaubenGesamt, &TaubenGesetzt, &GesamtGesetzt, &EinsatzListe};
    }

    // 0 means no colour has been set yet.
    quint32 lastLamp() const { return lamps.isEmpty() ? 0 : lamps.last(); }
    // -1 means the timer was never touched; 0 is a recorded stop.
    int lastTimerInterval() const { return timerIntervals.isEmpty() ? -1 : timerIntervals.last(); }
    // Returns an empty list for a row outside the list instead of reading past it.
    QStringList listRow(int index) const
    {
        QStringList texts;
        if (index >= 0 && index < EinsatzListe.rowCount())
            for (int column = 0; column < 4; ++column)
                texts << EinsatzListe.text(index, column);
        return texts;
    }
    // Column 2 of the basketing list holds the ring number.
    QString selectedRing() const { return EinsatzListe.text(EinsatzListe.currentRow(), 2); }

    bool breederList = false;
    bool basketing = false;
    bool clocking = false;
    bool training = false;
    QList<quint32> lamps;
    QList<int> timerIntervals;
    QString ringCaption;
    FakeMainWindowLink lists;
    int selectionsCleared = 0;
    // Runs while a ring is looked up (inside a pass).
    std::function<void()> whileLookingUp;

    QLabel Taubennummer, Zuechtername, Datum, Uhrzeit, TaubenGesamt, TaubenGesetzt, GesamtGesetzt;
    FlatList EinsatzListe;
};

// A program folder with an open database, the timing port wired to a receive handler and a
// fake main window. The flight "Hannover" is CurrentFlightID.
class ReceiveTest : public TimingTest
{
protected:
    // Device waits are shortened so that timeouts fit the tests' waits of a few seconds.
    ReceiveTest()
    {
        ShortenDeviceWaits(DeviceWaitLimits::Tight);
        // Every received signal from the port runs the handler; tests that leave data in the port
        // call Comm_OnComm themselves.
        QObject::connect(&port, &SerialControl::received, &port, [this] { handler.Comm_OnComm(); });
        // The stored basketed count starts at 0, so storedBasketedCount reflects only rows the
        // tests store.
        flightId = qint32(db.insert(QStringLiteral("Reiseplan"),
                                    {{"Ort", "Hannover"}, {"Auflass", "2024-05-24 07:30:00"}, {"Gesetzt", 0}}));
        Global::CurrentFlightID = flightId;
    }

    qint64 addBreeder(const QString &name, const QString &payed) const
    {
        return db.insert(QStringLiteral("Zuechter"), {{"Name", name}, {"Payed", payed}});
    }
    void addPigeon(const QString &nummer, const QString &eRing, qint64 breeder, bool aktiv = true) const
    {
        db.insert(QStringLiteral("Tauben"), {{"Nummer", nummer}, {"ERing", eRing}, {"ZuechterID", breeder}, {"Aktiv", aktiv ? 1 : 0}});
    }

    // Both flags are set; the view flag alone would leave ui reporting basketing as hidden.
    void showBasketing()
    {
        view.basketing = true;
        ui.basketing = true;
    }
    void useClockUnit()
    {
        setOption(QStringLiteral("Over"), QStringLiteral("MC"));
        Global::ReaderIsMasterUnit = true;
        ASSERT_TRUE(KavroCom::OpenTimingPort(false));
        // A receive threshold of 1 lets the port signal after every single byte.
        port.setRThreshold(1);
    }
    void useReader()
    {
        setOption(QStringLiteral("Over"), QStringLiteral("LG"));
        ASSERT_TRUE(KavroCom::OpenTimingPort(true));
    }

    int flightRows() const
    {
        // Counts rows of the current flight only, so rows left in another flight are not counted.
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Flugdaten WHERE FlugID=?"), {flightId}).toInt();
    }
    int storedBasketedCount() const
    {
        return db.scalar(QStringLiteral("SELECT Gesetzt FROM Reiseplan WHERE ID=?"), {flightId}).toInt();
    }
    QString gesetztOf(const QString &nummer) const
    {
        return db.scalar(QStringLiteral("SELECT Gesetzt FROM Flugdaten WHERE TaubenNr=? AND FlugID=?"), {nummer, flightId}).toString();
    }

    // Declared before view and handler because members are built in this order: the handler takes
    // the view, and the constructor body already uses db.
    TestDatabase db;
    FakeReceiveView view;
    ReceiveHandler handler{view};
    qint32 flightId = 0;
};
