/*
 * Drives the pigeon-transfer dialog against rows inserted through db. SetUp creates two breeders
 * and four pigeons owned by one of them, then shows that owner in main. Each test sets
 * main.selectedPigeons, builds the dialog, picks a list row and clicks OK. It then reads ownership
 * back with pigeonsOf and checks the calls main recorded. The cases cover a normal transfer, OK
 * with no row chosen, and a failure partway through that must leave every pigeon with its old
 * owner.
 */
#include "masterdata/frmTaubenuebergeben.h"
#include "support/DialogTestKit.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class frmTaubenuebergebenTest : public DialogTest
{
protected:
    // IDs of the owning breeder and of the breeder the pigeons can be moved to; both stay 0 until
    // SetUp fills them.
    qint64 from = 0;
    qint64 to = 0;

    void SetUp() override
    {
        // Zander is inserted first and so gets the lower ID, yet the tests expect Abel at row 0
        // and Zander at row 1, so list rows do not follow insertion order.
        to = db.insert(QStringLiteral("Zuechter"), {{"Name", "Zander"}});
        from = db.insert(QStringLiteral("Zuechter"), {{"Name", "Abel"}});
        // The numbers probe the matching: an apostrophe inside the text, DE'1 beside DE'10 that
        // shares its start, and DE-3, which is later selected in lower case.
        for (const char *nummer : {"DE'1", "DE'10", "DE-2", "DE-3"})
            db.insert(QStringLiteral("Tauben"), {{"Nummer", nummer}, {"ZuechterID", from}});
        main.showBreeder(from);
    }
    // Returns one breeder's pigeon numbers sorted, so comparisons don't depend on the order in
    // which rows come back.
    QStringList pigeonsOf(qint64 breeder)
    {
        QStringList out;
        QSqlQuery rows = db.exec(QStringLiteral("SELECT Nummer FROM Tauben WHERE ZuechterID = ? ORDER BY Nummer"), {breeder});
        while (rows.next())
            out << rows.value(0).toString();
        return out;
    }
};

QListWidget *breederList(const QDialog &dialog) { return dialog.findChild<QListWidget *>(QStringLiteral("lstZliste")); }

} // namespace

TEST_F(frmTaubenuebergebenTest, SelectedPigeonsAndOnlyThoseGoToTheChosenBreeder)
{
    // de-3 in lower case must still move DE-3, DE'1 must not also catch DE'10, and XX-9 matches no
    // pigeon and is passed over without any message.
    main.selectedPigeons = {QStringLiteral("DE'1"), QStringLiteral("de-3"), QStringLiteral("XX-9")};
    frmTaubenuebergeben dialog(main);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Tauben zusammenführen"));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblinfo"))->text(), QStringLiteral("Tauben zu Züchter schreiben:"));
    ASSERT_EQ(breederList(dialog)->count(), 2);
    EXPECT_EQ(breederList(dialog)->item(0)->text(), QStringLiteral("Abel"));
    // Row 1 is Zander, the breeder whose ID is held in to.
    breederList(dialog)->setCurrentRow(1);
    clickOk(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(pigeonsOf(to), (QStringList{"DE'1", "DE-3"}));
    EXPECT_EQ(pigeonsOf(from), (QStringList{"DE'10", "DE-2"}));
    // main reloads its pigeon list exactly once, and main.pigeons then holds only the two pigeons
    // left with Abel.
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("TListe_laden")});
    EXPECT_EQ(main.pigeons, (QStringList{"DE'10", "DE-2"}));
}

TEST_F(frmTaubenuebergebenTest, WithoutAChosenBreederNothingHappens)
{
    // No list row is chosen before OK, so the dialog must stay open, call nothing on main and move
    // no pigeon.
    main.selectedPigeons = {QStringLiteral("DE-2")};
    frmTaubenuebergeben dialog(main);
    dialog.show();
    clickOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(main.calls.isEmpty());
    EXPECT_EQ(pigeonsOf(from).size(), 4);
}

TEST_F(frmTaubenuebergebenTest, AFailureHandsOverNoPigeon)
{
    // The trigger aborts only the update of DE-3. DE-2 is handled before it, so the check that
    // from still owns all four pigeons shows that DE-2's change is undone as well.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Tauben WHEN NEW.Nummer = 'DE-3' "
                           "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    main.selectedPigeons = {QStringLiteral("DE-2"), QStringLiteral("DE-3")};
    frmTaubenuebergeben dialog(main);
    dialog.show();
    breederList(dialog)->setCurrentRow(1);
    clickOk(dialog);
    // Exactly one message, ending with the trigger's own text.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.endsWith(QStringLiteral("gesperrt")));
    EXPECT_EQ(pigeonsOf(from).size(), 4);
    EXPECT_TRUE(dialog.isVisible());
}
