/*
 * Implements MainWindowLink for dialog tests from plain fields. The getters return whatever the
 * test set, and the loaders read breeders and pigeons through DbConnection() into breederIds and
 * pigeons. Each mutating call is logged in calls, and showBreeder() clears that log so that only
 * the dialog's own calls remain. ZListe_laden() and SelectBreeder() both end in loadPigeons(),
 * which also clears the pigeon selection.
 */
#pragma once
#include "data/Database.h"
#include "data/MainWindowLink.h"

#include <QSqlQuery>
#include <QStringList>

// Stands in for the main window's lists in dialog tests: ZListe and TListe are reloaded from
// DbConnection as the real loaders do, and every call is logged.
class FakeMainWindowLink : public MainWindowLink
{
public:
    QString activeList = QStringLiteral("ZListe");
    // Breeder ids ordered by the Name column, refreshed by ZListe_laden().
    QList<qint32> breederIds;   // tags of ZListe, in name order
    qint32 selectedBreeder = 0;
    QStringList pigeons;        // texts of TListe, in ring-number order
    QStringList selectedPigeons;
    qint32 selectedFlight = -1;
    bool racePlanVisible = false;
    bool coordinatesChecked = false;
    bool choosingBasketing = false;
    // The path ChooseOpenFile() returns; an empty string by default.
    QString fileToChoose;
    // The filter the last ChooseOpenFile() call received.
    QString offeredFilter;
    BreederListFields writtenItem;
    QStringList calls;

    // Fills ZListe and selects the breeder, as the main window shows them before a dialog opens.
    void showBreeder(qint32 id) { ZListe_laden(id); calls.clear(); }

    QString ActiveListName() const override { return activeList; }
    qint32 SelectedBreederID() const override { return selectedBreeder; }

    void ZListe_laden(qint32 breederId) override
    {
        calls << QStringLiteral("ZListe_laden(%1)").arg(breederId);
        breederIds.clear();
        QSqlQuery rows(QStringLiteral("SELECT ID FROM Zuechter ORDER BY Name"), DbConnection());
        while (rows.next())
            breederIds << rows.value(0).toInt();
        // Keeps the requested breeder if it is listed, else takes the first one. With no breeders
        // at all, value(0) gives 0.
        selectedBreeder = breederIds.contains(breederId) ? breederId : breederIds.value(0);
        loadPigeons();
    }

    bool SelectBreeder(qint32 breederId) override
    {
        calls << QStringLiteral("SelectBreeder(%1)").arg(breederId);
        // An unlisted id leaves the selection and the pigeon list unchanged.
        if (!breederIds.contains(breederId))
            return false;
        selectedBreeder = breederId;
        loadPigeons();
        return true;
    }

    void UpdateSelectedBreederItem(const BreederListFields &fields) override
    {
        calls << QStringLiteral("UpdateSelectedBreederItem");
        writtenItem = fields;
    }

    QStringList SelectedPigeonNumbers() const override { return selectedPigeons; }
    // The first selected number, or an empty string when none is selected.
    QString SelectedPigeonNumber() const override { return selectedPigeons.value(0); }

    void TListe_laden() override
    {
        calls << QStringLiteral("TListe_laden");
        loadPigeons();
    }

    bool SelectPigeon(const QString &nummer) override
    {
        calls << QStringLiteral("SelectPigeon(%1)").arg(nummer);
        // The selection is cleared first, so a failed select leaves no pigeon selected.
        selectedPigeons.clear();
        if (!pigeons.contains(nummer))
            return false;
        selectedPigeons << nummer;
        return true;
    }

    qint32 SelectedFlightID() const override { return selectedFlight; }
    bool RacePlanListVisible() const override { return racePlanVisible; }
    void Reiseplan_laden(qint32 flightId) override { calls << QStringLiteral("Reiseplan_laden(%1)").arg(flightId); }
    bool CoordinatesMenuChecked() const override { return coordinatesChecked; }
    bool ChoosingBasketingFlight() const override { return choosingBasketing; }

    QString ChooseOpenFile(const QString &filter) override
    {
        offeredFilter = filter;
        return fileToChoose;
    }

private:
    // Lists the ring numbers of selectedBreeder's pigeons, ordered by Nummer, and drops the
    // previous selection, as a reload of the list does.
    void loadPigeons()
    {
        pigeons.clear();
        selectedPigeons.clear();
        QSqlQuery rows(DbConnection());
        rows.prepare(QStringLiteral("SELECT Nummer FROM Tauben WHERE ZuechterID = ? ORDER BY Nummer"));
        rows.addBindValue(selectedBreeder);
        rows.exec();
        while (rows.next())
            pigeons << rows.value(0).toString();
    }
};
