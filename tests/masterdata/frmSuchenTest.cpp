/*
 * Tests the search dialog frmSuchen against a test database filled through the DialogTest fixture.
 * The main window's active list decides the search: pigeons by number under TListe, breeders by
 * name otherwise. Setting the SuchText field refills the Liste widget, and OK hands the current
 * hit to the main window.
 */
#include "masterdata/frmSuchen.h"
#include "support/DialogTestKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class frmSuchenTest : public DialogTest
{
protected:
    // Inserts a breeder row and returns its new id, used to link pigeons.
    qint64 addBreeder(const char *name) { return db.insert(QStringLiteral("Zuechter"), {{"Name", QString::fromUtf8(name)}}); }
    void addPigeon(const char *nummer, qint64 breeder)
    {
        db.insert(QStringLiteral("Tauben"), {{"Nummer", QString::fromUtf8(nummer)}, {"ZuechterID", breeder}});
    }
};

QListWidget *hitList(const QDialog &dialog) { return dialog.findChild<QListWidget *>(QStringLiteral("Liste")); }

// Setting the text triggers the search at once; the list is then read back in display order.
QStringList hits(const QDialog &dialog, const QString &text)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("SuchText"))->setText(text);
    QStringList out;
    for (int i = 0; i < hitList(dialog)->count(); ++i)
        out << hitList(dialog)->item(i)->text();
    return out;
}

} // namespace

TEST_F(frmSuchenTest, SearchTextIsMatchedLiterallyAnywhere)
{
    // Several names contain characters that are wildcards, escapes or quotes in SQL ('%', '_',
    // '\\', '), and near-misses such as 100 Loft and AxB would match if those characters were
    // taken as patterns.
    for (const char *name : {"O'Brien", "Brink", "100% Loft", "100 Loft", "A_B", "AxB", "Back\\slash", "obrist"})
        addBreeder(name);
    frmSuchen dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zuechter suchen"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Label"))->text(), QStringLiteral("Name:"));
    // An empty search text lists nothing, not every breeder.
    const struct
    {
        const char *text;
        QStringList expected;
    } cases[] = {
        {"'", {"O'Brien"}},
        {"%", {"100% Loft"}},
        {"_", {"A_B"}},
        {"\\", {"Back\\slash"}},
        {"BRI", {"Brink", "O'Brien", "obrist"}}, // any case, in name order
        {"", {}},
        {"zz", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hits(dialog, QString::fromUtf8(c.text)), c.expected) << c.text;
        // The first hit is preselected whenever there is one, so OK works without a click; an
        // empty list leaves no current row.
        EXPECT_EQ(hitList(dialog)->currentRow(), c.expected.isEmpty() ? -1 : 0) << c.text;
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(frmSuchenTest, OkSelectsTheBreederOrThePigeonInTheMainWindow)
{
    const qint64 a = addBreeder("Adam");
    const qint64 b = addBreeder("Berg");
    addPigeon("DE-12-1", a);
    addPigeon("NL-812", b);
    addPigeon("BE-3", b);
    main.showBreeder(a);

    main.activeList = QStringLiteral("TListe");
    frmSuchen pigeonSearch(main);
    EXPECT_EQ(pigeonSearch.windowTitle(), QStringLiteral("Taube suchen"));
    EXPECT_EQ(pigeonSearch.findChild<QLabel *>(QStringLiteral("Label"))->text(), QStringLiteral("Nummer:"));
    // The text 12 matches anywhere in the number, so DE-12-1 and NL-812 are hits and BE-3 is not.
    // Row 1 is NL-812, whose breeder is b, so OK switches the main window to b and selects that
    // pigeon.
    EXPECT_EQ(hits(pigeonSearch, QStringLiteral("12")), (QStringList{"DE-12-1", "NL-812"}));
    hitList(pigeonSearch)->setCurrentRow(1);
    clickOk(pigeonSearch);
    EXPECT_EQ(pigeonSearch.result(), QDialog::Accepted);
    EXPECT_EQ(main.selectedBreeder, b);
    EXPECT_EQ(main.selectedPigeons, QStringList{QStringLiteral("NL-812")});

    main.activeList = QStringLiteral("ZListe");
    frmSuchen breederSearch(main);
    // No row is set, so OK takes the preselected first hit, Adam.
    hits(breederSearch, QStringLiteral("ada"));
    clickOk(breederSearch);
    EXPECT_EQ(main.selectedBreeder, a);
}

TEST_F(frmSuchenTest, OkWithoutHitStaysOpenAndAMissingBreederChangesNothing)
{
    const qint64 a = addBreeder("Adam");
    // Breeder 999 does not exist, so selecting it fails in the main window.
    addPigeon("DE-1", 999); // its breeder is in no list
    main.showBreeder(a);
    main.activeList = QStringLiteral("TListe");
    frmSuchen dialog(main);
    dialog.show();
    hits(dialog, QStringLiteral("XX"));
    // With no hits, OK leaves the dialog open.
    clickOk(dialog);
    EXPECT_TRUE(dialog.isVisible());

    hits(dialog, QStringLiteral("DE"));
    clickOk(dialog);
    EXPECT_FALSE(dialog.isVisible());
    // The dialog asks for breeder 999 and closes, but the main window stays on a and no pigeon
    // selection follows.
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("SelectBreeder(999)")});
    EXPECT_EQ(main.selectedBreeder, a);
}
