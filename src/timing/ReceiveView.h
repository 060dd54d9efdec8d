#pragma once
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QtGlobal>

class MainWindowLink;
class QLabel;
class FlatList;

// Colours of the data lamp shpekontroll2 (Windows colour values &HBBGGRR) and the delay after
// which Timer2 puts it back to idle.
namespace DataLamp {
inline constexpr quint32 Green = 0x00FF00;  // ACK sent to the clock unit
inline constexpr quint32 Red = 0x0000FF;    // NAK sent to the clock unit
inline constexpr quint32 Blue = 0xFF0000;   // a ring is being looked up
inline constexpr quint32 Idle = 0xC0E0FF;
inline constexpr int ResetDelayMs = 800;
} // namespace DataLamp

// One record of the timing hardware, as the stages of the receive handler get it.
struct ReceivedRecord
{
    QString chipCode;          // the ChipCode in hand
    QString checkField;        // CheckField; empty when none came with the code
    QDateTime receivedTime;    // ReceivedTime, whole seconds
    float receivedSec = 0;     // ReceivedSec: its fractional part holds the hundredths
    quint8 antenna = 0;        // 0 = none or unknown (always 0 from a reader)
    bool fromClockUnit = false;
};

// The pigeons that carry the record's ring, each with its breeder (rsRingLookup). The stages act
// on the first (the lowest ring number when a chip code is carried twice).
struct RingLookup
{
    int rowCount = 0;
    QSqlRecord first;  // every column of Tauben and of Zuechter

    bool found() const { return rowCount > 0; }
    QVariant value(const QString &column) const { return first.value(column); }
};

// The controls of the basketing panel Frame(0) and the basketing list.
struct BasketingPanel
{
    QLabel *Taubennummer = nullptr;
    QLabel *Zuechtername = nullptr;
    QLabel *Datum = nullptr;
    QLabel *Uhrzeit = nullptr;
    QLabel *TaubenGesamt = nullptr;
    QLabel *TaubenGesetzt = nullptr;
    QLabel *GesamtGesetzt = nullptr;
    FlatList *EinsatzListe = nullptr;
};

// What the receive handler reads of the main window and shows in it. frmMain implements it.
class ReceiveView
{
public:
    virtual ~ReceiveView() = default;

    // The views whose visibility chooses the stage of a record.
    virtual bool BreederListShown() const = 0;     // ZListe (MasterDataMode)
    virtual bool BasketingPanelShown() const = 0;  // Frame(0) (BasketingMode)
    virtual bool ClockingListShown() const = 0;    // Konstatierliste (ClockingMode)
    virtual bool InTrainingMode() const = 0;       // TrainingMode

    // The data lamp shpekontroll2 and Timer2, which sets it back to idle (interval 0 stops it).
    virtual void SetDataLamp(quint32 windowsColour) = 0;
    virtual void SetDataLampTimer(int intervalMs) = 0;

    // The caption of the ring label ERing.
    virtual void ShowRingCaption(const QString &text) = 0;

    // ZListe and TListe for the master-data stage; ClearBreederSelection leaves ZListe with no
    // selected entry.
    virtual MainWindowLink &MasterDataLists() = 0;
    virtual void ClearBreederSelection() = 0;

    virtual BasketingPanel BasketingControls() = 0;
};
