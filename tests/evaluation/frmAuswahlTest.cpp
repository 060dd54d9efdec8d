/*
 * Tests the flight-choice dialog that sets a flight's prize base and the prize settings. The
 * fixture adds flights to Reiseplan and reads or writes keys of the Preistauben section. AddFlight
 * fills the list, highlighting a row loads that flight's base into the fields, and only OK writes
 * the base, the basket count and the settings back. Further tests cover the Asprint and Aktiv
 * keys, digit-only input, the basket frame, keyboard navigation and the list width.
 */
#include "data/Global.h"
#include "data/IniFile.h"
#include "evaluation/frmAuswahl.h"
#include "support/DialogTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Settings section shared by every key these tests read and write.
const QString Prizes = QStringLiteral("Preistauben");

class frmAuswahlTest : public DialogTest
{
protected:
    // Inserts a flight with only a place, the prize base and the per-basket count; a null QVariant
    // leaves those columns empty. Returns the new ID.
    qint64 addFlight(const QVariant &prizeBase, const QVariant &perBasket = QVariant())
    {
        return db.insert(QStringLiteral("Reiseplan"), {{"Ort", "Ort"}, {"FlAspunkte", prizeBase}, {"TBproKorb", perBasket}});
    }
    void setting(const char *key, const char *value)
    {
        SettingsIni().SetStringValue(Prizes, QString::fromLatin1(key), QString::fromLatin1(value));
    }
    // Returns an empty string when the key is missing, so tests can compare against "" directly.
    QString setting(const char *key) { return SettingsIni().GetStringValue(Prizes, QString::fromLatin1(key), QString()); }
    QVariant flight(const char *column, qint64 id)
    {
        // The column name is pasted into the SQL; only the ID is bound.
        return db.scalar(QStringLiteral("SELECT %1 FROM Reiseplan WHERE ID = ?").arg(QString::fromLatin1(column)), {id});
    }
};

QString text(const QWidget &dialog, const char *name) { return control<QLineEdit>(dialog, name)->text(); }

// Setting the current row is what loads that flight into the fields.
void highlight(const QWidget &dialog, int row) { control<QListWidget>(dialog, "Liste")->setCurrentRow(row); }

} // namespace

TEST_F(frmAuswahlTest, AHighlightedFlightShowsItsOwnPrizeBase)
{
    setting("Prozent", "30");
    setting("Stueck", "7");
    setting("WerteStueck", "False");
    // The first letter of the stored base picks the mode: P means percent, T or X means count. Its
    // digits go into that mode's field, while the other field keeps its setting. "P" alone leaves
    // the percent field empty, and a missing basket count shows as 0.
    const struct
    {
        QVariant prizeBase;
        QVariant perBasket;
        bool byCount;
        const char *percent, *count, *basket;
    } cases[] = {
        {"P12", 4, false, "12", "7", "4"},
        {"T8", QVariant(), true, "30", "8", "0"},
        {"X5", 2, true, "30", "5", "2"},
        {"P", QVariant(), false, "", "7", "0"},
        {QVariant(), 3, false, "30", "7", "3"}, // no prize base of its own: the settings
    };
    frmAuswahl dialog(main);
    for (const auto &c : cases)
        dialog.AddFlight(QStringLiteral("Ort"), qint32(addFlight(c.prizeBase, c.perBasket)));
    for (int row = 0; row < int(std::size(cases)); ++row) {
        highlight(dialog, row);
        const auto &c = cases[row];
        EXPECT_EQ(control<QRadioButton>(dialog, "optStueck")->isChecked(), c.byCount) << row;
        EXPECT_EQ(text(dialog, "txtProzent"), QString::fromLatin1(c.percent)) << row;
        EXPECT_EQ(text(dialog, "txtStueck"), QString::fromLatin1(c.count)) << row;
        EXPECT_EQ(text(dialog, "txttbprokrb"), QString::fromLatin1(c.basket)) << row;
    }
}

TEST_F(frmAuswahlTest, OkStoresThePrizeBaseAndTheSettings)
{
    // Each case fills a fresh dialog for a new flight with no base. For example, percent "033" is
    // stored as "P33" and Prozent "33", and count "007" as "T7" and Stueck "7". An empty percent
    // ends up as 25 and an empty count as 0. A count of 0 gives "T0", yet WerteStueck is still
    // "False".
    const struct
    {
        bool byCount;
        const char *percent, *count, *basket;
        const char *prizeBase, *valuesByCount, *storedPercent, *storedCount;
        int storedBasket;
    } cases[] = {
        {false, "", "", "5", "P25", "False", "25", "0", 5},
        {true, "", "0", "", "T0", "False", "25", "0", 0},
        {true, "10", "007", "12", "T7", "True", "10", "7", 12},
        {false, "033", "4", "0", "P33", "False", "33", "4", 0},
    };
    for (const auto &c : cases) {
        const qint64 id = addFlight(QVariant());
        frmAuswahl dialog(main);
        dialog.AddFlight(QStringLiteral("Ort (01.05.2024)"), qint32(id));
        highlight(dialog, 0);
        control<QCheckBox>(dialog, "chkPreise")->setChecked(true);
        control<QRadioButton>(dialog, c.byCount ? "optStueck" : "optProzent")->setChecked(true);
        control<QLineEdit>(dialog, "txtProzent")->setText(QString::fromLatin1(c.percent));
        control<QLineEdit>(dialog, "txtStueck")->setText(QString::fromLatin1(c.count));
        control<QLineEdit>(dialog, "txttbprokrb")->setText(QString::fromLatin1(c.basket));
        // Because chkPreise is ticked, OK also writes Aktiv "True"; it resets the basket field to
        // 0 and keeps the highlight.
        clickOk(dialog);

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(flight("FlAspunkte", id).toString(), QString::fromLatin1(c.prizeBase)) << c.prizeBase;
        EXPECT_EQ(flight("TBproKorb", id).toInt(), c.storedBasket) << c.prizeBase;
        EXPECT_EQ(setting("WerteStueck"), QString::fromLatin1(c.valuesByCount)) << c.prizeBase;
        EXPECT_EQ(setting("Prozent"), QString::fromLatin1(c.storedPercent)) << c.prizeBase;
        EXPECT_EQ(setting("Stueck"), QString::fromLatin1(c.storedCount)) << c.prizeBase;
        EXPECT_EQ(setting("Aktiv"), QStringLiteral("True"));
        EXPECT_EQ(text(dialog, "txttbprokrb"), QStringLiteral("0"));
        EXPECT_EQ(dialog.HighlightedFlightID(), id);
        EXPECT_EQ(dialog.HighlightedLabel(), QStringLiteral("Ort (01.05.2024)"));

        // The stored base shows again when the flight is highlighted next time.
        dialog.ClearFlights();
        dialog.AddFlight(QStringLiteral("Ort"), qint32(id));
        highlight(dialog, 0);
        // After the list is refilled and the row highlighted again, the count button is checked
        // only when the stored base starts with T.
        EXPECT_EQ(control<QRadioButton>(dialog, "optStueck")->isChecked(), c.prizeBase[0] == 'T');
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(frmAuswahlTest, StoredValuesLongerThanTheFieldsAreStoredAgainUnchanged)
{
    // The stored bases and the Prozent setting are longer than the fields take; OK without any
    // edit must write them back unchanged.
    setting("Prozent", "1000");
    const qint64 byCount = addFlight("T123456", 100);
    const qint64 byPercent = addFlight("P1000", 250);
    for (const qint64 id : {byCount, byPercent}) {
        frmAuswahl dialog(main);
        dialog.AddFlight(QStringLiteral("Ort"), qint32(id));
        highlight(dialog, 0);
        control<QCheckBox>(dialog, "chkPreise")->setChecked(true);
        clickOk(dialog);
        EXPECT_EQ(flight("FlAspunkte", id).toString(), id == byCount ? QStringLiteral("T123456") : QStringLiteral("P1000"));
        EXPECT_EQ(flight("TBproKorb", id).toInt(), id == byCount ? 100 : 250);
    }
    EXPECT_EQ(setting("Prozent"), QStringLiteral("1000"));
}

TEST_F(frmAuswahlTest, OnlyOkStoresCancelAndDoubleClickDoNot)
{
    const qint64 id = addFlight(QStringLiteral("P10"));
    frmAuswahl dialog(main);
    dialog.show();
    dialog.AddFlight(QStringLiteral("A"), qint32(id));

    // OK with no row highlighted does nothing, and the dialog stays open.
    clickOk(dialog); // nothing highlighted
    EXPECT_TRUE(dialog.isVisible());

    highlight(dialog, 0);
    control<QLineEdit>(dialog, "txtProzent")->setText(QStringLiteral("50"));
    control<QCheckBox>(dialog, "chkasprint")->setChecked(true);
    // Cancel hides the dialog, drops the highlight and refills the fields from the settings; with
    // Prozent unset that gives 25.
    control<QPushButton>(dialog, "cmdAbbrechen")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.HighlightedIndex(), -1);
    EXPECT_EQ(text(dialog, "txtProzent"), QStringLiteral("25")); // the settings again
    EXPECT_EQ(setting("Asprint"), QStringLiteral("True"));         // written at once, kept

    dialog.show();
    highlight(dialog, 0);
    control<QLineEdit>(dialog, "txtProzent")->setText(QStringLiteral("50"));
    auto *list = control<QListWidget>(dialog, "Liste");
    // A double click closes and accepts with the flight highlighted, but stores neither the typed
    // 50 nor the base.
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.HighlightedFlightID(), id);
    EXPECT_EQ(flight("FlAspunkte", id).toString(), QStringLiteral("P10"));
    EXPECT_TRUE(setting("Prozent").isEmpty());
}

TEST_F(frmAuswahlTest, AsprintIsReadExactlyAndWrittenOnEveryChange)
{
    // Asprint counts only when it is exactly "True", while Aktiv "TRUE" still ticks chkPreise.
    setting("Asprint", "True");
    setting("Aktiv", "TRUE");
    frmAuswahl dialog(main);
    auto *asprint = control<QCheckBox>(dialog, "chkasprint");
    EXPECT_TRUE(asprint->isChecked());
    EXPECT_TRUE(asprint->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(dialog, "chkPreise")->isChecked());

    // Another case is not "True": loading clears the ticked box, which writes "False".
    setting("Asprint", "TRUE");
    dialog.AddFlight(QStringLiteral("A"), qint32(addFlight(QVariant())));
    highlight(dialog, 0);
    EXPECT_FALSE(asprint->isChecked());
    EXPECT_EQ(setting("Asprint"), QStringLiteral("False"));

    // Unticking chkPreise disables every prize control inside the group, but not the group box fra
    // itself.
    control<QCheckBox>(dialog, "chkPreise")->setChecked(false);
    for (const char *name : {"optProzent", "optStueck", "txtProzent", "txtStueck", "lbl_6", "lbl_7", "chkasprint"})
        EXPECT_FALSE(control<QWidget>(dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(control<QWidget>(dialog, "fra")->isEnabled());
}

TEST_F(frmAuswahlTest, NumberFieldsTakeDigitsOnly)
{
    frmAuswahl dialog(main);
    control<QCheckBox>(dialog, "chkPreise")->setChecked(true);
    // txttbprokrb starts with "0" and is not cleared first, so typing "9-" appends the 9 and drops
    // the minus.
    const struct
    {
        const char *field;
        const char *typed;
        const char *expected;
    } cases[] = {
        {"txtProzent", "1a2", "12"},
        {"txtStueck", "x7.5", "75"},
        {"txttbprokrb", "9-", "09"}, // starts with "0"
    };
    for (const auto &c : cases) {
        auto *box = control<QLineEdit>(dialog, c.field);
        if (QByteArray(c.field) != "txttbprokrb")
            box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.expected)) << c.field;
    }
    auto *basket = control<QLineEdit>(dialog, "txttbprokrb");
    // Backspace in the basket field leaves "09" as it was.
    QTest::keyClick(basket, Qt::Key_Backspace);
    EXPECT_EQ(basket->text(), QStringLiteral("09"));
    // A pasted letter brings the whole previous text back.
    auto *percent = control<QLineEdit>(dialog, "txtProzent");
    // setText with a letter is refused as a whole, so the field keeps the previous "12".
    percent->setText(QStringLiteral("1x"));
    EXPECT_EQ(percent->text(), QStringLiteral("12"));
}

TEST_F(frmAuswahlTest, BasketFrameOnlyWhileChoosingForBasketing)
{
    frmAuswahl dialog(main);
    auto *frame = control<QGroupBox>(dialog, "frmtbprkrb");
    for (bool basketing : {true, false, true}) {
        // choosingBasketing is read each time the dialog is shown, so the same dialog switches the
        // frame on and off between shows.
        main.choosingBasketing = basketing;
        dialog.show();
        EXPECT_EQ(frame->isEnabled(), basketing);
        EXPECT_EQ(frame->isVisible(), basketing);
        dialog.hide();
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Flug auswaehlen"));
    EXPECT_EQ(control<QGroupBox>(dialog, "fra")->title(), QStringLiteral("              Anzahl Preistauben"));
}

// With no flight highlighted yet, the first arrow key highlights the first flight.
TEST_F(frmAuswahlTest, TheFirstArrowKeyHighlightsTheFirstFlight)
{
    const struct
    {
        std::vector<Qt::Key> keys;
        int highlighted;
    } cases[] = {
        {{Qt::Key_Down}, 0},
        {{Qt::Key_Up}, 0},
        {{Qt::Key_Down, Qt::Key_Down}, 1},
    };
    frmAuswahl dialog(main);
    auto *list = control<QListWidget>(dialog, "Liste");
    for (const auto &c : cases) {
        // Each case starts from an empty list with no highlight; the flights are added again as
        // new rows.
        dialog.ClearFlights();
        for (const char *place : {"Ahlen", "Brilon", "Celle"})
            dialog.AddFlight(QString::fromLatin1(place), qint32(addFlight(QVariant())));
        dialog.show();
        // The list needs keyboard focus in an active window for the key clicks to reach it.
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(list->hasFocus());
        for (Qt::Key key : c.keys)
            QTest::keyClick(list, key);
        EXPECT_EQ(dialog.HighlightedIndex(), c.highlighted) << c.keys.size();
        dialog.hide();
    }
}

// A long flight label is shown whole, without scrolling sideways.
TEST_F(frmAuswahlTest, TheListIsWideEnoughForItsLongestFlight)
{
    frmAuswahl dialog(main);
    auto *list = control<QListWidget>(dialog, "Liste");
    const QString longest = QStringLiteral("Hannover-Langenhagen Flughafen (12.05.2026)");
    dialog.AddFlight(QStringLiteral("Celle (19.05.2026)"), qint32(addFlight(QVariant())));
    dialog.AddFlight(longest, qint32(addFlight(QVariant())));
    dialog.show();
    // Lets the layout settle so the viewport width is final before it is measured.
    QApplication::processEvents();
    EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(longest));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}
