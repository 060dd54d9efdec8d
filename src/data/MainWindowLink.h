#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// One breeder as the breeder list shows it (columns of ZListe).
struct BreederListFields
{
    QString name;
    QString adresse;
    QString land;
    QString payed;
    QString mobilLand;
    QString mobilNummer;
};

// What the master-data, flight and flight-choice dialogs use of the main window.
// frmMain implements it; the dialogs receive it when they are created.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;

    // Object name of the control that has the focus in the main window
    // ("ZListe", "TListe", "ReiseplanListe" or any other).
    virtual QString ActiveListName() const = 0;

    // --- Breeder list ZListe ---
    // Id (tag) of the breeder selected in ZListe; 0 when none is selected.
    virtual qint32 SelectedBreederID() const = 0;
    // Refills ZListe, selects the breeder with this id (the first breeder when 0 or unknown),
    // fills TListe for it and refreshes the status-bar counts.
    virtual void ZListe_laden(qint32 breederId = 0) = 0;
    // Selects the existing ZListe item whose tag is this id, scrolls it into view, makes it the
    // selected breeder and fills TListe for it. Returns false (and changes nothing) when no such item.
    virtual bool SelectBreeder(qint32 breederId) = 0;
    // Writes text and columns 1 to 4 of the selected ZListe item in place, without reloading.
    virtual void UpdateSelectedBreederItem(const BreederListFields &fields) = 0;

    // --- Pigeon list TListe ---
    // Ring numbers (item texts) of the selected TListe items, in list order.
    virtual QStringList SelectedPigeonNumbers() const = 0;
    // Ring number of the current (selected) TListe item; empty when none.
    virtual QString SelectedPigeonNumber() const = 0;
    // Refills TListe with the pigeons of the breeder selected in ZListe.
    virtual void TListe_laden() = 0;
    // Clears the selection of TListe and selects the item whose text equals the ring number,
    // scrolling it into view. Returns false when there is no such item.
    virtual bool SelectPigeon(const QString &nummer) = 0;

    // --- Race plan ---
    // Id (tag) of the flight selected in ReiseplanListe; -1 when none.
    virtual qint32 SelectedFlightID() const = 0;
    virtual bool RacePlanListVisible() const = 0;
    // Reloads ReiseplanListe and selects the flight with this id (-1 selects the last row).
    virtual void Reiseplan_laden(qint32 flightId) = 0;
    // True while the menu item mnuKoordinaten is checked (loft-coordinates use of frmFlug).
    virtual bool CoordinatesMenuChecked() const = 0;
    // True while the basketing command is choosing its flight.
    virtual bool ChoosingBasketingFlight() const = 0;

    // --- Common file dialog CDialog ---
    // Lets the operator choose an existing file to open; empty when cancelled.
    // `filter` is in QFileDialog form, e.g. "Abstammung (*.pdf *.gif *.jpg *.bmp)".
    virtual QString ChooseOpenFile(const QString &filter) = 0;
};
